// The reservation kiosk opened from the main window's kiosk button: a typed number shows the
// member and his booking of today, a touch on its action cell confirms it, the time-out takes down
// the activity choice in front and returns to rest, Escape and the window's close leave the
// member on the kiosk, and a staff code leaves it.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/app_context.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "app/desk_program.h"
#include "desk/reader_dispatch.h"
#include "reservations/reservation_kiosk.h"
#include "reservations/ui/kiosk_calendar_form.h"
#include "reservations/ui/kiosk_grid.h"
#include "reservations/planner_grid.h"
#include "reservations/ui/planner_window.h"
#include "reservations/ui/reservation_kiosk_form.h"
#include "reservations/ui/reservation_kiosk_module.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class ReservationKioskScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        today_ = QDate::currentDate();
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, FitnAct) VALUES (1, 'Fitness', ?)", {true});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status) VALUES (5, 'Ann', 'Lee', 1005, 0)");
        insertRow(*data_, "Inscriptions", {{"ClientID", 5}, {"SubscrID", 1}, {"StartDate", today_.addDays(-5)},
                                           {"EndDate", today_.addDays(5)}, {"Status", 1}});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Visible, Client) VALUES (1, 'Tennis', ?, ?)", {true, true});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (6, 'Court 1', 1)");
        execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) "
                     "VALUES (1, 6, ?, '23:00:00', '23:59:00', 4, 1, 0)", {today_});
        line_ = insertRow(*data_, "ReservDetails", {{"AtomID", 1}, {"ResID", 6}, {"resDate", today_}, {"StartTime", QTime(23, 0)},
                                                    {"CliType", 0}, {"CliNum", 5}, {"QtyBooked", 1}, {"Status", 0}, {"ExtStatus", 0}})
                    .toInt();
        QString kioskRight = NoRightsString();
        kioskRight[6] = QLatin1Char('1');
        insertRow(*data_, "Users", {{"Number", 21}, {"UserName", "LEAD"}, {"AccessLevel", 1}, {"ManageItem", NoRightsString()},
                                    {"ManageItem1", kioskRight}, {"code", "4711"}});
        insertRow(*data_, "Users", {{"Number", 20}, {"UserName", "DESK"}, {"AccessLevel", 1}, {"ManageItem", AllRightsString()},
                                    {"ManageItem1", NoRightsString()}, {"code", "1111"}});
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return mrOk; });
        // A fixed moment of the morning: the 23:00 booking is still to come, whenever the test runs.
        setReservationKioskClock([this] { return QDateTime(today_, QTime(10, 0)); });
    }
    void TearDown() override {
        setReservationKioskClock({});
        DeskWindowTest::TearDown();
    }

    QDate today_;
    int line_ = 0;
    std::vector<int> boxes_;
};

// The main window shown with the kiosk module installed.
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

TEST_F(ReservationKioskScreenTest, ATypedNumberShowsTheMemberAndTheTimeOutReturnsToRest) {
    KioskFrame window(*data_);
    auto* button = window.frame.findChild<QToolButton*>("atbCliRes");
    ASSERT_NE(button, nullptr);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TfrmClires* kiosk = TfrmClires::instance();
        ASSERT_NE(kiosk, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(kiosk));
        auto* hello = kiosk->findChild<QLabel*>("LbHello");
        auto* code = kiosk->findChild<QLineEdit*>("nEdbarCode");
        ASSERT_TRUE(hello && code);
        EXPECT_EQ(hello->text(), GetMessageText(97));
        EXPECT_TRUE(code->hasFocus());
        EXPECT_FALSE(kiosk->dxDBGridReserv->isVisible());
        EXPECT_FALSE(kiosk->shbMake->isVisible());

        QTest::keyClicks(code, "1005");
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_EQ(hello->text(), "Ann Lee");
        EXPECT_TRUE(boxes_.empty()) << boxes_.front();
        EXPECT_TRUE(code->text().isEmpty());
        EXPECT_TRUE(code->hasFocus());
        EXPECT_TRUE(kiosk->dxDBGridReserv->isVisible());
        EXPECT_GE(kiosk->dxDBGridReserv->rowOfLine(line_), 0);
        EXPECT_TRUE(kiosk->shbMake->isVisible());
        EXPECT_TRUE(kiosk->shbLogoff->isVisible());
        EXPECT_EQ(kiosk->findChild<QTimer*>("Tcarrier")->remainingTime() > 25000, true);

        // A touch on the line's first action cell confirms it.
        TKioskGrid* grid = kiosk->dxDBGridReserv;
        const int row = grid->rowOfLine(line_);
        if (row >= 0) {
            const QRect cell = grid->visualRect(grid->model()->index(row, int(KioskColumn::Action1)));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            EXPECT_EQ(scalar(d(), "SELECT ExtStatus FROM ReservDetails WHERE ID = ?", {line_}).toInt(), 1);
            EXPECT_EQ(scalar(d(), "SELECT QTYCame FROM Reservations WHERE ID = 1").toInt(), 1);
        }

        // A member cannot leave: Escape and the window's close do nothing.
        QTest::keyClick(kiosk, Qt::Key_Escape);
        EXPECT_TRUE(kiosk->isVisible());
        EXPECT_FALSE(kiosk->close());
        EXPECT_TRUE(kiosk->isVisible());

        // The now button opens the activity choice; the time-out takes it down and rests.
        bool choiceSeen = false;
        whenShown<TfrmCliSelAct>([&](TfrmCliSelAct&) {
            choiceSeen = true;
            kiosk->logic().TcarrierTimer();
        });
        kiosk->shbNow->click();
        EXPECT_TRUE(choiceSeen);
        EXPECT_EQ(TfrmCliSelAct::instance(), nullptr);
        EXPECT_EQ(hello->text(), GetMessageText(97));
        EXPECT_FALSE(kiosk->dxDBGridReserv->isVisible());
        EXPECT_FALSE(kiosk->shbMake->isVisible());
        EXPECT_EQ(kiosk->logic().session().ChosenDate, today_.addDays(-1));
        EXPECT_EQ(kiosk->logic().session().ChosenGroup, 0);

        // A staff code without the right is a code like any other; one with it leaves.
        QTest::keyClicks(code, "1111");
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_TRUE(kiosk->isVisible());
        ran = true;
        QTest::keyClicks(code, "4711");
        QTest::keyClick(code, Qt::Key_Return);
    });
    button->click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(TfrmClires::instance(), nullptr);
    EXPECT_TRUE(window.frame.isVisible());
}

