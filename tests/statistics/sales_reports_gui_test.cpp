// The sales statistics' page reports: each of the seven prints its own fields of the page's
// lines under its own headers, never the header line, its chosen totals and its selection
// (left out of a composite for the card reports), read back from the PDF it writes.
#include "statistics/sales_reports.h"

#include "core/texts/captions.h"
#include "pos/ui/x_report_print.h"
#include "tests/support/pdf_tools.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

// Builds page reports from made-up tab-separated lines and checks them twice: as bands, lines and
// cells in memory, and as text read back from a written PDF. Most tests walk the table in cases(),
// where each entry holds the expectations for one report, and take their input from pageLines(),
// givenTotals() and selection(). Marker words that differ per line and field let a test tell which
// field ended up where. Each test first creates a CaptionNumbers, which makes captions carry their
// numbers, and its destructor switches that off even when an ASSERT leaves the test early.
struct CaptionNumbers {
    CaptionNumbers() { setShowCaptionNumbers(true); }
    ~CaptionNumbers() { setShowCaptionNumbers(false); }
};

// How a report is expected to show its selection. StaffAndDates and DatesOnly mean a "selection"
// band of its own, which in a composite remains for DatesOnly alone. InTitle means no such band,
// though staff, dates, point of sale, product type and VAT are still printed. None means that
// neither staff nor dates appear.
enum class Sel { StaffAndDates, DatesOnly, None, InTitle };

struct Case {
    SalesReport report;
    const char* name;
    int title;
    std::vector<int> headers;
    // Field numbers count from 1, and entry k belongs under headers[k], so both lists must stay
    // equally long. The order is that of the columns: inscriptions ends with 8, 7, so field 8
    // stands left of field 7.
    std::vector<int> printedFields;  // in column order
    // Fields whose words must be absent from the PDF. The list need not be complete: the card
    // reports name 5 and 7, while the test lines also carry 8 and 9.
    std::vector<int> unprintedFields;
    int totalsGiven;
    // Indexes count from 0. Day sales is given two totals and prints {1}, so "202.22" is expected
    // and "101.11" must be absent.
    std::vector<int> totalsPrinted;  // indexes of the given totals, in column order
    // False means that the first cell of the totals line stays empty instead of showing caption
    // 166.
    bool totalLabel;
    Sel selection;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all{
        {SalesReport::MinutesCards, "minutes cards", 719, {373, 372, 3, 406, 83}, {1, 2, 3, 4, 6}, {5, 7}, 1, {0}, true,
         Sel::StaffAndDates},
        {SalesReport::ClubCards, "club cards", 129, {373, 372, 3, 406, 83}, {1, 2, 3, 4, 6}, {5, 7}, 1, {0}, true,
         Sel::StaffAndDates},
        {SalesReport::Reservations, "reservations", 8, {8, 139, 406}, {1, 2, 3}, {4}, 1, {0}, false, Sel::DatesOnly},
        {SalesReport::DaySales, "day sales", 442, {41, 139, 406}, {1, 2, 3}, {4}, 2, {1}, true, Sel::DatesOnly},
        {SalesReport::Memberships, "memberships", 399, {373, 372, 3, 397, 406, 506, 462, 83}, {1, 2, 3, 4, 5, 6, 7, 8}, {9}, 3,
         {1}, true, Sel::None},
        {SalesReport::Inscriptions, "inscriptions", 101, {373, 372, 3, 41, 406, 506, 462, 83}, {1, 2, 3, 4, 5, 6, 8, 7}, {9}, 3,
         {1}, true, Sel::None},
        {SalesReport::Products, "products", 227, {217, 139, 155, 118, 173, 154, 150, 462}, {1, 2, 3, 4, 5, 6, 7, 8}, {9}, 3,
         {0, 1, 2}, true, Sel::InTitle},
    };
    return all;
}

// Field n of line k: a word found nowhere else on the page.
QString field(int line, int n) { return QStringLiteral("L%1f%2x").arg(line).arg(n); }
// Gives 101.11, 202.22 and 303.33 for 0, 1 and 2, so a total printed from the wrong index is
// noticed.
QString givenTotal(int i) { return QStringLiteral("%1.%2").arg(101 * (i + 1)).arg(11 * (i + 1)); }

