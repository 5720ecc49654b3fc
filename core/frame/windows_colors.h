#pragma once
// Colours as the club's data and settings keep them: Windows colour values, an integer with red
// in the low byte, then green, then blue (0x00BBGGRR). Every screen turns them into colours and
// back through these two routines. A Delphi system colour (high byte 0xFF, its index below:
// clBtnFace is 0xFF00000F) is read as Windows' default colour of that index.
#include <QColor>

namespace vd {

QColor colorFromWindows(int value);
int colorToWindows(const QColor& color);

}  // namespace vd
