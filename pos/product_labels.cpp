/*
 * Moves the price label between its stored rows, the designer's LabelDesign and a painted page.
 * ReadLabelDesign and SaveLabelDesign turn rows into objects and back, ReadProductLabelData
 * fetches one product's values, and PaintProductLabelPages joins design and product on a device by
 * calling PaintProductLabel for each copy. Object positions are in 96-per-inch pixels but the
 * label's size is in millimetres, so the size is converted before drawing.
 */
#include "pos/product_labels.h"

#include "core/canvas/design_row_font.h"
#include "core/base/money.h"
#include "core/canvas/barcode.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/design_layout_rows.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/frame/windows_colors.h"
#include "core/texts/captions.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSqlQuery>

namespace vd {

namespace {

namespace ll = tbl::labellayout;
namespace pr = tbl::Products;
namespace pt = tbl::prodType;
namespace sg = tbl::ArtSubGroups;
namespace br = tbl::ArtBrands;

// The point size of the code printed under a barcode.
constexpr int kBarcodeTextPoints = 8;

}  // namespace

const std::vector<int>& LabelObjectKinds() {
    static const std::vector<int> kinds{kLabelBarcode, kLabelName,     kLabelPrice, kLabelCode,
                                        kLabelType,    kLabelSubGroup, kLabelBrand, kLabelFixedText};
    return kinds;
}

// The caption switch decides which kinds exist: 7 and the label row's kind 1 have no case and are
// refused. A new kind needs a case there, or its objects are dropped on reading, saving and
// painting.
bool IsLabelObjectKind(int kind) { return LabelKindCaption(kind) != 0; }

int LabelKindCaption(int kind) {
    switch (kind) {
        case kLabelBarcode: return 61;
        case kLabelName: return 217;
        case kLabelPrice: return 144;
        case kLabelCode: return 1093;
        case kLabelType: return 419;
        case kLabelSubGroup: return 1066;
        case kLabelBrand: return 1067;
        case kLabelFixedText: return 668;
        default: return 0;
    }
}

// Starts from a new design's defaults, so without a label row its size and white background stay.
// With several label rows the later ones override, and the order of the object rows becomes the
// drawing order.
LabelDesign ReadLabelDesign(const TData& data) {
    LabelDesign design;
    for (const DesignLayoutRow& r : ReadDesignLayout(data, ll::TABLE)) {
        if (r.type == kLabelRowKind) {
            // A label row without a size (written by hand or by an older program) opens at the
            // new label's size rather than as an empty canvas.
            if (r.width > 0 && r.height > 0) {
                design.widthMm = r.width;
                design.heightMm = r.height;
            }
            design.background = colorFromWindows(r.color);
            continue;
        }
        if (!IsLabelObjectKind(r.type)) continue;
        LabelObject o;
        o.kind = r.type;
        o.rect = {r.x1, r.y1, r.x2, r.y2};
        o.color = colorFromWindows(r.color);
        o.loaded = true;
        if (r.type == kLabelBarcode) {
            // A barcode row's font and alignment are not taken over; the object keeps its
            // defaults.
            o.text = GetCaption(LabelKindCaption(kLabelBarcode));
        } else {
            o.text = r.text;
            o.alignment = r.alignment;
            o.font = DesignRowFont(r);
        }
        design.objects.push_back(std::move(o));
    }
    return design;
}

void SaveLabelDesign(TData& data, const LabelDesign& design) {
    std::vector<DesignLayoutRow> rows;
    rows.reserve(design.objects.size() + 1);
    DesignLayoutRow head;
    head.type = kLabelRowKind;
    head.color = colorToWindows(design.background);
    head.width = design.widthMm;
    head.height = design.heightMm;
    rows.push_back(head);
    for (const LabelObject& o : design.objects) {
        if (!IsLabelObjectKind(o.kind)) continue;
        DesignLayoutRow r;
        r.type = o.kind;
        r.x1 = o.rect.X1;
        r.y1 = o.rect.Y1;
        r.x2 = o.rect.X2;
        r.y2 = o.rect.Y2;
        r.color = colorToWindows(o.color);
        r.text = o.text;
        r.alignment = o.alignment;
        SetDesignRowFont(r, o.font);
        rows.push_back(std::move(r));
    }
    ReplaceDesignLayout(data, ll::TABLE, rows);
}

std::optional<ProductLabelData> ReadProductLabelData(const TData& data, int productId) {
    const Dialect& d = data.dialect();
    // The first arg call fills %1 to %9 and the second the markers left, %10 to %18, so the names
    // must stay in marker order. The LEFT JOINs keep the product's row when its type, sub group or
    // brand is missing.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT p.%1, p.%2, p.%3, p.%4, t.%5, s.%6, b.%7 FROM %8 p "
                                         "LEFT JOIN %9 t ON t.%10 = p.%11 LEFT JOIN %12 s ON s.%13 = p.%14 "
                                         "LEFT JOIN %15 b ON b.%16 = p.%17 WHERE p.%18 = ?")
                              .arg(d.ident(pr::Name), d.ident(pr::PriceInclVAT), d.ident(pr::Code), d.ident(pr::Barcode),
                                   d.ident(pt::Name), d.ident(sg::Name), d.ident(br::Name), d.ident(pr::TABLE), d.ident(pt::TABLE))
                              .arg(d.ident(pt::Type), d.ident(pr::Type), d.ident(sg::TABLE), d.ident(sg::ID), d.ident(pr::ArtSubGroup),
                                   d.ident(br::TABLE), d.ident(br::ID), d.ident(pr::ArtBrand), d.ident(pr::ID)),
                          {productId});
    if (!q.next()) return std::nullopt;
    ProductLabelData out;
    out.name = q.value(0).toString();
    if (!q.value(1).isNull()) out.price = FormatMoney(Money::fromVariant(q.value(1)));
    out.code = q.value(2).toString();
    out.barcode = q.value(3).toString();
    out.typeName = q.value(4).toString();
    out.subGroup = q.value(5).toString();
    out.brand = q.value(6).toString();
    return out;
}

