// The booking dialog's cancel buttons under the offscreen platform: the list's delete button
// keeps the line as cancelled, the action panel's removes it, and a late cancel asks first.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/messages.h"
#include "core/ui/message_boxes.h"
#include "reservations/booking_cancel.h"
#include "reservations/ui/booking_dialog.h"
#include "tests/support/desk_window_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the real booking dialog through its cancel buttons and checks three things: the stored
// lines, the grid and the questions asked. Each test makes a slot, adds named lines to it, builds
// the dialog on that slot, selects a row and clicks. The message boxes are answered by a recorder,
// which notes their numbers in boxes_, so the order of the questions can be compared afterwards.
// Slots and lines must exist before the dialog is built, and a row must be selected before a
// click, because the buttons act on the selected line.
class BookingDialogCancelTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return int(mrYes); });
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, CancelPeriod) VALUES (5, 1, 'Court', 4, 30)");
    }
    // The end is fixed at 23:59, so a slot starting at 10:00 and one starting at 23:58 both end
    // after they begin. The new ID is read back as the highest one, which holds because the tests
    // insert one row at a time.
    int atom(const QDate& day, const char* start) {
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) VALUES (5, ?, ?, '23:59:00', 4, 2, 0)",
                {day, start});
        return scalar(d(), "SELECT MAX(ID) FROM Reservations").toInt();
    }
    // Resource, day and start time are copied from the slot's own row, so a line can't disagree
    // with its slot. With an unknown atomId the SELECT finds nothing, no line is added, and the ID
    // returned is that of an earlier line.
    int line(int atomId, const char* name) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked, Status, ExtStatus, ResType, Price) "
                     "SELECT ID, ResID, resDate, StartTime, 2, 0, ?, 1, 0, 0, 0, 12 FROM Reservations WHERE ID = ?",
                {name, atomId});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    // The column goes into the SQL text because a placeholder can stand for a value but not for a
    // name. A line that no longer exists gives a null value, which the tests use as proof of
    // deletion.
    QVariant lineValue(const char* col, int id) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(col), {id});
    }
    QList<int> boxes_;
};

}  // namespace

TEST_F(BookingDialogCancelTest, ButtonsCancelTheSelectedLine) {
    // Ten days ahead keeps the cancel in time: 30 hours before 10:00 is 04:00 on the day before,
    // still about nine days away. The late question must therefore not appear.
    const int slot = atom(QDate::currentDate().addDays(10), "10:00:00");
    const int kept = line(slot, "Ann");
    const int removed = line(slot, "Bob");
    TfrmResCell dialog(*data_, slot, "Court", "", "10:00", true, standardPlannerAtomWrites());
    auto* grid = dialog.findChild<QTableWidget*>("dbgMain");
    grid->selectRow(0);
    dialog.findChild<QPushButton*>("bbdel1")->click();
    EXPECT_EQ(lineValue("Status", kept).toInt(), srCANCELED);
    EXPECT_EQ(grid->rowCount(), 2);  // the cancelled line is still listed
    EXPECT_EQ(dialog.findChild<QLabel*>("lbCanc")->text(), "1");
    // Bob is still at row 1 only because cancelling Ann with the list's button left her line at
    // row 0.
    grid->selectRow(1);
    dialog.findChild<QPushButton*>("bbDel3")->click();
    EXPECT_TRUE(lineValue("ID", removed).isNull());
    EXPECT_EQ(grid->rowCount(), 1);
    // Each cancel asked first; in time, nothing about a charge.
    EXPECT_EQ(boxes_, (QList<int>{kMsgConfirmCancel, kMsgConfirmCancel}));
    EXPECT_TRUE(dialog.reloadPlanner());

    // Answered No, the line stays booked.
    recordBoxes(boxes_, [](const MessageBoxPlan&) { return int(mrNo); });
    grid->selectRow(0);
    dialog.findChild<QPushButton*>("bbDel3")->click();
    dialog.findChild<QPushButton*>("bbdel1")->click();
    EXPECT_FALSE(lineValue("ID", kept).isNull());
}

