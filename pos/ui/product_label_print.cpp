/*
 * Turns a product and a typed count into label pages, painted either on the chosen printer or in
 * the print preview. The overload taking a product number reads the label data and hands over to
 * the other, which does the checks, loads the design and picks the output.
 */
#include "pos/ui/product_label_print.h"

#include "core/settings/workstation_settings.h"
#include "core/ui/error_boundary.h"
#include "core/ui/print_preview.h"
#include "pos/pos_log.h"
#include "pos/product_labels.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace vd {

namespace {

// The design is drawn in 96-per-inch logical pixels; a printer at that resolution takes them as
// they are (its output is vector, so nothing is lost).
void prepareLabelPrinter(QPrinter& printer) {
    printer.setResolution(int(kLayoutPixelsPerInch));
    // Full-page mode puts the origin at the corner of the paper and not of the printable area.
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("labels"));
}

}  // namespace

bool PrintProductLabels(TData& data, int productId, const QString& count, QWidget* parent) {
    std::optional<ProductLabelData> product;
    if (!guarded([&] { product = ReadProductLabelData(data, productId); }, kMsgReadFailed, lcPos())) return false;
    return product && PrintProductLabels(data, *product, count, parent);
}

bool PrintProductLabels(TData& data, const ProductLabelData& product, const QString& count, QWidget* parent) {
    // Barcode and count are checked first, so a request that prints nothing does not read the
    // design.
    if (product.barcode.trimmed().isEmpty()) return false;
    const int copies = LabelCopies(count);
    if (copies <= 0) return false;
    LabelDesign design;
    if (!guarded([&] { design = ReadLabelDesign(data); }, kMsgReadFailed, lcPos())) return false;

    const int orientation = ws().Orientation;
    // One routine serves both outputs. It captures locals by reference, so it must not be called
    // after this function returns.
    const auto paint = [&](QPrinter* p) { PaintProductLabelPages(*p, design, product, copies, orientation); };
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    const int index = ws().LabelsPrinter;
    // The stored index may point past the end when printers were removed; with two printers, index
    // 2 already goes to the preview.
    if (ws().Preview1 || index < 0 || index >= printers.size()) {
        QPrinter printer;
        prepareLabelPrinter(printer);
        printer.setPageLayout(ProductLabelPageLayout(design, orientation));
        ShowPrintPreview(printer, paint, QStringLiteral("labelPreview"), parent);
        return true;
    }
    QPrinter printer(printers.at(index));
    prepareLabelPrinter(printer);
    if (!PaintProductLabelPages(printer, design, product, copies, orientation)) {
        qCWarning(lcPos) << "the label printer did not take the labels";
        return false;
    }
    return true;
}

}  // namespace vd
