// The way to the day grid from the main window's kiosk button, offscreen: a member identified at
// the kiosk books a court through the calendar, the activity choice and the day grid, and the
// line is his.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/app_context.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/login.h"
#include "reservations/ui/kiosk_calendar_form.h"
#include "reservations/ui/kiosk_day_grid_form.h"
#include "reservations/ui/kiosk_grid.h"
#include "reservations/ui/reservation_kiosk_form.h"
#include "reservations/ui/reservation_kiosk_module.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Seeds the club that both tests book in: member 5 with card number 1005, one group with hourly
// ticks, one court in it, a subscription for that group and a staff user. The click on the kiosk
// button runs the whole visit in its own event loop and does not return before the kiosk is left,
// so each test queues its steps in a timer first and checks the database afterwards. The staff
// code 4711 is typed last to let that click return.
class KioskDayGridFromKioskTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        // The seeded dates are relative to the real date because the first test runs on the
        // kiosk's own clock. Only the second test replaces that clock.
        today_ = QDate::currentDate();
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status, Amount, Minutes) VALUES (5, 'Ann', 'Lee', 1005, 0, 0, 0)");
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Client, Now, Tanning, SubscrRes, Vertical, UseEnd, UseWithIns) "
                     "VALUES (1, 'Tennis', '01:00:00', ?, ?, ?, ?, ?, ?, ?, ?)",
                {true, true, false, false, false, false, false, false});
        // Open from 09:00 to 12:00 with the group's tick of one hour, the court has slots at
        // 09:00, 10:00 and 11:00. In the grid, column 0 holds the name, so 10:00 stands in column
        // 2, which is the cell the first test touches.
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, StartTime, EndTime, Active, Visible, minutes, OrderNo, "
                     "PriceInclVat, ClubcardRes, ResComplete, PriorRes) VALUES (6, 'Court 1', 1, 2, '09:00:00', '12:00:00', ?, ?, 0, 1, 0, ?, ?, ?)",
                {true, true, false, false, false});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, VIP, Student, ActPrice) VALUES (3, 'Courts', ?, ?, ?, 5)", {false, false, false});
        // ResID holds the group's ID here, not a resource's: it is 1 for Tennis, while the court
        // has ID 6.
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, 1)");
        // The period reaches from ten days back to sixty days ahead, so it covers both tomorrow,
        // booked in the first test, and today, booked in the second. None of the ten visits is
        // used yet.
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status, Type) "
                     "VALUES (5, 3, ?, ?, 0, 10, 0, 1, 1)",
                {today_.addDays(-10), today_.addDays(60)});
        // The rights string starts without any right and gets one at index 6, its seventh
        // character. It goes into ManageItem1, while ManageItem stays without rights, so this user
        // holds no more than the kiosk needs.
        QString kioskRight = NoRightsString();
        kioskRight[6] = QLatin1Char('1');
        insertRow(*data_, "Users", {{"Number", 21}, {"UserName", "LEAD"}, {"AccessLevel", 1}, {"ManageItem", NoRightsString()},
                                    {"ManageItem1", kioskRight}, {"code", "4711"}});
        // Every message box is answered with yes, so that no box waits for a user in the middle of
        // the nested forms.
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return mrYes; });
    }
    QDate today_;
    std::vector<int> boxes_;
};

// The order of the members matters. They are built in the order declared, and context takes
// frame.commands(), member and hooks, so these must come before it. The module is last and is
// therefore destroyed first, while the frame and the context it was installed with still exist.
struct KioskFrame {
    explicit KioskFrame(TData& data) : frame(data), context{data, ws(), CurrentUser(), member, frame.commands(), hooks, {}} {
        frame.installModule(module, context);
        frame.show();
    }
    TfrmMain frame;
    MemberContext member;
    LoginHooks hooks;
    AppContext context;
    ReservationKioskModule module;
};

