#pragma once
// Printing sales documents and letters: which templates head and foot an invoice, credit note,
// offer or order, the layout it is printed in, the letters of payment slips, contract invoices
// and reminders, and what a print writes back (the print date, the booking of an invoice or
// credit note). The drawing goes to a DocumentOutput: the workstation's printer or preview
// (billing/ui/document_print_ui.h), or a PDF file.
#include "ledger/invoice_booking.h"
#include "billing/invoice_layout.h"
#include "core/letters/template_merge.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Messages of the document print.
inline constexpr int kMsgUnknownInvoiceLayout = 5140;  // InvLayout names no layout: nothing printed or booked
inline constexpr int kMsgDocumentNotPrinted = 5141;    // the printer or file did not take the document

// Invoices.InvType
inline constexpr int kDocOffer = 0;
inline constexpr int kDocOrder = 1;
inline constexpr int kDocInvoice = 2;
inline constexpr int kDocCreditNote = 3;
inline constexpr int kDocPaymentSlip = 9;

// Template numbers.
inline constexpr int kTplOfferHead = 15;
inline constexpr int kTplOrderHead = 21;
inline constexpr int kTplInvoiceHead = 13;
inline constexpr int kTplCreditNoteHead = 14;
inline constexpr int kTplPaymentSlip = 10;
inline constexpr int kTplFooter = 23;
inline constexpr int kTplCreditNoteFooter = 125;
inline constexpr int kTplInscriptionPaidAtOnceFooter = 123;
inline constexpr int kTplInscriptionInstalmentsFooter = 124;
inline constexpr int kTplContractPaidAtOnce = 127;
inline constexpr int kTplContractInstalments = 16;
inline constexpr int kTplDeliveryNoteHead = 50;
inline constexpr int kTplDeliveryNoteFooter = 51;
inline constexpr int kTplQueueCover = 22;   // shown after the print queue printed documents
inline constexpr int kTplSlipSheet = 55;    // a payment slip on a sheet of three
inline constexpr int kTplCompanyDueList = 24;  // a company's overdue invoices

// Where a printed document goes.
class DocumentOutput {
public:
    virtual ~DocumentOutput() = default;
    // Prints the report, or shows it in a preview with `preview`. False when it was not printed.
    virtual bool output(const DocumentReport& report, bool preview) = 0;
    // Whether every document is shown in a preview whatever the caller asks (a workstation
    // without a printer): what it outputs may never have been printed.
    virtual bool showsOnly() const { return false; }
    // Prints several documents as one job (a run's letters: one print job, one PDF), titled
    // `title`. This default prints them one by one; false when any was not printed.
    virtual bool outputBatch(const std::vector<DocumentReport>& reports, bool preview, const QString& title);
};

// Collects what a run prints and hands it to `target` as one job at the end: between the run's
// start and flush() every output is kept (and counts as printed), flush() prints them all.
class BatchDocumentOutput : public DocumentOutput {
public:
    explicit BatchDocumentOutput(DocumentOutput& target) : target_(target) {}
    bool output(const DocumentReport& report, bool preview) override;
    bool showsOnly() const override { return target_.showsOnly(); }
    int size() const { return int(reports_.size()); }
    // Drops what was collected after the first `size` documents (a step taken back).
    void dropFrom(int size) {
        if (size >= 0 && size < int(reports_.size())) reports_.resize(size_t(size));
    }
    // Prints what was collected as one job; true when there was nothing or it was printed.
    bool flush(const QString& title);

private:
    DocumentOutput& target_;
    std::vector<DocumentReport> reports_;
    bool preview_ = false;
};

// Writes each document to a PDF file of its own in a folder (mode 0600: documents hold names
// and addresses); a preview is written like a print.
class PdfDocumentOutput : public DocumentOutput {
public:
    explicit PdfDocumentOutput(QString folder) : folder_(std::move(folder)) {}
    bool output(const DocumentReport& report, bool preview) override;
    // One PDF of all the documents, page after page.
    bool outputBatch(const std::vector<DocumentReport>& reports, bool preview, const QString& title) override;
    const QStringList& files() const { return files_; }

private:
    QString newFile(const QString& title);
    QString folder_;
    QStringList files_;
};

// The head and footer templates of a document type printed in an invoice layout; nullopt for a
// type that is not (a payment slip is a letter, types 4 to 8 print nothing).
struct DocumentTemplates {
    int head = 0;
    int footer = 0;
};
std::optional<DocumentTemplates> InvoiceReportTemplates(int docType);

// The footer of an invoice: a member's invoice (head template 13, CliType 0) whose first line of
// an existing inscription is of an inscription paid at once (PaymentPeriods 0) takes 123, of one
// paid in instalments 124; any other keeps `footer`. `inscriptionId` gets that inscription.
int InvoiceFooterTemplate(const TData& data, int documentId, int headTemplate, int footer, int* inscriptionId = nullptr);