QString LabelObjectText(const LabelObject& object, const ProductLabelData& product) {
    switch (object.kind) {
        case kLabelBarcode: return product.barcode;
        case kLabelName: return product.name;
        case kLabelPrice: return product.price;
        case kLabelCode: return product.code;
        case kLabelType: return product.typeName;
        case kLabelSubGroup: return product.subGroup;
        case kLabelBrand: return product.brand;
        case kLabelFixedText: return object.text;
        default: return {};
    }
}

// " 3 " gives 3 and "-2" gives 0, while "2.5" or a number too large for int fails to convert and
// gives 1.
int LabelCopies(const QString& count) {
    bool ok = false;
    const int n = count.trimmed().toInt(&ok);
    if (!ok) return 1;
    return n > 0 ? n : 0;
}

QPageLayout ProductLabelPageLayout(const LabelDesign& design, int orientation) {
    const QSizeF size = orientation == 0 ? QSizeF(design.widthMm, design.heightMm) : QSizeF(design.heightMm, design.widthMm);
    return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void PaintProductLabel(QPainter& painter, const LabelDesign& design, const ProductLabelData& product) {
    painter.save();
    const QRectF label(0, 0, design.widthMm / 25.4 * kLayoutPixelsPerInch, design.heightMm / 25.4 * kLayoutPixelsPerInch);
    painter.fillRect(label, design.background);
    // Cuts off what reaches past the label's edge; IntersectClip also respects a clip the caller
    // has set.
    painter.setClipRect(label, Qt::IntersectClip);
    for (const LabelObject& o : design.objects) {
        if (!IsLabelObjectKind(o.kind)) continue;
        const QRectF box(o.rect.toQRect());
        if (o.kind == kLabelBarcode) {
            // The bars come from the product's barcode, not from the object's text, which is a
            // caption. Without an encoding just this object is left out and the rest of the label
            // still prints.
            if (const std::optional<BarcodeBars> bars = EncodeCode128(product.barcode)) {
                LayoutFont codeFont;
                codeFont.size = kBarcodeTextPoints;
                PaintBarcode(painter, box, *bars, codeFont);
            }
            continue;
        }
        PaintLayoutText(painter, box, LabelObjectText(o, product), LayoutAlignOf(o.alignment), o.font, std::nullopt);
    }
    painter.restore();
}

bool PaintProductLabelPages(QPagedPaintDevice& device, const LabelDesign& design, const ProductLabelData& product, int copies,
                            int orientation) {
    // Returns before the device is touched, so no empty page comes out, and counts as success.
    if (copies <= 0) return true;
    device.setPageLayout(ProductLabelPageLayout(design, orientation));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    ScaleToLayoutPixels(painter, device.logicalDpiX(), device.logicalDpiY());
    // Used to shift the turned label back onto the page: the turn sends a label point (x, y) to
    // (y, -x), and the shift makes that (y, length - x). For 86.5 mm the length is about 326.9, so
    // the label's corner (0, 0) lands at (0, 326.9).
    const double labelLength = design.widthMm / 25.4 * kLayoutPixelsPerInch;
    for (int i = 0; i < copies; ++i) {
        // begin has already opened the first page, so 3 copies need two newPage calls.
        if (i > 0 && !device.newPage()) return false;
        // Saving and restoring around each copy undoes the shift and turn, which would otherwise
        // add up from page to page; the scaling set before the loop stays.
        painter.save();
        if (orientation != 0) {
            // The label's top runs along the page's left edge, its left end at the page's foot.
            painter.translate(0, labelLength);
            painter.rotate(-90);
        }
        PaintProductLabel(painter, design, product);
        painter.restore();
    }
    return painter.end();
}

}  // namespace vd
