// The fingerprint buttons of the member page in the program, under the offscreen platform: with
// the fingerprint server, SBFingers opens the enrolment window at the simulated server and its
// answer stores the finger (the button gives way to re-enrol and delete), a finger of another
// member is refused with 341, and the delete asks 315 and removes the rows; with the built-in
// matching, SBFingers stores the next capture's template sealed for the member. The self
// check-in screen asks the server for a finger when idle, admits the member found and closes the
// window with itself; btKELVO asks for a finger and the search window takes the member found.
#include "app/desk_program.h"
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/users/login.h"
#include "desk/self_checkin.h"
#include "desk/ui/fingerprint_module.h"
#include "desk/ui/search_by_finger_form.h"
#include "desk/ui/self_checkin_form.h"
#include "members/finger_templates.h"
#include "members/ui/member_page.h"
#include "platform/door_opener.h"
#include "platform/finger_reader.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/finger_server_peer.h"
#include "tests/support/modal_forms.h"

#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class FingerprintGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        recordBoxes(boxes_, [this](const MessageBoxPlan& p) { return p.number == 315 ? 6 : int(mrOk); });
        addAnnAndBo();
    }
    void TearDown() override {
        setProgramFingerDevices({}, {});
        DeskWindowTest::TearDown();
    }
    QToolButton* button(TfrmMain& main, const char* name) {
        auto* page = main.findChild<TMemberPage*>();
        return page ? page->findChild<QToolButton*>(QString::fromLatin1(name)) : nullptr;
    }
    int rows(const char* sql) { return scalar(d(), QString::fromLatin1(sql)).toInt(); }

    std::vector<MessageBoxPlan> boxes_;
};

TEST_F(FingerprintGuiTest, SBFingersEnrolsAtTheFingerprintServer) {
    FingerServerPeer server;
    execSql(d(), "INSERT INTO KELVO (Number, KELVOID, FINGER) VALUES (10, 'p10', 'f10')");
    // The simulated server answers an enrolment window: the first with a new finger, the
    // second with Bo's finger as existing.
    int enrolments = 0;
    server.reply = [&](const QByteArray& frame) -> QByteArray {
        if (!frame.contains("?ACTIVATE_MODULE:TOUCH")) return {};
        return ++enrolments == 1 ? "T:DESK-F:FV.KELVO3-M:!FOUND:p4,f4-A:11}" : "T:DESK-F:FV.KELVO3-M:!EXIST:p10,f10-A:12}";
    };
    TfrmMain& main = startMainWindow(4);
    // The program read its settings as it started; the login takes these.
    ws().KELVO = true;
    ws().KELVONew = true;
    ws().Port = server.port();
    ws().KELVOModuleName = "DESK";
    loginHooks().run(LoginMoment::MainWindow, false);
    main.memberContext()->setCurrent(4);
    ASSERT_TRUE(server.waitForClient());
    QToolButton* enrol = button(main, "SBFingers");
    ASSERT_NE(enrol, nullptr);
    EXPECT_FALSE(enrol->isHidden());
    EXPECT_TRUE(button(main, "sbReFinger")->isHidden());
    QTest::mouseClick(enrol, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return rows("SELECT COUNT(*) FROM KELVO WHERE Number = 4") == 1; }));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM KELVO WHERE Number = 4 AND KELVOID = 'p4' AND FINGER = 'f4'"), 1);
    EXPECT_TRUE(enrol->isHidden());
    EXPECT_FALSE(button(main, "sbReFinger")->isHidden());
    EXPECT_FALSE(button(main, "sbDelfinger")->isHidden());

    // Enrolling again, the server reports Bo's finger: 341 names him, nothing is stored.
    QTest::mouseClick(button(main, "sbReFinger"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !boxes_.empty(); }));
    EXPECT_EQ(boxes_.back().text, GetMessageText(341).arg("1010", "Berg"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM KELVO"), 2);

    // The delete asks 315, tells the server to forget the person and removes his rows.
    boxes_.clear();
    const int before = server.frames.size();
    QTest::mouseClick(button(main, "sbDelfinger"), Qt::LeftButton);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_[0].number, 315);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM KELVO WHERE Number = 4"), 0);
    ASSERT_TRUE(server.waitForFrames(before + 1));
    bool cleanup = false;
    for (const QByteArray& f : server.frames) cleanup = cleanup || f.contains("-M:!CLEANUP:p4-A:");
    EXPECT_TRUE(cleanup);
    EXPECT_FALSE(enrol->isHidden());
}

