// A sales statistics page as a workbook and as its grid's footer: the shown columns only, under
// their captions, each cell kept by its kind (read back from the file written), and the sums,
// the rounded count's unrounded total and the average per client under the columns.
#include "core/texts/captions.h"
#include "statistics/sales_export.h"
#include "tests/support/xlsx_reader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

StatColumn col(const char* field, int caption, bool sum = false, bool visible = true) {
    return {QString::fromLatin1(field), caption, sum, visible};
}

// An inscriptions page in little: a hidden price, a name, money, a whole number and a date.
StatPage inscriptions() {
    StatPage p;
    p.columns = {col("Date", 373), col("MName", 3), col("iprice", 144, false, false), col("Amountpaid", 406, true),
                 col("Number", 83), col("Alloc", 1625, true)};
    p.rows = {{QDate(2026, 3, 10), QStringLiteral("Jansen Piet"), Money::fromUnits(999), Money::fromCents(10050), qint64(510), StatValue()},
              {QDate(2026, 3, 11), QStringLiteral("Acme BV"), StatValue(), Money::fromCents(14950), StatValue(), Money::fromUnits(30)}};
    return p;
}

}  // namespace

TEST(SalesExport, ThePagesShownColumnsReadBackByKind) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inscriptions.xlsx"));
    const Sheet sheet = SalesPageSheet(inscriptions(), GetCaption(101));
    ASSERT_TRUE(WriteXlsx(path, {sheet}));
    const std::vector<XlsxSheet> back = ReadXlsx(path);
    ASSERT_EQ(back.size(), 1u);
    const auto& rows = back[0].rows;
    ASSERT_EQ(rows.size(), 3u);
    // The hidden price is left out: five columns under their captions.
    ASSERT_EQ(rows[0].size(), 5u);
    const int captions[] = {373, 3, 406, 83, 1625};
    for (size_t c = 0; c < 5; ++c) EXPECT_EQ(rows[0][c].value, GetCaption(captions[c])) << c;
    struct Case {
        size_t row, col;
        const char* value;
        const char* format;
    };
    for (const Case& c : {Case{1, 0, "46091", "yyyy-mm-dd"}, Case{1, 1, "Jansen Piet", ""}, Case{1, 2, "100.5", "0.00"},
                          Case{1, 3, "510", ""}, Case{2, 1, "Acme BV", ""}, Case{2, 2, "149.5", "0.00"}, Case{2, 4, "30", "0.00"}}) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        ASSERT_LT(c.col, rows[c.row].size());
        EXPECT_EQ(rows[c.row][c.col].value, QString::fromUtf8(c.value));
        EXPECT_EQ(rows[c.row][c.col].format, QString::fromUtf8(c.format));
    }
    // An empty cell stays empty.
    EXPECT_TRUE(rows[2].size() < 4 || rows[2][3].value.isEmpty());
    EXPECT_TRUE(rows[1].size() < 5 || rows[1][4].value.isEmpty());
}

// A column whose cells are of several kinds is written as the grid shows it; a moment as text.
TEST(SalesExport, MixedColumnsAndMomentsAreWrittenAsShown) {
    StatPage p;
    p.columns = {col("Odd", 41), col("BookDate", 172), col("Qty", 139)};
    p.rows = {{QStringLiteral("a"), QDateTime(QDate(2026, 1, 2), QTime(9, 30)), qint64(2)},
              {Money::fromUnits(3), StatValue(), 2.5}};
    const Sheet s = SalesPageSheet(p, QStringLiteral("x"));
    ASSERT_EQ(s.columns.size(), 3u);
    EXPECT_EQ(s.columns[0].kind, SheetCellKind::Text);
    EXPECT_EQ(s.rows[1][0].toString(), StatDisplayText(Money::fromUnits(3)));
    EXPECT_EQ(s.columns[1].kind, SheetCellKind::Text);
    EXPECT_EQ(s.rows[0][1].toString(), StatDisplayText(QDateTime(QDate(2026, 1, 2), QTime(9, 30))));
    EXPECT_EQ(s.columns[2].kind, SheetCellKind::Number);
    EXPECT_DOUBLE_EQ(s.rows[1][2].toDouble(), 2.5);
}

TEST(SalesExport, TheFooterSumsTheColumnsAndAveragesPerClient) {
    const StatPage p = inscriptions();
    // The shown columns: date, name, paid, number, allocated.
    EXPECT_EQ(SalesPageFooter(p), (QStringList{"", "", "250.00", "", "30.00"}));
    // Four distinct clients paid 250.00 between them.
    EXPECT_EQ(SalesPageFooter(p, 4), (QStringList{"", GetCaption(1480) + " 62.50", "250.00", "", "30.00"}));
    EXPECT_EQ(SalesPageFooter(p, 0)[1], GetCaption(1480) + " 0.00");

    // The day sales: the rounded count's footer adds up the unrounded numbers sold.
    StatPage day;
    day.columns = {col("name", 41), col("qtyint", 139), col("paid", 406, true), col("qty", 139, true, false)};
    day.rows = {{QStringLiteral("Day pass"), qint64(2), Money::fromUnits(25), 2.5}, {QStringLiteral("Evening"), qint64(4), Money::fromUnits(35), 3.5}};
    EXPECT_EQ(SalesPageFooter(day), (QStringList{"", formatDecimalNumber(6.0), "60.00"}));

    // Whole numbers add up as whole numbers.
    StatPage counts;
    counts.columns = {col("n", 139, true)};
    counts.rows = {{qint64(3)}, {qint64(4)}, {StatValue()}};
    EXPECT_EQ(SalesPageFooter(counts), (QStringList{"7"}));
    EXPECT_TRUE(SalesPageFooter(StatPage{}).isEmpty());
}
