// The kiosk's two lists of its member and the desk's bookings of today, offscreen: from the
// kiosk's buttons the future bookings open modal to the kiosk alone and cancel one, the move opens
// the calendar in move mode, the history lists a no-show; from the desk's bbreserved one arrival
// is registered however often its button is pressed.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/app_context.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/login.h"
#include "desk/ui/manual_access_form.h"
#include "desk/ui/todays_bookings_form.h"
#include "reservations/reservation_kiosk.h"
#include "reservations/ui/client_booking_lists_form.h"
#include "reservations/ui/kiosk_calendar_form.h"
#include "reservations/ui/kiosk_day_grid_form.h"
#include "reservations/ui/reservation_kiosk_form.h"
#include "reservations/ui/reservation_kiosk_module.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// The fixture holds one member who is known by the number 1005, one court for him to book and a
// user whose code is 4711. The kiosk's clock stands at 08:00 of today, and every message box is
// recorded and answered yes.
class ClientBookingListsWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        today_ = QDate::currentDate();
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status, Amount, Minutes) VALUES (5, 'Ann', 'Lee', 1005, 0, 0, 0)");
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Client) VALUES (1, 'Tennis', '01:00:00', ?, ?)", {true, true});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, CancelPeriod) VALUES (6, 'Court 1', 1, 2, 2)");
        // A single right, at index 6 of the second string, is granted, so the user behind the code
        // 4711 holds that one right and no other.
        QString kioskRight = NoRightsString();
        kioskRight[6] = QLatin1Char('1');
        insertRow(*data_, "Users", {{"Number", 21}, {"UserName", "LEAD"}, {"AccessLevel", 1}, {"ManageItem", NoRightsString()},
                                    {"ManageItem1", kioskRight}, {"code", "4711"}});
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return mrYes; });
        // With the clock fixed at 08:00, a booking for tomorrow at 10:00 is 26 hours ahead at
        // whatever hour the test runs, so the cancel period gives the same answer each time.
        setReservationKioskClock([this] { return QDateTime(today_, QTime(8, 0)); });
    }
    void TearDown() override {
        // The clock's lambda holds this fixture's pointer. It must be taken out before the fixture
        // goes, or a later test would call into a destroyed object.
        setReservationKioskClock({});
        DeskWindowTest::TearDown();
    }
    // Inserts a one-hour session with one of its two places taken, then the member's line in it,
    // and returns the line's ID. The session goes first because the line refers to it through
    // AtomID. A start of 10:00 ends at 11:00; a start from 23:00 on would wrap past midnight to an
    // end before the start.
    int booking(const QDate& day, const QTime& start, int ext = 0, int member = 5) {
        const int atom = insertRow(*data_, "Reservations", {{"ResID", 6}, {"resDate", day}, {"StartTime", start},
                                                            {"EndTime", start.addSecs(3600)}, {"QtyMax", 2}, {"QtyBooked", 1},
                                                            {"Status", 0}})
                             .toInt();
        return insertRow(*data_, "ReservDetails", {{"AtomID", atom}, {"ResID", 6}, {"resDate", day}, {"StartTime", start},
                                                   {"CliType", 0}, {"CliNum", member}, {"Cliname", "Ann Lee"}, {"QtyBooked", 1},
                                                   {"Status", 0}, {"ExtStatus", ext}, {"Price", 0}, {"BorrVisits", 0},
                                                   {"BorrMoney", 0}, {"BorrCC", 0}})
            .toInt();
    }
    // Read once in SetUp, so that the bookings, the kiosk's clock and the expectations share one
    // date.
    QDate today_;
    std::vector<MessageBoxPlan> boxes_;
};

// A main window with the kiosk module installed and shown, for tests that enter the kiosk by its
// toolbar button.
struct KioskFrame {
    explicit KioskFrame(TData& data) : frame(data), context{data, ws(), CurrentUser(), member, frame.commands(), hooks, {}} {
        frame.installModule(module, context);
        frame.show();
    }
    // The order of these members matters. They are built from the top down, so frame, member and
    // hooks exist before context is made from them, and module, the last one, is destroyed first,
    // while the frame it was installed in still lives.
    TfrmMain frame;
    MemberContext member;
    LoginHooks hooks;
    AppContext context;
    ReservationKioskModule module;
};

