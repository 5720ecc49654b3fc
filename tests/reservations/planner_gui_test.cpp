// The planner from the launch panel under the offscreen platform: a fixture group's day, one
// cell read, its booking dialog opened and closed, and the slot's count written back; the
// close button only minimises the window; the week box and the weekday buttons move the date.
#include "app/desk_program.h"
#include "app/frame_modules.h"
#include "core/base/startup_options.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "reservations/ui/booking_dialog.h"
#include "reservations/ui/planner_window.h"
#include "resources/ui/booking_groups_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Gives each test one day with a single slot: Studio at 22:00 with four places, three of them
// taken by Ann. A test either starts the whole program and opens the planner by its command, or
// builds a TfrmReserv on the stack over the same data_.
class PlannerWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        // The base comes first because data_ is used below.
        DeskWindowTest::SetUp();
        // The current user is global state, so the level and the empty rights are set again for
        // each test. Level 4 without rights is what hides the booking groups button; the test that
        // needs it raises the level itself.
        CurrentUser().AccessLevel = 4;
        CurrentUser().ManageItem1 = NoRightsString();
        // From here on the numbers of the message boxes land in boxes_, so a test can compare
        // exactly which ones came up and in what order.
        recordBoxes(boxes_);
        const QSqlDatabase db = data_->database();
        // The last bound value switches BlueColor on. The cell text of such a group ends in a
        // no-break space while places are free, which the expected "1" plus 0x00A0 below relies
        // on.
        execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, BlueColor) VALUES (1, 'Fitness rooms', '01:00:00', ?, ?, ?, ?, ?)",
                {true, false, false, false, true});
        // Name and MaxQty together make the row heading the tests search for: "Studio (4)".
        execSql(db, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo) "
                    "VALUES (5, 1, 'Studio', 4, '00:00:00', '23:00:00', 0, ?, ?, ?, ?, 1)",
                {true, true, false, false});
        // The slot stores QtyBooked 0 while its detail line below holds 3 places. A 3 read later
        // can therefore only come from counting the detail lines.
        execSql(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, IBlocked, CBlocked) "
                    "VALUES (5, ?, '22:00:00', '23:00:00', 4, 0, 0, 0, ?, ?)",
                {QDate::currentDate(), false, false});
        // The database gives the ID. Without a WHERE the query is still unambiguous, as this is
        // the only slot at this point; the detail line needs the ID, so it is inserted afterwards.
        atom_ = scalar(db, "SELECT ID FROM Reservations").toInt();
        execSql(db, "INSERT INTO ReservDetails (AtomID, resDate, CliType, CliNum, Cliname, QtyBooked, Status, ExtStatus) VALUES (?, ?, 0, 3, 'Ann', 3, 0, 0)",
                {atom_, QDate::currentDate()});
    }

    // Message box numbers in the order they were shown; empty means that nothing was asked or
    // reported.
    QList<int> boxes_;
    // ID of the 22:00 slot, which the detail lines refer to as AtomID.
    int atom_ = 0;
};

}  // namespace

TEST_F(PlannerWindowTest, OpensFromTheLaunchPanelAndWritesTheSlotBackOnClose) {
    startProgram();
    program_->mainWindow().runCommand("atbReserv");
    TfrmReserv* planner = TfrmReserv::instance();
    ASSERT_NE(planner, nullptr);
    auto* asg = planner->findChild<QTableWidget*>("asg");
    ASSERT_NE(asg, nullptr);
    EXPECT_FALSE(planner->findChild<QPushButton*>("bbBookingGroup")->isVisible());  // no right 40
    // The cell of 22:00: 4 places, 3 taken, partly booked.
    int row = -1, col = -1;
    // Row 0 holds the times and column 0 the resource names, so a cell is found by matching both
    // headings; the columns therefore start at 1.
    for (int r = 0; r < asg->rowCount(); ++r)
        for (int c = 1; c < asg->columnCount(); ++c)
            if (asg->item(0, c) && asg->item(0, c)->text() == "22:00" && asg->item(r, 0)->text() == "Studio (4)") row = r, col = c;
    // Row and column are set together, so testing the row covers both. Without this stop a missing
    // cell would be read at -1.
    ASSERT_GE(row, 0);
    // 4 places less 3 booked leaves 1, though the slot's own stored count is still 0.
    EXPECT_EQ(asg->item(row, col)->text(), QString("1") + QChar(0x00A0));
    EXPECT_EQ(planner->showNames(row, col), QStringList{"Ann"});
    EXPECT_TRUE(planner->showNames(0, col).isEmpty());  // a header has no names
    // The call returns with the dialog still open, so the test can go on to work with it.
    planner->openCell(row, col);
    TfrmResCell* dialog = planner->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->atomId(), atom_);
    EXPECT_EQ(dialog->findChild<QTableWidget*>("dbgMain")->rowCount(), 1);
    // The spy has to exist before the click, or a signal sent during the click would be missed.
    QSignalSpy finished(planner, &TfrmReserv::dialogFinished);
    QTest::mouseClick(dialog->findChild<QPushButton*>("bbClose"), Qt::LeftButton);
    // The count is looked at first because wait() only notices a further signal: if the dialog
    // finished within the click, waiting alone would run into its two seconds and fail.
    ASSERT_TRUE(finished.count() == 1 || finished.wait(2000));
    EXPECT_EQ(planner->openDialog(), nullptr);
    // The stored 0 has become 3, so closing the dialog wrote the count of the detail lines back to
    // the slot.
    EXPECT_EQ(scalar(data_->database(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom_}).toInt(), 3);
    // The close button minimises; the planner stays the one of the program.
    QTest::mouseClick(planner->findChild<QPushButton*>("bbClose"), Qt::LeftButton);
    EXPECT_TRUE(planner->isMinimized() || planner->windowState().testFlag(Qt::WindowMinimized));
    // The same pointer shows that the button neither destroyed nor replaced the planner.
    EXPECT_EQ(TfrmReserv::instance(), planner);
}

