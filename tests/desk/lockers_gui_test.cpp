// The lockers list of the hardware menu adds a range of lockers, and the self check-in screen of
// a locker terminal gives the member the first locker and pulses its network relay.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "desk/ui/lockers_forms.h"
#include "desk/ui/lockers_module.h"
#include "desk/ui/self_checkin_form.h"
#include "desk/ui/self_checkin_module.h"
#include "platform/door_opener.h"
#include "platform/network_relay.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/device_simulators.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Both tests work on a main window built for the test, with the locker and self check-in modules
// installed, over a test database. A modal form keeps control until it closes, so each test first
// queues the steps for the form, then triggers the action that opens it, and afterwards checks ran
// to be sure the queued steps were reached. SetUp logs in, lets a rule answer the message boxes
// and puts a recorder in place of the check-in door. What the screens did is then read back from
// Lockers1 and from the simulated relay.
class LockersScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        recordBoxes(boxes_, [](const MessageBoxPlan& plan) { return plan.kind == MessageBoxKind::Confirmation ? mrYes : mrOk; });
        setCheckinDoorOpener(&door_);
    }
    void TearDown() override {
        // The opener set in SetUp points to door_, a member of the fixture, so it has to be
        // withdrawn before the fixture is destroyed.
        setCheckinDoorOpener(nullptr);
        DeskWindowTest::TearDown();
    }
    RecordingDoorOpener door_;
    std::vector<int> boxes_;
};

struct LockersFrame {
    explicit LockersFrame(TData& data) : frame(data), context{data, ws(), CurrentUser(), member, frame.commands(), hooks, {}} {
        frame.installModule(lockers, context);
        frame.installModule(checkin, context);
        frame.show();
    }
    // Fields are constructed in this order, whatever the initialiser list says. frame, member and
    // hooks must stay above context, which is initialised from them, and the modules below are
    // destroyed before the frame they were installed in.
    TfrmMain frame;
    MemberContext member;
    LoginHooks hooks;
    AppContext context;
    LockersFrameModule lockers;
    SelfCheckinModule checkin;
};

}  // namespace

TEST_F(LockersScreenTest, TheListAddsARangeOfLockersOnce) {
    LockersFrame window(*data_);
    bool ran = false;
    whenShown<TfrmLockers>([&](TfrmLockers& list) {
        whenShown<TfrmAddLockers>([&](TfrmAddLockers& add) {
            // From 5 until 3 is an empty range, so the first save must leave the table at zero
            // rows.
            add.from()->setValue(5);
            add.until()->setValue(3);
            add.saveButton()->click();  // nothing
            EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Lockers1").toInt(), 0);
            add.from()->setValue(1);
            add.until()->setValue(10);
            add.saveButton()->click();
            add.saveButton()->click();  // twice: still ten
            add.reject();
        });
        // This click opens the add form, so the steps for that form had to be queued above it.
        list.findChild<QPushButton*>("bbNew")->click();
        // The add form was closed with reject, yet the ten rows are there: each save writes at
        // once and closing the form undoes nothing.
        EXPECT_EQ(list.list()->rowCount(), 10);
        EXPECT_EQ(list.list()->item(0, 1)->text(), GetCaption(827));
        ran = true;
        list.reject();
    });
    window.frame.runCommand(QStringLiteral("msLockers"));
    EXPECT_TRUE(ran);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Lockers1 WHERE Status = 0 AND Gender = 0").toInt(), 10);
}

TEST_F(LockersScreenTest, TheCheckinScreenGivesLockerOneAndPulsesIt) {
    UdpRelayPeer peer;
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, FitnAct) VALUES (1, 'Fitness', ?)", {true});
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status, Sex) VALUES (5, 'Ann', 'Lee', 1005, 0, 0)");
    insertRow(*data_, "Inscriptions", {{"ClientID", 5}, {"SubscrID", 1}, {"StartDate", QDate::currentDate().addDays(-5)},
                                       {"EndDate", QDate::currentDate().addDays(5)}, {"Status", 1}});
    // The settings match the rows inserted below: gender 0 and position 1 are the values the
    // lockers carry, and the pulse width of 2 returns in the expected relay command.
    ws().LockersBehindCheckin = true;
    ws().checkinGender = 0;
    ws().Pos = 1;
    ws().LockersPulseWidth_g = 2;
    // All three lockers are free and share the simulated relay's port. Each has its own number as
    // LINE, so the datagram tells which locker was opened.
    for (int nr = 1; nr <= 3; ++nr)
        execSql(d(), "INSERT INTO Lockers1 (Nr, Gender, Status, POS, ADDRESS, PORT, MODULE, LINE) VALUES (?, 0, 0, 1, '127.0.0.1', ?, 'LK', ?)",
                {nr, peer.port(), nr});
    LockersFrame window(*data_);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TfrmCheckin* screen = TfrmCheckin::instance();
        // A failed ASSERT leaves just this lambda, so ran stays false and the check after the
        // click fails as well.
        ASSERT_NE(screen, nullptr);
        auto* code = screen->findChild<QLineEdit*>("nEdbarCode");
        QTest::keyClicks(code, "1005");
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_EQ(screen->findChild<QLabel*>("fcLbLocker")->text(), "1");
        EXPECT_EQ(screen->findChild<QLabel*>("lbLocker")->text(), GetCaption(517));
        EXPECT_EQ(door_.entries, 1);
        ran = true;
        screen->reject();
    });
    window.frame.findChild<QToolButton*>("atbCheckin")->click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(scalar(d(), "SELECT CLINUM FROM Lockers1 WHERE Nr = 1").toInt(), 5);
    // The datagram may arrive after the screen has closed, so this waits up to 100 times 10 ms,
    // about a second, and stops at the first one.
    for (int i = 0; i < 100 && peer.datagrams().empty(); ++i) QThread::msleep(10);
    EXPECT_EQ(peer.datagrams(), (std::vector<QByteArray>{relayCommand("LK", 1, 2)}));
}
