#include "billing/ui/document_print_ui.h"

#include "billing/billing_log.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/print_preview.h"

#include <QPrinter>

namespace vd {

bool WorkstationDocumentOutput::output(const DocumentReport& report, bool preview) {
    // Without a printer the document is shown, never only filed away: the preview prints it
    // or writes it to a PDF the user is told of.
    if (!preview && !HasPagePrinter()) {
        qCInfo(lcBilling) << "no printer: the document opens in the preview";
        preview = true;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(report.title);
    if (!preview) {
        if (!printerName_.isEmpty()) {
            printer.setPrinterName(printerName_);
            printer.setCopyCount(copies_);
            if (duplex_ >= 0) printer.setDuplex(QPrinter::DuplexMode(duplex_));
            if (colorMode_ >= 0) printer.setColorMode(QPrinter::ColorMode(colorMode_));
        }
        PaintDocumentReport(report, printer);
        return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
    }
    ShowPrintPreview(printer, [&report](QPrinter* p) { PaintDocumentReport(report, *p); },
                     QStringLiteral("documentPreview"), parent_);
    return true;
}

bool WorkstationDocumentOutput::outputBatch(const std::vector<DocumentReport>& reports, bool preview, const QString& title) {
    if (reports.empty()) return true;
    if (!preview && !HasPagePrinter()) preview = true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(title);
    if (!preview) {
        if (!printerName_.isEmpty()) {
            printer.setPrinterName(printerName_);
            printer.setCopyCount(copies_);
            if (duplex_ >= 0) printer.setDuplex(QPrinter::DuplexMode(duplex_));
            if (colorMode_ >= 0) printer.setColorMode(QPrinter::ColorMode(colorMode_));
        }
        PaintDocumentReports(reports, printer);
        return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
    }
    ShowPrintPreview(printer, [&reports](QPrinter* p) { PaintDocumentReports(reports, *p); }, QStringLiteral("documentPreview"), parent_);
    return true;
}

bool WorkstationDocumentOutput::showsOnly() const { return !HasPagePrinter(); }

void WorkstationDocumentOutput::usePrinterOf(const QPrinter& chosen) {
    printerName_ = chosen.printerName();
    copies_ = std::max(1, chosen.copyCount());
    duplex_ = int(chosen.duplex());
    colorMode_ = int(chosen.colorMode());
}

WorkstationDocumentOutput workstationDocumentOutput(const TData&, QWidget* parent) {
    return WorkstationDocumentOutput(parent);
}

DocumentPrintResult PrintInvoiceDocumentHere(TData& data, int invoiceId, int bookingType, bool skipBooking, QWidget* parent) {
    DocumentPrintResult result;
    guarded([&] {
        WorkstationDocumentOutput out = workstationDocumentOutput(data, parent);
        result = PrintInvoiceDocument(data, invoiceId, bookingType, skipBooking, out);
        if (result.message) ShowErrorMessage(result.message);
    }, kMsgReadFailed, lcBilling());
    return result;
}

bool PrintDeliveryNoteHere(TData& data, int documentId, QWidget* parent) {
    bool printed = false;
    guarded([&] {
        WorkstationDocumentOutput out = workstationDocumentOutput(data, parent);
        printed = PrintDeliveryNote(data, out, documentId, kTplDeliveryNoteHead, ws().Preview1, ws().UseInvLogo, kTplDeliveryNoteFooter);
        if (!printed) ShowErrorMessage(kMsgDocumentNotPrinted);
    }, kMsgReadFailed, lcBilling());
    return printed;
}

}  // namespace vd
