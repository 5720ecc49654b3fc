// The management overview's reports and workbooks: a page report per theme joined in the
// themes' order with only the members chapter titled, the column headers of the months
// compared, the PDF read back (several A4 pages for a long table), and a workbook per theme
// under the proposed name, a cancelled or failing one not stopping the others.
#include "statistics/overview_reports.h"

#include "core/texts/captions.h"
#include "pos/x_report.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/xlsx_reader.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

struct CaptionNumbers {
    CaptionNumbers() { setShowCaptionNumbers(true); }
    ~CaptionNumbers() { setShowCaptionNumbers(false); }
};

OverviewTable tableOf(const QString& name, const QString& m1, const QString& madd1 = QString()) {
    OverviewTable t;
    OverviewRow& r = t.append(name);
    r.m = {m1, QStringLiteral("7"), QStringLiteral("8")};
    r.madd = {madd1, QString(), QStringLiteral("9.0%")};
    t.addEmptyLine();
    return t;
}

QStringList bandNames(const TicketLayout& l) {
    QStringList out;
    for (const TicketBand& b : l.bands) out << b.name;
    return out;
}

const TicketBand* nthBand(const TicketLayout& l, const QString& name, int n) {
    for (const TicketBand& b : l.bands)
        if (b.name == name && n-- == 0) return &b;
    return nullptr;
}

}  // namespace

TEST(OverviewReports, TheCompositeFollowsTheThemesAndOnlyTheMembersChapterIsTitled) {
    CaptionNumbers numbers;
    const OverviewMonths months = MakeOverviewMonths(2007, 7, true, true, true);
    const OverviewResults results{{OverviewTheme::Members, tableOf("members row", "120")},
                                  {OverviewTheme::Visits, tableOf("visits row", "300")},
                                  {OverviewTheme::Turnover, tableOf("turnover row", "1.250,00", "50,00")}};
    const TicketLayout all = ComposeOverviewReports(results, months);
    EXPECT_EQ(all.pageWidthMm, kA4WidthMm);
    EXPECT_EQ(all.pageHeightMm, kA4HeightMm);
    EXPECT_EQ(all.marginLeftMm, 10.0);
    EXPECT_EQ(all.marginTopMm, 10.0);
    EXPECT_EQ(all.marginBottomMm, 10.0);
    EXPECT_EQ(all.marginRightMm, 20.0);
    EXPECT_EQ(all.fontFamily, QStringLiteral("Arial"));
    EXPECT_EQ(bandNames(all), QStringList({"title", "chapter", "header", "detail", "gap", "chapter", "header", "detail", "gap",
                                           "chapter", "header", "detail"}));
    EXPECT_EQ(all.band("title")->lines.at(0).text(), GetCaption(1644));
    EXPECT_EQ(nthBand(all, "chapter", 0)->lines.at(0).text(), GetCaption(24));
    EXPECT_EQ(nthBand(all, "chapter", 1)->lines.at(0).text(), GetCaption(433));
    EXPECT_EQ(nthBand(all, "chapter", 2)->lines.at(0).text(), GetCaption(1637));

    // A line per row, blank rows too: the name, then each column's figure and side figure.
    const TicketBand* turnover = nthBand(all, "detail", 2);
    ASSERT_EQ(turnover->lines.size(), 2u);
    const TicketLine& line = turnover->lines[0];
    ASSERT_EQ(line.cells.size(), 7u);
    QStringList texts;
    std::vector<int> widths;
    for (const TicketCell& c : line.cells) {
        texts << c.text;
        widths.push_back(c.width);
    }
    EXPECT_EQ(texts, QStringList({"turnover row", "1.250,00", "50,00", "7", "", "8", "9.0%"}));
    EXPECT_EQ(widths, std::vector<int>({187, 97, 53, 97, 53, 87, 45}));
    EXPECT_EQ(line.cells[0].align, TicketAlign::Left);
    for (size_t i = 1; i < 7; ++i) EXPECT_EQ(line.cells[i].align, TicketAlign::Right) << i;
    EXPECT_EQ(turnover->lines[1].text().trimmed(), QString());

    // Only the visits: one chapter, no title band.
    const TicketLayout visits = ComposeOverviewReports({{OverviewTheme::Visits, tableOf("visits row", "300")}}, months);
    EXPECT_EQ(bandNames(visits), QStringList({"chapter", "header", "detail"}));
    // An empty table still prints its chapter and headers.
    EXPECT_EQ(bandNames(ComposeOverviewReports({{OverviewTheme::ActAverages, {}}}, months)),
              QStringList({"chapter", "header", "detail"}));
}

