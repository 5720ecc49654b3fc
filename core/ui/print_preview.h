#pragma once
// The one print preview of the program and the notice of a PDF it wrote. Every document,
// ticket and report that has no printer to go to opens here, so the user always sees it; a
// page printed to a PDF file from the preview is told with its path and an Open button.
#include <functional>

class QPrinter;
class QString;
class QWidget;

namespace vd {

inline constexpr int kMsgPdfWritten = 5281;  // %1: the path of the PDF file written

// True when the system has a page printer to print on (a default one or any).
bool HasPagePrinter();

// Makes the printer list of the tickets (printerList(), the print system's queues in their
// order unless another is installed) the settings' list of the system's printers (setSystemPrinterSource), which the login and the printer settings read.
void InstallPrintSystemPrinters();

// Shows the pages `paint` draws in a modal preview named `objectName`, from which they may be
// printed; a PDF file printed from it is announced (AnnouncePrintedPdf).
void ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint, const QString& objectName,
                      QWidget* parent = nullptr);

// Tells that the PDF file at `path` was written, with an Open button that opens it in the
// desktop's viewer.
void AnnounceWrittenPdf(const QString& path);

// When `printer` printed to a PDF file that now exists, announces it; true when it did.
bool AnnouncePrintedPdf(const QPrinter& printer);

}  // namespace vd