// The rows a document's letter is about: its client (member or company), the document itself,
// what the client owes.
MergeContext DocumentMergeContext(const TData& data, int documentId, const QDate& today);

// Prints the document in the layout InvLayout chooses (refused, nothing printed, when it names
// no layout that is built: `message` gets kMsgUnknownInvoiceLayout). True when it printed.
bool PrintInvoiceReport(TData& data, DocumentOutput& out, int documentId, int headTemplate, bool preview, bool showLogo,
                        int footerTemplate, const QDate& today = QDate::currentDate(), int* message = nullptr);

// The delivery note of a document with its head and footer templates (the editor's: 50 and 51,
// Preview1, UseInvLogo). Nothing is written back. False when the document does not exist or
// the print failed.
bool PrintDeliveryNote(TData& data, DocumentOutput& out, int documentId, int headTemplate, bool preview, bool showLogo,
                       int footerTemplate, const QDate& today = QDate::currentDate());

// The context with the amounts its owners compute where the caller gave none: the client's
// balance, an inscription's price and what is still open on an inscription or membership.
MergeContext WithOwnersAmounts(const TData& data, MergeContext context);

// A letter from template `templateNumber` in the language of the context's member (the
// interface language's template when his folder has none), with the logo and a footer template
// (0 none). A Swiss club prints the payment forms and reminders (3, 10, 17-20) without margins.
bool PrintRtfDocument(TData& data, DocumentOutput& out, int templateNumber, bool preview, bool showLogo, int footerTemplate,
                      const MergeContext& context);
// The same from a ready RTF text.
bool PrintRtfLetter(TData& data, DocumentOutput& out, const QString& rtf, bool preview, bool showLogo, int footerTemplate,
                    const MergeContext& context);

struct DocumentPrintResult {
    bool found = false;          // the document exists
    bool printed = false;
    int message = 0;             // why nothing was printed (kMsgUnknownInvoiceLayout, kMsgDocumentNotPrinted)
    InvoiceBooking booking;      // what the print booked
    bool printDateSet = false;   // the print date was set by this print
};

// Prints the document by its type, previewed with Preview1, with the logo by UseInvLogo:
// an offer, order, invoice or credit note in the invoice layout, a payment slip as letter 10.
// An invoice is then booked (`bookingType`: BookedPayments.Type) unless `skipBooking`; a credit
// note is booked whatever `skipBooking` says. Then the print date is set when it is empty. A
// layout that is refused, or a print that fails, writes nothing. A document that does not exist:
// found false, nothing happens. `PrintWrites::OnlyOnPaper` (the print queue's) books and dates
// only what went to paper: nothing when the document was only shown (Preview1, or no printer)
// or is of a kind without a layout; the row stays queued and is booked when it is printed.
enum class PrintWrites { Always, OnlyOnPaper };
DocumentPrintResult PrintInvoiceDocument(TData& data, int invoiceId, int bookingType, bool skipBooking, DocumentOutput& out,
                                         const QDate& today = QDate::currentDate(), PrintWrites writes = PrintWrites::Always);

// A contract invoice printed on `date`: printed and dated that day and due PayRuleForContracts
// days later, then the contract letter of the inscription: 127 when it is paid at once, else 16,
// with the logo by UseInvLogo. False when the document does not exist.
bool PrintContractInvoice(TData& data, DocumentOutput& out, int invoiceId, const QDate& date, int inscriptionId);

// The footer of the reminder letters: none for a Swiss or Norwegian club, else 23.
int ReminderFooterTemplate(const TData& data);
// The reminder of an invoice at the level of its print-queue row (SubType 2..5: letters 17..20).
// False when the invoice does not exist or the level is none of these.
bool PrintInvoiceReminder(TData& data, DocumentOutput& out, int invoiceId, int subType, int inscriptionId = 0);

// Whether the club has template `number` (in the interface language, or shipped).
bool HasLetterTemplate(const TData& data, int number);
// A sheet of payment slips, one per context: template 55 in each member's language merged for
// it, three to an A4 page; a Swiss club's slips (CountryCode 13) as high as their text.
DocumentReport BuildSlipSheetReport(TData& data, const std::vector<MergeContext>& slips);
// The reminder of one direct debit of a batch (SubType 2..5: letters 155..158). False when the
// batch or its row does not exist, or the level is none of these.
bool PrintBankReminder(TData& data, DocumentOutput& out, int batchId, int recNo, int subType);

// The print queue holds a row of the document.
bool IsInvoiceQueued(const TData& data, int invoiceId);

}  // namespace vd
