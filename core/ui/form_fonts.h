#pragma once
// Form fonts by language. Every form calls ApplyLanguageCharset when it is created (and a
// report before it prints): with the Greek interface language the fonts of the form's controls
// must be able to show Greek script; every other language keeps the designed fonts.
//
// Windows selects a font's script by its character set (161 Greek, 2 symbol). Qt draws
// Unicode text and chooses glyphs by font family, so the Greek "character set" here means:
// the control's font keeps its designed family first and gets a family that covers Greek as
// its fallback, unless it is a symbol font (those keep their glyphs).
#include <QFont>
#include <QString>

class QWidget;

namespace vd {

// Only the exact name "Greek" switches fonts (the comparison is case-sensitive).
bool languageUsesGreekCharset(const QString& language);

// A font that shows symbols rather than letters (Wingdings and the like).
bool isSymbolFont(const QFont& font);
// True when one of the font's families covers Greek script.
bool fontCoversGreek(const QFont& font);
// The font with a Greek-capable fallback family; symbol fonts and fonts that already cover
// Greek come back unchanged.
QFont greekCharsetFont(const QFont& font);

// For the Greek language: every control created on the form so far, in creation order, gets
// greekCharsetFont of its own font; pending events (but not user input) are worked off after
// each control. The form's own font is left alone. Any other language: returns at once.
void ApplyLanguageCharset(QWidget* form);

}  // namespace vd
