// The tanning screen on the kiosk's road, offscreen: from the main window's kiosk button a member
// types his code, takes the now button and the sun-bed group, touches a bed, and his list of
// today shows the session.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/app_context.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "reservations/kiosk_tanning.h"
#include "reservations/ui/kiosk_calendar_form.h"
#include "reservations/ui/kiosk_grid.h"
#include "reservations/ui/kiosk_tanning_form.h"
#include "reservations/ui/reservation_kiosk_form.h"
#include "reservations/ui/reservation_kiosk_module.h"
#include "resources/slot_places.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QKeyEvent>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the kiosk through real widgets, then looks in the database for the booked line. The
// fixture seeds the member, the bed with its slot of today and a staff user, and KioskFrame opens
// the main window over the same data. The click on the kiosk button returns only once the kiosk
// has closed, so the steps are queued before it: a timer starts them, and each screen's handler is
// set before the action that opens that screen.
class KioskTanningRoadTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        const QDate today = QDate::currentDate();
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status, Minutes) VALUES (5, 'Ann', 'Lee', 1005, 0, 20)");
        execSql(d(), "INSERT INTO Tanning (PersNo, SkinType, ID1, Min1, MaxVisits) VALUES (5, 2, 9, 12, 5)");
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Visible, Client, Now, Tanning) VALUES (4, 'Sun', ?, ?, ?, ?)",
                {true, true, true, true});
        execSql(d(), "INSERT INTO Sunbenches (IDS, Name, ActivationTime, CoolDownTime) VALUES (9, 'Ergoline', 2, 3)");
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, SB, MaxQty, Active, Visible, StartTime, EndTime, PriceInclVat, "
                     "PriceInclVatNM, ClubcardRes, ResComplete) VALUES (40, 'Sun 40', 4, 9, 1, ?, ?, '00:00:00', '23:59:59', 10, 10, ?, ?)",
                {true, true, false, false});
        EnsureAtom(*data_, {40, today, QTime(0, 0)}, QTime(23, 59, 59), 1);
        // This user holds no right but the one at position 6 of ManageItem1; typing his code 4711
        // is what closes the kiosk at the end.
        QString kioskRight = NoRightsString();
        kioskRight[6] = QLatin1Char('1');
        insertRow(*data_, "Users", {{"Number", 21}, {"UserName", "LEAD"}, {"AccessLevel", 1}, {"ManageItem", NoRightsString()},
                                    {"ManageItem1", kioskRight}, {"code", "4711"}});
        // Message boxes are answered at once, 6 for confirmations and questions and mrOk for the
        // rest, so none holds up the run; boxes_ gathers their message numbers.
        recordBoxes(boxes_, [](const MessageBoxPlan& p) { return p.kind == MessageBoxKind::Confirmation || p.kind == MessageBoxKind::Question ? 6 : mrOk; });
    }
    std::vector<int> boxes_;
};

// Members are built in the order they are declared: frame, member and hooks stand before context
// because its initialiser uses them.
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

TEST_F(KioskTanningRoadTest, AMemberBooksABedFromTheKioskAndHisListShowsIt) {
    // At 23:55 under 5 minutes of the day are left, less than the 2 of activation and 3 of
    // cool-down, so no tanning time would remain.
    if (QTime::currentTime() >= QTime(23, 50)) GTEST_SKIP() << "the bed closes at the day's end";
    KioskFrame window(*data_);
    auto* button = window.frame.findChild<QToolButton*>("atbCliRes");
    ASSERT_NE(button, nullptr);
    // An ASSERT inside a lambda only leaves that lambda, so these flags show that the steps were
    // reached.
    bool ran = false, tanningSeen = false;
    // A zero timer fires only when an event loop runs, here the one inside the button's click.
    QTimer::singleShot(0, [&] {
        TfrmClires* kiosk = TfrmClires::instance();
        ASSERT_NE(kiosk, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(kiosk));
        auto* code = kiosk->findChild<QLineEdit*>("nEdbarCode");
        QTest::keyClicks(code, "1005");
        QTest::keyClick(code, Qt::Key_Return);
        ASSERT_TRUE(kiosk->shbNow->isVisible());

        whenShown<TfrmCliSelAct>([&](TfrmCliSelAct& choice) {
            whenShown<TfrmCliTanning>([&](TfrmCliTanning& screen) {
                tanningSeen = true;
                ASSERT_EQ(screen.panels().size(), 1u);
                QTest::keyClick(screen.panelButton(1), Qt::Key_Space);
            });
            QTest::keyClick(choice.groupButton(1), Qt::Key_Space);
        });
        kiosk->shbNow->click();
        EXPECT_EQ(TfrmCliTanning::instance(), nullptr);
        EXPECT_EQ(TfrmCliSelAct::instance(), nullptr);
        // With no such line toInt gives 0, so a number above 0 proves the booking.
        const int line = scalar(d(), "SELECT ID FROM ReservDetails WHERE CliNum = 5 AND ResID = 40").toInt();
        EXPECT_GT(line, 0);
        EXPECT_GE(kiosk->dxDBGridReserv->rowOfLine(line), 0);

        ran = true;
        // Without this code the kiosk would stay open and the outer click would not return.
        QTest::keyClicks(code, "4711");
        QTest::keyClick(code, Qt::Key_Return);
    });
    button->click();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(tanningSeen);
    EXPECT_EQ(std::count(boxes_.begin(), boxes_.end(), kMsgConfirmTanningSession), 1);
    EXPECT_EQ(TfrmClires::instance(), nullptr);
}

}  // namespace