TEST(OverviewReports, TheFirstHeaderNamesTheChosenMonthOnlyWhenItIsCompared) {
    CaptionNumbers numbers;
    struct Case {
        bool chosen, previousYear, previousMonth;
        QString first;
    };
    for (const Case& c : {Case{true, true, true, "2007 " + GetCaption(712)}, Case{true, false, false, "2007 " + GetCaption(712)},
                          Case{false, true, true, QString()}, Case{false, false, true, QString()}}) {
        const OverviewMonths months = MakeOverviewMonths(2007, 7, c.chosen, c.previousYear, c.previousMonth);
        const std::array<QString, 3> expected{c.first, GetCaption(1642), GetCaption(1643)};
        EXPECT_EQ(OverviewColumnHeaders(months), expected) << c.chosen << c.previousYear << c.previousMonth;
        const TicketLayout report = BuildOverviewReport(OverviewTheme::Visits, {}, months);
        const TicketLine& header = report.band("header")->lines.at(0);
        ASSERT_EQ(header.cells.size(), 4u);
        EXPECT_EQ(header.cells[1].text, c.first);
        EXPECT_EQ(header.cells[2].text, GetCaption(1642));
        EXPECT_EQ(header.cells[3].text, GetCaption(1643));
        // Each header stands over its figure and side figure.
        EXPECT_EQ(header.cells[0].width, 187);
        EXPECT_EQ(header.cells[1].width, 97 + 53);
        EXPECT_EQ(header.cells[3].width, 87 + 45);
    }
}

TEST(OverviewReports, ThePdfHoldsTheChaptersInOrderAndALongTableRunsOverPages) {
    CaptionNumbers numbers;
    QTemporaryDir dir;
    const OverviewMonths months = MakeOverviewMonths(2008, 1, true, true, true);
    OverviewTable visits;
    for (int i = 1; i <= 150; ++i) {
        OverviewRow& r = visits.append(QStringLiteral("Visit line %1").arg(i));
        r.m[0] = QString::number(1000 + i);
    }
    OverviewTable members = tableOf("Members in total", "4321");
    members.append(QStringLiteral("A row whose name is long enough to need a second line in the name column of the report"))
        .m[0] = QStringLiteral("55");
    const OverviewResults results{{OverviewTheme::Members, members},
                                  {OverviewTheme::Visits, visits},
                                  {OverviewTheme::ActAverages, tableOf("Average visits", "2.5")}};
    const QString path = dir.filePath("overview.pdf");
    ASSERT_TRUE(writeTicketPdf(ComposeOverviewReports(results, months), path));

    const QString info = RunPdfTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    EXPECT_GE(pages.captured(1).toInt(), 3);
    // A4: 595 x 842 points.
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    ASSERT_TRUE(size.hasMatch());
    EXPECT_NEAR(size.captured(1).toDouble(), 595.3, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), 841.9, 1.0);

    const QString text = PdfText(path);
    const qsizetype title = text.indexOf(GetCaption(1644));
    const qsizetype membersAt = text.indexOf(QStringLiteral("Members in total"));
    const qsizetype visitsAt = text.indexOf(GetCaption(433));
    const qsizetype averagesAt = text.indexOf(GetCaption(1951));
    EXPECT_GE(title, 0);
    EXPECT_LT(title, membersAt);
    EXPECT_LT(membersAt, visitsAt);
    EXPECT_LT(visitsAt, averagesAt);
    EXPECT_EQ(text.count(GetCaption(1644)), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("2008 ") + GetCaption(706))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Members in total\\s+4321\\s+7\\s+8\\s+9.0%"))));
    // Every row arrives, the last ones on a later page; the long name wraps, whole.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Visit line 150\\s+1150"))));
    // Where the name breaks depends on the fonts the machine has: its first words stand beside
    // the figure, its last ones on a line of their own below.
    const QStringList lines = text.split(QLatin1Char('\n'));
    const qsizetype nameAt = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains(QStringLiteral("A row whose")); }) -
                             lines.begin();
    ASSERT_LT(nameAt, lines.size());
    EXPECT_TRUE(lines.at(nameAt).contains(QRegularExpression(QStringLiteral("\\b55\\s*$")))) << lines.at(nameAt).toStdString();
    const qsizetype endAt = std::find_if(lines.begin() + nameAt, lines.end(), [](const QString& l) { return l.contains(QRegularExpression(QStringLiteral("\\breport\\b"))); }) -
                            lines.begin();
    ASSERT_LT(endAt, lines.size());
    EXPECT_GT(endAt, nameAt);
    EXPECT_FALSE(lines.at(endAt).contains(QStringLiteral("55")));
    const QStringList pageTexts = text.split(QLatin1Char('\f'));
    ASSERT_GE(pageTexts.size(), 3);
    EXPECT_FALSE(pageTexts.at(0).contains(QStringLiteral("Visit line 150")));
    // Each chapter begins a page: the members' page holds no visits, the averages start one.
    EXPECT_FALSE(pageTexts.at(0).contains(QStringLiteral("Visit line 1 ")));
    EXPECT_TRUE(pageTexts.at(1).contains(GetCaption(433)));
    const qsizetype averagesPage = std::find_if(pageTexts.begin(), pageTexts.end(), [](const QString& p) {
                                       return p.contains(GetCaption(1951));
                                   }) - pageTexts.begin();
    ASSERT_LT(averagesPage, pageTexts.size());
    EXPECT_FALSE(pageTexts.at(averagesPage).contains(QStringLiteral("Visit line")));
}