TEST_F(PlannerWindowTest, BookingGroupsButtonOpensTheScreenAndItsNewCourtShows) {
    // Set before the planner is built, since the button's visibility is checked straight after
    // show().
    CurrentUser().AccessLevel = kFullAccessLevel;
    TfrmReserv planner(*data_, standardPlannerAtomWrites());
    planner.show();
    auto* bbBookingGroup = planner.findChild<QPushButton*>("bbBookingGroup");
    ASSERT_TRUE(bbBookingGroup->isVisible());  // right 40
    bool opened = false;
    // Queued before the click because the screen opens inside click(): the callback runs from the
    // event loop there, while the code below is still waiting. The captured locals outlive it for
    // the same reason.
    QTimer::singleShot(0, [&] {
        // The test has no pointer to the screen, so it is looked up by type among the top-level
        // windows; hidden ones are passed over.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* screen = qobject_cast<TfrmBookGrNames*>(w); screen && screen->isVisible()) {
                opened = true;
                // What the editors write while the screen is open: a group and its court.
                execSql(data_->database(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, BlueColor) "
                                           "VALUES (2, 'Squash', '00:30:00', ?, ?, ?, ?, ?)",
                        {true, false, false, false, false});
                execSql(data_->database(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo) "
                                           "VALUES (6, 2, 'Court A', 2, '00:00:00', '23:30:00', 0, ?, ?, ?, ?, 1)",
                        {true, true, false, false});
                // Closes the screen from within the callback, so that click() can return to the
                // test.
                screen->bbClose->click();
            }
    });
    // By the time this returns the screen has been opened, filled and closed, which is why
    // `opened` can be asserted directly.
    bbBookingGroup->click();
    ASSERT_TRUE(opened);
    bool shown = false;
    // Looks in the grid's rows, not in the table widget. Header rows are skipped, and the name
    // carries the capacity: "Court A" with MaxQty 2 becomes "Court A (2)".
    for (const PlannerRow& r : planner.grid().rows()) shown |= !r.isHeader && r.name == "Court A (2)";
    EXPECT_TRUE(shown);
    // findText gives -1 for a missing entry, so at least 1 means that the new group is in the list
    // and is not its first entry.
    EXPECT_GE(planner.findChild<QComboBox*>("DBLCGroup")->findText("Squash"), 1);

    // A sun-bed slot takes no day visitors.
    execSql(data_->database(), "UPDATE BookGroupNames SET Tanning = ? WHERE ID = 1", {true});
    // Built after the update, so that it meets the group with Tanning on.
    TfrmResCell dialog(*data_, atom_, "Studio", "", "22:00", true, standardPlannerAtomWrites());
    // isHidden is asked, not isVisible: the dialog is never shown, so isVisible would be false for
    // every button in it. isHidden is true only for one hidden explicitly.
    EXPECT_TRUE(dialog.findChild<QPushButton*>("btDayVis1")->isHidden());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("btDayVis2")->isHidden());
}

