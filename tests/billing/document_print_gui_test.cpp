// Printing sales documents: the templates that head and foot each kind, the invoice layouts'
// columns and VAT lines, the page read back from its PDF, the booking a print makes (once for an
// invoice, every time for the lines added to a month's collective invoice), the refusal of a
// layout that does not exist, and the letters of contracts and reminders.
#include "billing/document_print.h"

#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "memberships/inscription_lists.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

// Keeps what was sent to print.
class RecordingOutput : public DocumentOutput {
public:
    // Returning true tells the caller that the print succeeded, which is what lets it go on to the
    // booking and the print date. The report is copied, so it can be examined after the call.
    bool output(const DocumentReport& report, bool preview) override {
        reports.push_back(report);
        previews.push_back(preview);
        return true;
    }
    // The two vectors grow together: entry i of both belongs to the same call.
    std::vector<DocumentReport> reports;
    std::vector<bool> previews;
};

// A report without a head gives an empty text instead of a null access. Plain text is enough here,
// since the templates are told apart by their wording.
QString headText(const DocumentReport& r) { return r.head ? r.head->toPlainText() : QString(); }
QString footerText(const DocumentReport& r) { return r.footer ? r.footer->toPlainText() : QString(); }

// Sets up a club, member 12, product 7 and a folder of numbered templates, and inserts documents
// and lines directly with SQL. The tests then print to a RecordingOutput to inspect the report, or
// to a PDF to read the page.
class DocumentPrintTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Without a database there is nothing to fill, and data_ is also needed for the template
        // folder below.
        if (!data_) return;
        ws().Pos = 2;
        // The name, IBAN and country of this row are what the club's merge fields and the
        // reminder's footer draw on in later tests.
        execSql(d(), "INSERT INTO Registration (ID, Name, City, IBAN, CountryCode) VALUES (?, 'Racket Club', 'Hoorn', 'NL91ABNA0417164300', 2)",
                {data_->registrationRowId()});
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name, Address, City, NativeLang) VALUES (12, 'Vries', 'Anna', 'Dijk 1', 'Hoorn', 0)");
        execSql(d(), "INSERT INTO Products (ID, Name, Code) VALUES (7, 'Racket', 'RK-7')");
        // Templates are looked up in a folder named after the interface language, below the
        // application's folder.
        templates_ = QDir(data_->AppDir).filePath(data_->UILanguage);
        QDir().mkpath(templates_);
        // Heads and footers by number, each saying which it is.
        for (int n : {10, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 123, 124, 125, 127, 155})
            writeTemplate(n, QStringLiteral("{\\rtf1\\ansi TPL%1 \\par}").arg(n));
    }
    // Replaces the template with this number. The pattern is the number followed by an underscore,
    // so writing 13 removes files starting with "13_" and leaves "123_template.rtf" alone. Text is
    // written as Latin-1; other characters need an RTF escape.
    void writeTemplate(int number, const QString& rtf) {
        QDir dir(templates_);
        for (const QString& old : dir.entryList({QString::number(number) + QStringLiteral("_*")})) dir.remove(old);
        QFile f(dir.filePath(QStringLiteral("%1_template.rtf").arg(number)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf.toLatin1());
    }
    // Inserts a bare document with all totals at 0 and returns its ID. Client type 0 is a member
    // and 2 a company; invoice type 2 is an invoice and 3 a credit note. A nonzero invYear makes
    // it a month's collective invoice, which is booked differently when printed again.
    int document(int invType, int cliType, int clientId, int invYear = 0) {
        execSql(d(), "INSERT INTO Invoices (InvNoStr, InvType, CliType, ClientID, RegDate, Amount, Exclvat, vat, AmountPaid, Status, "
                     "SalesPerson, PaymentMethod, InvYear, Par1) VALUES ('  7/2026', ?, ?, ?, ?, 0, 0, 0, 0, 0, 1, 1, ?, 0)",
                {invType, cliType, clientId, QDate(2026, 3, 2), invYear});
        return scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt();
    }
    // A line with `excl` at `vatPercent`; the document's totals follow its lines.
    void line(int doc, const char* name, double excl, double vatPercent, int prodType = 0, int prodNo = 0, int qty = 1) {
        // Net times percentage is the VAT in cents, so rounding that product and dividing by 100
        // gives whole cents: 30 * 9 = 270, or 2.70.
        const double vat = std::round(excl * vatPercent) / 100.0;
        // The discount columns get fixed values that do not enter the prices; they are there for
        // the layout with a discount column. SentToOrder starts as false, so the next print still
        // has to put the line on an order.
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, ProdName, Qty, PricePerUnitExcl, PricePerUnitIncl, "
                     "PriceExclvatTot, PriceInclVatTot, VatTot, VatPercent, DiscountProc, Discount, SentToOrder) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 10, 1.5, false)",
                {doc, prodType, prodNo, QString::fromUtf8(name), qty, excl / qty, (excl + vat) / qty, excl, excl + vat, vat, vatPercent});
        // Runs after the insert, so the sums include the new line. Any totals set by hand before
        // this call are overwritten.
        execSql(d(), "UPDATE Invoices SET Exclvat = (SELECT SUM(PriceExclvatTot) FROM InvoiceList WHERE InvoiceNo = ?), "
                     "vat = (SELECT SUM(VatTot) FROM InvoiceList WHERE InvoiceNo = ?), "
                     "Amount = (SELECT SUM(PriceInclVatTot) FROM InvoiceList WHERE InvoiceNo = ?) WHERE ID = ?",
                {doc, doc, doc, doc});
    }
    // Zero payment periods means paid at once, any other number means instalments; the choice of
    // footer and contract letter depends on it.
    int inscription(int id, int paymentPeriods) {
        execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID, ClientID, PaymentPeriods) VALUES (?, 1, 12, ?)", {id, paymentPeriods});
        return id;
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Stays null until the document has been printed.
    QVariant printDate(int doc) { return scalar(d(), "SELECT printdate FROM Invoices WHERE ID = ?", {doc}); }

    QString templates_;
    QDate today_{2026, 3, 9};
};

}  // namespace

