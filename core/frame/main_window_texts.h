#pragma once
// The texts of the main window: which component shows which caption, as data, resolved in the
// workstation's language when the window is translated. The window (TranslateMainForm in
// core/ui/main_window.h) applies the list to the components it finds by name, so running it
// again after a language change restores every text it owns. Components of pages that are
// not there are passed over.
#include <QString>
#include <QStringList>
#include <vector>

namespace vd {

enum class TextRole {
    Text,         // caption of a label, button, check box, group box, menu entry, tab or panel
    ToolTip,      // the hint of a tool button (its face keeps the glyph)
    Items,        // the whole list of a combo box, refilled in order
    Item,         // one item (by index) of a radio group or list
    ColumnTitle,  // one grid column (by index)
    SeriesTitle,  // the title of a chart series
};

// One resolved text.
struct ComponentText {
    QString component;
    TextRole role = TextRole::Text;
    int index = -1;      // Item and ColumnTitle
    QString text;        // every role but Items
    QStringList items;   // Items
    int selectItem = -1; // Items: the item selected after refilling; -1 keeps the selection off
};

// What the texts depend on besides the language.
struct TranslationInputs {
    int countryCode = 0;  // the club's CountryCode (registration record)
    int bankFile = 0;     // the direct-debit format setting BankFile
};

// Every text of the main window, in the order it is set, in the current language (captions
// and messages by number, as they read now).
std::vector<ComponentText> mainWindowTexts(const TranslationInputs& inputs);

// What the member page's direct-debit reference label (lblDomIncasso) reads, as the
// translation leaves it: caption 1608 with the Swiss LSV+ format (BankFile 4), else "KID" for a
// Norwegian club (country 14), else caption 56.
QString directDebitReferenceLabel(const TranslationInputs& inputs);

// The risk classes of the companies page, in the order of the class number (0 not assessed,
// 1 low, 2 middle, 3 high).
QStringList riskComboItems();

// The column of the language lookups: the language's name as the text tables spell it. A name
// that is not one of the ten languages throws DbError, as a missing column would.
QString lookupLanguageColumn(const QString& language);

}  // namespace vd
