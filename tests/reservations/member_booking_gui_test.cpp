// "+client" in the booking dialog that the planner opens books the program's current member,
// and the dialog lists him at once.
#include "app/desk_program.h"
#include "app/frame_modules.h"
#include "core/base/startup_options.h"
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "reservations/ui/booking_dialog.h"
#include "reservations/ui/planner_window.h"
#include "tests/support/desk_window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vd;
using namespace vd::test;

// Drives the booking dialog through the running program: rows for one bookable slot and two
// members go straight into the database, the planner opens the slot, and simulated clicks and keys
// do the rest. The outcome is checked in the dialog's widgets, in the member context shared with
// the main window, in the recorded message box numbers and in the database. The steps build on
// each other, since later counts include the earlier bookings.
class MemberBookingDialog : public DeskWindowTest {};

TEST_F(MemberBookingDialog, PlusClientBooksTheCurrentMember) {
    // The rights are set before startProgram(), so they already hold while the windows are being
    // built.
    CurrentUser().AccessLevel = 4;
    CurrentUser().ManageItem1 = NoRightsString();
    QList<int> boxes;
    recordBoxes(boxes);
    const QSqlDatabase d = data_->database();
    execSql(d, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, Tanning) VALUES (1, 'Rooms', '01:00:00', ?, ?, ?, ?, ?)",
            {true, false, false, false, false});
    execSql(d, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo, PriceInclVat) "
               "VALUES (5, 1, 'Studio', 4, '00:00:00', '23:00:00', 0, ?, ?, ?, ?, 1, 9)",
            {true, true, false, false});
    execSql(d, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, IBlocked, CBlocked) "
               "VALUES (5, ?, '22:00:00', '23:00:00', 4, 0, 0, 0, ?, ?)",
            {QDate::currentDate(), false, false});
    // The insert gives no ID, so the database assigns it; with a single row in the table, the
    // unfiltered select can only return this slot.
    const int atom = scalar(d, "SELECT ID FROM Reservations").toInt();
    execSql(d, "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID) VALUES (31, 'Bo', 'Vink', '0622', 0, 0, '1990-01-01', 0)");
    // Only Ann gets an identification number, 4456, so a search for 4455 matches neither member.
    execSql(d, "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, IDMethod) VALUES (32, 'Ann', 'Roos', '0633', 0, 0, '1990-01-01', 0, 4456)");

    {
        DeskProgram& program = startProgram();
        // Must come before the dialog opens: the name field and the first click are both expected
        // to show member 31.
        program.mainWindow().memberContext()->setCurrent(31);
        program.mainWindow().runCommand("atbReserv");
        TfrmResCell* dialog = openPlannerSlot("Studio", "22:00");
        ASSERT_NE(dialog, nullptr);
        TfrmReserv* planner = TfrmReserv::instance();
        auto* dbgMain = dialog->findChild<QTableWidget*>("dbgMain");
        EXPECT_EQ(dbgMain->rowCount(), 0);
        EXPECT_EQ(dialog->findChild<QLineEdit*>("edName")->text(), "Bo Vink");  // whom "+client" books
        QTest::mouseClick(dialog->findChild<QPushButton*>("bbAddCli1"), Qt::LeftButton);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
        ASSERT_EQ(dbgMain->rowCount(), 1);
        // The grid puts the last name first, while edName above shows the first name first.
        EXPECT_EQ(dbgMain->item(0, 0)->text(), "Vink Bo");
        EXPECT_EQ(scalar(d, "SELECT CliNum FROM ReservDetails WHERE AtomID = ?", {atom}).toInt(), 31);
        // A second click finds him on the slot.
        QTest::mouseClick(dialog->findChild<QPushButton*>("bbAddCli1"), Qt::LeftButton);
        // An exact comparison works because the list was still empty after the first click; the
        // refused repeat adds 77 and nothing else.
        EXPECT_EQ(boxes, QList<int>{77});
        // The quick search by identification number makes another member the one "+client" books;
        // an unknown number says so and changes nobody.
        boxes.clear();
        ws().MaxReservPerDay = 5;
        auto* edNum = dialog->findChild<QLineEdit*>("edNumQsearch");
        edNum->setText("4455");
        QTest::keyClick(edNum, Qt::Key_Return);
        EXPECT_EQ(boxes, QList<int>{51});
        EXPECT_EQ(program.mainWindow().memberContext()->current(), 31);
        edNum->setText("4456");
        QTest::keyClick(edNum, Qt::Key_Return);
        EXPECT_EQ(program.mainWindow().memberContext()->current(), 32);
        EXPECT_EQ(dialog->findChild<QLineEdit*>("edName")->text(), "Ann Roos");
        // Drops whatever the searches recorded, so the next check covers Ann's booking alone.
        boxes.clear();
        QTest::mouseClick(dialog->findChild<QPushButton*>("bbAddCli1"), Qt::LeftButton);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
        EXPECT_EQ(dbgMain->rowCount(), 2);
        // The spy has to exist before the click, because the signal may be emitted during it. In
        // that case count() is already 1 and wait(), which looks only for a further emission, is
        // not reached.
        QSignalSpy finished(planner, &TfrmReserv::dialogFinished);
        QTest::mouseClick(dialog->findChild<QPushButton*>("bbClose"), Qt::LeftButton);
        ASSERT_TRUE(finished.count() == 1 || finished.wait(2000));
        // The slot started at 0; Bo and Ann make 2, and Bo's refused second click adds nothing.
        EXPECT_EQ(scalar(d, "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom}).toInt(), 2);
    }
}