// The footer starts from the document type's default and may be replaced, for a member, according
// to the first inscription line whose inscription still exists. Products, companies and missing
// inscriptions leave that default or the next line to decide.
TEST_P(DocumentPrintTest, TheFooterFollowsTheClientAndTheFirstInscriptionLine) {
    const int paidAtOnce = inscription(40, 0), instalments = inscription(41, 12);
    struct Case {
        const char* what;
        int cliType;
        // The order of the lines counts. Where instalments come before an inscription paid at
        // once, the footer is 124; inscription 999 does not exist, so that line is skipped and the
        // next one decides.
        std::vector<std::pair<int, int>> lines;  // ProdType, ProdNo
        int head;
        int footer;
    } cases[] = {
        {"member, inscription paid at once", 0, {{0, 7}, {1, paidAtOnce}}, 13, 123},
        {"member, inscription in instalments", 0, {{1, instalments}, {1, paidAtOnce}}, 13, 124},
        {"member, first inscription removed", 0, {{1, 999}, {1, instalments}}, 13, 124},
        {"member, products only", 0, {{0, 7}}, 13, 23},
        {"company", 2, {{1, paidAtOnce}}, 13, 23},
        {"credit note", 0, {{1, paidAtOnce}}, 14, 125},
    };
    for (const Case& c : cases) {
        const int doc = document(c.head == 14 ? 3 : 2, c.cliType, 12);
        for (const auto& [type, no] : c.lines) line(doc, "Line", 10, 21, type, no);
        // The type's default footer is handed to both the direct call and the print, so the two
        // can be compared on equal terms.
        const int initial = InvoiceReportTemplates(c.head == 14 ? 3 : 2)->footer;
        EXPECT_EQ(InvoiceFooterTemplate(*data_, doc, c.head, initial), c.footer) << c.what;

        RecordingOutput out;
        // The same choice has to come out when the whole report is made, seen in the TPL text of
        // the template that was actually loaded.
        ASSERT_TRUE(PrintInvoiceReport(*data_, out, doc, c.head, false, false, initial, today_)) << c.what;
        EXPECT_EQ(footerText(out.reports.at(0)).trimmed(), QStringLiteral("TPL%1").arg(c.footer)) << c.what;
        EXPECT_EQ(headText(out.reports.at(0)).trimmed(), QStringLiteral("TPL%1").arg(c.head)) << c.what;
    }
}

TEST_P(DocumentPrintTest, EachDocumentTypeHasItsTemplatesAndPaymentSlipsAreLetters) {
    struct Case {
        int invType;
        int head;  // 0: nothing printed
    } cases[] = {{0, 15}, {1, 21}, {2, 13}, {3, 14}, {9, 10}, {5, 0}};
    // Type 5 has no template: the document is found, no report is sent out, and the print date is
    // still set.
    for (const Case& c : cases) {
        const int doc = document(c.invType, 2, 4);
        line(doc, "Line", 10, 21);
        RecordingOutput out;
        const DocumentPrintResult r = PrintInvoiceDocument(*data_, doc, 0, false, out, today_);
        EXPECT_TRUE(r.found);
        ASSERT_EQ(out.reports.size(), c.head ? 1u : 0u) << c.invType;
        if (c.head) { EXPECT_EQ(headText(out.reports[0]).trimmed(), QStringLiteral("TPL%1").arg(c.head)) << c.invType; }
        EXPECT_EQ(printDate(doc).toDate(), today_) << c.invType;  // set for every type
    }
    // An ID that does not exist is reported through found, and nothing reaches the output.
    RecordingOutput none;
    EXPECT_FALSE(PrintInvoiceDocument(*data_, 9999, 0, false, none, today_).found);
    EXPECT_TRUE(none.reports.empty());
}