// A terminal started with "RES" opens the kiosk; the readers' codes reach it while it is open: a
// member's card and a scanned line identify him, the swipe of a member of staff allowed to leave
// closes it.
TEST_F(ReservationKioskScreenTest, TheTerminalStartOpensTheKioskAndTheReadersReachIt) {
    execSql(d(), "UPDATE Members SET FSNo = 777 WHERE Number = 5");
    KioskFrame window(*data_);
    ASSERT_TRUE(window.hooks.openTerminalScreen);
    EXPECT_FALSE(window.hooks.openTerminalScreen(TerminalScreen::SunbedKiosk));
    ReaderScreens screens;
    connectReaderScreens(screens);
    ReaderDispatch readers(screens, {}, {});
    readers.dispatchSwipeCode(777, 1);  // no kiosk open: nothing happens
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TfrmClires* kiosk = TfrmClires::instance();
        ASSERT_NE(kiosk, nullptr);
        readers.dispatchSwipeCode(777, 1);
        EXPECT_EQ(kiosk->LbHello->text(), "Ann Lee");
        kiosk->logic().LogOff();
        readers.dispatchBarcodeLine(QStringLiteral("1005"));
        EXPECT_EQ(kiosk->LbHello->text(), "Ann Lee");
        readers.dispatchSwipeCode(1111, 1);  // staff without the right: no member either
        EXPECT_TRUE(kiosk->isVisible());
        EXPECT_EQ(kiosk->LbHello->text(), GetMessageText(45));
        ran = true;
        readers.dispatchSwipeCode(4711, 1);
    });
    EXPECT_TRUE(window.hooks.openTerminalScreen(TerminalScreen::ReservationKiosk));
    EXPECT_TRUE(ran);
    EXPECT_EQ(TfrmClires::instance(), nullptr);
}

// A staff key made user 21's number his code: typed at the kiosk it does not let him leave (it
// is no secret), scanned from his card it does.
TEST_F(ReservationKioskScreenTest, AStaffCodeThatIsOnlyHisNumberLeavesOnlyWhenScanned) {
    execSql(d(), "UPDATE Users SET code = '21' WHERE Number = 21");
    KioskFrame window(*data_);
    ReaderScreens screens;
    connectReaderScreens(screens);
    ReaderDispatch readers(screens, {}, {});
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TfrmClires* kiosk = TfrmClires::instance();
        ASSERT_NE(kiosk, nullptr);
        QLineEdit* code = kiosk->nEdbarCode;
        QTest::keyClicks(code, "21");
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_TRUE(kiosk->isVisible());
        ran = true;
        readers.dispatchBarcodeLine(QStringLiteral("21"));
    });
    EXPECT_TRUE(window.hooks.openTerminalScreen(TerminalScreen::ReservationKiosk));
    EXPECT_TRUE(ran);
    EXPECT_EQ(TfrmClires::instance(), nullptr);
}

// At the desk the planner's client button opens the kiosk with its search panel: a member shown
// there stays until the next one.
TEST_F(ReservationKioskScreenTest, ThePlannersClientButtonOpensTheDesksKioskThatKeepsItsMember) {
    TfrmReserv planner(*data_, standardPlannerAtomWrites());
    planner.show();
    bool ran = false;
    whenShown<TfrmClires>([&](TfrmClires& kiosk) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&kiosk));
        EXPECT_TRUE(kiosk.pnsearch->isVisible());
        EXPECT_TRUE(kiosk.edbarcode1->hasFocus());
        QTest::keyClicks(kiosk.edbarcode1, "1005");
        QTest::keyClick(kiosk.edbarcode1, Qt::Key_Return);
        EXPECT_EQ(kiosk.LbHello->text(), "Ann Lee");
        kiosk.logic().TcarrierTimer();
        EXPECT_EQ(kiosk.LbHello->text(), "Ann Lee");
        EXPECT_TRUE(kiosk.pnsearch->isVisible());
        ran = true;
        QTest::keyClicks(kiosk.edbarcode1, "4711");
        QTest::keyClick(kiosk.edbarcode1, Qt::Key_Return);
    });
    planner.findChild<QPushButton*>("bbClient")->click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(TfrmClires::instance(), nullptr);
}

}  // namespace
