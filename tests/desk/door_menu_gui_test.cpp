// The main window's door menu, with the desk's doors in place, pulses the network gate of the
// item's activity and shows nothing.
#include "core/db/table_rows.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "desk/ui/doors_module.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/device_simulators.h"

#include <QAction>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

// Adds to the desk window fixture a logged-in user, a list of the message boxes that come up, and
// a pulse width that the test finds again in the datagram.
class DoorMenuGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        recordBoxes(boxes_);
        ws().TurngatePulseWidth = 1;
    }
    std::vector<int> boxes_;
};

}  // namespace

TEST_F(DoorMenuGuiTest, AnItemPulsesTheGateOfItsActivityWithoutAMessage) {
    UdpRelayPeer peer;
    insertRow(*data_, "TCPIPRelay", {{"Name", "Gym gate"}, {"IDAct", 7}, {"Turngate", 1}, {"address", "127.0.0.1"},
                                     {"Port", peer.port()}, {"Module", "M0"}, {"Line", 3}});
    TfrmMain frame(*data_);
    MemberContext member;
    LoginHooks hooks;
    AppContext context{*data_, ws(), CurrentUser(), member, frame.commands(), hooks, {}};
    DoorsFrameModule doors;
    frame.installModule(doors, context);
    frame.show();
    frame.FillDoorMenu();

    // The menu item is looked up by object name. A null result must end the test here, because the
    // next lines dereference it.
    QAction* item = frame.findChild<QAction*>(QStringLiteral("tgDoor1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible());
    EXPECT_EQ(item->text(), QStringLiteral("Gym gate"));
    item->trigger();
    // The datagram arrives while the event loop runs, so the test waits up to five seconds for it
    // before comparing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !peer.datagrams().empty(); }, 5000));
    EXPECT_EQ(peer.datagrams(), std::vector<QByteArray>{"{CO|M0|3|001}"});
    EXPECT_EQ(boxes_, std::vector<int>{});
}