// Builds layouts 0 to 2 from one invoice with four VAT rates and checks their columns and
// summaries, then prints layouts 0 to 3 to PDF to see that the VAT amounts really reach the page.
TEST_P(DocumentPrintTest, LayoutsDifferInColumnsAndShowEveryVatRate) {
    const int doc = document(2, 2, 4);
    line(doc, "Racket", 100, 21, 0, 7);
    line(doc, "Food", 50, 9);
    line(doc, "Book", 40, 6);
    line(doc, "Export", 30, 0);
    // The freight is written to the header only; the totals set by line() are not raised by it. Of
    // the layouts built here, layout 2 is the one that gives it a summary row.
    execSql(d(), "UPDATE Invoices SET ShipExcl = 12.5 WHERE ID = ?", {doc});
    MergeContext context = DocumentMergeContext(*data_, doc, today_);

    const auto plain = BuildInvoiceReport(*data_, 0, doc, 13, false, 23, context);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->columns.size(), 4u);
    EXPECT_EQ(plain->columns[0].title, GetCaption(217) + " ");
    EXPECT_EQ(plain->columns[1].title, GetCaption(1038) + "  ");
    EXPECT_EQ(plain->lines.at(0), (std::vector<QString>{"Racket", FormatMoney(100.0), "1", FormatMoney(100.0)}));
    std::vector<QString> labels, amounts;
    // The summary runs from the net total through the VAT rates in rising order, 0 included, to
    // the gross total, whatever order the lines were added in.
    for (const auto& s : plain->summary) labels.push_back(s.label), amounts.push_back(s.amount);
    const QString vat = GetCaption(118) + " ";
    EXPECT_EQ(labels, (std::vector<QString>{GetCaption(166) + " ", vat + "0", vat + "6", vat + "9", vat + "21", GetCaption(148) + " "}));
    EXPECT_EQ(amounts[0], FormatMoney(220.0));
    EXPECT_EQ(amounts[2], FormatMoneyEuroPrefix(2.40));
    EXPECT_EQ(amounts[3], FormatMoneyEuroPrefix(4.50));
    EXPECT_EQ(amounts[4], FormatMoneyEuroPrefix(21.0));
    // 220.00 net plus 21.00, 4.50 and 2.40 of VAT gives 247.90; the line at 0 % adds nothing.
    EXPECT_EQ(amounts[5], FormatMoney(220.0 + 21 + 4.5 + 2.4));
    // The columns together must be exactly 190 mm wide, so widening one means narrowing another.
    double width = 0;
    for (const auto& c : plain->columns) width += c.widthMm;
    EXPECT_DOUBLE_EQ(width, 190.0);

    const auto article = BuildInvoiceReport(*data_, 1, doc, 13, false, 0, context);
    ASSERT_TRUE(article);
    EXPECT_EQ(article->columns.size(), 7u);
    // The article code comes from the product with the line's ProdNo. The second line has product
    // number 0 and so an empty code.
    EXPECT_EQ(article->lines.at(0).at(0), "RK-7");
    EXPECT_EQ(article->lines.at(1).at(0), "");
    EXPECT_EQ(article->summary.size(), 6u);
    // Footer number 0 means no footer, and the pointer is then empty.
    EXPECT_FALSE(article->footer);

    const auto discount = BuildInvoiceReport(*data_, 2, doc, 13, false, 0, context);
    ASSERT_TRUE(discount);
    EXPECT_EQ(discount->columns.size(), 5u);
    EXPECT_EQ(discount->lines.at(0).at(1), "10");
    // One row more than the other two layouts: the freight stands between the net total and the
    // VAT rows.
    ASSERT_EQ(discount->summary.size(), 7u);
    EXPECT_EQ(discount->summary[1].label, GetCaption(1036));
    EXPECT_EQ(discount->summary[1].amount, FormatMoney(12.5));

    // Each of the four rates reaches the printed page of every layout.
    for (int layout : {0, 1, 2, 3}) {
        // BuildInvoiceReport is given its layout as an argument, while PrintInvoiceReport takes it
        // from the workstation settings, so it is set there before each print.
        ws().InvLayout = layout;
        // The folder and the PDF in it disappear at the end of the iteration, so the text has to
        // be read inside the loop.
        QTemporaryDir dir;
        PdfDocumentOutput out(dir.path());
        ASSERT_TRUE(PrintInvoiceReport(*data_, out, doc, 13, false, false, 0, today_));
        const QString text = PdfText(out.files().at(0));
        for (const double v : {21.0, 4.5, 2.4}) {
            // Layout 3 shows VAT in a separate table with plain amounts, while the others put a
            // euro prefix before the amount in the summary. For the same reason the rate labels
            // are looked for in layouts 0 to 2.
            const QString shown = layout == 3 ? FormatMoney(v) : FormatMoneyEuroPrefix(v);
            EXPECT_TRUE(text.contains(shown)) << "layout " << layout << ": " << shown.toStdString() << "\n" << text.toStdString();
        }
        if (layout < 3) {
            for (const char* rate : {"0", "6", "9", "21"})
                EXPECT_TRUE(text.contains(vat + rate)) << "layout " << layout << ": rate " << rate;
        }
    }
}

// Layout 3 adds to each line the number, date and paid amount of the order it came from, and ends
// with what remains to be paid on the invoice.
TEST_P(DocumentPrintTest, TheStatementLayoutShowsEachLinesOrderWithWhatIsPaidAndEveryVatRate) {
    const int order = document(1, 2, 4);
    execSql(d(), "UPDATE Invoices SET InvNo = 31, RegDate = ?, AmountPaid = 4 WHERE ID = ?", {QDate(2026, 3, 4), order});
    const int doc = document(2, 2, 4, 2026);
    line(doc, "Lesson", 10, 21);
    line(doc, "Lunch", 20, 9);
    line(doc, "Book", 30, 6);
    line(doc, "Export", 40, 0);
    // Ties the lesson to the order made above. The gross price is copied into PriceInclVat because
    // line() does not fill that column.
    execSql(d(), "UPDATE InvoiceList SET OrderNo = ?, PriceInclVat = PriceInclVatTot WHERE InvoiceNo = ? AND ProdName = 'Lesson'", {order, doc});
    execSql(d(), "UPDATE InvoiceList SET OrderNo = 9999 WHERE InvoiceNo = ? AND ProdName = 'Lunch'", {doc});
    execSql(d(), "UPDATE Invoices SET AmountPaid = 5 WHERE ID = ?", {doc});
    const auto r = BuildInvoiceReport(*data_, 3, doc, 13, false, 0, DocumentMergeContext(*data_, doc, today_));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->columns.size(), 8u);
    EXPECT_EQ(r->columns[0].title, " " + GetCaption(1464) + " ");
    // The amount paid is that of the order, 4.00, which leaves 12.10 - 4.00 = 8.10 open on this
    // line. The invoice's own payment of 5.00 does not appear here.
    EXPECT_EQ(r->lines.at(0), (std::vector<QString>{"31", QLocale::system().toString(QDate(2026, 3, 4), QLocale::ShortFormat) + " " + GetCaption(959),
                                                    "1", "Lesson", FormatMoney(10.0), FormatMoney(12.10), FormatMoney(4.0), FormatMoney(8.10)}));
    // A missing order leaves its four cells empty, but the line itself is still printed.
    const std::vector<QString> lunch = r->lines.at(1);  // its order does not exist
    EXPECT_EQ(lunch[0], "");
    EXPECT_EQ(lunch[1], "");
    EXPECT_EQ(lunch[6], "");
    EXPECT_EQ(lunch[7], "");
    ASSERT_EQ(r->summary.size(), 3u);
    EXPECT_EQ(r->summary[1].amount, FormatMoney(5.0));
    // The net is 100.00 and the VAT 2.10 + 1.80 + 1.80, together 105.70. Less the 5.00 paid on the
    // invoice, 100.70 remains.
    EXPECT_EQ(r->summary[2].amount, FormatMoney(100.0 + 2.1 + 1.8 + 1.8 - 5.0));
    ASSERT_EQ(r->splitRows.size(), 4u);  // every rate
    // Column 1 holds the rate itself, written like an amount; the VAT at 21 % on this invoice is
    // 2.10. The highest rate comes last.
    EXPECT_EQ(r->splitRows[3][1], FormatMoney(21.0));
}