TEST(OverviewExport, TheProposedNameIsTheThemeTheYearAndTheMonth) {
    CaptionNumbers numbers;
    const OverviewMonths july2007 = MakeOverviewMonths(2007, 7, true, true, true);
    EXPECT_EQ(OverviewExportName(OverviewTheme::Turnover, july2007), GetCaption(1637) + "_2007_" + GetCaption(712) + ".xlsx");
    EXPECT_EQ(OverviewExportName(OverviewTheme::Members, july2007), GetCaption(1644) + "_2007_" + GetCaption(712) + ".xlsx");
    EXPECT_EQ(OverviewExportName(OverviewTheme::InsInfo, july2007), GetCaption(1691) + "_2007_" + GetCaption(712) + ".xlsx");
    // The chosen month names the file also when it is not compared.
    EXPECT_EQ(OverviewExportName(OverviewTheme::Visits, MakeOverviewMonths(2010, 2, false, true, false)),
              GetCaption(433) + "_2010_" + GetCaption(707) + ".xlsx");
}

TEST(OverviewExport, AWorkbookPerThemeInOrderACancelOrAFailureSkipsOnlyItsOwn) {
    CaptionNumbers numbers;
    QTemporaryDir dir;
    const OverviewMonths months = MakeOverviewMonths(2007, 7, true, false, true);
    OverviewResults results;
    for (const OverviewTheme theme : kOverviewThemes)
        results.emplace_back(theme, tableOf(GetCaption(ThemeInfo(theme).chapterCaption) + " row", QString::number(int(theme) + 10)));

    QStringList proposed;
    std::vector<std::pair<QString, QString>> failures;
    const int written = ExportOverviewTables(
        results, months,
        [&](const QString& name) -> QString {
            proposed << name;
            if (proposed.size() == 3) return QString();                     // cancelled
            if (proposed.size() == 5) return dir.filePath("missing/x.xlsx");  // cannot be written
            return dir.filePath(QStringLiteral("book%1").arg(proposed.size()));  // ".xlsx" added
        },
        [&](const QString& path, const QString& why) { failures.emplace_back(path, why); });

    QStringList expectedNames;
    for (const OverviewTheme theme : kOverviewThemes) expectedNames << OverviewExportName(theme, months);
    EXPECT_EQ(proposed, expectedNames);
    EXPECT_EQ(written, 5);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, dir.filePath("missing/x.xlsx"));
    EXPECT_FALSE(failures[0].second.isEmpty());
    for (int i : {1, 2, 4, 6, 7}) EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("book%1.xlsx").arg(i)))) << i;
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("book3.xlsx")));
    // Nothing is left under a temporary name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);

    // The visits' workbook: one sheet, the headers over the seven columns, the rows' texts.
    const QString visits = dir.filePath("book2.xlsx");
    EXPECT_EQ(QFileInfo(visits).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    const std::vector<XlsxSheet> sheets = ReadXlsx(visits);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, GetCaption(433).replace(QLatin1Char(':'), QLatin1Char(' ')).trimmed());  // a tab holds no ':'
    ASSERT_GE(sheets[0].rows.size(), 2u);
    QStringList header, row;
    for (const XlsxCell& c : sheets[0].rows[0]) header << c.value;
    for (const XlsxCell& c : sheets[0].rows[1]) row << c.value;
    while (header.size() < 7) header << QString();
    while (row.size() < 7) row << QString();
    EXPECT_EQ(header, QStringList({"", "2007 " + GetCaption(712), "", GetCaption(1642), "", GetCaption(1643), ""}));
    EXPECT_EQ(row, QStringList({GetCaption(433) + " row", "11", "", "7", "", "8", "9.0%"}));
}
