#pragma once
// Colours as the club's data and settings keep them: Windows colour values, an integer with red
// in the low byte, then green, then blue (0x00BBGGRR). Every screen turns them into colours and
// back through these routines. A system colour (high byte 0x80 as Windows writes it, or 0xFF as
// Delphi does: clBtnFace is 0xFF00000F, clWindow 0x80000005; its index in the low byte) is read
// as this desktop's palette colour where the palette has one (the window colour of entries and
// their text), else as Windows' default colour of that index.
#include <QColor>
#include <QString>

namespace vd {

QColor colorFromWindows(int value);
int colorToWindows(const QColor& color);
// The colour as a style sheet writes it ("#707ea1").
QString cssColor(int windowsColor);

}  // namespace vd