// The kiosk's member opens his bookings, modal to the kiosk alone, cancels tomorrow's after the
// question, starts a move into the calendar in move mode and looks at his history.
TEST_F(ClientBookingListsWindowTest, TheKiosksListsOpenModalToTheKioskCancelMoveAndShowTheHistory) {
    // The first two bookings must fill the list of future bookings in date order. The third lies
    // two days back with ExtStatus 5, the no-show, and belongs to the history alone.
    const int tomorrow = booking(today_.addDays(1), QTime(10, 0));
    const int later = booking(today_.addDays(3), QTime(11, 0));
    const int noShow = booking(today_.addDays(-2), QTime(9, 0), 5);
    KioskFrame window(*data_);
    // Each flag proves that its form really opened. The checks inside a handler that is never
    // called would otherwise be skipped and the test would pass.
    bool sheduleSeen = false, calendarSeen = false, statSeen = false;
    // The click on atbCliRes below returns only when the kiosk is closed, so the whole dialogue is
    // queued first and runs in the kiosk's own event loop. The captured locals outlive it for the
    // same reason.
    QTimer::singleShot(0, [&] {
        TfrmClires* kiosk = TfrmClires::instance();
        // A failed ASSERT in here returns from the lambda that holds it, not from the test.
        ASSERT_NE(kiosk, nullptr);
        auto* code = kiosk->findChild<QLineEdit*>("nEdbarCode");
        QTest::keyClicks(code, "1005");
        QTest::keyClick(code, Qt::Key_Return);

        // The handler has to be set before the click that opens the form, because that click does
        // not return until the form is closed.
        whenShown<TfrmCliShedule>([&](TfrmCliShedule& form) {
            sheduleSeen = true;
            EXPECT_EQ(form.windowModality(), Qt::WindowModal);
            EXPECT_EQ(form.parentWidget(), kiosk);
            EXPECT_EQ(form.DBText1->text(), "Ann Lee");
            // An ASSERT, since item(0, 2) is dereferenced next and would be null in an empty
            // table.
            ASSERT_EQ(form.dxShedule->rowCount(), 2);
            EXPECT_EQ(form.dxShedule->item(0, 2)->text(), "Court 1");
            EXPECT_TRUE(form.shbCancel->isEnabled());
            EXPECT_TRUE(form.fcSBShift->isEnabled());
            form.shbCancel->click();
            ASSERT_FALSE(boxes_.empty());
            // The recorder has already answered yes, so the cancellation is complete when click()
            // returns and the database can be read straight away.
            EXPECT_EQ(boxes_.back().text, GetMessageText(101).arg("Court 1"));
            EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {tomorrow}).toInt(), 2);
            EXPECT_EQ(scalar(d(), "SELECT CancelType FROM ReservDetails WHERE ID = ?", {tomorrow}).toInt(), 1);
            EXPECT_FALSE(form.shbCancel->isEnabled());

            // The cancelled line keeps row 0 on the screen, so row 1 is still the later booking;
            // lineToMove confirms it below.
            form.dxShedule->setCurrentCell(1, 0);
            whenShown<TfrmCalend>([&](TfrmCalend& calendar) {
                calendarSeen = true;
                // The session has to be looked at while the calendar is open, as the move mode
                // ends with it.
                const KioskSession& s = kiosk->logic().session();
                EXPECT_TRUE(s.ShiftMode);
                EXPECT_EQ(s.lineToMove, later);
                EXPECT_EQ(calendar.model().markedDay, today_.addDays(3));
                // Leaves without choosing a day: the move is given up and the booking stays as it
                // was.
                calendar.reject();
            });
            form.fcSBShift->click();
            EXPECT_FALSE(kiosk->logic().session().ShiftMode);
            form.bbClose->click();
        });
        kiosk->shbShedule->click();

        whenShown<TfrmCliStat>([&](TfrmCliStat& form) {
            statSeen = true;
            EXPECT_EQ(form.windowModality(), Qt::WindowModal);
            // One row, although tomorrow's booking has been cancelled by now: a cancelled line of
            // a coming day does not enter the history.
            ASSERT_EQ(form.rows().size(), 1u);
            EXPECT_EQ(form.rows().front().id, noShow);
            EXPECT_EQ(form.dxStat->item(0, 2)->text(), "Court 1");
            form.bbClose->click();
        });
        kiosk->shbStat->click();
        // The code of the user with the kiosk right ends the kiosk, which lets the click on
        // atbCliRes return.
        QTest::keyClicks(code, "4711");
        QTest::keyClick(code, Qt::Key_Return);
    });
    window.frame.findChild<QToolButton*>("atbCliRes")->click();
    EXPECT_TRUE(sheduleSeen);
    EXPECT_TRUE(calendarSeen);
    EXPECT_TRUE(statSeen);
}