TEST_F(FingerprintGuiTest, SBFingersStoresASealedTemplateWithTheBuiltInMatching) {
    SimulatedFingerCapture* capture = nullptr;
    setProgramFingerDevices(
        [&] {
            auto c = std::make_unique<SimulatedFingerCapture>();
            capture = c.get();
            return c;
        },
        [] { return std::make_unique<SimulatedFingerMatcher>(); });
    TfrmMain& main = startMainWindow(4);
    ws().UseFingerPrints = true;
    loginHooks().run(LoginMoment::MainWindow, false);
    main.memberContext()->setCurrent(4);
    ASSERT_NE(capture, nullptr);
    QToolButton* enrol = button(main, "SBFingers");
    ASSERT_NE(enrol, nullptr);
    QTest::mouseClick(enrol, Qt::LeftButton);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FingerTemplates"), 0) << "nothing before the finger is on the reader";
    capture->present("ann's finger");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FingerTemplates WHERE Number = 4"), 1);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().number, 7264);
    EXPECT_TRUE(enrol->isHidden());
    EXPECT_FALSE(scalar(d(), "SELECT Sealed FROM FingerTemplates").toString().contains("ann"));
    // The next capture of that finger identifies her: nothing is enrolled again.
    capture->present("ann's finger");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FingerTemplates"), 1);
}

TEST_F(FingerprintGuiTest, TheCheckInScreenAsksForAFingerAndAdmitsTheMemberFound) {
    FingerServerPeer server;
    execSql(d(), "INSERT INTO KELVO (Number, KELVOID, FINGER) VALUES (10, 'p10', 'f10')");
    TfrmMain& main = startMainWindow(4);
    ws().KELVO = true;
    ws().KELVONew = true;
    ws().Port = server.port();
    ws().KELVOModuleName = "DESK";
    ws().XKELVOCheckin = 40;
    ws().YKELVOCheckin = 50;
    loginHooks().run(LoginMoment::MainWindow, false);
    ASSERT_TRUE(server.waitForClient());
    RecordingDoorOpener door;
    {
        TfrmCheckin screen(*data_, &door, nullptr, &main);
        screen.show();
        // Idle, the screen has the server open its identification window at its place.
        ASSERT_TRUE(waitUntil([&] {
            for (const QByteArray& f : server.frames)
                if (f.contains("?ACTIVATE_MODULE:SMALL,40,50,1200,1200")) return true;
            return false;
        }));
        server.send("T:DESK-F:FV.KELVO3-M:!FOUND:p10,f10-A:21}");
        ASSERT_TRUE(waitUntil([&] { return screen.logic().display().memberNumber == 10; }));
        EXPECT_EQ(screen.logic().display().state, CheckinDisplay::State::Accepted);
        EXPECT_EQ(door.entries, 1);
        // An unknown finger: refusal 1.
        server.send("T:DESK-F:FV.KELVO3-M:!FOUND:px,fx-A:22}");
        ASSERT_TRUE(waitUntil([&] { return screen.logic().display().state == CheckinDisplay::State::Refused; }));
        EXPECT_EQ(screen.logic().display().code, 1);
        server.frames.clear();
    }
    // Closed, it has the window closed.
    ASSERT_TRUE(server.waitForFrames(1));
    EXPECT_TRUE(server.frames[0].contains("-M:?DEACTIVATE_MODULE:-A:")) << server.frames[0].constData();

    // The search-by-finger button opens the identification window, then shows the search
    // window, which the server's result reaches: Bo on the member page.
    server.frames.clear();
    bool searchShown = false;
    whenShown<TfrmSearchByFinger>([&](TfrmSearchByFinger&) {
        searchShown = true;
        server.send("T:DESK-F:FV.KELVO3-M:!FOUND:p10,f10-A:23}");
    });
    QToolButton* search = main.findChild<QToolButton*>("btKELVO");
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(search->isHidden());
    QTest::mouseClick(search, Qt::LeftButton);
    EXPECT_TRUE(searchShown);
    EXPECT_EQ(openSearchByFinger(), nullptr) << "the window closed with the member found";
    EXPECT_EQ(main.memberContext()->current(), 10);
    ASSERT_TRUE(server.waitForFrames(1));
    EXPECT_TRUE(server.frames[0].contains("?ACTIVATE_MODULE:SMALL,40,50,1200,1200")) << server.frames[0].constData();
}

}  // namespace
