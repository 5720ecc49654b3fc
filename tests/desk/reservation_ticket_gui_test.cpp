// The reservation ticket of a checked-in booking printed through a QPrinter to PDF and read
// back: its own paper of 80 x 225.4 mm, the title, the client, the resource with its booking
// group (an empty line once the group was deleted), when to come and when booked, in the
// workstation's ticket font.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "desk/manual_access.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QImage>
#include <QProcess>
#include <QLocale>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

class ReservationTicketTest : public DataTest {};

TEST_P(ReservationTicketTest, PrintsTheBookingOnItsOwnPaper) {
    ws().TicketFont = QStringLiteral("DejaVu Sans");
    ws().TicketFontSize = 9;
    execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (3, 'Squash courts')");
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (6, 'Court 2', 3)");
    const QDate day(2030, 6, 10), booked(2030, 6, 1);
    execSql(d(), "INSERT INTO ReservDetails (ID, ResID, resDate, StartTime, CliType, CliNum, Cliname, Bookdate, BookTime) "
                 "VALUES (1, 6, ?, '18:30:00', 0, 12, 'Ann Peeters', ?, '09:15:00')",
            {day, booked});
    const QString date = QLocale().toString(day, QLocale::ShortFormat), bookDate = QLocale().toString(booked, QLocale::ShortFormat);

    QTemporaryDir dir;
    auto print = [&](const QString& name) {
        const FitnessTicket ticket = buildReservationTicket(*data_, 1);
        EXPECT_EQ(ticket.fontFamily, "DejaVu Sans");
        EXPECT_EQ(ticket.fontSize, 9);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(name));
        EXPECT_TRUE(printFitnessTicket(ticket, printer));
        return dir.filePath(name);
    };
    const struct {
        bool groupDeleted;
        QString groupLine;
    } cases[] = {{false, "Squash courts"}, {true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groupDeleted);
        if (c.groupDeleted) execSql(d(), "DELETE FROM BookGroupNames WHERE ID = 3");
        const QString pdf = print(c.groupDeleted ? "deleted.pdf" : "ticket.pdf");
        // 80 x 225.4 mm is 226.77 x 638.93 points; Qt's PDF writer gives the page in whole points.
        const QString info = RunPdfTool("pdfinfo", {pdf});
        const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(info);
        ASSERT_TRUE(size.hasMatch()) << info.toStdString();
        EXPECT_NEAR(size.captured(1).toDouble(), 226.77, 0.5);
        EXPECT_NEAR(size.captured(2).toDouble(), 638.93, 0.5);
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b")));
        EXPECT_TRUE(RunPdfTool("pdffonts", {pdf}).contains("DejaVuSans"));
        QStringList lines;
        for (const QString& l : PdfText(pdf).split('\n')) {
            const QString simple = l.simplified();
            if (!simple.isEmpty()) lines << simple;
        }
        QStringList expected{GetCaption(939), GetCaption(378) + " : Ann Peeters", GetCaption(721) + " : Court 2"};
        if (!c.groupDeleted) expected << c.groupLine;
        expected << GetCaption(739) + " : " + date + " 18:30" << GetCaption(203) + " : " + bookDate + " 09:15";
        EXPECT_EQ(lines, expected);
    }
}

// A title line has nothing on its right: in a large ticket font it runs over the labels' column
// (two fifths of the 70 mm band, 33 mm from the paper's edge) instead of being cut there. The page
// is drawn back at 100 dpi: the title's row must have ink between 36 and 48 mm.
TEST_P(ReservationTicketTest, ATitleInALargeFontIsPrintedWhole) {
    ws().TicketFont = QStringLiteral("DejaVu Sans");
    ws().TicketFontSize = 16;
    execSql(d(), "INSERT INTO Resourses (ID, Name) VALUES (6, 'Court 2')");
    execSql(d(), "INSERT INTO ReservDetails (ID, ResID, resDate, StartTime, CliType, CliNum, Cliname) "
                 "VALUES (1, 6, '2030-06-10', '18:30:00', 0, 12, 'Ann Peeters')");
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("title.pdf"));
    ASSERT_TRUE(printFitnessTicket(buildReservationTicket(*data_, 1), printer));
    QProcess render;
    render.start("pdftoppm", {"-r", "100", "-png", "-singlefile", dir.filePath("title.pdf"), dir.filePath("title")});
    ASSERT_TRUE(render.waitForFinished(30000) && render.exitCode() == 0);
    const QImage page(dir.filePath("title.png"));
    ASSERT_FALSE(page.isNull());
    const double dotsPerMm = 100 / 25.4;
    auto ink = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    int top = -1;
    for (int y = 0; y < page.height() && top < 0; ++y)
        for (int x = 0; x < page.width() && top < 0; ++x)
            if (ink(x, y)) top = y;
    ASSERT_GE(top, 0);
    int inked = 0;
    for (int y = top; y < top + int(5 * dotsPerMm); ++y)
        for (int x = int(36 * dotsPerMm); x < int(48 * dotsPerMm); ++x) inked += ink(x, y) ? 1 : 0;
    EXPECT_GT(inked, 20);
}

// With PhotoOnResTicket the line's member's photo is drawn stretched over its band: 70 mm wide
// and 30 mm high on the page, whatever its own shape (a picture twice as wide as high would keep
// 60 x 30 mm). pdfimages gives its resolution across and down: 100 px over 70 mm, 50 px over 30 mm.
TEST_P(ReservationTicketTest, TheMembersPhotoIsStretchedToItsBand) {
    QTemporaryDir dir;
    data_->PhotosDir = dir.path() + "/";
    QImage photo(100, 50, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(dir.filePath("12.jpg"), "JPG"));
    execSql(d(), "INSERT INTO Resourses (ID, Name) VALUES (6, 'Court 2')");
    execSql(d(), "INSERT INTO ReservDetails (ID, ResID, resDate, StartTime, CliType, CliNum, Cliname) "
                 "VALUES (1, 6, '2030-06-10', '18:30:00', 0, 12, 'Ann Peeters')");
    ws().PhotoOnResTicket = true;
    const FitnessTicket ticket = buildReservationTicket(*data_, 1);
    ASSERT_EQ(ticket.photoPath, dir.filePath("12.jpg"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("photo.pdf"));
    ASSERT_TRUE(printFitnessTicket(ticket, printer));
    const QStringList rows = RunPdfTool("pdfimages", {"-list", dir.filePath("photo.pdf")}).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3) << rows.join('\n').toStdString();  // two header lines, one image
    const QStringList cols = rows.at(2).simplified().split(' ');
    ASSERT_GE(cols.size(), 14);
    EXPECT_EQ(cols.at(3), "100");
    EXPECT_EQ(cols.at(4), "50");
    EXPECT_NEAR(cols.at(12).toDouble(), 100 / (70 / 25.4), 1.0);  // x-ppi
    EXPECT_NEAR(cols.at(13).toDouble(), 50 / (30 / 25.4), 1.0);   // y-ppi
}

VELDESK_INSTANTIATE_ENGINES(ReservationTicketTest);

}  // namespace