// The desk's bookings of today: the arrival pressed twice registers one visit.
TEST_F(ClientBookingListsWindowTest, TheDesksBookingsOfTodayRegisterOneArrival) {
    addAnnAndBo();
    execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes) VALUES (2, 'Squash', ?)", {false});
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, ConfirmMethod) VALUES (8, 'Squash 1', 2, 2)");
    // The start at 23:59 keeps the booking ahead of the real time at almost any hour of the run.
    // The line has no AtomID, so it belongs to no session.
    const int line = insertRow(*data_, "ReservDetails", {{"CliType", 0}, {"CliNum", 10}, {"ResID", 8}, {"resDate", today_},
                                                         {"StartTime", QTime(23, 59)}, {"Status", 0}, {"ExtStatus", 0},
                                                         {"QtyBooked", 1}, {"Price", 0}, {"BorrVisits", 0}, {"BorrMoney", 0},
                                                         {"BorrCC", 0}, {"InscrType", 0}})
                         .toInt();
    TfrmMain& main = startMainWindow(4);
    TfrmManAccess* desk = openDesk(main, "1010");
    ASSERT_NE(desk, nullptr);
    auto* reserved = desk->findChild<QPushButton*>("bbreserved");
    ASSERT_NE(reserved, nullptr);
    EXPECT_TRUE(reserved->isVisible());
    // Counted after the desk is open and compared as a difference, so visits that exist by then do
    // not matter.
    const int visitsBefore = scalar(d(), "SELECT COUNT(*) FROM Visits").toInt();
    bool seen = false;
    whenShown<TfrmCliToDayRes>([&](TfrmCliToDayRes& form) {
        seen = true;
        EXPECT_EQ(form.windowTitle(), GetCaption(508) + " : Bo Berg");
        ASSERT_EQ(form.rows().size(), 1u);
        EXPECT_EQ(form.currentLineId(), line);
        // Both presses act on the same current line; the second must find the arrival already
        // registered.
        form.btAdd->click();
        form.btAdd->click();
        form.bbClose->click();
    });
    reserved->click();
    EXPECT_TRUE(seen);
    // The status would read 3 after two registrations as well. It is the count of visits that
    // shows the second press added nothing.
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {line}).toInt(), 3);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits").toInt(), visitsBefore + 1);
}

}  // namespace

// A booking moved from the list: the calendar, the activity and the day grid's cell of another
// day book the new slot in place of the old line, and the list, read again, shows the new one.
namespace {

// Unlike the fixture above, this one fills in all that a new booking needs: opening hours, the
// flags of group and court, and a subscription that covers the new day. No kiosk clock is set, but
// the old slot is tomorrow's and the new one a day later, so both lie ahead.
class ClientScheduleMoveTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        today_ = QDate::currentDate();
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status, Amount, Minutes) VALUES (5, 'Ann', 'Lee', 1005, 0, 0, 0)");
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Client, Now, Tanning, SubscrRes, Vertical, UseEnd, UseWithIns) "
                     "VALUES (1, 'Tennis', '01:00:00', ?, ?, ?, ?, ?, ?, ?, ?)",
                {true, true, false, false, false, false, false, false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, StartTime, EndTime, Active, Visible, minutes, OrderNo, "
                     "PriceInclVat, ClubcardRes, ResComplete, PriorRes) VALUES (6, 'Court 1', 1, 2, '09:00:00', '12:00:00', ?, ?, 0, 1, 0, ?, ?, ?)",
                {true, true, false, false, false});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, VIP, Student, ActPrice) VALUES (3, 'Courts', ?, ?, ?, 5)", {false, false, false});
        // The 1 matches the ID of the group Tennis, not that of Court 1, which is 6.
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, 1)");
        // Valid from ten days ago to sixty days ahead with none of its 10 visits used, so it
        // covers the old day and the new one.
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status, Type) "
                     "VALUES (5, 3, ?, ?, 0, 10, 0, 1, 1)",
                {today_.addDays(-10), today_.addDays(60)});
        QString kioskRight = NoRightsString();
        kioskRight[6] = QLatin1Char('1');
        insertRow(*data_, "Users", {{"Number", 21}, {"UserName", "LEAD"}, {"AccessLevel", 1}, {"ManageItem", NoRightsString()},
                                    {"ManageItem1", kioskRight}, {"code", "4711"}});
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return mrYes; });
        const int atom = insertRow(*data_, "Reservations", {{"ResID", 6}, {"resDate", today_.addDays(1)}, {"StartTime", QTime(10, 0)},
                                                            {"EndTime", QTime(11, 0)}, {"QtyMax", 2}, {"QtyBooked", 1}, {"Status", 0}})
                             .toInt();
        old_ = insertRow(*data_, "ReservDetails", {{"AtomID", atom}, {"ResID", 6}, {"resDate", today_.addDays(1)},
                                                   {"StartTime", QTime(10, 0)}, {"CliType", 0}, {"CliNum", 5}, {"Cliname", "Ann Lee"},
                                                   {"QtyBooked", 1}, {"Status", 0}, {"ExtStatus", 0}, {"Price", 0}, {"BorrVisits", 0},
                                                   {"BorrMoney", 0}, {"BorrCC", 0}})
                   .toInt();
    }
    QDate today_;
    int old_ = 0;
    // Holds only the numbers of the messages shown, which is enough to look for one of them.
    std::vector<int> boxes_;
};

}  // namespace

