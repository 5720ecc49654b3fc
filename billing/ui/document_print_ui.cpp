#include "billing/ui/document_print_ui.h"

#include "billing/billing_log.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"

#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace vd {

bool WorkstationDocumentOutput::output(const DocumentReport& report, bool preview) {
    if (!preview && QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinterNames().isEmpty()) {
        qCInfo(lcBilling) << "no printer: the document goes to a PDF file";
        return pdf_.output(report, false);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(report.title);
    if (!preview) {
        PaintDocumentReport(report, printer);
        return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
    }
    QPrintPreviewDialog dialog(&printer, parent_);
    dialog.setObjectName(QStringLiteral("documentPreview"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* p) { PaintDocumentReport(report, *p); });
    dialog.exec();
    return true;
}

WorkstationDocumentOutput workstationDocumentOutput(const TData& data, QWidget* parent) {
    return WorkstationDocumentOutput(QDir(data.DataDir).filePath(QStringLiteral("Documents")), parent);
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
