// The booking dialog's visit button under the offscreen platform: the selected line's client is
// checked in, a VIP gets back what his booking borrowed, and the list shows the line's new status.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/ui/message_boxes.h"
#include "reservations/line_fields.h"
#include "reservations/ui/booking_dialog.h"
#include "resources/booking_lines.h"
#include "core/settings/workstation_settings.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vd;
using namespace vd::test;

// Drives the booking dialog through its real widgets against a test database and checks both what
// is stored and what the user sees. Each test seeds a booking group, a resource, one slot, one
// member and one reservation line, then opens the dialog on that slot, selects the only row and
// clicks the visit button. The results are read back by SQL without a filter on the line, which
// works because a test has a single reservation line. The second test also catches the print
// preview that the click opens and reads the ticket from a PDF.
class BookingDialogVisit : public DeskWindowTest {};

TEST_F(BookingDialogVisit, TheVisitButtonChecksTheSelectedLineIn) {
    QList<int> boxes;
    recordBoxes(boxes);
    const QSqlDatabase d = data_->database();
    execSql(d, "INSERT INTO BookGroupNames (ID, Name, SubscrRes) VALUES (1, 'Rooms', ?)", {false});
    execSql(d, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty) VALUES (5, 1, 'Studio', 4)");
    // The slot lies on the current date at 23:59, so it is still ahead at nearly any hour the test
    // runs.
    execSql(d, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked) VALUES (5, ?, '23:59:00', '23:59:59', 4, 1)",
            {QDate::currentDate()});
    // The database assigns the slot's ID, and the reservation line below must carry it as AtomID
    // to belong to this slot.
    const int atom = scalar(d, "SELECT ID FROM Reservations").toInt();
    // A VIP who borrowed 5.00 of minutes: they come back at check-in.
    execSql(d, "INSERT INTO Members (Number, Name, Lastname, Minutes) VALUES (3, 'Ann', 'Other', 0)");
    execSql(d, "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked, Status, ExtStatus, VIP, BorrMoney) "
               "VALUES (?, 5, ?, '23:59:00', 0, 3, 'Ann', 1, 0, 0, ?, 5)",
            {atom, QDate::currentDate(), true});
    {
        TfrmResCell dialog(*data_, atom, "Studio", "", "23:59", true, standardPlannerAtomWrites());
        auto* grid = dialog.findChild<QTableWidget*>("dbgMain");
        ASSERT_EQ(grid->rowCount(), 1);
        // The button acts on the selected line, so the row has to be selected before the click.
        grid->selectRow(0);
        QTest::mouseClick(dialog.findChild<QPushButton*>("fcAddVis"), Qt::LeftButton);
        EXPECT_EQ(scalar(d, "SELECT Status FROM ReservDetails").toInt(), srCAME);
        // The expected text is built from the stored ExtStatus instead of a fixed string, so the
        // cell is compared with what the row now holds.
        LineFacts came;
        came.status = srCAME;
        came.extStatus = scalar(d, "SELECT ExtStatus FROM ReservDetails").toInt();
        EXPECT_EQ(grid->item(0, 2)->text(), ShownFieldsOfLine(came).statusStr);
        // Minutes started at 0 and the line had borrowed 5, so 0 + 5 = 5 shows a single return;
        // BorrMoney at 0 leaves nothing to give back again.
        EXPECT_DOUBLE_EQ(scalar(d, "SELECT Minutes FROM Members WHERE Number = 3").toDouble(), 5.0);
        EXPECT_DOUBLE_EQ(scalar(d, "SELECT BorrMoney FROM ReservDetails").toDouble(), 0.0);
        EXPECT_TRUE(grid->isEnabled());
        EXPECT_FALSE(boxes.contains(501));
    }
}

// With reservation tickets on, checking a line in prints its ticket (here to the preview, the
// workstation having no ticket printer), naming the client, the resource and the slot's time.
TEST_F(BookingDialogVisit, TheVisitButtonPrintsTheLinesTicket) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is set up: the ticket would go there";
    QList<int> boxes;
    recordBoxes(boxes);
    ws().PrintResTicket = true;
    const QSqlDatabase d = data_->database();
    execSql(d, "INSERT INTO BookGroupNames (ID, Name, SubscrRes) VALUES (1, 'Rooms', ?)", {false});
    execSql(d, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty) VALUES (5, 1, 'Studio', 4)");
    execSql(d, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked) VALUES (5, ?, '23:59:00', '23:59:59', 4, 1)",
            {QDate::currentDate()});
    const int atom = scalar(d, "SELECT ID FROM Reservations").toInt();
    execSql(d, "INSERT INTO Members (Number, Name, Lastname) VALUES (3, 'Ann', 'Other')");
    execSql(d, "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked, Status, ExtStatus) "
               "VALUES (?, 5, ?, '23:59:00', 0, 3, 'Other Ann', 1, 0, 0)",
            {atom, QDate::currentDate()});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("ticket.pdf");
    bool previewed = false;
    // The handler has to be in place before the click, because the preview opens while the click
    // is being handled. It captures locals by reference, so they must outlive the dialog.
    whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        previewed = true;
        // Format and file name are set before print(), which sends the previewed pages to this
        // printer and so into the temporary file.
        preview.printer()->setOutputFormat(QPrinter::PdfFormat);
        preview.printer()->setOutputFileName(pdf);
        if (auto* pages = preview.findChild<QPrintPreviewWidget*>()) pages->print();
        // Closing the preview lets the click handler carry on to its end.
        preview.reject();
    });
    TfrmResCell dialog(*data_, atom, "Studio", "", "23:59", true, standardPlannerAtomWrites());
    auto* grid = dialog.findChild<QTableWidget*>("dbgMain");
    ASSERT_EQ(grid->rowCount(), 1);
    grid->selectRow(0);
    QTest::mouseClick(dialog.findChild<QPushButton*>("fcAddVis"), Qt::LeftButton);
    // Checked apart from the text, so a preview that never opened is told from a ticket with wrong
    // content.
    EXPECT_TRUE(previewed);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Other Ann")) << text.toStdString();
    EXPECT_TRUE(text.contains("Studio"));
    EXPECT_TRUE(text.contains("23:59"));
    EXPECT_EQ(scalar(d, "SELECT Status FROM ReservDetails").toInt(), srCAME);
}
