// The entry and exit of a workstation through network relays, the door controller and the relay
// module; the relay pulses read from the relay rows; and the check-in of a card the controller read.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "desk/entrance_doors.h"
#include "desk/gate_passes.h"
#include "desk/relay_pulses.h"
#include "platform/door_controller.h"
#include "platform/network_relay.h"
#include "tests/support/device_simulators.h"
#include "tests/support/test_db.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Lets queued signals arrive until `done` holds or `ms` passed.
template <typename F>
bool waitFor(F done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds returns without waiting.
    while (!done() && t.elapsed() < ms) {
        // A short nested event loop of 20 ms delivers queued signals and timers; a plain sleep
        // would hold them back.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Asked once more after the loop, so a condition met during the last round still counts when
    // the time has run out.
    return done();
}

// Fixture that puts simulated hardware behind the doors: a UDP peer receives the network pulses,
// and the port hook hands out a simulator's device while noting which ports were asked for.
class EntranceDoorsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base set-up returns only from that function, so it has to be checked here
        // before going on.
        if (IsSkipped()) return;
        ws().TurngatePulseWidth = 2;
    }
    // A turnstile relay with both outputs on the peer.
    int relayRow(int idAct, bool second = true) {
        QVariantMap row{{"Name", "Gate"}, {"IDAct", idAct}, {"Turngate", 1}, {"address", "127.0.0.1"},
                        {"Port", peer_.port()}, {"Module", "M0"}, {"Line", 3}};
        // Without these fields the relay has one output only, and a pulse to its second output
        // fails.
        if (second) {
            row["Address1"] = "127.0.0.1";
            row["Port1"] = peer_.port();
            row["Module1"] = "M1";
            row["Line1"] = 4;
        }
        return insertRow(*data_, "TCPIPRelay", row).toInt();
    }
    // The doors over the given settings, the COM port leading to `device`.
    std::unique_ptr<EntranceDoors> doors(const QString& device, std::function<bool()> screenUp = {}) {
        EntranceDoorsHooks hooks;
        // The hook keeps a pointer to the fixture, so the doors must not outlive the test; each
        // test holds them in a local variable.
        hooks.portDevice = [this, device](int port) {
            portsAsked_.push_back(port);
            return device;
        };
        hooks.checkinScreenUp = std::move(screenUp);
        return std::make_unique<EntranceDoors>(*data_, ws(), hooks);
    }
    UdpRelayPeer peer_;
    std::vector<int> portsAsked_;
};

TEST_P(EntranceDoorsTest, PulsesGoToTheSecondOutputFirstWithThePulseWidth) {
    NetworkRelay relay;
    const int id = relayRow(-3);
    relayRow(-4, false);
    std::vector<QString> shown;
    ws().ShowTurngate = true;

    EXPECT_TRUE(PulseRelayByIDAct(*data_, relay, -3, [&](const QString& l) { shown.push_back(l); }).get());
    EXPECT_EQ(peer_.datagrams(), (std::vector<QByteArray>{"{CO|M1|4|002}", "{CO|M0|3|002}"}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], QStringLiteral("Turngate=-3 {CO|M0|3|002} Host = 127.0.0.1 Port = %1").arg(peer_.port()));

    EXPECT_TRUE(PulseRelayByID(*data_, relay, id).get());
    EXPECT_EQ(peer_.datagrams().size(), 4u);

    EXPECT_TRUE(PulseSecondRelayOutput(*data_, relay, -3).get());
    // This pulse carries 600, not the width of 2 from the settings.
    EXPECT_EQ(peer_.datagrams().back(), QByteArray("{CO|M1|4|600}"));
    EXPECT_FALSE(PulseSecondRelayOutput(*data_, relay, -4).get());  // no second output
    EXPECT_FALSE(PulseRelayByIDAct(*data_, relay, -99).get());       // no such relay
    // Two datagrams by activity, two by row ID and one for the second output make five; the two
    // failed calls sent nothing.
    EXPECT_EQ(peer_.datagrams().size(), 5u);
}

TEST_P(EntranceDoorsTest, ANetworkEntranceNeverTouchesTheSerialPort) {
    DoorControllerSimulator sim;
    relayRow(-3);
    for (int control : {0, 3, 4}) {
        ws().DoorsControl = control;
        ws().DoorsPort = 2;
        ws().IPTurngateIn = -3;
        auto d = doors(sim.device());
        d->OpenEntrance();
        // Waits for the device work before the doors are destroyed at the end of the round and the
        // datagrams are counted.
        d->waitForDevices();
    }
    EXPECT_TRUE(sim.frames().empty());
    // Three control values, each pulsing both outputs of the relay, give six datagrams.
    EXPECT_EQ(peer_.datagrams().size(), 6u);
}