TEST_F(PlannerWindowTest, TheBookingListShowsStatusesAsWordsAndCountsThePlaces) {
    // A cancelled line with its fee still to pay, beside Ann's reserved one.
    execSql(data_->database(), "INSERT INTO ReservDetails (AtomID, resDate, CliType, CliNum, Cliname, QtyBooked, Status, ExtStatus, TopayAfterCancel) "
                               "VALUES (?, ?, 0, 4, 'Bea', 1, 2, 1, 1)",
            {atom_, QDate::currentDate()});
    // Needs no planner: slot ID, resource name and time are handed over directly.
    TfrmResCell dialog(*data_, atom_, "Studio", "", "22:00", true, standardPlannerAtomWrites());
    auto* dbgMain = dialog.findChild<QTableWidget*>("dbgMain");
    ASSERT_EQ(dbgMain->rowCount(), 2);
    // Ann's line comes first, with Status 0 and ExtStatus 0.
    EXPECT_EQ(dbgMain->item(0, 2)->text(), GetCaption(567));
    // Bea's line has Status 2 with ExtStatus 1 and TopayAfterCancel 1; the star is added behind
    // the status word.
    EXPECT_EQ(dbgMain->item(1, 2)->text(), GetCaption(1461) + "*");
    // Bea's cancelled place is left out as well, otherwise the count would be 4.
    EXPECT_EQ(dialog.bookedCount(), 3);  // Ann's three places, the stored 0 notwithstanding
}

// Opened again after another week was looked at, the planner shows today with today's slots.
TEST_F(PlannerWindowTest, OpenedAgainItShowsTodaysRows) {
    startProgram();
    program_->mainWindow().runCommand("atbReserv");
    TfrmReserv* planner = TfrmReserv::instance();
    ASSERT_NE(planner, nullptr);
    // A week ahead there is no slot in the data, so rows left over from that date could not pass
    // the check at the end.
    planner->setShownDate(QDate::currentDate().addDays(7));
    planner->findChild<QPushButton*>("bbClose")->click();
    // The window was only minimised, so this second command meets the existing planner, and the
    // pointer taken above stays in use.
    program_->mainWindow().runCommand("atbReserv");
    EXPECT_EQ(planner->shownDate(), QDate::currentDate());
    // The window's date and the date its grid was built for are separate values. Checking both,
    // and then a cell, catches a date that was set back without loading the rows again.
    EXPECT_EQ(planner->grid().options().date, QDate::currentDate());
    auto* asg = planner->findChild<QTableWidget*>("asg");
    bool studioBooked = false;
    // The flag is set only at the crossing of "22:00" and "Studio (4)", and only if one place is
    // free there; a missing cell leaves it false.
    for (int r = 0; r < asg->rowCount(); ++r)
        for (int c = 1; c < asg->columnCount(); ++c)
            if (asg->item(0, c) && asg->item(0, c)->text() == "22:00" && asg->item(r, 0) && asg->item(r, 0)->text() == "Studio (4)")
                studioBooked = asg->item(r, c) && asg->item(r, c)->text() == QString("1") + QChar(0x00A0);
    EXPECT_TRUE(studioBooked);
}

TEST_F(PlannerWindowTest, WeekBoxAndWeekdayButtons) {
    TfrmReserv planner(*data_, standardPlannerAtomWrites());
    // This Wednesday lies in ISO week 52 of 2026, a year that has a week 53.
    const QDate wednesday(2026, 12, 23);
    planner.setShownDate(wednesday);
    auto* fci7 = planner.findChild<QPushButton*>("fci7");
    fci7->click();
    // fci7 stands for the Sunday of the shown week: 23 December plus 4 days is the 27th.
    EXPECT_EQ(planner.shownDate(), wednesday.addDays(4));
    auto* neWeek = planner.findChild<QLineEdit*>("neWeek");
    neWeek->setText("53");
    // setText does not emit editingFinished; that signal comes from Return or from leaving the
    // box, so it is sent by hand.
    emit neWeek->editingFinished();
    // One week on from Sunday 27 December 2026 is 3 January 2027, which ISO still counts as week
    // 53 of the old year.
    EXPECT_EQ(planner.shownDate().weekNumber(), 53);
    neWeek->setText("0");
    emit neWeek->editingFinished();
    // Week 0 is refused and the box gets the number of the shown week back.
    EXPECT_EQ(neWeek->text(), "53");
    // A past day's missing atom is not made: message 60.
    planner.setShownDate(QDate::currentDate().addDays(-1));
    const auto& rows = planner.grid().rows();
    // A header and at least one resource row must exist before cell (1, 1) can be opened.
    ASSERT_GE(rows.size(), 2u);
    planner.openCell(1, 1);
    // Exactly one message, and below no dialog either: the opening stops there.
    EXPECT_EQ(boxes_, QList<int>{60});
    EXPECT_EQ(planner.openDialog(), nullptr);
}