// Every column title of every layout reaches the page whole: a caption wider than its column
// wraps instead of being cut to "...".
TEST_P(DocumentPrintTest, EveryLayoutsColumnTitlesArePrintedWhole) {
    const int doc = document(2, 2, 4);
    line(doc, "Lesson", 10, 21);
    for (int layout : {0, 1, 2, 3}) {
        ws().InvLayout = layout;
        QTemporaryDir dir;
        PdfDocumentOutput out(dir.path());
        ASSERT_TRUE(PrintInvoiceReport(*data_, out, doc, 13, false, false, 0, today_));
        const QString text = PdfText(out.files().at(0));
        // U+2026 is the single ellipsis character that stands where a text has been cut.
        EXPECT_FALSE(text.contains(QChar(0x2026))) << "layout " << layout << ":\n" << text.toStdString();
        // The report is built a second time just to get at the column titles, which are then
        // looked up in the PDF's text.
        const auto r = BuildInvoiceReport(*data_, layout, doc, 13, false, 0, DocumentMergeContext(*data_, doc, today_));
        // Words are looked up one by one, because a title that wraps is spread over several lines
        // and would not be found as a whole.
        for (const ReportColumn& c : r->columns)
            for (const QString& word : c.title.split(' ', Qt::SkipEmptyParts))
                EXPECT_TRUE(text.contains(word)) << "layout " << layout << ": " << word.toStdString();
    }
}

TEST_P(DocumentPrintTest, ADeliveryNoteListsDescriptionsAndQuantitiesWithoutPricesAndWritesNothingBack) {
    // Templates 50 and 51 are not among those the fixture writes, so the test supplies its own
    // head and footer.
    writeTemplate(50, "{\\rtf1 Deliver to @[MemberFullName]@\\par}");
    writeTemplate(51, "{\\rtf1 Signed\\par}");
    const int doc = document(2, 0, 12);
    line(doc, "Racket", 30, 21, 0, 7, 2);
    line(doc, "Strings", 5, 21);
    RecordingOutput out;
    // The caller chooses the head (50) and the footer (51) here, unlike for an invoice, where they
    // follow from the document. The first flag asks for a preview and the second for the logo.
    ASSERT_TRUE(PrintDeliveryNote(*data_, out, doc, 50, true, false, 51, today_));
    ASSERT_EQ(out.reports.size(), 1u);
    const DocumentReport& r = out.reports[0];
    EXPECT_TRUE(out.previews[0]);
    EXPECT_EQ(headText(r).trimmed(), "Deliver to Anna Vries");
    EXPECT_EQ(footerText(r).trimmed(), "Signed");
    ASSERT_EQ(r.lines.size(), 2u);
    // A row has three cells, description, an empty one and the quantity, so neither the price of
    // 30 nor the total can show up.
    EXPECT_EQ(r.lines[0], (std::vector<QString>{"Racket", "", "2"}));
    EXPECT_EQ(r.lines[1], (std::vector<QString>{"Strings", "", "1"}));
    EXPECT_TRUE(r.summary.empty());
    // A delivery note leaves the document as it was: no print date and no booking, so the invoice
    // can still be printed and booked later.
    EXPECT_TRUE(printDate(doc).isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 0);
    EXPECT_FALSE(PrintDeliveryNote(*data_, out, 9999, 50, false, false, 51, today_));
    EXPECT_EQ(out.reports.size(), 1u);
}

TEST_P(DocumentPrintTest, TheDeliveryNoteOnPaperHeadsItsColumnsOnlyInThePlainLayout) {
    writeTemplate(50, "{\\rtf1 Deliver to the gym\\par}");
    writeTemplate(51, "{\\rtf1 Received in good order\\par}");
    const int doc = document(1, 0, 12);
    line(doc, "Racket", 30, 21, 0, 7, 2);
    line(doc, "A very long description of a set of training weights that cannot fit in the column of one line", 5, 21);
    const int empty = document(1, 0, 12);
    const QString description = GetCaption(217), quantity = GetCaption(139);
    // Layout 0 puts titles above the columns and layout 2 does not; the contents are the same in
    // both.
    for (const int layout : {0, 2}) {
        SCOPED_TRACE(layout);
        ws().InvLayout = layout;
        QTemporaryDir dir;
        PdfDocumentOutput out(dir.path());
        ASSERT_TRUE(PrintDeliveryNote(*data_, out, doc, 50, false, false, 51, today_));
        const QString text = PdfText(out.files().at(0));
        EXPECT_TRUE(text.contains("Deliver to the gym")) << text.toStdString();
        EXPECT_TRUE(text.contains("Received in good order"));
        EXPECT_TRUE(text.contains("Racket"));
        EXPECT_EQ(text.contains(description), layout == 0) << text.toStdString();
        EXPECT_EQ(text.contains(quantity), layout == 0);
        EXPECT_FALSE(text.contains("30.00"));  // no prices
        // The long description wraps in its column: all of it is there, over more than one line.
        EXPECT_TRUE(text.contains("A very long description")) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2026)));
        // The text is split as extracted, without simplified(), since that would turn the line
        // breaks into spaces and hide the wrapping.
        const QStringList printed = text.split('\n');
        // Where it breaks depends on the font's widths: its end stands on a line of its own.
        EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [](const QString& l) {
            // Such a line ends with the description's last word but does not contain its
            // beginning, which proves that the text was broken.
            return l.trimmed().endsWith("line") && !l.contains("A very long");
        })) << text.toStdString();
    }
    // A document without lines still prints its head and footer.
    ws().InvLayout = 0;
    QTemporaryDir dir;
    PdfDocumentOutput out(dir.path());
    ASSERT_TRUE(PrintDeliveryNote(*data_, out, empty, 50, false, false, 51, today_));
    const QString text = PdfText(out.files().at(0));
    EXPECT_TRUE(text.contains("Deliver to the gym"));
    EXPECT_TRUE(text.contains("Received in good order"));
}

