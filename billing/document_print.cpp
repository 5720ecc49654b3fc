/*
 * Turns stored sales documents into reports, letters and reminders and hands them to a
 * DocumentOutput, which either writes a PDF at once or collects reports for one later batch.
 * Printing starts from the Invoices row: its type picks the templates, its client fills a
 * MergeContext, and the report built from both goes to the output. PrintInvoiceDocument adds the
 * write-back in the order output, booking, print date, so that a failed output leaves the document
 * unbooked and undated.
 */
#include "billing/document_print.h"

#include "billing/balances.h"
#include "billing/billing_log.h"
#include "ledger/dues.h"
#include "ledger/sales_documents.h"
#include "core/base/languages.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "platform/private_files.h"
#include "ledger/client_numbers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>

namespace vd {

namespace {


// Doubles as the existence test: the print functions give up, and the template and context helpers
// fall back, when nothing comes back for the ID.
std::optional<QVariantMap> documentRow(const TData& data, int documentId) {
    const auto rows = selectRows(data, "Invoices", QStringLiteral("ID = ?"), {documentId});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

int clubCountryCode(const TData& data) {
    return scalar(data.database(), QStringLiteral("SELECT CountryCode FROM Registration WHERE ID = ?"), {data.registrationRowId()}).toInt();
}

// The language folder of the member's native language; English outside the list.
QString memberLanguageFolder(const TData& data, int memberNumber) {
    const QStringList& names = LanguageNames();
    // Number 0 means there is no member to ask, as for a company's document, so the letter follows
    // the language of the user interface.
    if (memberNumber == 0) return data.UILanguage;
    const QVariant lang = scalar(data.database(), QStringLiteral("SELECT NativeLang FROM Members WHERE Number = ?"), {memberNumber});
    // A NULL language counts as index 0, the first name of the list; an index beyond either end
    // gives English.
    const int index = lang.isNull() ? 0 : lang.toInt();
    return index >= 0 && index < names.size() ? names.at(index) : QStringLiteral("English");
}

// Nothing means the inscription's row is gone, which callers must keep apart from 0, the value for
// paid at once. A NULL PaymentPeriods also reads as 0.
std::optional<int> paymentPeriods(const TData& data, int inscriptionId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT PaymentPeriods FROM Inscriptions WHERE ID = ?"), {inscriptionId});
    if (!q.next()) return std::nullopt;
    return q.value(0).toInt();
}

// Each run of other characters becomes one underscore, so "Invoice 2024/15" gives
// "Invoice_2024_15". Slashes and dots cannot survive, which keeps a title from naming another
// folder or extension. Only a blank title falls back to "document".
QString safeFileName(const QString& title) {
    QString name = title.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("document") : name;
}

}  // namespace

// Returns the path of a file that already exists, or an empty string after logging the reason;
// both output methods take the empty string as a failure.
QString PdfDocumentOutput::newFile(const QString& title) {
    QString reason;
    if (!makePrivateFolders(folder_, &reason)) {
        qCWarning(lcBilling) << "the document folder could not be made:" << reason;
        return {};
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString path = QDir(folder_).filePath(safeFileName(title) + QLatin1Char('-') + stamp + QStringLiteral(".pdf"));
    // Two documents with the same title can fall in the same millisecond; the second then ends in
    // "-2", the third in "-3", and neither overwrites the first.
    for (int n = 2; QFile::exists(path); ++n)
        path = QDir(folder_).filePath(safeFileName(title) + QLatin1Char('-') + stamp + QLatin1Char('-') + QString::number(n) + QStringLiteral(".pdf"));
    if (!createPrivateFile(path, &reason)) {
        qCWarning(lcBilling) << "the document file could not be made:" << reason;
        return {};
    }
    return path;
}

bool PdfDocumentOutput::output(const DocumentReport& report, bool) {
    const QString path = newFile(report.title);
    if (path.isEmpty() || !WriteDocumentReportPdf(report, path)) return false;
    // Recorded only after the PDF was written, so files_ lists no path whose writing failed.
    files_ << path;
    return true;
}

// Writes all the reports into one PDF, unlike the base class, which outputs them one by one. An
// empty batch succeeds without making a file.
bool PdfDocumentOutput::outputBatch(const std::vector<DocumentReport>& reports, bool, const QString& title) {
    if (reports.empty()) return true;
    const QString path = newFile(title);
    if (path.isEmpty() || !WriteDocumentReportsPdf(reports, path, title)) return false;
    files_ << path;
    return true;
}

bool DocumentOutput::outputBatch(const std::vector<DocumentReport>& reports, bool preview, const QString&) {
    bool all = true;
    // output() stands before "&& all" on purpose: the other way round, the first failure would
    // short-circuit and the remaining reports would never be output.
    for (const DocumentReport& r : reports) all = output(r, preview) && all;
    return all;
}

// True means only that the report was collected. Whether it reached the target is known from
// flush(), so a caller that acts on this result does so before anything is output.
bool BatchDocumentOutput::output(const DocumentReport& report, bool preview) {
    reports_.push_back(report);
    // One report asked for as a preview turns the whole batch into a preview, since the target
    // takes a single flag for all of them.
    preview_ = preview_ || preview;
    return true;
}

bool BatchDocumentOutput::flush(const QString& title) {
    if (reports_.empty()) return true;
    std::vector<DocumentReport> reports;
    // The swap empties the collection before the target runs, so this object can collect the next
    // batch at once. The reports are not kept after a failed output either: a second flush() finds
    // nothing and returns true.
    reports.swap(reports_);
    const bool preview = preview_;
    preview_ = false;
    return target_.outputBatch(reports, preview, title);
}

// Nothing for a kind without head and footer templates; PrintInvoiceDocument relies on that to
// reach its payment slip branch.
std::optional<DocumentTemplates> InvoiceReportTemplates(int docType) {
    switch (docType) {
    case kDocOffer: return DocumentTemplates{kTplOfferHead, kTplFooter};
    case kDocOrder: return DocumentTemplates{kTplOrderHead, kTplFooter};
    case kDocInvoice: return DocumentTemplates{kTplInvoiceHead, kTplFooter};
    case kDocCreditNote: return DocumentTemplates{kTplCreditNoteHead, kTplCreditNoteFooter};
    default: return std::nullopt;
    }
}

// Replaces the footer only for an invoice of a member that has an inscription line; any other
// document keeps the one passed in. The pointer is written only when an inscription was found, so
// the caller's value otherwise stands.
int InvoiceFooterTemplate(const TData& data, int documentId, int headTemplate, int footer, int* inscriptionId) {
    if (headTemplate != kTplInvoiceHead) return footer;
    const auto h = documentRow(data, documentId);
    if (!h || valueOf(*h, QStringLiteral("CliType")).toInt() != kDocClientMember) return footer;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ProdNo FROM InvoiceList WHERE InvoiceNo = ? AND %1 ORDER BY ID").arg(InscriptionLineCondition()),
                          {documentId});
    // Read to the end before the next statement: a server connection reads one result at a time.
    std::vector<int> inscriptions;
    while (q.next()) inscriptions.push_back(q.value(0).toInt());
    // The first inscription in line order that still exists decides alone. With lines for 12
    // (removed) and 15 (3 periods), 12 is skipped, 15 is reported back and the instalments footer
    // is used; with 0 periods it would be the paid-at-once footer.
    for (const int id : inscriptions) {
        const std::optional<int> periods = paymentPeriods(data, id);
        if (!periods) continue;  // an inscription removed meanwhile
        if (inscriptionId) *inscriptionId = id;
        return *periods == 0 ? kTplInscriptionPaidAtOnceFooter : kTplInscriptionInstalmentsFooter;
    }
    return footer;
}

// A document that is not found still gives a context with its ID, the date and the amount
// callbacks, but no client. Callers that need the document check for it themselves.
MergeContext DocumentMergeContext(const TData& data, int documentId, const QDate& today) {
    MergeContext c;
    c.invoiceId = documentId;
    c.today = today;
    if (const auto h = documentRow(data, documentId)) {
        const int client = valueOf(*h, QStringLiteral("ClientID")).toInt();
        // Every client type other than company is taken as a member number.
        if (valueOf(*h, QStringLiteral("CliType")).toInt() == kDocClientCompany) c.companyNumber = client;
        else c.memberNumber = client;
    }
    return WithOwnersAmounts(data, c);
}

// Sets the message only on failure, and writes nothing to the database itself; booking and dating
// are left to PrintInvoiceDocument.
bool PrintInvoiceReport(TData& data, DocumentOutput& out, int documentId, int headTemplate, bool preview, bool showLogo,
                        int footerTemplate, const QDate& today, int* message) {
    const int layout = ws().InvLayout;
    if (!IsInvoiceLayoutBuilt(layout)) {
        qCWarning(lcBilling) << "invoice layout" << layout << "is not known: document" << documentId << "not printed";
        if (message) *message = kMsgUnknownInvoiceLayout;
        return false;
    }
    MergeContext context = DocumentMergeContext(data, documentId, today);
    // Must run between making the context and building the report: it also fills the context's
    // inscriptionId, which the report is then built with.
    const int footer = InvoiceFooterTemplate(data, documentId, headTemplate, footerTemplate, &context.inscriptionId);
    const std::optional<DocumentReport> report = BuildInvoiceReport(data, layout, documentId, headTemplate, showLogo, footer, context);
    if (!report) {
        if (message) *message = kMsgUnknownInvoiceLayout;
        return false;
    }
    if (!out.output(*report, preview)) {
        if (message) *message = kMsgDocumentNotPrinted;
        return false;
    }
    return true;
}

bool PrintDeliveryNote(TData& data, DocumentOutput& out, int documentId, int headTemplate, bool preview, bool showLogo,
                       int footerTemplate, const QDate& today) {
    if (!documentRow(data, documentId)) return false;
    const MergeContext context = DocumentMergeContext(data, documentId, today);
    return out.output(BuildDeliveryNoteReport(data, documentId, headTemplate, showLogo, footerTemplate, context), preview);
}

// Fills only the callbacks not set yet, so a caller's own survive and applying it twice, as
// happens to contexts from DocumentMergeContext, changes nothing. The callbacks hold data by
// reference and query it when called, so the context must not outlive it.
MergeContext WithOwnersAmounts(const TData& data, MergeContext c) {
    const QDate today = c.today;
    if (!c.balance)
        c.balance = [&data, today](bool company, int client) {
            // The member's amount is asked for the end of the day, 23:59, rather than for the
            // midnight that opens it.
            return company ? GetCompanyAmountDue(data, client, today) : GetClientAmountDue(data, client, QDateTime(today, QTime(23, 59)));
        };
    if (!c.inscriptionTotal) c.inscriptionTotal = [&data](int inscription) { return GetInscriptionTotalPrice(data, inscription); };
    if (!c.amountDue)
        c.amountDue = [&data](bool membership, int id) {
            return membership ? GetMembershipOpenAmount(data, id) : GetInscriptionOpenAmount(data, id);
        };
    return c;
}

bool PrintRtfLetter(TData& data, DocumentOutput& out, const QString& rtf, bool preview, bool showLogo, int footerTemplate,
                    const MergeContext& context) {
    DocumentReport report = BuildLetterReport(data, rtf, showLogo, footerTemplate, WithOwnersAmounts(data, context));
    return out.output(report, preview);
}

bool PrintRtfDocument(TData& data, DocumentOutput& out, int templateNumber, bool preview, bool showLogo, int footerTemplate,
                      const MergeContext& context) {
    static const int swissFullWidth[] = {3, 10, 17, 18, 19, 20};
    bool fullWidth = false;
    // The country is looked up only for the listed templates; the others never use the full width.
    if (std::find(std::begin(swissFullWidth), std::end(swissFullWidth), templateNumber) != std::end(swissFullWidth))
        fullWidth = clubCountryCode(data) == 13;
    QString text;
    LoadTemplateFile(data, templateNumber, memberLanguageFolder(data, context.memberNumber), text);
    DocumentReport report = BuildLetterReport(data, text, showLogo, footerTemplate, WithOwnersAmounts(data, context), fullWidth);
    // The title also names the file in PdfDocumentOutput: the template number, unless the context
    // has an invoice, whose InvNoStr then replaces it.
    report.title = QString::number(templateNumber);
    if (context.invoiceId) {
        if (const auto h = documentRow(data, context.invoiceId)) report.title = valueOf(*h, QStringLiteral("InvNoStr")).toString();
    }
    return out.output(report, preview);
}

DocumentPrintResult PrintInvoiceDocument(TData& data, int invoiceId, int bookingType, bool skipBooking, DocumentOutput& out,
                                         const QDate& today, PrintWrites writes) {
    DocumentPrintResult result;
    const auto h = documentRow(data, invoiceId);
    if (!h) return result;
    result.found = true;
    const int docType = valueOf(*h, QStringLiteral("InvType")).toInt();
    const bool preview = ws().Preview1;
    const bool logo = ws().UseInvLogo;
    // A preview, or an output that only shows, must not book or date a document, unless the caller
    // asked for the writes whatever the output.
    const bool writesBack = writes == PrintWrites::Always || !(preview || out.showsOnly());
    if (const std::optional<DocumentTemplates> t = InvoiceReportTemplates(docType)) {
        if (!PrintInvoiceReport(data, out, invoiceId, t->head, preview, logo, t->footer, today, &result.message)) return result;
        result.printed = true;
        // skipBooking holds back invoices only; a credit note is booked regardless of it.
        if (writesBack && (docType == kDocCreditNote || (docType == kDocInvoice && !skipBooking)))
            result.booking = BookInvoice(data, invoiceId, bookingType, true, today);
    } else if (docType == kDocPaymentSlip) {
        if (!PrintRtfDocument(data, out, kTplPaymentSlip, preview, logo, 0, DocumentMergeContext(data, invoiceId, today))) {
            result.message = kMsgDocumentNotPrinted;
            return result;
        }
        result.printed = true;
    }
    // The editor dates any kind it was asked to print; the queue only what reached paper, so
    // a kind without a layout waits in it undated.
    if (writes == PrintWrites::Always || (result.printed && writesBack))
        result.printDateSet = SetDocumentPrintDateWhenEmpty(data, invoiceId, today);
    return result;
}

bool PrintContractInvoice(TData& data, DocumentOutput& out, int invoiceId, const QDate& date, int inscriptionId) {
    if (!documentRow(data, invoiceId)) return false;
    // The due date is the given date plus the workstation's number of days: a setting of 30 puts
    // it 30 days later. Both dates are stored before the letter is built and stay stored if its
    // output fails.
    SetContractInvoiceDates(data, invoiceId, date, date.addDays(ws().PayRuleForContracts));
    MergeContext context = DocumentMergeContext(data, invoiceId, date);
    context.inscriptionId = inscriptionId;
    // The -1 stands for a removed inscription, which thereby gets the instalments letter; only an
    // existing one with 0 periods gets the paid-at-once letter.
    const int letter = paymentPeriods(data, inscriptionId).value_or(-1) == 0 ? kTplContractPaidAtOnce : kTplContractInstalments;
    return PrintRtfDocument(data, out, letter, ws().Preview1, ws().UseInvLogo, 0, context);
}

int ReminderFooterTemplate(const TData& data) {
    const int country = clubCountryCode(data);
    return country == 13 || country == 14 ? 0 : kTplFooter;
}

bool PrintInvoiceReminder(TData& data, DocumentOutput& out, int invoiceId, int subType, int inscriptionId) {
    const int footer = ReminderFooterTemplate(data);
    if (!documentRow(data, invoiceId)) return false;
    if (subType < 2 || subType > 5) return false;
    MergeContext context = DocumentMergeContext(data, invoiceId, QDate::currentDate());
    context.inscriptionId = inscriptionId;
    // Sub types 2 to 5 map to templates 17 to 20, so 4 prints 19. These four are in
    // PrintRtfDocument's full-width list; the range check above keeps other numbers out.
    return PrintRtfDocument(data, out, 17 + (subType - 2), ws().Preview1, ws().UseInvLogo, footer, context);
}

// Looks in the language of the user interface, whereas PrintRtfDocument loads the template in the
// member's language.
bool HasLetterTemplate(const TData& data, int number) {
    QString text;
    return LoadTemplateFile(data, number, data.UILanguage, text);
}

// Puts all slips on one report without margins, at the 210 mm width of A4. Of each letter only the
// head is kept. The contexts are used as they come, so amount callbacks must have been set by the
// caller.
DocumentReport BuildSlipSheetReport(TData& data, const std::vector<MergeContext>& slips) {
    DocumentReport sheet;
    sheet.marginTopMm = sheet.marginBottomMm = sheet.marginLeftMm = sheet.marginRightMm = 0;
    sheet.bodyWidthMm = 210;
    sheet.slipsGrow = clubCountryCode(data) == 13;
    sheet.title = QStringLiteral("slips");
    for (const MergeContext& context : slips) {
        QString text;
        LoadTemplateFile(data, kTplSlipSheet, memberLanguageFolder(data, context.memberNumber), text);
        sheet.slips.push_back(BuildLetterReport(data, text, false, 0, context, true).head);
    }
    return sheet;
}

bool PrintBankReminder(TData& data, DocumentOutput& out, int batchId, int recNo, int subType) {
    const int footer = ReminderFooterTemplate(data);
    if (scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM BankBatch WHERE BatchID = ?"), {batchId}).toInt() == 0) return false;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ClientID FROM BankExport WHERE BatchID = ? AND RecNo = ?"), {batchId, recNo});
    if (!q.next()) return false;
    if (subType < 2 || subType > 5) return false;
    MergeContext context;
    const int client = q.value(0).toInt();
    // ClientID holds companies and members in one column; a company's value has to be converted
    // back to its number before it goes into the context.
    if (IsCompanyClient(client)) context.companyNumber = CompanyOfClient(client);
    else context.memberNumber = client;
    context.bankExportRecNo = recNo;
    // Sub types 2 to 5 map to templates 155 to 158, so 3 prints 156.
    return PrintRtfDocument(data, out, 155 + (subType - 2), ws().Preview1, ws().UseInvLogo, footer, context);
}

bool IsInvoiceQueued(const TData& data, int invoiceId) { return IsDocumentQueued(data, invoiceId); }

}  // namespace vd
