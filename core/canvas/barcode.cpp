#include "core/canvas/barcode.h"

#include <QFontMetricsF>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <memory>

namespace vd {

namespace {
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
}  // namespace

std::optional<BarcodeBars> EncodeCode128(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) return std::nullopt;
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;  // UTF-8 in, ISO 8859-1 in the symbol
    symbol->show_hrt = 0;               // the caller draws the text in its own font
    const QByteArray utf8 = text.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                     int(utf8.size()), 0);
    if (rc >= ZINT_ERROR || !symbol->vector) return std::nullopt;
    // The vector output is in its own units (module width times the scale); bring it back to
    // modules by the symbol's width in modules.
    double left = 1e30;
    double right = -1e30;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        left = std::min(left, double(r->x));
        right = std::max(right, double(r->x + r->width));
    }
    if (right <= left || symbol->width <= 0) return std::nullopt;
    BarcodeBars out;
    out.modules = symbol->width;
    out.text = text;
    const double unit = (right - left) / symbol->width;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        out.bars.push_back({(r->x - left) / unit, r->width / unit});
    std::sort(out.bars.begin(), out.bars.end(), [](const BarcodeBars::Bar& a, const BarcodeBars::Bar& b) { return a.x < b.x; });
    return out;
}

void PaintBarcode(QPainter& painter, const QRectF& rect, const BarcodeBars& bars, const std::optional<LayoutFont>& textFont) {
    if (bars.modules <= 0 || rect.width() <= 0 || rect.height() <= 0) return;
    painter.save();
    painter.fillRect(rect, Qt::white);
    double barHeight = rect.height();
    if (textFont) {
        const QFont font = LayoutFontOn(*textFont, painter.device());
        const QFontMetricsF metrics(font, painter.device());
        const double textHeight = std::min(metrics.height(), rect.height() / 2);
        barHeight = rect.height() - textHeight;
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(rect.left(), rect.top() + barHeight, rect.width(), textHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, bars.text);
    }
    const double module = rect.width() / (bars.modules + 2.0 * kBarcodeQuietModules);
    const double left = rect.left() + kBarcodeQuietModules * module;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const BarcodeBars::Bar& bar : bars.bars)
        painter.drawRect(QRectF(left + bar.x * module, rect.top(), bar.width * module, barHeight));
    painter.restore();
}

}  // namespace vd