TEST_P(EntranceDoorsTest, TheControllerIsSetUpOpenedTwiceAndPolledForCards) {
    DoorControllerSimulator sim;
    ws().DoorsControl = 3;
    ws().DoorsPort = 2;
    ws().DoorAddress = 300;
    auto d = doors(sim.device());
    EXPECT_EQ(d->hardware(), EntranceDoors::Hardware::Controller);
    // The port is looked up once, while the doors are being built and before start() is called.
    EXPECT_EQ(portsAsked_, std::vector<int>{2});
    std::vector<int> cards;
    QObject::connect(d.get(), &EntranceDoors::cardWaiting, [&](int n) { cards.push_back(n); });
    QByteArray card(12, char(0));
    card[0] = 1;
    card.replace(5, 4, QByteArray::fromHex("56440D2A"));
    // The 7 set here is the number that cardWaiting reports below.
    card[9] = char(7);
    sim.putCard(card);
    d->start();
    ASSERT_TRUE(waitFor([&] { return !cards.empty(); }));
    // The card stays on the reader for further polls and is not handled again.
    ASSERT_TRUE(waitFor([&] { return sim.count('a') >= 5; }));
    EXPECT_EQ(cards, std::vector<int>{7});
    d->OpenEntrance();
    d->waitForDevices();
    // One call to open the entrance sends two opening frames.
    EXPECT_EQ(sim.count('O'), 2);
    // The parameters for address 300 are the first frame of all, ahead of the polls and the
    // opening.
    EXPECT_EQ(sim.frames().front().bytes, doorframes::parameters(300));
}

TEST_P(EntranceDoorsTest, TheModuleOpensEntryAndOnlyAnAttendedCheckoutExit) {
    RelayModuleSimulator sim;
    ws().DoorsPort = 2;
    ws().Relay = 1;
    ws().Relay1 = 3;
    ws().TurngatePulseWidth = 1;
    // The screen hook captures this variable by reference, so the doors see its value at the time
    // they ask.
    bool screenUp = false;
    struct Case {
        int control;
        bool useCheckout, screen;
        bool exitOpens;
    } cases[] = {
        {4, true, true, true},
        {4, true, false, false},  // the self check-in screen is closed
        {4, false, true, false},
        {0, true, true, false},
    };
    for (const Case& c : cases) {
        ws().DoorsControl = c.control;
        ws().UseCheckout = c.useCheckout;
        screenUp = c.screen;
        auto d = doors(sim.device(), [&] { return screenUp; });
        EXPECT_EQ(d->hardware(), EntranceDoors::Hardware::Module);
        // The simulator is shared by all cases and its outputs pile up, so an opened exit shows as
        // growth from this count.
        const size_t before = sim.outputs().size();
        d->OpenExit();
        d->waitForDevices();
        EXPECT_EQ(sim.outputs().size() > before, c.exitOpens) << c.control << c.useCheckout << c.screen;
        if (c.exitOpens) {
            EXPECT_EQ(sim.outputs().back(), 8);
        }
    }
    // Control 0 kept the exit shut in the last case above, yet the entrance still opens through
    // the module.
    ws().DoorsControl = 0;
    auto d = doors(sim.device());
    d->OpenEntrance();
    d->waitForDevices();
    EXPECT_EQ(sim.outputs().back(), 2);

    ws().DoorsPort = -1;
    // Earlier doors have filled this list. Cleared, it shows that with port -1 no port is asked
    // for, neither on building the doors nor on opening them.
    portsAsked_.clear();
    auto none = doors(sim.device());
    EXPECT_EQ(none->hardware(), EntranceDoors::Hardware::None);
    none->OpenEntrance();
    none->OpenExit();
    EXPECT_TRUE(portsAsked_.empty());

    // A network exit opens whether the screen is up or not.
    relayRow(-5, false);
    // The relay row and this setting come after the doors were built and still take effect, so the
    // exit relay is looked up at the time of opening.
    ws().IPTurngateOut = -5;
    screenUp = false;
    none->OpenExit();
    none->waitForDevices();
    EXPECT_EQ(peer_.datagrams(), std::vector<QByteArray>{"{CO|M0|3|001}"});
}

TEST_P(EntranceDoorsTest, ACardOfTheControllerIsCheckedInAndOpensTheEntrance) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, FitnAct) VALUES (1, 'Fitness', ?)", {true});
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (42, 'Ann', 'Lee')");
    const QDate today = QDate::currentDate();
    // The inscription runs from 30 days ago to 30 days ahead, so it covers today and the member
    // may pass.
    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, VisitsDone, Status) VALUES (42, 1, ?, ?, 0, 1)",
            {today.addDays(-30), today.addDays(30)});
    RecordingDoorOpener door;
    // Neither 0 nor 41 is the number of a stored member: the result is 1 and the door is not
    // opened.
    EXPECT_EQ(HandleDoorCard(*data_, 0, door, standardGateHooks()), 1);
    EXPECT_EQ(HandleDoorCard(*data_, 41, door, standardGateHooks()), 1);
    EXPECT_EQ(door.entries, 0);
    // Inside a caller's transaction that is then rolled back, the pass is not stored and the
    // door stays shut.
    {
        // This transaction is never committed, so leaving the block rolls it back.
        Transaction outer(d());
        // The result is 0 as for an accepted card, but the door has not opened yet: opening waits
        // for the outer commit. A caller cannot take 0 to mean that the door is open.
        EXPECT_EQ(HandleDoorCard(*data_, 42, door, standardGateHooks()), 0);
        EXPECT_EQ(door.entries, 0);
    }
    // Checked again after the rollback, which must drop the postponed opening and not carry it
    // out.
    EXPECT_EQ(door.entries, 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ClientID = 42").toInt(), 0);
    // The same card without an outer transaction: the visit is stored and the door opens once. The
    // count of one visit also shows that the rolled-back pass left nothing behind.
    EXPECT_EQ(HandleDoorCard(*data_, 42, door, standardGateHooks()), 0);
    EXPECT_EQ(door.entries, 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ClientID = 42").toInt(), 1);
}

VELDESK_INSTANTIATE_ENGINES(EntranceDoorsTest);

}  // namespace
