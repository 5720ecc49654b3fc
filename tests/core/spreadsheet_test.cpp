// The spreadsheet writer: what it writes reads back, through the zip and the sheet XML, as the
// titles, texts, numbers, money with two decimals and dates it was given.
#include "core/base/money.h"
#include "core/base/spreadsheet.h"
#include "tests/support/xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

TEST(Spreadsheet, CellsReadBackByKindWithTheirFormats) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    Sheet sheet;
    // A tab name goes through cleaning before it is stored, so the name read back differs from the
    // one set here.
    sheet.name = QStringLiteral("Stock: 2024/1");  // ':' and '/' may not stand in a tab name
    sheet.columns = {{QStringLiteral("Name"), SheetCellKind::Text},
                     {QStringLiteral("Stock"), SheetCellKind::Number},
                     {QStringLiteral("Value"), SheetCellKind::Money},
                     {QStringLiteral("Since"), SheetCellKind::Date}};
    // fromRaw counts ten-thousandths: 123456 is 12.3456 and must read back rounded, as 12.35.
    sheet.rows = {{QStringLiteral("Cola & <Lemon>"), 12, Money::fromDouble(2.5).toVariant(), QDate(2024, 1, 31)},
                  {QStringLiteral("Water"), QVariant(), Money::fromRaw(123456).toVariant(), QVariant()}};
    ASSERT_TRUE(WriteXlsx(path, {sheet}));
    // The mask keeps the read bits of group and others; neither may be set, so other accounts
    // cannot read the list.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // Hidden entries count too, so a leftover under a dot name would raise the number above the
    // one workbook.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file stays";

    const std::vector<XlsxSheet> back = ReadXlsx(path);
    ASSERT_EQ(back.size(), 1u);
    // Each forbidden character becomes a space; the colon's joins the space already after it,
    // which gives two.
    EXPECT_EQ(back[0].name, QStringLiteral("Stock  2024 1"));
    const auto& rows = back[0].rows;
    // One title row and two data rows. A mismatch must stop the test here, because the loop
    // indexes rows unchecked.
    ASSERT_EQ(rows.size(), 3u);
    struct Case {
        size_t row, col;
        const char* value;
        const char* format;
    };
    // Only money and date values carry a number format; titles do not, even above such a column. A
    // date is stored as a day count from 1899-12-30, so 2024-01-31 is 45322.
    for (const Case& c : {Case{0, 0, "Name", ""}, Case{0, 3, "Since", ""}, Case{1, 0, "Cola & <Lemon>", ""},
                          Case{1, 1, "12", ""}, Case{1, 2, "2.5", "0.00"}, Case{1, 3, "45322", "yyyy-mm-dd"},
                          Case{2, 0, "Water", ""}, Case{2, 2, "12.35", "0.00"}}) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        ASSERT_LT(c.col, rows[c.row].size());
        EXPECT_EQ(rows[c.row][c.col].value, QString::fromUtf8(c.value));
        EXPECT_EQ(rows[c.row][c.col].format, QString::fromUtf8(c.format));
    }
    // Empty cells stay empty.
    EXPECT_TRUE(rows[2].size() < 2 || rows[2][1].value.isEmpty());
    // The size is tested first, so a row that ends before this column passes without being
    // indexed.
    EXPECT_TRUE(rows[2].size() < 4 || rows[2][3].value.isEmpty());
}

TEST(Spreadsheet, AWriteIntoAMissingFolderFailsWithItsReason) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone/list.xlsx"));  // no such folder
    QString why;
    EXPECT_FALSE(WriteXlsx(path, {Sheet{QStringLiteral("A"), {{QStringLiteral("x")}}, {}}}, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}