TEST_P(DocumentPrintTest, TheDeliveryNotesLogoIsTheJpegBeforeTheBitmap) {
    const int doc = document(1, 0, 12);
    // The logo needs both this setting and the caller's flag; the last call in this test leaves
    // out the flag.
    ws().UseInvLogo = true;
    const QDir app(data_->AppDir);
    QImage bmp(40, 20, QImage::Format_RGB32);
    bmp.fill(Qt::red);
    ASSERT_TRUE(bmp.save(app.filePath("InvLogo.bmp"), "BMP"));
    RecordingOutput out;
    // Only the bitmap exists at this point, so it is used. Once a JPEG stands beside it, the JPEG
    // goes first.
    ASSERT_TRUE(PrintDeliveryNote(*data_, out, doc, 50, false, true, 51, today_));
    EXPECT_TRUE(out.reports.back().logo.shown);
    EXPECT_EQ(out.reports.back().logo.file, app.filePath("InvLogo.bmp"));
    ASSERT_TRUE(bmp.save(app.filePath("InvLogo.jpg"), "JPG"));
    ASSERT_TRUE(PrintDeliveryNote(*data_, out, doc, 50, false, true, 51, today_));
    EXPECT_EQ(out.reports.back().logo.file, app.filePath("InvLogo.jpg"));
    // Not asked for by the caller: no logo band.
    ASSERT_TRUE(PrintDeliveryNote(*data_, out, doc, 50, false, false, 51, today_));
    EXPECT_FALSE(out.reports.back().logo.shown);
    // The files and the setting are put back, so that a later test sharing them does not find a
    // logo it did not ask for.
    QFile::remove(app.filePath("InvLogo.bmp"));
    QFile::remove(app.filePath("InvLogo.jpg"));
    ws().UseInvLogo = false;
}

TEST_P(DocumentPrintTest, ACompanysLetterListsItsOverdueInvoicesWithTheirSum) {
    // Makes an invoice and then overwrites its totals directly. It has no lines, and line() must
    // not be called on it, as that would reset the amount.
    auto due = [&](int cliType, int client, double amount, double paid, int status, const QDate& payDate, const char* number) {
        const int doc = document(2, cliType, client);
        execSql(d(), "UPDATE Invoices SET InvNoStr = ?, Amount = ?, AmountPaid = ?, Status = ?, PayDate = ? WHERE ID = ?",
                {number, amount, paid, status, payDate, doc});
        return doc;
    };
    // The letter is about this invoice, and its client, company 4, decides whose open invoices are
    // listed. What counts is the unpaid part, 80 - 30 = 50.
    const int letterDoc = due(2, 4, 80, 30, 0, today_.addDays(-3), "A-2");   // 50 due
    due(2, 4, 20, 0, 0, today_.addDays(-40), "A-1");                         // 20 due, due earlier but made later
    due(2, 4, 70, 70, 1, today_.addDays(-5), "A-3");                         // paid
    due(2, 4, 90, 0, 0, today_, "A-4");                                      // due today: not yet overdue
    due(2, 5, 60, 0, 0, today_.addDays(-5), "B-1");                          // another company
    due(0, 4, 60, 0, 0, today_.addDays(-5), "M-1");                          // a member with that number
    // The template is given as text here, not by number, and the merge field is replaced by the
    // whole list of invoices.
    const DocumentReport r = BuildLetterReport(*data_, "{\\rtf1 Open: @[OverdueInvoices]@ end\\par}", false, 0,
                                               DocumentMergeContext(*data_, letterDoc, today_));
    const QString text = headText(r).simplified();
    // In the order the invoices were made, as the documents screen lists them.
    EXPECT_EQ(text, "Open: " + GetCaption(83) + " " + GetCaption(44) + " A-2 " + FormatMoney(50.0) + " A-1 " + FormatMoney(20.0) + " " +
                        FormatMoney(70.0) + " end");
}

