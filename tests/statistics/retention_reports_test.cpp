// The retention window's pages without a window: the months it proposes, the printout's rows of
// a plain and of a grouped page, the help text's file, and which list entries a column offers.
#include "statistics/retention_reports.h"

#include "core/texts/captions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;

namespace {

// Each case gives a day, the expected first month and the expected last month, both as the first
// of the month. For 15 March 2005 the period starts on 1 April 2004, and its twelfth month is
// March 2005. The cases also cover the last day of a year, the first day of a month, and January,
// where eleven of the twelve months fall in the previous year.
TEST(RetentionPages, TheProposedPeriodIsTheTwelveMonthsEndingWithThisMonth) {
    struct Case {
        QDate today;
        QDate from;
        QDate until;
    } cases[] = {
        {QDate(2005, 12, 31), QDate(2005, 1, 1), QDate(2005, 12, 1)},
        {QDate(2005, 12, 1), QDate(2005, 1, 1), QDate(2005, 12, 1)},
        {QDate(2005, 3, 15), QDate(2004, 4, 1), QDate(2005, 3, 1)},
        {QDate(2008, 1, 1), QDate(2007, 2, 1), QDate(2008, 1, 1)},
    };
    for (const Case& c : cases) {
        const RetentionPeriod p = DefaultRetentionPeriod(c.today);
        EXPECT_EQ(p.start, c.from) << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(p.monthCount, 12);
        // monthStart counts from one: with a start of 1 January 2005, month 12 begins on 1
        // December 2005. Counting from zero would land a month too late.
        EXPECT_EQ(p.monthStart(p.monthCount), c.until);
    }
}

// Two stored months for the plain page, with values in the order of the page's fields(): year,
// month, four counts, four percentages. The percentages are stored figures, so March's three 33s
// stay as they are and need not add up to 100. April holds null variants, not zeros, to show that
// a missing percentage prints as an empty cell.
ScratchRows totRows() {
    ScratchRows r{QStringLiteral("FreQTot"), RetentionPageOf(RetentionSubPage::Tot).fields(), {}};
    r.rows.push_back({2005, 3, 1, 1, 1, 0, 33, 33, 33, 0});
    r.rows.push_back({2005, 4, 0, 0, 0, 0, QVariant(), QVariant(), QVariant(), QVariant()});
    return r;
}

TEST(RetentionReports, APlainPagePrintsItsGridsShownColumnsWithTheHelpAsIntroduction) {
    const RetentionPageInfo& page = RetentionPageOf(RetentionSubPage::Tot);
    // The help goes in as raw RTF. Each \par ends a paragraph, so the introduction must come out
    // as two plain lines, without control words and without an empty third line for the closing
    // \par.
    const QString help = QStringLiteral("{\\rtf1\\ansi How often members train.\\par Counted per week.\\par}");
    const std::optional<TableReport> r = RetentionReportOf(page, totRows(), help, QDate(2005, 5, 2));
    // The report is optional, so this must stop the test before the lines below dereference it.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->title, GetCaption(1369));
    EXPECT_EQ(r->subtitle, QStringList{GetCaption(166)});
    EXPECT_EQ(r->introduction, (QStringList{"How often members train.", "Counted per week."}));
    EXPECT_EQ(r->headers, (QStringList{GetCaption(575), GetCaption(199), "< 1", "1..2", "2..3", "> 3", "< 1(%)", "1..2(%)",
                                        "2..3(%)", "> 3(%)"}));
    ASSERT_EQ(r->rows.size(), 2u);
    EXPECT_EQ(r->rows[0], (QStringList{"2005", "3", "1", "1", "1", "0", "33", "33", "33", "0"}));
    // A month nobody came: zeros and empty percentages.
    EXPECT_EQ(r->rows[1], (QStringList{"2005", "4", "0", "0", "0", "0", "", "", "", ""}));
    // All ten columns are right aligned, year and month included, as a plain page has no name
    // column.
    EXPECT_EQ(r->rightAligned, std::vector<bool>(10, true));
    ASSERT_TRUE(r->marginsMm);
    EXPECT_EQ(*r->marginsMm, QMarginsF(10, 10, 10, 10));
}

TEST(RetentionReports, APlainPagesRowsPrintAndSaveInTheGridsOrder) {
    const RetentionPageInfo& page = RetentionPageOf(RetentionSubPage::Tot);
    // The grid shows April before March.
    const std::vector<size_t> shown{1, 0};
    // The last argument lists indexes into the stored rows in display order. With {1, 0}, stored
    // row 1 (April) is printed first and stored row 0 (March) second.
    const std::optional<TableReport> r = RetentionReportOf(page, totRows(), QString(), QDate(2005, 5, 2), shown);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rows.size(), 2u);
    EXPECT_EQ(r->rows[0].mid(0, 2), (QStringList{"2005", "4"}));
    EXPECT_EQ(r->rows[1].mid(0, 2), (QStringList{"2005", "3"}));
    // The workbook takes the same index list, so printout and saved sheet must agree on the order.
    // Cell 1 of each row is the month.
    const Sheet sheet = RetentionSheetOf(page, totRows(), QDate(2005, 5, 2), shown);
    ASSERT_EQ(sheet.rows.size(), 2u);
    EXPECT_EQ(sheet.rows[0][1].toDouble(), 4.0);
    EXPECT_EQ(sheet.rows[1][1].toDouble(), 3.0);
}

