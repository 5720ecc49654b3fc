#pragma once
// Documents on this workstation's printer: in a preview when asked, else on the system's default
// printer, or, on a workstation without a printer, in the preview (from which a PDF may be
// written, and is then announced).
#include "billing/document_print.h"

class QPrinter;
class QWidget;

namespace vd {

class WorkstationDocumentOutput : public DocumentOutput {
public:
    explicit WorkstationDocumentOutput(QWidget* parent = nullptr) : parent_(parent) {}
    bool output(const DocumentReport& report, bool preview) override;
    bool showsOnly() const override;
    // The documents as one print job (or one preview).
    bool outputBatch(const std::vector<DocumentReport>& reports, bool preview, const QString& title) override;
    // What is printed goes to this printer, with its copies, duplex and colour (a long run's
    // printer chosen once before it); otherwise to the default printer.
    void usePrinterOf(const QPrinter& chosen);

private:
    QWidget* parent_;
    QString printerName_;
    int copies_ = 1;
    int duplex_ = -1;  // QPrinter::DuplexMode; -1: the printer's own
    int colorMode_ = -1;
};

// The document printer of the data module's workstation.
WorkstationDocumentOutput workstationDocumentOutput(const TData& data, QWidget* parent = nullptr);

// The print button of a document: PrintInvoiceDocument on this workstation's printer; a refusal
// or a failed print is told by its message. Errors of the database are told (and logged) too.
DocumentPrintResult PrintInvoiceDocumentHere(TData& data, int invoiceId, int bookingType, bool skipBooking,
                                             QWidget* parent = nullptr);

// The delivery-note button of a document: templates 50 and 51, previewed with Preview1, the logo
// by UseInvLogo, on this workstation's printer. Errors of the database are told (and logged).
bool PrintDeliveryNoteHere(TData& data, int documentId, QWidget* parent = nullptr);

}  // namespace vd