TEST_P(DocumentPrintTest, AnInvoicePrintedTwiceIsBookedOnceAndKeepsItsFirstPrintDate) {
    const int doc = document(2, 0, 12);
    line(doc, "Racket", 100, 21, 0, 7);
    RecordingOutput out;
    const DocumentPrintResult first = PrintInvoiceDocument(*data_, doc, 1, false, out, today_);
    EXPECT_TRUE(first.printed);
    EXPECT_GT(first.booking.bookingId, 0);
    // The second print is made on a later date, so a print date that was overwritten would be
    // noticed below.
    const DocumentPrintResult second = PrintInvoiceDocument(*data_, doc, 1, false, out, today_.addDays(3));
    EXPECT_TRUE(second.printed);
    // A booking ID of 0 means that this print made no booking. The document still goes to the
    // output, so a copy can be printed at any time.
    EXPECT_EQ(second.booking.bookingId, 0);
    EXPECT_FALSE(second.printDateSet);
    EXPECT_EQ(out.reports.size(), 2u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE Invoice = ?", {doc}), 1);
    // count() returns any single integer, here the Type column of the one booking.
    EXPECT_EQ(count("SELECT Type FROM BookedPayments WHERE Invoice = ?", {doc}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders WHERE InvNo = ?", {doc}), 1);
    EXPECT_EQ(printDate(doc).toDate(), today_);
}

TEST_P(DocumentPrintTest, ACollectiveInvoicePrintedThreeTimesHasOneBookingAndThreeOrders) {
    // The year 2026 in the last argument is what makes this a collective invoice. An ordinary
    // invoice would not get another order when printed again.
    const int doc = document(2, 2, 4, 2026);
    line(doc, "March", 10, 21);
    RecordingOutput out;
    PrintInvoiceDocument(*data_, doc, 0, false, out, today_);
    // The line is added between two prints and is not yet marked as sent to an order, so the next
    // print picks up just this one.
    line(doc, "April", 20, 21);
    PrintInvoiceDocument(*data_, doc, 0, false, out, today_);
    line(doc, "May", 5, 21);
    line(doc, "May too", 5, 21);
    PrintInvoiceDocument(*data_, doc, 0, false, out, today_);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE Invoice = ?", {doc}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders WHERE InvNo = ?", {doc}), 3);
    // The LEFT JOIN keeps orders without lines in the result, and COUNT(l.OrderNo) would show them
    // as 0. An order made for nothing would therefore be seen.
    QSqlQuery q = execSql(d(), "SELECT COUNT(l.OrderNo) FROM Orders o LEFT JOIN OrdersList l ON l.OrderNo = o.OrderNo WHERE o.InvNo = ? "
                               "GROUP BY o.OrderNo ORDER BY o.OrderNo", {doc});
    std::vector<int> perOrder;
    while (q.next()) perOrder.push_back(q.value(0).toInt());
    // The third print takes both May lines into one order; the lines of March and April are not
    // repeated.
    EXPECT_EQ(perOrder, (std::vector<int>{1, 1, 2}));
}

TEST_P(DocumentPrintTest, SkippingTheBookingHoldsForInvoicesButNotForCreditNotes) {
    const int invoice = document(2, 0, 12), credit = document(3, 0, 12);
    line(invoice, "Racket", 100, 21);
    line(credit, "Racket", -100, 21);
    RecordingOutput out;
    // The flag true asks for printing without booking. The invoice obeys it, but the credit note
    // is booked all the same.
    const DocumentPrintResult i = PrintInvoiceDocument(*data_, invoice, 0, true, out, today_);
    const DocumentPrintResult c = PrintInvoiceDocument(*data_, credit, 0, true, out, today_);
    EXPECT_TRUE(i.printed && c.printed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE Invoice = ?", {invoice}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE Invoice = ?", {credit}), 1);
    // Skipping the booking does not skip the print date.
    EXPECT_EQ(printDate(invoice).toDate(), today_);
}

TEST_P(DocumentPrintTest, AnUnknownLayoutIsRefusedAndNothingIsWritten) {
    // 4 and -1 lie just outside the existing layouts 0 to 3, one on each side.
    for (int layout : {4, -1}) {
        ws().InvLayout = layout;
        const int doc = document(2, 0, 12);
        line(doc, "Racket", 100, 21);
        RecordingOutput out;
        // The document is found but not printed. The layout has to be checked before any booking,
        // order or print date is written, or a refused print would leave traces in the tables.
        const DocumentPrintResult r = PrintInvoiceDocument(*data_, doc, 0, false, out, today_);
        EXPECT_TRUE(r.found);
        EXPECT_FALSE(r.printed) << layout;
        EXPECT_EQ(r.message, kMsgUnknownInvoiceLayout) << layout;
        EXPECT_TRUE(out.reports.empty()) << layout;
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE Invoice = ?", {doc}), 0) << layout;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Orders WHERE InvNo = ?", {doc}), 0) << layout;
        EXPECT_TRUE(printDate(doc).isNull()) << layout;
    }
}

TEST_P(DocumentPrintTest, APrintThatFailsBooksNothing) {
    class Failing : public DocumentOutput {
    public:
        // Stands for a printer that refuses the job. The booking and the print date depend on this
        // result, so a failed print can simply be repeated.
        bool output(const DocumentReport&, bool) override { return false; }
    } out;
    const int doc = document(2, 0, 12);
    line(doc, "Racket", 100, 21);
    const DocumentPrintResult r = PrintInvoiceDocument(*data_, doc, 0, false, out, today_);
    EXPECT_EQ(r.message, kMsgDocumentNotPrinted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 0);
    EXPECT_TRUE(printDate(doc).isNull());
}

