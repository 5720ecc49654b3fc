#pragma once
// The printed form of a sales document and of a letter: what goes on the page is built first as
// a DocumentReport (bands, columns, lines, totals), then drawn on any paged device: the printer,
// its preview or a PDF file. A4 portrait, measured in millimetres.
//
// The invoice layouts differ in their columns: 0 description, unit price, quantity, total;
// 1 adds the article code and the discount in per cent and in money; 2 the discount in per cent
// and a shipping line among the totals; 3, the statement of a month's collective document, shows
// per line the order it came from with its date and what is paid of it, and the VAT of every rate.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QTextCursor;
class QTextDocument;

namespace vd {

class TData;
struct MergeContext;

// The logo at the top of the first page.
struct LogoBand {
    bool shown = false;      // asked for, UseInvLogo on and a logo file present
    QString file;            // InvLogo.jpg, else InvLogo.bmp, of the program folder
    double heightMm = 0;     // InvLogoHeight
    int position = 0;        // InvLogoPos: 0 left, 1 centred, 2 right
};

struct ReportColumn {
    QString title;           // caption with its blanks or symbol
    double widthMm = 0;
    bool alignRight = false;
};

struct ReportSummaryLine {
    QString label;
    QString amount;
};

struct DocumentReport {
    double marginTopMm = 15, marginBottomMm = 5, marginLeftMm = 10, marginRightMm = 10;
    double bodyWidthMm = 0;  // 0: the page width inside the margins
    LogoBand logo;
    std::shared_ptr<QTextDocument> head;     // the merged head template (a letter's body)
    std::vector<ReportColumn> columns;       // empty: a letter without lines
    std::vector<std::vector<QString>> lines; // one row of cells per document line
    bool columnHeadings = true;              // the columns' titles head the lines on every page
    bool wrapLines = false;                  // a cell's text wraps onto further lines of its row, not cut off
    double linePointSize = 0;                // the lines' and titles' font size; 0: the report's
    std::vector<ReportSummaryLine> summary;
    std::vector<ReportColumn> splitColumns;        // the VAT split below the totals (layout 3)
    std::vector<std::vector<QString>> splitRows;
    std::shared_ptr<QTextDocument> footer;   // on every page; null without a footer template
    double footerHeightMm = 0;               // the footer band's height; 0 without a footer
    int footerHeightPixels = 0;              // the same as the layout rule gives it (8 a line)
    QString title;                           // the document's name for the print job and file
    // A sheet of payment slips instead of a letter: each merged slip in a band a third of the
    // page high, three to a page; with `slipsGrow` each as high as its text, one under another.
    std::vector<std::shared_ptr<QTextDocument>> slips;
    bool slipsGrow = false;
};

// The layouts the invoice print knows (InvLayout).
inline constexpr int kInvoiceLayoutPlain = 0;
inline constexpr int kInvoiceLayoutArticle = 1;
inline constexpr int kInvoiceLayoutDiscount = 2;
inline constexpr int kInvoiceLayoutStatement = 3;
bool IsInvoiceLayoutBuilt(int layout);

// The logo band of a document: shown when the caller asks for it, UseInvLogo is on and the
// program folder has InvLogo.jpg or InvLogo.bmp (the JPEG first).
LogoBand MakeLogoBand(const QString& appDir, bool showLogo);

// The footer band from a merged footer template: 8 pixels (at 96 per inch) a line.
void SetFooterBand(DocumentReport& report, std::shared_ptr<QTextDocument> footer);
// The lines of a text document: its paragraphs and line breaks.
int TextLineCount(const QTextDocument& document);

// One row of the VAT summary of a document: the VAT of its lines at one rate.
struct VatSplitRow {
    double vatPercent = 0;
    Money vat;
};
// The VAT of the document's lines per rate, lowest rate first (qVatSplit).
std::vector<VatSplitRow> DocumentVatSplit(const TData& data, int documentId);

// Builds invoice layout `layout` of the document: head and footer templates merged for
// `context` (footer 0: none), the columns, the lines, the totals with one VAT row per rate.
// Throws DbError when there is no such document; a layout that is not built gives nullopt.
std::optional<DocumentReport> BuildInvoiceReport(const TData& data, int layout, int documentId, int headTemplate,
                                                 bool showLogo, int footerTemplate, const MergeContext& context);

// The delivery note of a document: head and footer templates merged for `context` (footer 0:
// none), per line the description (wrapping) and the quantity; no prices; the column headings
// only in invoice layout 0 (InvLayout). Margins 20 mm left, 10 mm elsewhere. Throws DbError when
// there is no such document.
DocumentReport BuildDeliveryNoteReport(const TData& data, int documentId, int headTemplate, bool showLogo, int footerTemplate,
                                       const MergeContext& context);

// The one-page letter: the body a merged template text (`body`, RTF), the logo and a footer
// template. `fullWidth`: no margins and a body as wide as the page (Swiss payment forms).
DocumentReport BuildLetterReport(const TData& data, const QString& body, bool showLogo, int footerTemplate,
                                 const MergeContext& context, bool fullWidth = false);

// Inserts the list of a document's lines at the cursor (the letters' block of invoice lines):
// description, article code, unit price, quantity, discount, total, and the sum of the totals.
void InsertInvoiceLineList(const TData& data, int documentId, QTextCursor& cursor);
// Inserts a company's overdue invoices at the cursor (the letters' block of what is overdue):
// its invoices due before `today` with an amount still due (DueCompanyInvoices), in the order
// they were made (by ID), number and amount due, and their sum.
void InsertOverdueInvoiceList(const TData& data, int companyNumber, const QDate& today, QTextCursor& cursor);
// The confirmation list of a letter: the member's inscriptions in the letter period (type, start,
// end, what is paid), without a sum.
void InsertConfirmationList(const TData& data, int memberNumber, const QDate& from, const QDate& until, QTextCursor& cursor);

// The list of an inscription's contract reservations at the cursor (the letters' blocks of an
// inscription's reservations): the contract list, one line per weekly slot with the end of its
// run, or the ordinary list, every slot with its date (InscriptionReservationList). Resource,
// weekday, date, start and end; an inscription without slots gets the headings only.
void InsertReservationList(const TData& data, int inscriptionId, bool contract, QTextCursor& cursor);

// Draws the report on the device, page after page. The device's page size is set to A4 with no
// margins of its own first.
void PaintDocumentReport(const DocumentReport& report, QPagedPaintDevice& device);
// Draws several reports on the device, each from a new page (one job).
void PaintDocumentReports(const std::vector<DocumentReport>& reports, QPagedPaintDevice& device);
// Writes the report to a PDF file; true when the file was written.
bool WriteDocumentReportPdf(const DocumentReport& report, const QString& path);
// Writes the reports into one PDF file, page after page.
bool WriteDocumentReportsPdf(const std::vector<DocumentReport>& reports, const QString& path, const QString& title);

}  // namespace vd
