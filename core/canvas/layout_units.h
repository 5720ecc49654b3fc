#pragma once
// The units of a printed design (product labels, member cards): the design is kept in logical
// pixels at 96 per inch on every workstation, whatever the screen's real resolution, and printed
// as 96 px = 25.4 mm; its size is given in millimetres.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class QPaintDevice;

namespace vd {

inline constexpr double kLayoutPixelsPerInch = 96.0;

// Millimetres to logical pixels, rounded to the nearest whole pixel, halves to even
// (86.5 mm -> 327, 85.6 mm -> 324).
int LayoutMmToPixels(double mm);
// Logical pixels to millimetres, rounded to one decimal as the program rounds (327 px -> 86.5,
// 264 px = 69.85 mm -> 69.8).
double LayoutPixelsToMm(int pixels);

// A design object's font as its rows keep it (name, size in points, colour and the four style
// flags); an empty name keeps the default family.
struct LayoutFont {
    QString name;
    int size = 0;
    QColor color = Qt::black;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};
QFont ToQFont(const LayoutFont& font);
// The font to draw with on `device` through a painter already scaled to design pixels
// (ScaleToLayoutPixels): its points are taken at 96 per inch, because the device would otherwise
// turn them into pixels at its own resolution once more (a 1200-dpi printer: 12.5 times too big).
// Without a device, or at 96 per inch, the same as ToQFont.
QFont LayoutFontOn(const LayoutFont& font, const QPaintDevice* device);
LayoutFont FromQFont(const QFont& font, const QColor& color);

// Alignment of a design text: 0 left, 1 centre, 2 right (another value: left).
enum class LayoutAlign { Left = 0, Centre = 1, Right = 2 };
LayoutAlign LayoutAlignOf(int value);

// Draws a design text box in logical pixels: the fill when given, then the text on one line in
// LayoutFontOn(font, the painter's device), centred vertically and placed by the alignment (left
// and right one pixel in from the edge), clipped to the box. An empty text draws only the fill.
void PaintLayoutText(QPainter& painter, const QRectF& box, const QString& text, LayoutAlign align, const LayoutFont& font,
                     const std::optional<QColor>& fill);

// Scales the painter so that logical design pixels land at 96 per inch on a device of
// `deviceDpiX` x `deviceDpiY` dots per inch.
void ScaleToLayoutPixels(QPainter& painter, double deviceDpiX, double deviceDpiY);

}  // namespace vd