// Returns four lines: a header line, two full lines of nine fields and the short one. Reports are
// therefore expected to have three detail lines.
QStringList pageLines() {
    QStringList head, one, two;
    for (int n = 1; n <= 9; ++n) {
        head << QStringLiteral("Hdr%1").arg(n);
        one << field(1, n);
        two << field(2, n);
    }
    // The third line is short: the report's further labels stay empty.
    return {head.join('\t'), one.join('\t'), two.join('\t'), field(3, 1) + QLatin1Char('\t') + field(3, 2)};
}

QStringList givenTotals(int count) {
    QStringList t;
    for (int i = 0; i < count; ++i) t << givenTotal(i);
    return t;
}

// Every filter is filled in, so a value missing from a report was left out by the report and not
// by the input. The single date and the period are both set and share no day, which shows which of
// them singleDate made the report use.
SalesReportSelection selection(bool singleDate) {
    SalesReportSelection s;
    s.staff = QStringLiteral("Ann Staff");
    s.singleDate = singleDate;
    s.date = QDate(2024, 3, 5);
    s.from = QDate(2024, 1, 15);
    s.to = QDate(2024, 2, 20);
    s.pos = QStringLiteral("Front desk");
    s.productType = QStringLiteral("Drinks");
    s.vat = QStringLiteral("21");
    return s;
}

QString shortDate(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

// The texts a line shows, in order (its empty cells left out).
QStringList cellTexts(const TicketLine& line) {
    QStringList out;
    for (const TicketCell& c : line.cells)
        if (!c.text.isEmpty()) out << c.text;
    return out;
}

QStringList bandNames(const TicketLayout& l) {
    QStringList out;
    for (const TicketBand& b : l.bands) out << b.name;
    return out;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
// write it still goes on to read the path. Names must differ within one directory, or a later
// report would use the same file.
QString writtenText(const TicketLayout& report, const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name + QStringLiteral(".pdf"));
    EXPECT_TRUE(writeXReportPdf(report, path));
    return PdfText(path);
}

// The words in this order on one printed line, whatever the fonts' widths.
QRegularExpression onOneLine(const QStringList& words) {
    QStringList escaped;
    // Escaping is needed because totals and captions can hold characters with a meaning in a
    // pattern: the dot of "101.11" would otherwise match any character. The separator allows
    // spaces and tabs but no line break, so words on two lines do not match.
    for (const QString& w : words) escaped << QRegularExpression::escape(w);
    return QRegularExpression(escaped.join(QStringLiteral("[ \\t]+")));
}

}  // namespace

TEST(SalesPageReports, EachReportPrintsItsFieldsUnderItsHeadersWithItsTotals) {
    CaptionNumbers numbers;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const TicketLayout r = BuildSalesPageReport(c.report, pageLines(), givenTotals(c.totalsGiven), selection(true));
        EXPECT_EQ(r.pageWidthMm, kA4WidthMm);
        EXPECT_EQ(r.pageHeightMm, kA4HeightMm);
        // Stops the test before the next line would use a null band; this also skips the remaining
        // cases.
        ASSERT_NE(r.band("title"), nullptr);
        EXPECT_EQ(r.band("title")->lines.at(0).text(), GetCaption(c.title));

        QStringList headers;
        for (int h : c.headers) headers << GetCaption(h);
        ASSERT_NE(r.band("header"), nullptr);
        EXPECT_EQ(cellTexts(r.band("header")->lines.at(0)), headers);

        // A line per page row, the header line left out; the short line leaves the rest empty.
        const TicketBand* detail = r.band("detail");
        ASSERT_NE(detail, nullptr);
        // Four page lines minus the header line.
        ASSERT_EQ(detail->lines.size(), 3u);
        for (int line : {1, 2}) {
            QStringList expected;
            for (int n : c.printedFields) expected << field(line, n);
            EXPECT_EQ(cellTexts(detail->lines.at(size_t(line - 1))), expected) << line;
        }
        QStringList shortLine;
        // The third line has fields 1 and 2 alone, and every case prints both, so the expected
        // texts are L3f1x and L3f2x.
        for (int n : c.printedFields)
            if (n <= 2) shortLine << field(3, n);
        EXPECT_EQ(cellTexts(detail->lines.at(2)), shortLine);
        // Every line holds the same cells as the headers, so each text stands under its header.
        for (const TicketLine& line : detail->lines) {
            // cellTexts() drops empty cells and so cannot show a shifted column; comparing the
            // cell count and each width covers that.
            ASSERT_EQ(line.cells.size(), r.band("header")->lines.at(0).cells.size());
            for (size_t k = 0; k < line.cells.size(); ++k) EXPECT_EQ(line.cells[k].width, r.band("header")->lines.at(0).cells[k].width);
        }

        // The summary: the label first, each printed total under its column.
        ASSERT_NE(r.band("summary"), nullptr);
        // The totals are looked for on the band's last line, whatever lines come before it.
        const TicketLine& sum = r.band("summary")->lines.back();
        EXPECT_EQ(sum.cells.at(0).text, c.totalLabel ? GetCaption(166) : QString());
        QStringList expectedTotals;
        if (c.totalLabel) expectedTotals << GetCaption(166);
        for (int i : c.totalsPrinted) expectedTotals << givenTotal(i);
        EXPECT_EQ(cellTexts(sum), expectedTotals);
        // The money stands under the paid (or amount) headers, right-aligned like its column.
        for (size_t k = 1; k < sum.cells.size(); ++k) {
            if (!sum.cells[k].text.isEmpty()) {
                EXPECT_EQ(sum.cells[k].align, TicketAlign::Right) << k;
            }
        }
    }
}

