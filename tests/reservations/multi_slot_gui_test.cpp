// bbMulti in the planner opened from the launch panel: the multi-slot dialog on the current cell
// lists that start and the later ones of the resource, books the current member into the two
// ticked slots, lists his name, and the planner redraws the cells when it closes; a refused slot
// is shown in one list.
#include "app/desk_program.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "resources/booking_lines.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "reservations/multi_slot_booking.h"
#include "reservations/ui/multi_slot_dialog.h"
#include "reservations/ui/planner_window.h"
#include "tests/support/desk_window_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

using namespace vd;
using namespace vd::test;

class MultiSlotDialog : public DeskWindowTest {};

TEST_F(MultiSlotDialog, BbMultiBooksTheCurrentMemberIntoTwoTickedSlots) {
    CurrentUser().AccessLevel = 4;
    CurrentUser().ManageItem1 = NoRightsString();
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes);
    const QSqlDatabase d = data_->database();
    execSql(d, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, Tanning) VALUES (1, 'Rooms', '01:00:00', ?, ?, ?, ?, ?)",
            {true, false, false, false, false});
    // Hour slots until 23:00 make 22:00 the last start, so opening the dialog at 21:00 leaves
    // exactly two slots to tick.
    execSql(d, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo, PriceInclVat) "
               "VALUES (5, 1, 'Studio', 4, '00:00:00', '23:00:00', 0, ?, ?, ?, ?, 1, 9)",
            {true, true, false, false});
    execSql(d, "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID) VALUES (31, 'Bo', 'Vink', '0622', 0, 0, '1990-01-01', 0)");

    DeskProgram& program = startProgram();
    // Both bookings fall on one day, so a day limit of 1 would refuse the second slot.
    ws().MaxReservPerDay = 5;  // the program's start reads the settings
    program.mainWindow().memberContext()->setCurrent(31);
    program.mainWindow().runCommand("atbReserv");
    TfrmReserv* planner = TfrmReserv::instance();
    ASSERT_NE(planner, nullptr);
    auto* asg = planner->findChild<QTableWidget*>("asg");
    // The cell is looked up by its texts: row 0 holds the starts, column 0 the resource names.
    // Both stay -1 when nothing matches, and the assertion below then stops the test before the
    // cell is read.
    int row = -1, col = -1;
    for (int r = 0; r < asg->rowCount(); ++r)
        for (int c = 1; c < asg->columnCount(); ++c)
            if (asg->item(0, c) && asg->item(0, c)->text() == "21:00" && asg->item(r, 0)->text().startsWith("Studio")) row = r, col = c;
    ASSERT_GE(row, 0);
    const QString freeBefore = asg->item(row, col)->text();
    asg->setCurrentCell(row, col);
    // The click returns while the dialog is still open, so the test can go on working with it
    // through multiDialog().
    QTest::mouseClick(planner->findChild<QPushButton*>("bbMulti"), Qt::LeftButton);
    TfrmMulticell* dialog = planner->multiDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->edName->text(), "Bo Vink");
    ASSERT_EQ(dialog->cb->count(), 2);  // 21:00 and the last slot, 22:00
    EXPECT_EQ(dialog->cb->item(0)->text(), "21:00");
    EXPECT_EQ(dialog->cb->item(1)->text(), "22:00");
    for (int i = 0; i < 2; ++i) dialog->cb->item(i)->setCheckState(Qt::Checked);
    QTest::mouseClick(dialog->bbAddCli1, Qt::LeftButton);
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty vector.
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = 31 AND resDate = ? AND Status = 0", {today}).toInt(), 2);
    // The test inserted no Reservations rows: booking has to make both slots and take one place in
    // each. A missing row would read as 0 here.
    for (const char* start : {"21:00:00", "22:00:00"})
        EXPECT_EQ(scalar(d, "SELECT QtyBooked FROM Reservations WHERE ResID = 5 AND resDate = ? AND StartTime = ?", {today, start}).toInt(), 1)
            << start;
    ASSERT_EQ(dialog->lbCli->count(), 1);
    EXPECT_EQ(dialog->lbCli->item(0)->text(), "Vink Bo");

    // Again: he is on both slots already, and the two refusals come in one list.
    QTest::mouseClick(dialog->bbAddCli1, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    // One line break for each refused slot; 22:00 in the text shows that the run went on after
    // 21:00 was refused.
    EXPECT_EQ(boxes.front().text.count('\n'), 2);
    EXPECT_TRUE(boxes.front().text.contains("22:00"));
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = 31").toInt(), 2);

    // The spy has to exist before the click, because the signal may come during the click itself.
    // In that case count() is already 1, and wait() would only time out waiting for a second
    // signal.
    QSignalSpy finished(planner, &TfrmReserv::dialogFinished);
    QTest::mouseClick(dialog->bbClose, Qt::LeftButton);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(2000));
    EXPECT_EQ(planner->multiDialog(), nullptr);
    // The cell shows the place taken.
    for (int r = 0; r < asg->rowCount(); ++r)
        if (asg->item(r, 0)->text().startsWith("Studio")) EXPECT_NE(asg->item(r, col)->text(), freeBefore);
}

