#include "core/canvas/layout_units.h"

#include "core/base/money.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace vd {

int LayoutMmToPixels(double mm) {
    // nearbyint rounds halves to even in the default rounding mode.
    return int(std::nearbyint(mm / 25.4 * kLayoutPixelsPerInch));
}

double LayoutPixelsToMm(int pixels) {
    return RoundToOneDecimal(double(pixels) / kLayoutPixelsPerInch * 25.4);
}

QFont ToQFont(const LayoutFont& font) {
    QFont f;
    if (!font.name.isEmpty()) f.setFamily(font.name);
    if (font.size > 0) f.setPointSize(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeout);
    return f;
}

QFont LayoutFontOn(const LayoutFont& font, const QPaintDevice* device) {
    QFont f = ToQFont(font);
    const int dpi = device ? device->logicalDpiY() : 0;
    if (dpi <= 0 || dpi == int(kLayoutPixelsPerInch)) return f;
    const double points = font.size > 0 ? font.size : f.pointSizeF();
    if (points > 0) f.setPointSizeF(points * kLayoutPixelsPerInch / dpi);
    return f;
}

LayoutFont FromQFont(const QFont& font, const QColor& color) {
    LayoutFont out;
    out.name = font.family();
    out.size = font.pointSize() > 0 ? font.pointSize() : int(std::lround(font.pointSizeF()));
    out.color = color;
    out.bold = font.bold();
    out.italic = font.italic();
    out.underline = font.underline();
    out.strikeout = font.strikeOut();
    return out;
}

LayoutAlign LayoutAlignOf(int value) {
    switch (value) {
        case 1: return LayoutAlign::Centre;
        case 2: return LayoutAlign::Right;
        default: return LayoutAlign::Left;
    }
}

void PaintLayoutText(QPainter& painter, const QRectF& box, const QString& text, LayoutAlign align, const LayoutFont& font,
                     const std::optional<QColor>& fill) {
    painter.save();
    if (fill) painter.fillRect(box, *fill);
    if (!text.isEmpty()) {
        painter.setClipRect(box, Qt::IntersectClip);
        painter.setFont(LayoutFontOn(font, painter.device()));
        painter.setPen(font.color);
        const QRectF inner = box.adjusted(1, 0, -1, 0);
        int flags = Qt::AlignVCenter | Qt::TextSingleLine;
        flags |= align == LayoutAlign::Centre ? Qt::AlignHCenter : align == LayoutAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
        painter.drawText(inner, flags, text);
    }
    painter.restore();
}

void ScaleToLayoutPixels(QPainter& painter, double deviceDpiX, double deviceDpiY) {
    painter.scale(deviceDpiX / kLayoutPixelsPerInch, deviceDpiY / kLayoutPixelsPerInch);
}

}  // namespace vd
