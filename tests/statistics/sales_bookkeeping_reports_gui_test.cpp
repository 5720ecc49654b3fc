// The three bookkeeping reports printed as one PDF and read back: titles in their order, the
// period, the numbers listed and their sums, the VAT summary by rate and by method and rate.
#include "statistics/sales_bookkeeping_reports.h"

#include "core/texts/captions.h"
#include "pos/ui/x_report_print.h"
#include "tests/support/pdf_tools.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

// Every caption printed with its number in front, so that each reads back apart.
struct CaptionNumbers {
    CaptionNumbers() { setShowCaptionNumbers(true); }
    // Switches the setting off, whatever it was before. A destructor also runs when an ASSERT
    // returns early, so a failed test leaves no numbers on for the next one.
    ~CaptionNumbers() { setShowCaptionNumbers(false); }
};

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// The directory is removed on return, so the text has to be read out before that. The write is
// checked with EXPECT because ASSERT needs a function returning void; the tests check the text for
// emptiness themselves.
QString printed(const TicketLayout& report, const QString& name) {
    QTemporaryDir dir;
    const QString path = dir.filePath(name + QStringLiteral(".pdf"));
    EXPECT_TRUE(writeXReportPdf(report, path));
    return PdfText(path);
}

// The words in this order on one printed line.
QRegularExpression onOneLine(const QStringList& words) {
    QStringList escaped;
    // Amounts hold a dot, which unescaped would match any character. The separator takes blanks
    // and tabs but no newline, so a match cannot run on into the next line; without anchors,
    // further columns may stand on either side.
    for (const QString& w : words) escaped << QRegularExpression::escape(w);
    return QRegularExpression(escaped.join(QStringLiteral("[ \\t]+")));
}

BkNrReportInput input() {
    BkNrResults r;
    r.revenue.products[7000] = {m("121"), m("100"), m("21")};
    r.credit.products[7000] = {m("21"), m("17.36"), m("3.64")};
    r.revenue.paidBy[8000] = m("100");
    r.credit.paidBy[8100] = m("21");
    // 9000 has no amount in the results above, so it is the number that must be missing from the
    // print.
    const std::vector<BookkeepingNumber> numbers{
        {7000, QStringLiteral("Barsales"), 0}, {8000, QStringLiteral("Cashbox"), 0}, {8100, QStringLiteral("Debtors"), 1}, {9000, QStringLiteral("Unusednumber"), 0}};
    BkNrReportInput in;
    in.rows = ShownBkNrRows(numbers, r);
    SalesStatFilter f;
    f.singleDate = false;
    f.from = QDate(2024, 3, 1);
    f.to = QDate(2024, 3, 31);
    in.period = BkNrPeriodText(f);
    // A row is method, paid, rate, excl and VAT. Method 1 has two rows at 21 %, set apart by
    // others, that must be added up: 100 + 21 = 121 paid, 82.64 + 17.36 = 100 excl, 17.36 + 3.64 =
    // 21 VAT. Over both methods that rate comes to 100 - 21 + 21 = 100 paid.
    in.vat = {{1, m("100"), 21, m("82.64"), m("17.36")}, {1, m("10.90"), 9, m("10"), m("0.90")}, {61, m("-21"), 21, m("-17.36"), m("-3.64")},
              {1, m("21"), 21, m("17.36"), m("3.64")}};
    in.methodNames = {{1, QStringLiteral("Cashmethod")}, {61, QStringLiteral("Accountmethod")}};
    return in;
}

}  // namespace