// The dialog's other commands on two ticked slots: blocking says so with caption 918, a day
// visitor is refused on the blocked slots in one list, booked once they are opened, and cancelled
// again by his number.
TEST_F(MultiSlotDialog, BlockDayVisitorAndCancelOnTheTickedSlots) {
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes);
    const QSqlDatabase d = data_->database();
    execSql(d, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, Tanning) VALUES (1, 'Rooms', '01:00:00', ?, ?, ?, ?, ?)",
            {true, false, false, false, false});
    execSql(d, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo, PriceInclVatNM) "
               "VALUES (5, 1, 'Studio', 4, '00:00:00', '23:00:00', 0, ?, ?, ?, ?, 1, 15)",
            {true, true, false, false});
    // Three days ahead, no slot has passed whatever the hour the test runs, and missing slots may
    // still be made, which is refused for days before today.
    const QDate day = QDate::currentDate().addDays(3);
    TfrmMulticell dialog(*data_, 5, day, "Studio", day.toString("dd.MM.yyyy"), {"09:00", "10:00", "11:00"});
    EXPECT_EQ(dialog.windowTitle(), "Studio: " + day.toString("dd.MM.yyyy"));
    int asked = 0;
    // Takes the place of asking the desk: it fills in visitor 7 with two persons and returns true
    // for an answer given. The counter shows how often the dialog asks.
    dialog.setDayVisitorAsk([&](const QString&, HeldDayVisitor& into) {
        ++asked;
        into = {7, "Guest Ann", "0644", 2};
        return true;
    });
    // Ticking the first and third start leaves 10:00 between them as the check that unticked slots
    // stay untouched.
    dialog.cb->item(0)->setCheckState(Qt::Checked);
    dialog.cb->item(2)->setCheckState(Qt::Checked);
    // Returns the raw QVariant, since toInt() would give 0 both for an open slot and for one that
    // does not exist.
    const auto status = [&](const char* start) {
        return scalar(d, "SELECT Status FROM Reservations WHERE ResID = 5 AND resDate = ? AND StartTime = ?", {day, start});
    };

    dialog.btBlock->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, GetCaption(918));
    EXPECT_EQ(status("09:00:00").toInt(), rsBLOCKED);
    EXPECT_EQ(status("11:00:00").toInt(), rsBLOCKED);
    EXPECT_FALSE(status("10:00:00").isValid());  // not ticked: not made

    boxes.clear();
    dialog.btDayVis1->click();
    ASSERT_EQ(boxes.size(), 1u);
    // The message occurs twice within the one box, once for each blocked slot.
    EXPECT_EQ(boxes.front().text.count(GetMessageText(kMsgSlotBlocked)), 2);
    EXPECT_EQ(dialog.lbCli->count(), 0);

    boxes.clear();
    dialog.btUnblock->click();
    dialog.btDayVis1->click();
    ASSERT_EQ(boxes.size(), 1u);  // only the unblock's 918
    // One line per slot, each holding two places for the two persons.
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM ReservDetails WHERE DayVisNo = 7 AND QtyBooked = 2 AND Status = 0").toInt(), 2);
    // Two lines were booked, but the run adds the client's name once.
    ASSERT_EQ(dialog.lbCli->count(), 1);
    EXPECT_EQ(dialog.lbCli->item(0)->text(), "Guest Ann");

    boxes.clear();
    dialog.bbDel3->click();
    EXPECT_TRUE(boxes.empty());
    // Asked anew by each command: the refused booking, the successful one and the cancel.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM ReservDetails WHERE DayVisNo = 7 AND Status = ?", {srCANCELED}).toInt(), 2);
    // Cancelling keeps the lines with status srCANCELED but gives back their places, 2 + 2 down to
    // 0.
    EXPECT_EQ(scalar(d, "SELECT SUM(QtyBooked) FROM Reservations WHERE ResID = 5").toInt(), 0);
    // Stays true although the bookings were undone again: it tells that something was done, not
    // that the places differ.
    EXPECT_TRUE(dialog.changed());
}
