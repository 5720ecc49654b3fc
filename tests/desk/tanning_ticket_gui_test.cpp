// The tanning ticket printed to PDF and read back with poppler: one page of 80 x 297 mm
// (226.77 x 841.89 points, to the whole point Qt writes) and its lines in order, the sun bench's name on a line of its own.
#include "core/texts/captions.h"
#include "core/db/table_rows.h"
#include "desk/tanning_ticket.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/pdf_tools.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

class TanningTicketPdfTest : public DeskWindowTest {};

}  // namespace

TEST_F(TanningTicketPdfTest, TheTicketPrintsItsLinesInOrderOnItsOwnPaper) {
    const QDate day(2026, 3, 12);
    const int line = insertRow(*data_, "ReservDetails",
                               {{"Cliname", "Ann Other"}, {"resDate", day}, {"ActTime", QTime(10, 0)}, {"StartTime", QTime(10, 2)},
                                {"FinishTime", QTime(10, 14)}, {"Bookdate", day}, {"BookTime", QTime(9, 41)}, {"Tanning", true}})
                         .toInt();
    const FitnessTicket t = buildTanningTicket(*data_, line, 12, "Sunbed 1", "Ergoline 600");
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("tanning.pdf");
    ASSERT_TRUE(writeFitnessTicketPdf(t, path));
    const QString info = RunPdfTool("pdfinfo", {path});
    // Qt's PDF writer gives the page in whole points: 80 x 297 mm is 226.77 x 841.89.
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 226.77, 0.5);
    EXPECT_NEAR(size.captured(2).toDouble(), 841.89, 0.5);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b")));

    const QStringList lines = PdfText(path).split('\n', Qt::SkipEmptyParts);
    const QString d = QLocale().toString(day, QLocale::ShortFormat);
    const std::vector<std::pair<QString, QString>> expected{
        {GetCaption(378), "Ann Other"}, {GetCaption(721), "Sunbed 1"}, {QString(), "Ergoline 600"}, {GetCaption(739), d + " 10:00"},
        {GetCaption(810), "10:02"},     {GetCaption(812), "12min"},    {GetCaption(811), "10:14"},  {GetCaption(203), d + " 09:41"}};
    ASSERT_GE(lines.size(), qsizetype(expected.size())) << PdfText(path).toStdString();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QString printed = lines.at(qsizetype(i)).simplified();
        const QString want = expected[i].first.isEmpty() ? expected[i].second : expected[i].first + " : " + expected[i].second;
        EXPECT_EQ(printed, want) << "line " << i + 1;
    }
}