TEST(BookkeepingReports, TheThreeReportsInOnePdf) {
    // Has to live to the end of the test: the expectations call GetCaption too and must get the
    // same numbered texts as the print.
    CaptionNumbers numbers;
    const BkNrReportInput in = input();
    const QString text = printed(BuildBookkeepingReports(in), QStringLiteral("three"));
    ASSERT_FALSE(text.isEmpty());
    // The titles in their order, the period under the first.
    const qsizetype revenue = text.indexOf(GetCaption(465)), credit = text.indexOf(GetCaption(1180));
    ASSERT_GE(revenue, 0);
    // indexOf gives -1 for a text not found, so a missing second title fails here as well.
    ASSERT_GT(credit, revenue);
    EXPECT_GT(text.indexOf(GetCaption(797), credit), credit);  // the headers again
    EXPECT_TRUE(text.contains(QLocale().toString(QDate(2024, 3, 1), QLocale::ShortFormat) + QStringLiteral(" - ") +
                              QLocale().toString(QDate(2024, 3, 31), QLocale::ShortFormat)));
    for (const int header : {462, 217, 171, 155, 173, 797}) EXPECT_GE(text.count(GetCaption(header)), 3) << header;
    // Revenue, credit and net of the bar's number.
    EXPECT_TRUE(text.contains(onOneLine({QStringLiteral("7000"), QStringLiteral("Barsales"), QStringLiteral("121.00"), QStringLiteral("100.00"),
                                         QStringLiteral("21.00")})));
    EXPECT_TRUE(text.contains(onOneLine({QStringLiteral("7000"), QStringLiteral("Barsales"), QStringLiteral("-21.00"), QStringLiteral("-17.36"),
                                         QStringLiteral("-3.64")})));
    // Net is revenue less credit: 121 - 21 = 100, 100 - 17.36 = 82.64 and 21 - 3.64 = 17.36.
    EXPECT_TRUE(text.contains(onOneLine({QStringLiteral("7000"), QStringLiteral("Barsales"), QStringLiteral("100.00"), QStringLiteral("82.64"),
                                         QStringLiteral("17.36")})));
    // 8100 has no sales, hence three zeros; the 21 paid through it on the credit side comes
    // fourth, as a minus.
    EXPECT_TRUE(text.contains(onOneLine({QStringLiteral("8100"), QStringLiteral("Debtors"), QStringLiteral("0.00"), QStringLiteral("0.00"),
                                         QStringLiteral("0.00"), QStringLiteral("-21.00")})));
    EXPECT_FALSE(text.contains(QStringLiteral("Unusednumber")));
    // The VAT by rate: 21 % of both methods together, 9 % apart; the rate with two decimals.
    EXPECT_TRUE(text.contains(onOneLine({QStringLiteral("82.64"), QStringLiteral("21.00"), QStringLiteral("17.36"), QStringLiteral("100.00")})));
    EXPECT_TRUE(text.contains(onOneLine({QStringLiteral("10.00"), QStringLiteral("9.00"), QStringLiteral("0.90"), QStringLiteral("10.90")})));
    // Without SplitBkNr no method names.
    EXPECT_FALSE(text.contains(QStringLiteral("Cashmethod")));
}

TEST(BookkeepingReports, SplitByMethodNamesEachMethodOnceAboveItsRates) {
    CaptionNumbers numbers;
    BkNrReportInput in = input();
    in.splitByMethod = true;
    const QString text = printed(BuildBkNrReport(BkNrReport::Net, in), QStringLiteral("net"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(text.count(QStringLiteral("Cashmethod")), 1);
    EXPECT_EQ(text.count(QStringLiteral("Accountmethod")), 1);
    // The name stands on the 9 % line although the input gives 21 % first: within a method the
    // lower rate is printed first.
    EXPECT_TRUE(text.contains(onOneLine({QStringLiteral("Cashmethod"), QStringLiteral("10.00"), QStringLiteral("9.00"), QStringLiteral("0.90"),
                                         QStringLiteral("10.90")})));
    // Its second rate on a line without the name.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n[ \\t]*100\\.00[ \\t]+21\\.00[ \\t]+21\\.00[ \\t]+121\\.00"))));
    EXPECT_TRUE(text.contains(onOneLine({QStringLiteral("Accountmethod"), QStringLiteral("-17.36"), QStringLiteral("21.00"), QStringLiteral("-3.64"),
                                         QStringLiteral("-21.00")})));
    EXPECT_TRUE(text.contains(GetCaption(212)));
}

TEST(BookkeepingReports, NoRowsPrintTitlesHeadersAndSumsOfNothing) {
    CaptionNumbers numbers;
    BkNrReportInput in;
    in.period = QStringLiteral("4-3-24");
    const QString text = printed(BuildBookkeepingReports(in), QStringLiteral("empty"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(GetCaption(465)));
    EXPECT_TRUE(text.contains(GetCaption(1180)));
    EXPECT_TRUE(text.contains(QStringLiteral("4-3-24")));
    // With nothing to add up the sums are printed as 0.00, not left blank, three times over the
    // three reports.
    EXPECT_EQ(text.count(onOneLine({GetCaption(166), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00")})), 3);
}