TEST_F(BookingDialogCancelTest, LateCancelAsksAndChargesOnYes) {
    // 23:58 today less 30 hours is 17:58 yesterday, so the cancel is late at whatever hour the
    // test runs.
    const int slot = atom(QDate::currentDate(), "23:58:00");  // its deadline lay 30 hours before
    const int id = line(slot, "Ann");
    TfrmResCell dialog(*data_, slot, "Court", "", "23:58", true, standardPlannerAtomWrites());
    dialog.findChild<QTableWidget*>("dbgMain")->selectRow(0);
    dialog.findChild<QPushButton*>("bbdel1")->click();
    // The order counts: the general question comes first, and the one about the charge follows
    // only after a Yes.
    EXPECT_EQ(boxes_, (QList<int>{kMsgConfirmCancel, kMsgConfirmLateCancel}));
    EXPECT_EQ(lineValue("Status", id).toInt(), srCANCELED);
    EXPECT_EQ(lineValue("TopayAfterCancel", id).toInt(), scTOPAY);
}

TEST_F(BookingDialogCancelTest, SelectionMovesToTheNextLineOfTheSlot) {
    const int slot = atom(QDate::currentDate().addDays(10), "10:00:00");
    line(slot, "Ann");
    const int bob = line(slot, "Bob");
    const int cid = line(slot, "Cid");
    const int dan = line(slot, "Dan");
    TfrmResCell dialog(*data_, slot, "Court", "", "10:00", true, standardPlannerAtomWrites());
    auto* grid = dialog.findChild<QTableWidget*>("dbgMain");
    auto selectedName = [&] { return grid->item(grid->currentRow(), 0)->text(); };
    // The rows are Ann 0, Bob 1, Cid 2 and Dan 3. Cancelling Bob keeps all four, so the selection
    // has to step to row 2; deleting Cid then closes the gap and row 2 becomes Dan without a step.
    grid->selectRow(1);
    dialog.findChild<QPushButton*>("bbdel1")->click();  // Bob stays listed as cancelled
    EXPECT_EQ(lineValue("Status", bob).toInt(), srCANCELED);
    EXPECT_EQ(selectedName(), "Cid");
    dialog.findChild<QPushButton*>("bbDel3")->click();  // Cid is deleted: Dan takes his row
    EXPECT_TRUE(lineValue("ID", cid).isNull());
    EXPECT_EQ(selectedName(), "Dan");
    dialog.findChild<QPushButton*>("bbDel3")->click();  // the last line: the one before it
    EXPECT_TRUE(lineValue("ID", dan).isNull());
    // Ann and Bob are left, so the current row must be 1. Without the step back it would point
    // past the end of the grid.
    EXPECT_EQ(grid->currentRow(), grid->rowCount() - 1);
}

TEST_F(BookingDialogCancelTest, EveryLateCancelAsksItsOwnQuestion) {
    const int slot = atom(QDate::currentDate(), "23:58:00");
    const int ann = line(slot, "Ann");
    const int bob = line(slot, "Bob");
    boxes_.clear();
    int charges = 0;
    // The general question is answered Yes each time, and only the other questions are counted.
    // The first of those, for Ann, gets Yes and the second, for Bob, gets No, so one answer reused
    // for both lines would show up in the checks below.
    recordBoxes(boxes_, [&](const MessageBoxPlan& p) {
        if (p.number == kMsgConfirmCancel) return int(mrYes);
        return ++charges == 1 ? int(mrYes) : int(mrNo);
    });
    TfrmResCell dialog(*data_, slot, "Court", "", "23:58", true, standardPlannerAtomWrites());
    auto* grid = dialog.findChild<QTableWidget*>("dbgMain");
    grid->selectRow(0);
    dialog.findChild<QPushButton*>("bbdel1")->click();
    dialog.findChild<QPushButton*>("bbdel1")->click();  // the selection moved on to Bob
    EXPECT_EQ(boxes_, (QList<int>{kMsgConfirmCancel, kMsgConfirmLateCancel, kMsgConfirmCancel, kMsgConfirmLateCancel}));
    EXPECT_EQ(lineValue("TopayAfterCancel", ann).toInt(), scTOPAY);
    EXPECT_EQ(lineValue("Status", bob).toInt(), srCANCELED);
    EXPECT_NE(lineValue("TopayAfterCancel", bob).toInt(), scTOPAY);  // No: cancelled in time
}
