// The waiting list on screen: in the slot's dialog the planner opens, the plus key and the arrow
// that books the waiting client; and the planner's day list, which books a waiting client on a
// slot with room and leaves the line of a blocked slot alone.
#include "app/desk_program.h"
#include "app/frame_modules.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "reservations/ui/booking_dialog.h"
#include "reservations/ui/day_waiting_list.h"
#include "reservations/ui/planner_window.h"
#include "reservations/waiting_list.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <tuple>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the desk's real windows by clicks and checks both the grids and the tables behind them.
// Each test first fills one bookable slot of today with bookings and a waiting client, adds rows
// of its own, and only then starts the program, so the windows load finished data. The slot's row
// ID is kept in the fixture, so that after the clicks the tests can read the stored place count
// back. Message boxes are recorded during the clicks, and both tests expect none.
class WaitingListScreens : public DeskWindowTest {
protected:
    // Capacity and booked places set the room left for the waiting client: 4 and 1 leave three
    // places, 4 and 3 leave one. Meant to be called once per test, since the group and the
    // resource are inserted under fixed IDs.
    void slotWithWaitingLine(int capacity, int booked) {
        CurrentUser().AccessLevel = 4;
        CurrentUser().ManageItem1 = NoRightsString();
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, Tanning) "
                     "VALUES (1, 'Rooms', '01:00:00', ?, ?, ?, ?, ?)",
                {true, false, false, false, false});
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, "
                     "OrderNo, PriceInclVat, PriceInclVatNM) VALUES (5, 1, 'Studio', ?, '00:00:00', '23:00:00', 0, ?, ?, ?, ?, 1, 9, 11)",
                {capacity, true, true, false, false});
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, IBlocked, CBlocked) "
                     "VALUES (5, ?, '22:00:00', '23:00:00', ?, ?, 0, 0, ?, ?)",
                {QDate::currentDate(), capacity, booked, false, false});
        // No filter is needed because this is still the only slot; a slot inserted earlier would
        // make the ID ambiguous.
        atom_ = scalar(d(), "SELECT ID FROM Reservations").toInt();
        // One line of one place for each booked place, so the lines add up to the slot's
        // QtyBooked: 3 gives clients 100, 101 and 102.
        for (int i = 0; i < booked; ++i)
            execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked, ExtStatus) "
                         "VALUES (?, 0, ?, 5, ?, '22:00:00', 0, 1, 0)",
                    {atom_, 100 + i, QDate::currentDate()});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Phone1, IDMethod, Sex, Points, BirthDate, ClubID) "
                     "VALUES (31, 'Bo', 'Vink', '0622', '0688', 3131, 0, 0, '1990-01-01', 0)");
        // Put on the list yesterday at 9:00, which places this client ahead of lines added with
        // today's date.
        wait_ = InsertWaitingLine(*data_, {{"AtomID", atom_}, {"ResID", 5}, {"resDate", QDate::currentDate()}, {"StartTime", QTime(22, 0)},
                                           {"CliNum", 31}, {"Cliname", "Vink Bo"}, {"PhoneNo", "0622"}, {"QtyBooked", 1},
                                           {"Bookdate", QDate::currentDate().addDays(-1)}, {"BookTime", QTime(9, 0)}});
    }
    QSqlDatabase d() const { return data_->database(); }
    int atom_ = 0;
    int wait_ = 0;
};

}  // namespace