TEST(SalesPageReports, ThePdfHoldsThePrintedFieldsAndTotalsButNeitherTheHeaderLineNorTheOtherFields) {
    CaptionNumbers numbers;
    QTemporaryDir dir;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const QString text = writtenText(BuildSalesPageReport(c.report, pageLines(), givenTotals(c.totalsGiven), selection(true)),
                                         dir, QString::fromLatin1(c.name));
        // An empty text would let all the "not contained" checks below pass without proving
        // anything.
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.contains(GetCaption(c.title))) << text.toStdString();
        for (int line : {1, 2}) {
            QStringList words;
            for (int n : c.printedFields) words << field(line, n);
            EXPECT_TRUE(text.contains(onOneLine(words))) << line << "\n" << text.toStdString();
            for (int n : c.unprintedFields) EXPECT_FALSE(text.contains(field(line, n))) << n;
        }
        EXPECT_TRUE(text.contains(onOneLine({field(3, 1), field(3, 2)})));
        EXPECT_FALSE(text.contains(QStringLiteral("Hdr")));
        for (int i = 0; i < c.totalsGiven; ++i) {
            const bool printed = std::find(c.totalsPrinted.begin(), c.totalsPrinted.end(), i) != c.totalsPrinted.end();
            // Checks both directions: memberships is given three totals and prints index 1, so
            // 202.22 must be there while 101.11 and 303.33 must not.
            EXPECT_EQ(text.contains(givenTotal(i)), printed) << i;
        }
        QStringList summary;
        if (c.totalLabel) summary << GetCaption(166);
        for (int i : c.totalsPrinted) summary << givenTotal(i);
        EXPECT_TRUE(text.contains(onOneLine(summary))) << text.toStdString();

        // The selection as each report shows it.
        const bool staff = c.selection == Sel::StaffAndDates || c.selection == Sel::InTitle;
        // True for every case but memberships and inscriptions.
        const bool dates = c.selection != Sel::None;
        EXPECT_EQ(text.contains(GetCaption(372) + QStringLiteral(": Ann Staff")), staff);
        EXPECT_EQ(text.contains(onOneLine({GetCaption(172) + QStringLiteral(" :"), shortDate(QDate(2024, 3, 5))})), dates);
        const bool product = c.selection == Sel::InTitle;
        EXPECT_EQ(text.contains(GetCaption(345) + QStringLiteral(": Front desk")), product);
        EXPECT_EQ(text.contains(GetCaption(135) + QStringLiteral(": Drinks")), product);
        EXPECT_EQ(text.contains(GetCaption(118) + QStringLiteral(": 21")), product);
    }
}

TEST(SalesPageReports, APeriodPrintsFromAndUntilInsteadOfTheDate) {
    CaptionNumbers numbers;
    QTemporaryDir dir;
    // One report for each way of showing dates: in a band with staff, in a band without staff, and
    // without a band of its own.
    for (const SalesReport report : {SalesReport::MinutesCards, SalesReport::DaySales, SalesReport::Products}) {
        const QString text = writtenText(BuildSalesPageReport(report, pageLines(), givenTotals(3), selection(false)), dir,
                                         QStringLiteral("period%1").arg(int(report)));
        EXPECT_TRUE(text.contains(onOneLine({GetCaption(114) + QStringLiteral(" :"), shortDate(QDate(2024, 1, 15)),
                                             GetCaption(115) + QStringLiteral(" :"), shortDate(QDate(2024, 2, 20))})))
            << text.toStdString();
        EXPECT_FALSE(text.contains(GetCaption(172)));
        // The selection still carries 5 March as its single date, which must not show up when a
        // period is chosen.
        EXPECT_FALSE(text.contains(shortDate(QDate(2024, 3, 5))));
    }
}