TEST_F(PlannerWindowTest, ANameClickReadsTheLightAsItIsNow) {
    // Another desk switches the relay on after the build: the click switches it off, unasked.
    execSql(data_->database(), "INSERT INTO TCPIPRelay (ID, IDAct, Active, Turngate) VALUES (1, 5, 0, 0)");
    std::vector<std::pair<int, bool>> switched;
    // Takes the place of the real switching. It notes what was asked for and reports success, but
    // leaves the database as it is.
    TfrmReserv planner(*data_, standardPlannerAtomWrites(), [&](TData&, int resId, bool isRelay, bool on) {
        EXPECT_TRUE(isRelay);
        switched.emplace_back(resId, on);
        return true;
    });
    planner.btAllClick();
    // Row 0 is the header, so row 1 is the Studio. The grid now holds "off", and the update below
    // does not touch that copy.
    ASSERT_FALSE(planner.grid().rows()[1].light);
    execSql(data_->database(), "UPDATE TCPIPRelay SET Active = 1");
    // Column 0 is the name column.
    emit planner.findChild<QTableWidget*>("asg")->cellClicked(1, 0);
    ASSERT_EQ(switched.size(), 1u);
    // The click asks for the opposite of the state in the database: on becomes off. Going by the
    // grid's stale "off" would have asked for true.
    EXPECT_EQ(switched[0], std::make_pair(5, false));
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(PlannerWindowTest, ActivationMinimisesTheDeskAndCourtGridsAndReadsTheLightsAgain) {
    execSql(data_->database(), "INSERT INTO TCPIPRelay (ID, IDAct, Active, Turngate) VALUES (1, 5, 0, 0)");
    TfrmReserv planner(*data_, standardPlannerAtomWrites());
    planner.btAllClick();
    // Fixes the starting state, so that the light found at the end must come from reading the
    // relay again.
    ASSERT_FALSE(planner.grid().rows()[1].light);
    QWidget desk, court, other;
    const std::pair<QWidget*, const char*> windows[] = {{&desk, "frmManAccess"}, {&court, "frmResSquash"}, {&other, "frmOther"}};
    // The object name is what tells these windows apart: they are otherwise plain widgets of the
    // same type. The flag is set before show() because changing window flags can hide a widget.
    for (const auto& [w, name] : windows) {
        w->setWindowFlag(Qt::Window);
        w->setObjectName(QLatin1String(name));
        w->show();
    }
    execSql(data_->database(), "UPDATE TCPIPRelay SET Active = 1");  // another desk switched it on
    planner.show();
    planner.activateWindow();
    // The planner has to be the active window when the event below reaches it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&planner));
    QEvent change(QEvent::ActivationChange);
    // sendEvent delivers at once, so the effects can be checked on the next line without waiting.
    QApplication::sendEvent(&planner, &change);
    EXPECT_TRUE(desk.isMinimized());
    EXPECT_TRUE(court.isMinimized());
    EXPECT_FALSE(other.isMinimized());
    EXPECT_TRUE(planner.grid().rows()[1].light);
}

TEST_F(PlannerWindowTest, AnEventGroupsListShowsTheEndDateInsteadOfTheRoom) {
    const QSqlDatabase db = data_->database();
    const QDate today = QDate::currentDate();
    // Vertical and SubscrRes are both on. Together they make this an event group; the end of the
    // test takes SubscrRes away and keeps Vertical.
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, BlueColor) VALUES (2, 'Events', '01:00:00', ?, ?, ?, ?, ?)",
            {true, true, true, false, false});
    // The camp began three days ago and ends in forty, so it is running today. Its end date is the
    // one expected in the list.
    execSql(db, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, MappedTo, Startdate, EndDate, OrderNo) "
                "VALUES (8, 2, 'Camp', 20, '00:00:00', '00:00:00', 0, ?, ?, ?, 5, ?, ?, 2)",
            {true, true, true, today.addDays(-3), today.addDays(40)});
    execSql(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) VALUES (8, ?, '09:00:00', '12:00:00', 20, 2, 0)",
            {today.addDays(5)});
    TfrmReserv planner(*data_, standardPlannerAtomWrites());
    planner.btAllClick();
    auto* chooser = planner.findChild<QComboBox*>("DBLCGroup");
    auto* list = planner.findChild<QTableWidget*>("dxDBVert");
    ASSERT_NE(list, nullptr);
    // Finds a column by its heading, so the test does not depend on the column order; -1 means
    // that there is none.
    const auto column = [&](int caption) {
        for (int c = 0; c < list->columnCount(); ++c)
            if (list->horizontalHeaderItem(c)->text() == GetCaption(caption)) return c;
        return -1;
    };
    // The entries carry the group's ID as their data, so the group is chosen by ID and not by
    // position.
    chooser->setCurrentIndex(chooser->findData(2));
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user.
    emit chooser->activated(chooser->currentIndex());
    ASSERT_TRUE(planner.grid().verticalEventGroup());
    ASSERT_EQ(list->rowCount(), 1);
    const int endDate = column(172), room = column(672);
    ASSERT_GE(endDate, 0);
    ASSERT_GE(room, 0);
    EXPECT_FALSE(list->isColumnHidden(endDate));
    EXPECT_TRUE(list->isColumnHidden(room));
    EXPECT_EQ(list->item(0, endDate)->text(), QLocale().toString(today.addDays(40), QLocale::ShortFormat));
    // The free places: 20 less the 2 booked.
    EXPECT_EQ(list->item(0, column(827))->text(), "18");

    // An ordinary list group: the room, no end date.
    execSql(db, "UPDATE BookGroupNames SET SubscrRes = ? WHERE ID = 2", {false});
    // The index is unchanged, yet the signal makes the planner read the group again, now with
    // SubscrRes off. The column numbers found above still hold, as the columns are only shown or
    // hidden.
    emit chooser->activated(chooser->currentIndex());
    EXPECT_FALSE(planner.grid().verticalEventGroup());
    EXPECT_TRUE(list->isColumnHidden(endDate));
    EXPECT_FALSE(list->isColumnHidden(room));
}

