// The history of a member's minutes card: his rows only, newest first (date, then time, then the
// order written), as the minutes credit writes them; and its workbook read back as a spreadsheet
// program reads it.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/minute_credit.h"
#include "resources/minute_card_history.h"
#include "tests/support/test_db.h"
#include "tests/support/xlsx_reader.h"

#include <QDir>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// Seeds MinuteCard rows, reads them back through ReadMinuteCardHistory and checks their order,
// amounts and dates. One test inserts rows by hand, so that ties and a second member can be
// arranged. The other lets ChangeMinuteCredit write them, then follows the result through
// MinuteCardHistorySheet and WriteXlsx to the raw cells that ReadXlsx finds.
class MinuteCardHistoryTest : public DataTest {
protected:
    void addRow(int client, const QDate& date, const char* time, double before, double change, const char* reason,
                const QDate& resDate = QDate()) {
        QVariantMap row{{"ClientID", client}, {"Date", date},      {"Time", QTime::fromString(time)}, {"Before", before},
                        {"Change", change},   {"After", before + change}, {"Reason", reason}};
        if (resDate.isValid()) row.insert("ResDate", resDate);
        insertRow(*data_, "MinuteCard", row);
    }
};

// The dates, times and insert order are picked so that a wrong sort shows. By time alone "bought"
// (09:00) would come before "Sunbed 1" (08:00), and the two rows at 17:30:00 differ only in the
// order written. Member 9's row has the latest date, so it would head the list if the member
// filter failed.
TEST_P(MinuteCardHistoryTest, AMembersRowsComeNewestFirst) {
    addRow(5, QDate(2026, 3, 1), "09:00:00", 0, 50, "bought");
    addRow(5, QDate(2026, 3, 2), "08:00:00", 50, -12, "Sunbed 1", QDate(2026, 3, 4));
    addRow(9, QDate(2026, 3, 3), "10:00:00", 0, 20, "other member");
    addRow(5, QDate(2026, 3, 2), "17:30:00", 38, -6.5, "Sunbed 2");
    addRow(5, QDate(2026, 3, 2), "17:30:00", 31.5, 1.25, "same second, written later");

    const auto rows = ReadMinuteCardHistory(*data_, 5);
    ASSERT_EQ(rows.size(), 4u);
    QStringList reasons;
    for (const auto& r : rows) reasons << r.Reason;
    EXPECT_EQ(reasons, (QStringList{"same second, written later", "Sunbed 2", "Sunbed 1", "bought"}));
    // Index 2 is "Sunbed 1", the only row given a reservation date. Its figures went in as 50 and
    // -12 and must come back as exact cents, 5000 - 1200 = 3800.
    EXPECT_EQ(rows[2].Date, QDate(2026, 3, 2));
    EXPECT_EQ(rows[2].Time, QTime(8, 0));
    EXPECT_EQ(rows[2].Before, Money::fromCents(5000));
    EXPECT_EQ(rows[2].Change, Money::fromCents(-1200));
    EXPECT_EQ(rows[2].After, Money::fromCents(3800));
    EXPECT_EQ(rows[2].ResDate, QDate(2026, 3, 4));
    EXPECT_FALSE(rows[3].ResDate.isValid());

    EXPECT_TRUE(ReadMinuteCardHistory(*data_, 77).empty());
}

// Both credit changes can fall within the same second, so "Sunbed 1" may be first only because it
// was written last. The balance runs 0 + 20.00 - 7.35 = 12.65.
TEST_P(MinuteCardHistoryTest, TheMinutesCreditsOwnRowsAreListedAndExported) {
    execSql(d(), "INSERT INTO Members (Number, LastName, Minutes) VALUES (12, 'Berg', 0)");
    ASSERT_TRUE(ChangeMinuteCredit(*data_, 12, 0, "top-up", Money::fromCents(2000)));
    ASSERT_TRUE(ChangeMinuteCredit(*data_, 12, 0, "Sunbed 1", Money::fromCents(-735), QDate(2026, 5, 6)));
    const auto rows = ReadMinuteCardHistory(*data_, 12);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Reason, "Sunbed 1");
    EXPECT_EQ(rows[0].After, Money::fromCents(1265));

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("history.xlsx");
    ASSERT_TRUE(WriteXlsx(path, {MinuteCardHistorySheet(rows)}));
    const std::vector<XlsxSheet> sheets = ReadXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    const auto& cells = sheets[0].rows;
    // One heading row and two history rows.
    ASSERT_EQ(cells.size(), 3u);
    QStringList head;
    for (const XlsxCell& c : cells[0]) head << c.value;
    EXPECT_EQ(head, MinuteCardHistoryTitles());
    ASSERT_EQ(cells[1].size(), 7u);
    // A spreadsheet stores a date as a count of days, here from 30 December 1899, and only the
    // cell format makes it look like a date. The reservation date 2026-05-06 further down is day
    // 46148.
    EXPECT_EQ(cells[1][0].value, QString::number(QDate(1899, 12, 30).daysTo(rows[0].Date)));
    EXPECT_EQ(cells[1][0].format, "yyyy-mm-dd");
    EXPECT_EQ(cells[1][1].value, rows[0].Time.toString("HH:mm:ss"));
    // Amounts are stored as plain numbers without padded decimals, so 20.00 reads back as "20";
    // the two decimals come from the cell format.
    EXPECT_EQ(cells[1][2].value, "20");
    EXPECT_EQ(cells[1][3].value, "-7.35");
    EXPECT_EQ(cells[1][3].format, "0.00");
    EXPECT_EQ(cells[1][4].value, "12.65");
    EXPECT_EQ(cells[1][5].value, QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 5, 6))));
    EXPECT_EQ(cells[1][6].value, "Sunbed 1");
    // The size is tested first because a row may be read back with fewer cells than the heading,
    // and indexing past its end would be undefined.
    EXPECT_TRUE(cells[2].size() < 6 || cells[2][5].value.isEmpty());  // no reservation date
}

VELDESK_INSTANTIATE_ENGINES(MinuteCardHistoryTest);

}  // namespace