TEST_F(KioskDayGridFromKioskTest, AMemberBooksACourtThroughCalendarGroupAndGrid) {
    KioskFrame window(*data_);
    auto* button = window.frame.findChild<QToolButton*>("atbCliRes");
    ASSERT_NE(button, nullptr);
    // The expectations on the grid sit in the innermost callback and would pass unnoticed if it
    // never ran. This flag makes such a run fail.
    bool gridSeen = false;
    // The timer must be started before the button is clicked: it fires inside the event loop that
    // the click runs, once the kiosk is open.
    QTimer::singleShot(0, [&] {
        TfrmClires* kiosk = TfrmClires::instance();
        ASSERT_NE(kiosk, nullptr);
        auto* code = kiosk->findChild<QLineEdit*>("nEdbarCode");
        QTest::keyClicks(code, "1005");
        QTest::keyClick(code, Qt::Key_Return);
        // Each callback is registered before the click that opens its form, which is why they nest
        // from the outside in: calendar, activity choice, day grid.
        whenShown<TfrmCalend>([&](TfrmCalend& cal) {
            whenShown<TfrmCliSelAct>([&](TfrmCliSelAct& choice) {
                whenShown<TfrmCliActRes>([&](TfrmCliActRes& grid) {
                    gridSeen = true;
                    auto* asg = grid.findChild<QTableWidget*>("asg");
                    EXPECT_EQ(asg->item(1, 0)->text(), "Court 1");
                    EXPECT_EQ(asg->item(0, 2)->text(), "10:00");
                    grid.cellClicked(1, 2);
                    // A grid still open after the booking would keep the clicks around it from
                    // returning.
                    if (TfrmCliActRes::instance()) CloseAllKioskScreens();
                });
                choice.groupButton(1)->click();
            });
            // indexOf gives the number of the day's button, counted from 1 in the weekday's
            // column. If today is a Wednesday, tomorrow is button 4.
            cal.dayButton(cal.model().indexOf(today_.addDays(1)))->click();
        });
        kiosk->shbMake->click();
        CloseAllKioskScreens();
        // The same field that took the member's card takes the staff code, so the screens above
        // the kiosk have to be closed before it is typed.
        QTest::keyClicks(code, "4711");
        QTest::keyClick(code, Qt::Key_Return);
    });
    button->click();
    EXPECT_TRUE(gridSeen);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = 5 AND resDate = ?", {today_.addDays(1)}).toInt(), 1);
    // The time comes back with seconds, so the first five characters are compared.
    EXPECT_EQ(scalar(d(), "SELECT StartTime FROM ReservDetails WHERE CliNum = 5").toString().left(5), "10:00");
}

// For the next hours: the now button, the group and the grid's 10:00 cell at 08:30 book the court,
// and the line is confirmed at once on the kiosk's own list.
TEST_F(KioskDayGridFromKioskTest, ABookingForNowIsConfirmedAtOnceOnTheKiosksList) {
    // At 08:30 the 10:00 slot lies ahead and within the hours the now mode offers, whatever the
    // time of the run. The callback reads today_ through the fixture, so it is taken out again
    // before the test ends.
    setReservationKioskClock([this] { return QDateTime(today_, QTime(8, 30)); });
    KioskFrame window(*data_);
    bool gridSeen = false;
    int listRows = -1;
    QTimer::singleShot(0, [&] {
        TfrmClires* kiosk = TfrmClires::instance();
        ASSERT_NE(kiosk, nullptr);
        auto* code = kiosk->findChild<QLineEdit*>("nEdbarCode");
        QTest::keyClicks(code, "1005");
        QTest::keyClick(code, Qt::Key_Return);
        whenShown<TfrmCliSelAct>([&](TfrmCliSelAct& choice) {
            whenShown<TfrmCliActRes>([&](TfrmCliActRes& grid) {
                gridSeen = true;
                auto* asg = grid.findChild<QTableWidget*>("asg");
                // The column is found by its heading because the hours shown in now mode need not
                // begin at 09:00. It stays -1 if 10:00 is not there, and the assertion then stops
                // before a touch on a wrong cell.
                int column = -1;
                for (int c = 1; c < asg->columnCount(); ++c)
                    if (asg->item(0, c) && asg->item(0, c)->text() == "10:00") column = c;
                ASSERT_GT(column, 0);
                grid.cellClicked(1, column);
                if (TfrmCliActRes::instance()) CloseAllKioskScreens();
            });
            choice.groupButton(1)->click();
        });
        kiosk->shbNow->click();
        CloseAllKioskScreens();
        // The rows are counted here, while the kiosk is still open and before the staff code is
        // typed. Comparing them waits until the click has returned.
        listRows = kiosk->dxDBGridReserv->rowCount();
        QTest::keyClicks(code, "4711");
        QTest::keyClick(code, Qt::Key_Return);
    });
    window.frame.findChild<QToolButton*>("atbCliRes")->click();
    setReservationKioskClock({});
    EXPECT_TRUE(gridSeen);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = 5 AND resDate = ?", {today_}).toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT ExtStatus FROM ReservDetails WHERE CliNum = 5").toInt(), 1);
    EXPECT_EQ(listRows, 1);
}

}  // namespace