TEST_P(DocumentPrintTest, ThePrintedPageReadsBackWithLinesTotalsVatAndMergedTemplates) {
    // The template mixes formatting, fields in @[...]@ and one in ~[...]~, and writes é as the
    // escape \'e9 of code page 1252. All of it has to survive the way to the PDF.
    writeTemplate(13, "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\qr\\b @[ClubName]@\\b0\\par\\ql "
                      "Invoice @[invoicenumber]@ for @[MemberFullName]@, @[MemberCity]@\\par Caf\\'e9 ~[InvoiceComments]~\\par}");
    // Footer 123 is used because the invoice is a member's and its first inscription is paid at
    // once. Its four lines check that the footer is not cut off at the bottom.
    writeTemplate(123, "{\\rtf1 Pay to @[ClubIban]@\\par line two\\par line three\\par line four}");
    const int ins = inscription(40, 0);
    const int doc = document(2, 0, 12);
    execSql(d(), "UPDATE Invoices SET Comments = 'Thank you' WHERE ID = ?", {doc});
    line(doc, "Tennis inscription", 100, 21, 1, ins);
    // A net of 30.00 for 3 pieces gives a unit price of 10.00 and VAT of 2.70. With the
    // inscription the invoice comes to 130.00 + 21.00 + 2.70 = 153.70.
    line(doc, "Energy drinks", 30, 9, 0, 0, 3);
    ws().UseInvLogo = true;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(QDir(data_->AppDir).filePath("InvLogo.bmp")));

    QTemporaryDir dir;
    PdfDocumentOutput out(dir.path());
    const DocumentPrintResult r = PrintInvoiceDocument(*data_, doc, 1, false, out, today_);
    ASSERT_TRUE(r.printed);
    ASSERT_EQ(out.files().size(), 1);
    // The PDF holds a member's personal data, so neither the group nor other users may have the
    // right to read it.
    EXPECT_EQ(QFile(out.files()[0]).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    // simplified() turns line breaks and runs of spaces into single spaces, so a label and its
    // amount can be searched for as one text.
    const QString text = PdfText(out.files()[0]).simplified();
    for (const QString& expected :
         {QStringLiteral("Racket Club"), QStringLiteral("Invoice 7/2026 for Anna Vries, Hoorn"), QStringLiteral("Café Thank you"),
          QStringLiteral("Tennis inscription"), QStringLiteral("Energy drinks"), FormatMoney(10.0), QStringLiteral("3"),
          GetCaption(166), FormatMoney(130.0), GetCaption(118) + " 9 " + FormatMoneyEuroPrefix(2.70),
          GetCaption(118) + " 21 " + FormatMoneyEuroPrefix(21.0), FormatMoney(153.70), QStringLiteral("Pay to NL91ABNA0417164300"),
          QStringLiteral("line four")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // A "~[" left on the page would mean a merge field that was not replaced.
    EXPECT_FALSE(text.contains("~[")) << text.toStdString();
}

TEST_P(DocumentPrintTest, TheLogoAndTheFooterBandFollowTheirSettings) {
    const QString jpg = QDir(data_->AppDir).filePath("InvLogo.jpg"), bmp = QDir(data_->AppDir).filePath("InvLogo.bmp");
    QImage logo(10, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(bmp));
    ws().InvLogoHeight = 25;
    ws().InvLogoPos = 2;
    ws().UseInvLogo = false;
    // The setting and the argument are tried separately: if either one is false, no logo is shown,
    // even though the file exists.
    EXPECT_FALSE(MakeLogoBand(data_->AppDir, true).shown);
    ws().UseInvLogo = true;
    EXPECT_FALSE(MakeLogoBand(data_->AppDir, false).shown);
    LogoBand band = MakeLogoBand(data_->AppDir, true);
    EXPECT_TRUE(band.shown);
    EXPECT_EQ(band.file, bmp);
    EXPECT_DOUBLE_EQ(band.heightMm, 25);
    EXPECT_EQ(band.position, 2);
    ASSERT_TRUE(logo.save(jpg));
    EXPECT_EQ(MakeLogoBand(data_->AppDir, true).file, jpg);

    writeTemplate(23, "{\\rtf1 one\\par two\\line three\\par four}");
    const int doc = document(2, 2, 4);
    line(doc, "Racket", 10, 21);
    const auto report = BuildInvoiceReport(*data_, 0, doc, 13, true, 23, DocumentMergeContext(*data_, doc, today_));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->footerHeightPixels, 32);
    // Footer number 0 gives no footer and also a height of 0, so the page keeps no room free for
    // it.
    const auto noFooter = BuildInvoiceReport(*data_, 0, doc, 13, true, 0, DocumentMergeContext(*data_, doc, today_));
    EXPECT_FALSE(noFooter->footer);
    EXPECT_EQ(noFooter->footerHeightMm, 0);
}

TEST_P(DocumentPrintTest, ContractInvoicesAndRemindersPrintTheirLetters) {
    // The number of days between the contract's date and its payment date, checked below as
    // day.addDays(10).
    ws().PayRuleForContracts = 10;
    const int paidAtOnce = inscription(40, 0), instalments = inscription(41, 12);
    const int doc = document(2, 0, 12);
    RecordingOutput out;
    const QDate day(2026, 4, 1);
    // The inscription passed last decides the letter: 127 when it is paid at once, 16 when it is
    // paid in instalments. The document is the same in both calls.
    ASSERT_TRUE(PrintContractInvoice(*data_, out, doc, day, paidAtOnce));
    ASSERT_TRUE(PrintContractInvoice(*data_, out, doc, day, instalments));
    EXPECT_FALSE(PrintContractInvoice(*data_, out, 9999, day, paidAtOnce));
    ASSERT_EQ(out.reports.size(), 2u);
    EXPECT_EQ(headText(out.reports[0]).trimmed(), "TPL127");
    EXPECT_EQ(headText(out.reports[1]).trimmed(), "TPL16");
    EXPECT_FALSE(out.reports[0].footer);
    // Printing a contract invoice sets the print date, the document's date and the payment date
    // from the given day, replacing the date of 2 March that document() had stored.
    QSqlQuery q = execSql(d(), "SELECT printdate, RegDate, PayDate FROM Invoices WHERE ID = ?", {doc});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), day);
    EXPECT_EQ(q.value(1).toDate(), day);
    EXPECT_EQ(q.value(2).toDate(), day.addDays(10));

    RecordingOutput reminders;
    // Reminder 3 uses letter 18. A number without a letter, such as 6, and an unknown document are
    // both refused without any output, so one report is left of the three calls.
    EXPECT_TRUE(PrintInvoiceReminder(*data_, reminders, doc, 3));
    EXPECT_FALSE(PrintInvoiceReminder(*data_, reminders, doc, 6));
    EXPECT_FALSE(PrintInvoiceReminder(*data_, reminders, 9999, 2));
    ASSERT_EQ(reminders.reports.size(), 1u);
    EXPECT_EQ(headText(reminders.reports[0]).trimmed(), "TPL18");
    EXPECT_EQ(footerText(reminders.reports[0]).trimmed(), "TPL23");
    // The footer of a reminder depends on the club's country: with 2 it was template 23, with 14
    // there is none.
    execSql(d(), "UPDATE Registration SET CountryCode = 14");
    EXPECT_TRUE(PrintInvoiceReminder(*data_, reminders, doc, 2));
    EXPECT_FALSE(reminders.reports.back().footer);
    EXPECT_TRUE(IsInvoiceQueued(*data_, doc) == false);
}