// The rows are grouped by month, and each group line carries the sums of its rows. For 2005/ 03
// that is 1+5, 2+0, 3+0 and 4+1, giving 6, 2, 3, 5. Member rows follow, indented by four spaces,
// and each line is filled with empty cells up to nine columns. March must come out first although
// April is stored first.
TEST(RetentionReports, AGroupedPagePrintsAGroupLineAndItsRowsInNineColumnsNameFirst) {
    const RetentionPageInfo& page = RetentionPageOf(RetentionSubPage::InsMonth);
    ScratchRows rows{QStringLiteral("FreqInsMonth"), page.fields(), {}};
    // Inscription, w1, w12, w23, w3, index, MonthStr; April stored before March.
    rows.rows.push_back({"Fitness", 2, 0, 1, 0, 200504, "2005/ 04"});
    rows.rows.push_back({"Fitness", 1, 2, 3, 4, 200503, "2005/ 03"});
    rows.rows.push_back({"Squash", 5, 0, 0, 1, 200503, "2005/ 03"});
    const std::optional<TableReport> r = RetentionReportOf(page, rows, QString(), QDate(2005, 5, 2));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->title, GetCaption(1369));
    EXPECT_EQ(r->subtitle, QStringList{GetCaption(1370)});
    EXPECT_TRUE(r->introduction.isEmpty());
    EXPECT_EQ(r->headers, (QStringList{GetCaption(41), "< 1", "1..2", "2..3", "> 3", "", "", "", ""}));
    const std::vector<QStringList> expected{
        {"2005/ 03", "6", "2", "3", "5", "", "", "", ""},
        {"    Fitness", "1", "2", "3", "4", "", "", "", ""},
        {"    Squash", "5", "0", "0", "1", "", "", "", ""},
        {"2005/ 04", "2", "0", "1", "0", "", "", "", ""},
        {"    Fitness", "2", "0", "1", "0", "", "", "", ""},
    };
    EXPECT_EQ(r->rows, expected);
    std::vector<bool> right(9, true);
    // Only the first column, which holds the month or the indented name, is left aligned. The
    // empty filler columns count as right aligned too.
    right[0] = false;
    EXPECT_EQ(r->rightAligned, right);
}

// Here the type is the group and the month is the indented row, the reverse of the monthly page
// above. The group line leaves its figure empty, since averages are not summed. Two types with one
// month each make four lines, with Fitness first although Squash is stored first.
TEST(RetentionReports, TheAveragesPerTypeGroupByTypeAndTheAbsencePeriodsPrintNothing) {
    const RetentionPageInfo& page = RetentionPageOf(RetentionSubPage::AVGMonthIns);
    ScratchRows rows{QStringLiteral("AVGMonthlns"), {"Tot", "Month", "Year", "SubscrID", "MonthStr", "Inscription"}, {}};
    rows.rows.push_back({198.0, 3, 2005, 7, "2005/ 03", "Squash"});
    rows.rows.push_back({365.0, 3, 2005, 4, "2005/ 03", "Fitness"});
    const std::optional<TableReport> r = RetentionReportOf(page, rows, QString(), QDate(2005, 5, 2));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rows.size(), 4u);
    EXPECT_EQ(r->rows[0].mid(0, 2), (QStringList{"Fitness", ""}));
    EXPECT_EQ(r->rows[1].mid(0, 2), (QStringList{"    2005/ 03", "365"}));
    EXPECT_EQ(r->rows[2].mid(0, 2), (QStringList{"Squash", ""}));

    // The absence periods page yields an empty optional, so callers must check the result before
    // using it.
    EXPECT_FALSE(RetentionReportOf(RetentionPageOf(RetentionSubPage::Periods), {}, QString(), QDate(2005, 5, 2)));
}

// The sheet is flat: two stored rows give two sheet rows, with no group lines or sums. The type
// moves ahead of the month, and rows are ordered by type, so Fitness precedes Squash. The seven
// figures keep their positions from index 2 on, so m24 is at index 8.
TEST(RetentionReports, TheWorkbookOfAGroupedPageHasItsGroupColumnFirstAndFiguresAsNumbers) {
    const RetentionPageInfo& page = RetentionPageOf(RetentionSubPage::VMonthIns);
    ScratchRows rows{QStringLiteral("ValidMonthIns"), page.fields(), {}};
    // MonthStr, Inscription, m3 .. m24.
    rows.rows.push_back({"2005/ 03", "Squash", 1, 0, 0, 0, 0, 0, 2});
    rows.rows.push_back({"2005/ 03", "Fitness", 0, 3, 0, 0, 0, 0, 0});
    const Sheet sheet = RetentionSheetOf(page, rows, QDate(2005, 5, 2));
    ASSERT_EQ(sheet.columns.size(), 9u);
    EXPECT_EQ(sheet.columns[0].title, GetCaption(41));
    EXPECT_EQ(sheet.columns[1].title, GetCaption(199));
    EXPECT_EQ(sheet.columns[2].kind, SheetCellKind::Number);
    ASSERT_EQ(sheet.rows.size(), 2u);
    EXPECT_EQ(sheet.rows[0][0].toString(), QStringLiteral("Fitness"));
    EXPECT_EQ(sheet.rows[0][3].toDouble(), 3.0);
    EXPECT_EQ(sheet.rows[1][8].toDouble(), 2.0);
}