TEST(SalesPageReports, InACompositeOnlyTheCardReportsLeaveOutTheirSelection) {
    CaptionNumbers numbers;
    QTemporaryDir dir;
    const QString dateLine = GetCaption(172) + QStringLiteral(" :");
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const TicketLayout alone = BuildSalesPageReport(c.report, pageLines(), givenTotals(c.totalsGiven), selection(true), false);
        const TicketLayout composite = BuildSalesPageReport(c.report, pageLines(), givenTotals(c.totalsGiven), selection(true), true);
        // Products shows its selection without this band, so it counts as false here, like the two
        // reports that show none.
        const bool ownBand = c.selection == Sel::StaffAndDates || c.selection == Sel::DatesOnly;
        EXPECT_EQ(alone.band("selection") != nullptr, ownBand);
        EXPECT_EQ(composite.band("selection") != nullptr, c.selection == Sel::DatesOnly);
        // From here on only the two card reports are checked, as they are the ones that drop their
        // selection.
        if (c.selection != Sel::StaffAndDates) continue;
        const QString text = writtenText(composite, dir, QString::fromLatin1(c.name));
        EXPECT_FALSE(text.contains(QStringLiteral("Ann Staff")));
        EXPECT_FALSE(text.contains(dateLine));
        // The rest of the report is all there.
        EXPECT_TRUE(text.contains(GetCaption(c.title)));
        // These are the printed fields of both card reports; field 5 is skipped because they do
        // not print it.
        EXPECT_TRUE(text.contains(onOneLine({field(1, 1), field(1, 2), field(1, 3), field(1, 4), field(1, 6)})));
        EXPECT_TRUE(text.contains(givenTotal(0)));
    }
}

TEST(SalesPageReports, AnEmptyPagePrintsItsBandsAndTheTotalGiven) {
    CaptionNumbers numbers;
    QTemporaryDir dir;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        QStringList totals;
        for (int i = 0; i < c.totalsGiven; ++i) totals << QStringLiteral("0.00");
        // The single line is taken as the header line, which leaves no rows.
        const TicketLayout r = BuildSalesPageReport(c.report, {QStringLiteral("Hdr1\tHdr2\tHdr3")}, totals, selection(true));
        QStringList bands{"title"};
        if (c.selection == Sel::StaffAndDates || c.selection == Sel::DatesOnly) bands << "selection";
        bands << "header" << "detail" << "summary";
        EXPECT_EQ(bandNames(r), bands);
        // The detail band must still exist when it has no lines; bandNames() above checks the same
        // for its place in the order.
        EXPECT_TRUE(r.band("detail")->lines.empty());

        const QString text = writtenText(r, dir, QStringLiteral("empty ") + QString::fromLatin1(c.name));
        EXPECT_TRUE(text.contains(GetCaption(c.title)));
        // (Only the header's number: where a header wraps depends on the machine's fonts.)
        EXPECT_TRUE(text.contains(QString::number(c.headers.front()) + QLatin1Char(':')));
        EXPECT_FALSE(text.contains(QStringLiteral("Hdr")));
        // All given totals read "0.00", so they can only be counted: three for products, one for
        // each other report.
        EXPECT_EQ(text.count(QStringLiteral("0.00")), qsizetype(c.totalsPrinted.size())) << text.toStdString();
    }
}

TEST(SalesPageReports, FieldsAreSplitAtTabsAndTrimmedQuotesAndLineBreaksBlanked) {
    const QStringList lines{QStringLiteral("h"),
                            QStringLiteral("  \"01-02-2024\" \t Ann\r\n\tB. \"Brown\"\t 12.50 \tseller\t 7 \t")};
    const TicketLayout r = BuildSalesPageReport(SalesReport::MinutesCards, lines, {QStringLiteral("12.50")}, selection(true));
    // Field 5, the sales person, is not printed; field 6 is the number.
    EXPECT_EQ(cellTexts(r.band("detail")->lines.at(0)), QStringList({"01-02-2024", "Ann", "B.  Brown", "12.50", "7"}));
}