// A confirmation letter lists the member's inscriptions that overlap the letter period the
// context carries: merged from its RTF template into a PDF and read back.
TEST_P(DocumentPrintTest, AConfirmationLetterListsTheInscriptionsOfTheLetterPeriod) {
    // The letter period is March 2026. An inscription belongs to it if it starts no later than 31
    // March and ends no earlier than 1 March, with both days included.
    struct Case {
        const char* type;
        QDate start, end;
        bool listed;
    } cases[] = {
        {"Winter", {2026, 2, 15}, {2026, 3, 15}, true},
        {"Spring", {2026, 3, 10}, {2026, 4, 20}, true},
        {"Yearly", {2026, 1, 1}, {2026, 12, 31}, true},
        {"Lastday", {2026, 3, 31}, {2026, 5, 31}, true},    // starts on the period's last day
        {"Firstday", {2025, 12, 1}, {2026, 3, 1}, true},    // ends on its first day
        {"Aprilonly", {2026, 4, 1}, {2026, 4, 30}, false},
        {"Ended", {2026, 1, 1}, {2026, 2, 28}, false},
    };
    // The cases use types 20 to 26, below the 40 taken by the other member's inscription. The
    // type's name is what identifies an inscription in the letter.
    int id = 20;
    for (const Case& c : cases) {
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type) VALUES (?, ?, 1)", {id, c.type});
        execSql(d(), "INSERT INTO Inscriptions (SubscrID, ClientID, Type, TypeDef, Status, StartDate, EndDate) VALUES (?, 12, 1, 1, 1, ?, ?)",
                {id++, c.start, c.end});
        // The rule is tested by itself as well, so a failure shows whether the dates or the letter
        // went wrong.
        EXPECT_EQ(InscriptionInLetterPeriod(c.start, c.end, QDate(2026, 3, 1), QDate(2026, 3, 31)), c.listed) << c.type;
    }
    // This inscription covers the whole year but belongs to client 13, so it must stay out of
    // member 12's letter.
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type) VALUES (40, 'Otherclient', 1)");
    execSql(d(), "INSERT INTO Inscriptions (SubscrID, ClientID, Type, TypeDef, Status, StartDate, EndDate) VALUES (40, 13, 1, 1, 1, ?, ?)",
            {QDate(2026, 1, 1), QDate(2026, 12, 31)});
    writeTemplate(60, "{\\rtf1\\ansi Dear @[MemberFullName]@\\par @[InscriptionsConfirmation]@\\par Regards\\par}");
    // The letter has no sales document behind it. The member, the date and the period are all that
    // the merge fields have to work with.
    MergeContext context;
    context.memberNumber = 12;
    context.today = today_;
    context.letterPeriodFrom = QDate(2026, 3, 1);
    context.letterPeriodUntil = QDate(2026, 3, 31);
    QTemporaryDir dir;
    PdfDocumentOutput out(dir.path());
    ASSERT_TRUE(PrintRtfDocument(*data_, out, 60, false, false, 0, context));
    ASSERT_EQ(out.files().size(), 1);
    const QString text = PdfText(out.files()[0]).simplified();
    EXPECT_TRUE(text.contains("Dear Anna Vries")) << text.toStdString();
    EXPECT_TRUE(text.contains(GetCaption(41))) << text.toStdString();
    EXPECT_TRUE(text.contains(GetCaption(406))) << text.toStdString();
    // The start date of the Winter inscription, in the system's short format. It lies before the
    // period, so the letter shows the real start and not the first day of the period.
    EXPECT_TRUE(text.contains(QLocale::system().toString(QDate(2026, 2, 15), QLocale::ShortFormat))) << text.toStdString();
    for (const Case& c : cases) EXPECT_EQ(text.contains(QLatin1String(c.type)), c.listed) << c.type << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Otherclient"));
    EXPECT_FALSE(text.contains("~["));

    // Without a letter period nothing is listed.
    context.letterPeriodFrom = context.letterPeriodUntil = QDate();
    // Null dates mean that no period was given. The result is then an empty list and not all
    // inscriptions of the member.
    EXPECT_TRUE(ConfirmationInscriptions(*data_, 12, context.letterPeriodFrom, context.letterPeriodUntil).empty());
    const DocumentReport bare = BuildLetterReport(*data_, "{\\rtf1 A @[InscriptionsConfirmation]@ B\\par}", false, 0, context);
    EXPECT_FALSE(headText(bare).contains("Winter"));
    // The same member with the period filled in gives the five cases marked as listed, which shows
    // that the empty result above comes from the missing dates.
    EXPECT_EQ(ConfirmationInscriptions(*data_, 12, QDate(2026, 3, 1), QDate(2026, 3, 31)).size(), 5u);
}

VELDESK_INSTANTIATE_ENGINES(DocumentPrintTest);