TEST(RetentionPages, TheCohortsNowColumnIsCaptionedWithTheOpeningDay) {
    const RetentionPageInfo& page = RetentionPageOf(RetentionSubPage::Retmemb);
    const QDate opened(2005, 5, 2);
    // Without this flag the test would pass unnoticed if the page had no such column, because the
    // loop would check nothing.
    bool found = false;
    for (const RetentionColumn& c : page.columns)
        if (c.field == QLatin1String("Now")) {
            found = true;
            // The expected text uses the default locale, so the check holds whatever date format
            // the machine has.
            EXPECT_EQ(RetentionColumnCaption(c, opened), QLocale().toString(opened, QLocale::ShortFormat));
        }
    EXPECT_TRUE(found);
}

TEST(RetentionPages, TheHelpTextIsThePagesNumberInTheLanguageFolderAndMissingReadsEmpty) {
    QTemporaryDir dir;
    const RetentionPageInfo& tot = RetentionPageOf(RetentionSubPage::Tot);
    const QString file = RetentionHelpFile(dir.path(), QStringLiteral("English"), tot);
    EXPECT_EQ(file, QDir(dir.path()).filePath(QStringLiteral("English/302.rtf")));
    // The path is built whether or not the file exists, and reading a missing file gives an empty
    // string instead of an error.
    EXPECT_TRUE(ReadRetentionHelp(file).isEmpty());
    // Opening a file for writing does not create its folder, so the language folder has to be made
    // first.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("English")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 Frequency help}");
    // Closing flushes the buffered text to disk; reading before that could find the file still
    // empty.
    f.close();
    EXPECT_EQ(ReadRetentionHelp(file), QStringLiteral("{\\rtf1 Frequency help}"));

    struct Case {
        RetentionSubPage page;
        int help;
    } cases[] = {{RetentionSubPage::NCome, 301}, {RetentionSubPage::ActMonth, 316}, {RetentionSubPage::Periods, 317},
                 {RetentionSubPage::VTotal, 306}, {RetentionSubPage::AVGMonthIns, 311}, {RetentionSubPage::RetPerc, 313}};
    for (const Case& c : cases) EXPECT_EQ(RetentionPageOf(c.page).help, c.help);
    // The absence page's title is its own caption alone.
    EXPECT_EQ(RetentionHelpTitle(RetentionPageOf(RetentionSubPage::NCome)), GetCaption(1367));
    // Other titles join the two captions that the printout uses as title and subtitle, separated
    // by a space.
    EXPECT_EQ(RetentionHelpTitle(tot), GetCaption(1369) + QLatin1Char(' ') + GetCaption(166));
}

// The answer depends on page, kind and column together. On Retmemb, New offers All but not
// Stopped, while Now does offer Stopped. Calendar columns and the percentage column w12p offer
// nothing, and InsMonth refuses Class even on a count column such as w1.
TEST(RetentionPages, ListEntriesAreOfferedOnlyOnTheColumnsThatStandForMembers) {
    using K = RetentionListKind;
    using P = RetentionSubPage;
    struct Case {
        P page;
        K kind;
        const char* column;
        bool on;
    } cases[] = {
        {P::Tot, K::Class, "w12", true},        {P::Tot, K::Class, "w12p", false},     {P::Tot, K::Class, "Year", false},
        {P::NCome, K::Class, "Valid", true},    {P::NCome, K::Class, "novisits", true}, {P::NCome, K::Class, "Month", false},
        {P::VTotal, K::Class, "m1824", true},   {P::VTotal, K::Class, "Valid", false},  {P::Tot, K::Class, "", false},
        {P::Retmemb, K::All, "New", true},      {P::Retmemb, K::Stopped, "New", false}, {P::Retmemb, K::Stopped, "Now", true},
        {P::Retmemb, K::Continuing, "NewInvalid", true}, {P::Retmemb, K::All, "Month", false},
        {P::RetPerc, K::All, "m3", true},       {P::RetPerc, K::Stopped, "m36", true},  {P::RetPerc, K::All, "Year", false},
        {P::Periods, K::Class, "", true},       {P::InsMonth, K::Class, "w1", false},
    };
    // Page and kind are printed as numbers beside the column name, so a failure shows which table
    // row it came from.
    for (const Case& c : cases)
        EXPECT_EQ(RetentionListEnabled(c.page, c.kind, QString::fromLatin1(c.column)), c.on)
            << int(c.page) << " " << int(c.kind) << " " << c.column;
}

}  // namespace