// The handlers are nested in the order in which the forms open: list, calendar, activity, day
// grid. Each is set inside the form before it, just ahead of the click that opens the next, and
// the clicks return in reverse order once the grid closes the screens.
TEST_F(ClientScheduleMoveTest, AMoveBooksTheNewDayInPlaceOfTheOldLine) {
    KioskFrame window(*data_);
    bool gridSeen = false;
    std::vector<ClientScheduleRow> after;
    QTimer::singleShot(0, [&] {
        TfrmClires* kiosk = TfrmClires::instance();
        ASSERT_NE(kiosk, nullptr);
        auto* code = kiosk->findChild<QLineEdit*>("nEdbarCode");
        QTest::keyClicks(code, "1005");
        QTest::keyClick(code, Qt::Key_Return);
        whenShown<TfrmCliShedule>([&](TfrmCliShedule& form) {
            ASSERT_EQ(form.rows().size(), 1u);
            whenShown<TfrmCalend>([&](TfrmCalend& cal) {
                whenShown<TfrmCliSelAct>([&](TfrmCliSelAct& choice) {
                    whenShown<TfrmCliActRes>([&](TfrmCliActRes& grid) {
                        gridSeen = true;
                        auto* asg = grid.findChild<QTableWidget*>("asg");
                        // The times stand in the cells of row 0, and column 0 is passed over. If
                        // no cell reads 10:00 the value stays -1, and the ASSERT below stops
                        // before a wrong cell is used.
                        int column = -1;
                        for (int c = 1; c < asg->columnCount(); ++c)
                            if (asg->item(0, c) && asg->item(0, c)->text() == "10:00") column = c;
                        ASSERT_GT(column, 0);
                        // Row 1 is the first row under the times. The grid's handler is called
                        // directly, without a mouse event.
                        grid.cellClicked(1, column);
                        // Closes the screens opened on the way here, so control comes back to the
                        // list behind the click on fcSBShift.
                        CloseKioskScreens(kiosk->logic().session());
                    });
                    choice.groupButton(1)->click();
                });
                cal.dayButton(cal.model().indexOf(today_.addDays(2)))->click();
            });
            form.fcSBShift->click();
            // Copied while the form is alive and after the move has returned, so it holds the list
            // as read again.
            after = form.rows();
            form.bbClose->click();
        });
        kiosk->shbShedule->click();
        QTest::keyClicks(code, "4711");
        QTest::keyClick(code, Qt::Key_Return);
    });
    window.frame.findChild<QToolButton*>("atbCliRes")->click();
    EXPECT_TRUE(gridSeen);
    EXPECT_NE(std::find(boxes_.begin(), boxes_.end(), 110), boxes_.end());
    // Holds whether the old line is marked with status 2 or removed altogether.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE ID = ? AND Status <> 2", {old_}).toInt(), 0);
    // The new line's ID is not known here, so it is found by member and day; exactly one means the
    // move did not book twice.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = 5 AND resDate = ? AND Status <> 2", {today_.addDays(2)}).toInt(), 1);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front().resDate, today_.addDays(2));
}
