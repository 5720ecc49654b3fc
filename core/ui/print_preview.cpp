/*
 * Shows drawn pages in a modal preview and tells the user about a PDF printed from it. After an
 * accepted preview the printer itself is asked whether it wrote a PDF file, and only then comes
 * the question that can open it.
 */
#include "core/ui/print_preview.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/message_boxes.h"
#include "core/ui/print_ticket.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>

namespace vd {

namespace {
constexpr int kCapOpen = 168;
}

bool HasPagePrinter() {
    return !QPrinterInfo::defaultPrinter().isNull() || !QPrinterInfo::availablePrinterNames().isEmpty();
}

void InstallPrintSystemPrinters() {
    // The list is looked up at each call, so one installed later through setPrinterList is used
    // too.
    setSystemPrinterSource([] { return printerList().names(); });
}

void ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint, const QString& objectName,
                      QWidget* parent) {
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(objectName);
    // The reference to `paint` holds because exec() blocks until the preview has closed; the pages
    // may be drawn more than once.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&paint](QPrinter* p) { paint(p); });
    const bool printed = preview.exec() == QDialog::Accepted;
    if (printed) AnnouncePrintedPdf(printer);
}

void AnnounceWrittenPdf(const QString& path) {
    const QString text = GetMessageText(kMsgPdfWritten).arg(QFileInfo(path).absoluteFilePath());
    // Yes is the Open button; OK leaves the file where it is.
    if (AskYesNo(text, false, GetCaption(kCapOpen), GetCaption(100)) == 6)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool AnnouncePrintedPdf(const QPrinter& printer) {
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return false;
    if (!QFileInfo::exists(printer.outputFileName())) return false;
    AnnounceWrittenPdf(printer.outputFileName());
    return true;
}

}  // namespace vd