TEST_F(PlannerWindowTest, SunBedLightIsSwitchedOnOnlyAfterConfirming) {
    execSql(data_->database(), "UPDATE BookGroupNames SET Tanning = ?", {true});
    // The light is described in LightConfig here, not in TCPIPRelay, so the callback must receive
    // isRelay as false.
    execSql(data_->database(), "INSERT INTO LightConfig (IDAct, Status) VALUES (5, 0)");
    std::vector<std::pair<int, bool>> switched;
    TfrmReserv planner(*data_, standardPlannerAtomWrites(), [&](TData&, int resId, bool isRelay, bool on) {
        EXPECT_FALSE(isRelay);
        switched.emplace_back(resId, on);
        return true;
    });
    planner.btAllClick();
    auto* asg = planner.findChild<QTableWidget*>("asg");
    ASSERT_GE(asg->rowCount(), 2);
    int answer = mrNo;
    // Takes over the presenter, so it has to record the numbers itself. The answer is captured by
    // reference: changing the variable later changes what the next box returns.
    setMessageBoxPresenter([&](const MessageBoxPlan& p) {
        boxes_ << p.number;
        return answer;
    });
    emit asg->cellClicked(1, 0);
    // Refused once: the question was asked, but nothing was switched.
    EXPECT_EQ(boxes_, QList<int>{139});
    EXPECT_TRUE(switched.empty());
    answer = mrYes;
    emit asg->cellClicked(1, 0);
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0], std::make_pair(5, true));
    // The callback writes nothing, so LightConfig still says 0; the row follows the reported
    // success.
    EXPECT_TRUE(planner.grid().rows()[1].light);
}

TEST_F(PlannerWindowTest, LeftOpenOverMidnightItMovesToTheNewDay) {
    QDateTime now(QDate(2026, 12, 31), QTime(23, 59));
    TfrmReserv planner(*data_, standardPlannerAtomWrites());
    // The clock reads the local variable at every call, so assigning to `now` moves the planner's
    // time.
    planner.setClock([&] { return now; });
    planner.setShownDate(QDate(2026, 12, 31));
    planner.btAllClick();
    // Called directly in place of a timer tick. At 23:59 the day is still the same and the date
    // must stay.
    planner.RxClock1GetTime();
    EXPECT_EQ(planner.shownDate(), QDate(2026, 12, 31));
    now = QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1));
    planner.RxClock1GetTime();
    // One second into the new year the shown date, which was the old today, has moved along.
    EXPECT_EQ(planner.shownDate(), QDate(2027, 1, 1));
    EXPECT_EQ(planner.findChild<QLineEdit*>("neWeek")->text(), "53");  // 1 January 2027 is in week 53 of 2026
}
