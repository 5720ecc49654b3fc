#pragma once
// Barcodes of printed labels and member cards: Code 128 of a text, encoded by libzint (which
// picks the code sets A, B and C so that lower case and digit runs come out right), kept as the
// bars' positions in modules, and drawn stretched into a rectangle on any painter. A scanner
// reads back the same text: no application identifiers, no GS1 brackets.
#include "core/canvas/layout_units.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace vd {

struct BarcodeBars {
    // The symbol's width in modules, bars and spaces, without quiet zones.
    double modules = 0;
    struct Bar {
        double x = 0;      // left edge, in modules from the symbol's left
        double width = 0;  // in modules
    };
    std::vector<Bar> bars;
    QString text;  // the text encoded
};

// The Code 128 symbol of the text; none for an empty text or one libzint cannot encode (a
// character outside ISO 8859-1, a text too long for the symbol).
std::optional<BarcodeBars> EncodeCode128(const QString& text);

// Draws the symbol into the rectangle: white, the bars black between quiet zones of ten modules
// each side (so that a scanner finds the symbol's edges on any background), stretched over the
// width; with `textFont`, the encoded text centred under the bars in that font as a design font
// (LayoutFontOn: points at 96 per inch through a painter scaled to design pixels); the bars give
// up the text's height.
void PaintBarcode(QPainter& painter, const QRectF& rect, const BarcodeBars& bars,
                  const std::optional<LayoutFont>& textFont = std::nullopt);

// The quiet zone each side of the bars, in modules.
inline constexpr int kBarcodeQuietModules = 10;

}  // namespace vd