// Follows the places through the dialog: one booked and three clients waiting, two of them
// removed, the last raised from one place to two and moved across, which ends at 1 + 2 = 3 of 4.
TEST_F(WaitingListScreens, TheSlotsDialogMovesAWaitingLineIntoTheBookings) {
    slotWithWaitingLine(4, 1);
    // The client number becomes the seconds of the booking time, 23:00:32 and 23:00:33, so the
    // queue order is fixed: Vink Bo, Roos Ann, Aal Bo. By name Aal Bo would come first, so the row
    // checks below also prove the order by time.
    for (const auto& [number, name, places] : {std::tuple{32, "Roos Ann", 1}, std::tuple{33, "Aal Bo", 2}})
        InsertWaitingLine(*data_, {{"AtomID", atom_}, {"ResID", 5}, {"resDate", QDate::currentDate()}, {"StartTime", QTime(22, 0)},
                                   {"CliNum", number}, {"Cliname", name}, {"QtyBooked", places},
                                   {"Bookdate", QDate::currentDate()}, {"BookTime", QTime(23, 0).addSecs(number)}});
    QList<int> boxes;
    recordBoxes(boxes);
    DeskProgram& program = startProgram();
    program.mainWindow().runCommand("atbReserv");
    TfrmResCell* dialog = openPlannerSlot("Studio", "22:00");
    ASSERT_NE(dialog, nullptr);
    TfrmReserv* planner = TfrmReserv::instance();
    auto* dbgMain = dialog->findChild<QTableWidget*>("dbgMain");
    auto* dbgWait = dialog->findChild<QTableWidget*>("dbgWait");
    ASSERT_EQ(dbgMain->columnCount(), 10);
    ASSERT_EQ(dbgWait->columnCount(), 8);
    EXPECT_EQ(dbgWait->horizontalHeaderItem(6)->text(), GetCaption(1813));
    // A fatal check, because item() returns null for a row that does not exist and the lines below
    // dereference it.
    ASSERT_EQ(dbgWait->rowCount(), 3);
    // 3131 and 0688 come from the member's row, not from the waiting line, which holds only the
    // client number 31 and the phone 0622.
    EXPECT_EQ(dbgWait->item(0, 3)->text(), "3131");
    EXPECT_EQ(dbgWait->item(0, 7)->text(), "0688");
    // Minus on a line of one place deletes it, delete takes a line of two at once.
    dbgWait->selectRow(1);
    QTest::mouseClick(dialog->findChild<QPushButton*>("bbMinus2"), Qt::LeftButton);
    ASSERT_EQ(dbgWait->rowCount(), 2);
    EXPECT_EQ(dbgWait->item(1, 0)->text(), "Aal Bo");
    dbgWait->selectRow(1);
    QTest::mouseClick(dialog->findChild<QPushButton*>("bbDel2"), Qt::LeftButton);
    ASSERT_EQ(dbgWait->rowCount(), 1);
    dbgWait->selectRow(0);
    QTest::mouseClick(dialog->findChild<QPushButton*>("bbPlus2"), Qt::LeftButton);
    EXPECT_EQ(dbgWait->item(0, 1)->text(), "2");
    dialog->grab().save("/tmp/c50/dialog-before.png");
    QTest::mouseClick(dialog->findChild<QPushButton*>("bbleft"), Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
    EXPECT_EQ(dbgWait->rowCount(), 0);
    // Two lines but three places: the moved client stays one line with a quantity of 2.
    ASSERT_EQ(dbgMain->rowCount(), 2);
    // The moved line keeps the moment he was put on the list, before the line booked earlier.
    int moved = -1;
    // The row is searched by name, so the check does not depend on how the bookings are sorted.
    for (int r = 0; r < dbgMain->rowCount(); ++r)
        if (dbgMain->item(r, 0)->text() == "Vink Bo") moved = r;
    ASSERT_GE(moved, 0);
    EXPECT_EQ(dbgMain->item(moved, 1)->text(), "2");
    EXPECT_EQ(dbgMain->item(moved, 4)->text(), "3131");
    EXPECT_EQ(dbgMain->item(moved, 6)->text(), GetCaption(1497));
    EXPECT_EQ(dbgMain->item(moved, 7)->text(), "Bo");
    dialog->grab().save("/tmp/c50/dialog-after.png");
    QSignalSpy finished(planner, &TfrmReserv::dialogFinished);
    QTest::mouseClick(dialog->findChild<QPushButton*>("bbClose"), Qt::LeftButton);
    // The signal may already have come during the click, and wait() only sees a new one, so the
    // count is tested first.
    ASSERT_TRUE(finished.count() == 1 || finished.wait(2000));
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom_}).toInt(), 3);
    EXPECT_TRUE(dialog->isClosed());
}

// With 3 of 4 places taken the waiting client fits exactly. The blocked slot has all four places
// unbooked, so only its block can keep its line from being booked.
TEST_F(WaitingListScreens, ThePlannersWaitingListBooksAWaitingClient) {
    slotWithWaitingLine(4, 3);
    QList<int> boxes;
    recordBoxes(boxes);
    // A second slot, blocked, with a client waiting on it.
    execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, IBlocked, CBlocked) "
                 "VALUES (5, ?, '21:00:00', '22:00:00', 4, 0, 1, 0, ?, ?)",
            {QDate::currentDate(), false, false});
    const int blocked = scalar(d(), "SELECT MAX(ID) FROM Reservations").toInt();
    const int onBlocked = InsertWaitingLine(*data_, {{"AtomID", blocked}, {"ResID", 5}, {"resDate", QDate::currentDate()},
                                                     {"StartTime", QTime(21, 0)}, {"CliNum", 32}, {"Cliname", "Aal Bo"}, {"QtyBooked", 1}});
    DeskProgram& program = startProgram();
    program.mainWindow().runCommand("atbReserv");
    TfrmReserv* planner = TfrmReserv::instance();
    ASSERT_NE(planner, nullptr);
    QStringList title, headers, freeBefore, freeAfter;
    int rowsAfter = -1;
    // Set up before the click that opens the list, since the results are checked right after that
    // click returns. The callback only gathers values into locals and closes the list at the end.
    whenShown<TfrmWaitList>([&](TfrmWaitList& list) {
        title << list.windowTitle();
        auto* dbg = list.findChild<QTableWidget*>("dbg");
        for (int c = 0; c < dbg->columnCount(); ++c) headers << dbg->horizontalHeaderItem(c)->text();
        for (int r = 0; r < dbg->rowCount(); ++r) freeBefore << dbg->item(r, 8)->text();
        list.grab().save("/tmp/c50/waitlist.png");
        // The blocked slot's line first (by name): its book key does nothing.
        dbg->selectRow(0);
        list.findChild<QPushButton*>("bbReserv")->click();
        // Vink Bo is still in the second row only because the blocked line was left in place.
        dbg->selectRow(1);
        list.findChild<QPushButton*>("bbReserv")->click();
        rowsAfter = dbg->rowCount();
        for (int r = 0; r < dbg->rowCount(); ++r) freeAfter << dbg->item(r, 8)->text();
        list.findChild<QPushButton*>("bbClose")->click();
    });
    planner->findChild<QPushButton*>("bbWaitList")->click();
    // Shows that the callback ran exactly once; otherwise the values below would be empty or
    // doubled.
    ASSERT_EQ(title.size(), 1);
    EXPECT_EQ(title[0], GetCaption(499) + " " + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    EXPECT_EQ(headers, (QStringList{GetCaption(378), GetCaption(721), GetCaption(483), GetCaption(139), GetCaption(83), GetCaption(51),
                                    GetCaption(379), GetCaption(1813), "Free"}));
    // The blocked slot shows 0 free although 4 - 0 places are unbooked; the other shows 4 - 3 = 1.
    EXPECT_EQ(freeBefore, (QStringList{"0", "1"}));
    EXPECT_EQ(rowsAfter, 1);
    // The remaining 0 belongs to the blocked line, as the booked client's row has left the list.
    EXPECT_EQ(freeAfter, QStringList{"0"});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom_}).toInt(), 4);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = 31 AND AtomID = ?", {atom_}).toInt(), 1);
    // The blocked slot's client must still be waiting in the table, not just on screen.
    EXPECT_TRUE(scalar(d(), "SELECT ID FROM ReservWaitList WHERE ID = ?", {onBlocked}).isValid());
}
