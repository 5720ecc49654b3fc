// The light pass: serial boards get their lines' pattern in two frames, delayed lines count down,
// the network relays follow their requests and are refreshed at every ten-minute boundary, and a
// request is carried out by one driver only, however many see it.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "desk/light_driver.h"
#include "platform/relay_board.h"
#include "resources/resource_lights.h"
#include "tests/support/device_simulators.h"
#include "tests/support/test_db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Uses the real current date, because the rows are stored with QDate::currentDate() and a light's
// start day is compared with the day of the tick.
QDateTime today(int h, int m) { return QDateTime(QDate::currentDate(), QTime(h, m)); }

// Gives the pass recording devices in place of hardware. The two lists grow over all passes of a
// test, so a test that looks at one pass clears them first.
class LightPassTest : public DataTest {
protected:
    // Bit counts from 1, so bit 4 stands for 0x08 in the board's value. Status 0 is off, 1 is on,
    // and a higher one such as 3 is a delay still counting down.
    void addLine(int idAct, int comport, int address, int bit, int status) {
        insertRow(*data_, "LightConfig", {{"IDAct", idAct}, {"IDComp", 0}, {"Comport", comport}, {"Address", address},
                                          {"Bit", bit}, {"Status", status}, {"Change", 0}});
    }
    // Records every board exchange as (port, address, value); fails while `failBoards`.
    LightDevices recording() {
        // The lambdas hold the fixture's pointer, so these devices must not outlive the test. A
        // LightBoard is filled as value, address, port, the reverse of the callback's arguments;
        // expected lists such as {0x08, 2, 1} follow that order.
        LightDevices d;
        d.exchangeBoard = [this](int port, int address, int value) {
            exchanges_.push_back({value, address, port});
            return !failBoards_;
        };
        d.sendRelay = [this](std::vector<RelayDatagram> datagrams) {
            for (const RelayDatagram& g : datagrams) datagrams_.push_back(g.command);
            return !failRelay_;
        };
        // Returns at once, so the pause between the two halves of an impulse costs the tests no
        // time.
        d.wait = [](int) {};
        return d;
    }
    int addRelay(const QVariantMap& fields) {
        QVariantMap row{{"Name", "Court 1"}, {"address", "127.0.0.1"}, {"Port", 4000}, {"Module", "M"}, {"Line", 2},
                        {"Active", 0}, {"Trigger", 0}, {"Turngate", 0}, {"Pulse", false}};
        // Overrides a default of the same key or adds a field. Keys are case-sensitive: a field
        // must be spelt as in the defaults, "address" included, or the row gets the column twice.
        for (auto it = fields.begin(); it != fields.end(); ++it) row.insert(it.key(), it.value());
        return insertRow(*data_, "TCPIPRelay", row).toInt();
    }
    std::vector<LightBoard> exchanges_;
    std::vector<QByteArray> datagrams_;
    bool failBoards_ = false;
    bool failRelay_ = false;
};

}  // namespace

TEST_P(LightPassTest, ThreeLinesOfOneBoardGiveTheGoldenFramesOnTheSerialLine) {
    RelayBoardSimulator board;
    ASSERT_TRUE(board.ok());
    addLine(11, 2, 1, 1, 1);
    addLine(12, 2, 1, 2, 0);
    addLine(13, 2, 1, 8, 1);
    addLine(14, 0, 1, 3, 1);    // no port: never sent
    addLine(15, 2, 300, 4, 1);  // an address beyond one byte names no board: never sent
    // Only port 2 leads to the simulator; another number gets an empty device name.
    RelayBoardPorts ports([&](int n) { return n == 2 ? board.device() : QString(); }, 100);
    LightDevices devices;
    // The cast to one byte would turn address 300 into 44 and reach a wrong board, so the pass has
    // to drop such a line before it calls this.
    devices.exchangeBoard = [&](int port, int address, int value) { return ports.exchange(port, quint8(address), quint8(value), 0); };
    LightPass pass(*data_, devices);
    pass.start();
    EXPECT_TRUE(pass.ProcessLightConfig());
    EXPECT_EQ(board.frames(), (std::vector<QByteArray>{QByteArray::fromHex("faf50104038187"), QByteArray::fromHex("faf50104048180")}));

    // A board that answers 12 bytes to the first frame fails; the serial half is tried five times.
    board.setFirstAnswerLength(12);
    EXPECT_FALSE(pass.ProcessLightConfig());
    EXPECT_EQ(pass.exchangeTries(), 5);
    // Two frames come from the good pass and one from each of the five tries: a try whose first
    // frame fails does not go on to the second.
    EXPECT_EQ(board.frames().size(), 2u + 5u);
    EXPECT_EQ(board.frames().back(), QByteArray::fromHex("faf50104038187"));
}

TEST_P(LightPassTest, PassesFollowTheStampThePollAndTheTenMinuteBoundary) {
    struct Case {
        int lightPoll;
        std::vector<QDateTime> ticks;
        std::vector<bool> passes;
    };
    // Without polling, a fresh pass runs on its first tick and then waits for a new stamp or a new
    // ten-minute span: 10:08 and 10:09 share one, 10:10 opens the next. A LightPoll of 1 passes on
    // each tick, and 7 passes on ticks 1, 4 and 7.
    const Case cases[] = {
        {0, {today(10, 1), today(10, 1), today(10, 3)}, {true, false, false}},
        {0, {today(10, 8), today(10, 9), today(10, 10), today(10, 11)}, {true, false, true, false}},
        {1, {today(10, 1), today(10, 1), today(10, 1)}, {true, true, true}},
        {7, {today(10, 1), today(10, 1), today(10, 1), today(10, 1), today(10, 1), today(10, 1), today(10, 1)},
         {true, false, false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        ws().LightPoll = c.lightPoll;
        // A new object for each case, since the pass remembers the stamp and the ten minutes it
        // last handled.
        LightPass pass(*data_, recording());
        pass.start();
        std::vector<bool> made;
        for (const QDateTime& t : c.ticks) made.push_back(pass.Tick(t));
        EXPECT_EQ(made, c.passes) << "LightPoll " << c.lightPoll;
    }
    // A renewed stamp makes the next tick pass.
    ws().LightPoll = 0;
    LightPass pass(*data_, recording());
    pass.start();
    EXPECT_TRUE(pass.Tick(today(10, 1)));
    EXPECT_FALSE(pass.Tick(today(10, 1)));
    // The clock argument stays at 10:01, so the renewed stamp is the sole reason for the next
    // pass.
    RaiseLightStamp(*data_);
    EXPECT_TRUE(pass.Tick(today(10, 1)));
}

// Changes that follow each other within the clock's resolution each leave a later stamp, so a
// driver that read the one before sees every change.
TEST_P(LightPassTest, EveryRaiseLeavesALaterStamp) {
    RaiseLightStamp(*data_);
    QDateTime before = ReadLightStamp(*data_);
    ASSERT_TRUE(before.isValid());
    for (int i = 0; i < 20; ++i) {
        RaiseLightStamp(*data_);
        const QDateTime after = ReadLightStamp(*data_);
        // Strictly later, not equal: a driver compares the stamp with the one it read, and an
        // equal stamp would hide the change from it.
        EXPECT_GT(after, before) << i;
        before = after;
    }
    // Raising the stamp rewrites the single row; it does not add one each time.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Stamp").toInt(), 1);
}

TEST_P(LightPassTest, ADelayedLineIsOffForTwoPassesAndOnFromTheThird) {
    addLine(21, 1, 3, 2, 3);
    addLine(22, 1, 3, 1, 1);
    LightPass pass(*data_, recording());
    pass.start();
    // Each countdown step renews the stamp, so the passes follow on consecutive ticks.
    std::vector<int> values;
    for (int tick = 0; tick < 3; ++tick) {
        exchanges_.clear();
        EXPECT_TRUE(pass.Tick(today(9, 1))) << tick;
        // Both lines share port and address, so they go out as one exchange per pass.
        ASSERT_EQ(exchanges_.size(), 1u);
        values.push_back(exchanges_[0].value);
    }
    EXPECT_EQ(values, (std::vector<int>{0x01, 0x01, 0x03}));
    EXPECT_EQ(scalar(d(), "SELECT Status FROM LightConfig WHERE IDAct = 21").toInt(), 1);
    EXPECT_FALSE(pass.Tick(today(9, 1)));  // nothing left to count down
}

TEST_P(LightPassTest, ImpulseModePulsesOnlyTheChangedLinesForASecond) {
    ws().SpecLightOff = true;
    addLine(31, 1, 2, 1, 1);
    addLine(32, 1, 2, 4, 1);
    execSql(d(), "UPDATE LightConfig SET Change = 1 WHERE IDAct = 32");
    LightPass pass(*data_, recording());
    pass.start();
    EXPECT_TRUE(pass.ProcessLightConfig());
    // The changed bit goes out as 0x08 and is then taken back with 0x00. The pass clears Change,
    // so the line is not pulsed again.
    EXPECT_EQ(exchanges_, (std::vector<LightBoard>{{0x08, 2, 1}, {0x00, 2, 1}}));
    EXPECT_EQ(scalar(d(), "SELECT Change FROM LightConfig WHERE IDAct = 32").toInt(), 0);
    exchanges_.clear();
    EXPECT_TRUE(pass.ProcessLightConfig());
    // With nothing changed the board still gets both exchanges, now with no bit set.
    EXPECT_EQ(exchanges_, (std::vector<LightBoard>{{0x00, 2, 1}, {0x00, 2, 1}}));
}

TEST_P(LightPassTest, ASteadyLightIsRefreshedAtEveryTenMinutesUntilItsEnd) {
    UdpRelayPeer peer;
    NetworkRelay relay(150);
    LightDevices devices;
    // Waits for the relay's result, so the datagrams of a pass have all been sent when Tick
    // returns.
    devices.sendRelay = [&](std::vector<RelayDatagram> d) { return relay.send(std::move(d)).get(); };
    insertRow(*data_, "Resourses", {{"ID", 7}, {"Name", "Court 7"}, {"IsActivity", false}});
    const int atom = insertRow(*data_, "Reservations", {{"ResID", 7}, {"resDate", QDate::currentDate()}, {"StartTime", "17:30:00"}}).toInt();
    addRelay({{"IDAct", 7}, {"Port", peer.port()}, {"Module", "C7"}, {"Line", 4}});

    LightPass pass(*data_, devices);
    pass.start();
    EXPECT_TRUE(pass.Tick(today(17, 54)));
    EXPECT_TRUE(peer.datagrams().empty());

    // The session switches the light on at 17:55; the peer is silent, so 660 goes twice.
    peer.setSilent(true);
    SwitchResource(*data_, 7, 1, atom, true, true, {});
    // 17:55 lies in the same ten minutes as 17:54, so it is the stamp renewed by the switching
    // that makes this tick pass.
    EXPECT_TRUE(pass.Tick(today(17, 55)));
    EXPECT_EQ(peer.datagrams(), (std::vector<QByteArray>{"{CO|C7|4|660}", "{CO|C7|4|660}"}));
    // The reservation is recorded as lit although the relay did not answer either attempt.
    EXPECT_EQ(scalar(d(), "SELECT LightCnt FROM Reservations WHERE ID = ?", {atom}).toInt(), 1);
    EXPECT_FALSE(scalar(d(), "SELECT LightOn FROM Reservations WHERE ID = ?", {atom}).isNull());
    peer.setSilent(false);

    EXPECT_FALSE(pass.Tick(today(17, 58)));
    EXPECT_TRUE(pass.Tick(today(18, 0)));
    EXPECT_TRUE(pass.Tick(today(18, 10)));
    EXPECT_FALSE(pass.Tick(today(18, 12)));
    EXPECT_TRUE(pass.Tick(today(23, 50)));  // at its end time: off
    EXPECT_FALSE(pass.Tick(today(23, 59)));  // the same ten minutes: no pass
    // Two from the silent switch-on, one refresh each at 18:00 and 18:10, then one off command at
    // 23:50. The ticks in between add nothing.
    EXPECT_EQ(peer.datagrams(), (std::vector<QByteArray>{"{CO|C7|4|660}", "{CO|C7|4|660}", "{CO|C7|4|660}", "{CO|C7|4|660}",
                                                         "{CO|C7|4|000}"}));
    // The row is marked off as well, so later boundaries have no light to refresh.
    EXPECT_EQ(scalar(d(), "SELECT Active FROM TCPIPRelay WHERE IDAct = 7").toInt(), 0);
}

TEST_P(LightPassTest, RelayRequestsCase) {
    // (row before, the datagrams of one pass, Active and Trigger after)
    struct Case {
        const char* what;
        QVariantMap row;
        std::vector<QByteArray> sent;
        int activeAfter;
        int triggerAfter;
    };
    // Two different widths, so the last field of a datagram tells which setting was used: 002 for
    // a turnstile, 005 for another pulse relay.
    ws().TurngatePulseWidth = 2;
    ws().nonTurngatePulseWidth = 5;
    const QDate day = QDate::currentDate();
    // A pulse relay gets the same impulse for on and off, and just its Active differs. A turnstile
    // falls back to Active 0 after its pulse, with the second output sent first. A Trigger of 4 is
    // left untouched. The last row has no request but its end, 23:50 yesterday, has passed, so it
    // is switched off.
    const Case cases[] = {
        {"steady off", {{"Active", 0}, {"Trigger", 1}}, {"{CO|M|2|000}"}, 0, 0},
        {"pulse off", {{"Active", 0}, {"Trigger", 1}, {"Pulse", true}}, {"{CO|M|2|005}"}, 0, 0},
        {"turnstile with a second output",
         {{"Active", 1}, {"Trigger", 1}, {"Turngate", 1}, {"Address1", "127.0.0.1"}, {"Module1", "S"}, {"Line1", 9}},
         {"{CO|S|9|002}", "{CO|M|2|002}"}, 0, 0},
        {"pulse on", {{"Active", 1}, {"Trigger", 1}, {"Pulse", true}}, {"{CO|M|2|005}"}, 1, 0},
        {"request of another kind", {{"Active", 1}, {"Trigger", 4}, {"StartDate", day}}, {}, 1, 4},
        {"on since yesterday", {{"Active", 1}, {"Trigger", 0}, {"StartDate", day.addDays(-1)}, {"EndTime", "23:50:00"}},
         {"{CO|M|2|000}"}, 0, 0},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM TCPIPRelay");
        datagrams_.clear();
        const int id = addRelay(c.row);
        LightPass pass(*data_, recording());
        pass.ProcessReservationLights(today(12, 1), false);
        EXPECT_EQ(datagrams_, c.sent) << c.what;
        EXPECT_EQ(scalar(d(), "SELECT Active FROM TCPIPRelay WHERE ID = ?", {id}).toInt(), c.activeAfter) << c.what;
        // TRIGGER is a reserved word in several SQL dialects, so the column name is quoted.
        EXPECT_EQ(scalar(d(), "SELECT \"trigger\" FROM TCPIPRelay WHERE ID = ?", {id}).toInt(), c.triggerAfter) << c.what;
    }
    // At a ten-minute boundary only the steady lights that are on are sent their on command again.
    const Case boundary[] = {
        {"steady, no end time", {{"Active", 1}, {"StartDate", day.addDays(-3)}}, {"{CO|M|2|660}"}, 1, 0},
        {"steady, ends tonight", {{"Active", 1}, {"StartDate", day}, {"EndTime", "23:50:00"}}, {"{CO|M|2|660}"}, 1, 0},
        {"pulse", {{"Active", 1}, {"StartDate", day}, {"EndTime", "23:50:00"}, {"Pulse", true}}, {}, 1, 0},
        {"off", {{"Active", 0}, {"StartDate", day}}, {}, 0, 0},
    };
    for (const Case& c : boundary) {
        execSql(d(), "DELETE FROM TCPIPRelay");
        datagrams_.clear();
        const int id = addRelay(c.row);
        LightPass pass(*data_, recording());
        pass.ProcessReservationLights(today(12, 10), true);
        EXPECT_EQ(datagrams_, c.sent) << c.what;
        EXPECT_EQ(scalar(d(), "SELECT Active FROM TCPIPRelay WHERE ID = ?", {id}).toInt(), c.activeAfter) << c.what;
        EXPECT_EQ(scalar(d(), "SELECT \"trigger\" FROM TCPIPRelay WHERE ID = ?", {id}).toInt(), c.triggerAfter) << c.what;
    }
}

TEST_P(LightPassTest, TwoDriversCarryOutOneRequestOnce) {
    // A turnstile without a second output takes one datagram, so five requests carried out once
    // make 5 pulses; if both drivers served them all, it would be 10.
    for (int i = 0; i < 5; ++i) addRelay({{"Name", QString("Gate %1").arg(i)}, {"Active", 1}, {"Trigger", 1}, {"Turngate", 1}});
    std::atomic<int> pulses{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        LightDevices devices;
        devices.sendRelay = [&](std::vector<RelayDatagram> d) {
            pulses += int(d.size());
            return true;
        };
        LightPass pass(data, devices);
        pass.ProcessReservationLights(today(12, 1), false);
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(pulses.load(), 5);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TCPIPRelay WHERE \"trigger\" = 0 AND Active = 0").toInt(), 5);
}

// GoogleTest instantiates all parameterised tests of a suite, whether they are defined before or
// after this point, so the tests below run on the engines too.
VELDESK_INSTANTIATE_ENGINES(LightPassTest);

TEST_P(LightPassTest, TheDriverPassesOnAThreadOfItsOwnAndFollowsLightContr) {
    UdpRelayPeer peer;
    addRelay({{"Name", "Gate"}, {"Active", 1}, {"Trigger", 1}, {"Turngate", 1}, {"Port", peer.port()}, {"Module", "G"}, {"Line", 1}});
    LightDriver driver(*data_, [](int) { return QString(); });
    ws().LightContr = false;
    driver.ApplyLightControlSetting();
    EXPECT_FALSE(driver.timerRunning());
    ws().LightContr = true;
    driver.ApplyLightControlSetting();
    EXPECT_TRUE(driver.timerRunning());

    std::vector<bool> done;
    QObject::connect(&driver, &LightDriver::passDone, [&](bool passed) { done.push_back(passed); });
    driver.tickNow();
    // The second tick comes before this thread has handled any event, so the first pass cannot
    // have reported yet. The single entry in `done` proves the drop.
    driver.tickNow();  // dropped: the first pass still runs or has not reported back
    driver.waitForPass();
    // The pass reports to this thread through its event loop; without this call passDone would not
    // have arrived.
    QCoreApplication::processEvents();
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_EQ(peer.datagrams(), std::vector<QByteArray>{"{CO|G|1|001}"});
    EXPECT_EQ(scalar(d(), "SELECT \"trigger\" FROM TCPIPRelay").toInt(), 0);
}

TEST_P(LightPassTest, ARelaySwitchedOnAgainAfterThePassReadItStaysOnAndIsLitForItsNewSlot) {
    // Another desk acts while this pass waits on the first relay's answer: a session switches
    // court 8 (on since yesterday) on again and that desk's driver carries it out, and court 9's
    // switch-on request is renewed for a later slot.
    const QDate day = QDate::currentDate();
    insertRow(*data_, "Resourses", {{"ID", 8}, {"Name", "Court 8"}, {"IsActivity", false}});
    insertRow(*data_, "Resourses", {{"ID", 9}, {"Name", "Court 9"}, {"IsActivity", false}});
    auto slot = [&](int court, const char* start) {
        return insertRow(*data_, "Reservations", {{"ResID", court}, {"resDate", day}, {"StartTime", start}}).toInt();
    };
    const int court8Slot = slot(8, "12:00:00");
    const int court9Old = slot(9, "11:00:00");
    const int court9New = slot(9, "12:00:00");
    // The first relay serves as the hook: sending its off command is the moment at which the other
    // desk acts, after this pass has read its rows.
    addRelay({{"Active", 0}, {"Trigger", 1}});
    addRelay({{"IDAct", 8}, {"Module", "C8"}, {"Active", 1}, {"Trigger", 0}, {"StartDate", day.addDays(-1)}, {"EndTime", "23:50:00"}});
    addRelay({{"IDAct", 9}, {"Module", "C9"}, {"Active", 1}, {"Trigger", 1}, {"AtomID", court9Old}, {"StartDate", day},
              {"EndTime", "23:50:00"}});

    std::unique_ptr<TData> otherDesk = db().openData();
    LightDevices devices = recording();
    bool acted = false;
    devices.sendRelay = [&](std::vector<RelayDatagram> datagrams) {
        for (const RelayDatagram& g : datagrams) datagrams_.push_back(g.command);
        // The flag is set before the other desk acts, so that desk acts once and the later
        // datagrams of this pass are just recorded.
        if (acted) return true;
        acted = true;
        SwitchResource(*otherDesk, 8, 1, court8Slot, true, true, {});
        LightDevices quiet;
        quiet.sendRelay = [](std::vector<RelayDatagram>) { return true; };
        // Uses devices that record nothing, so `datagrams_` holds this pass's commands alone. It
        // must run before court 9 is renewed, or it would carry out the new request itself and
        // leave nothing for the waiting pass.
        LightPass(*otherDesk, quiet).ProcessReservationLights(today(12, 1), false);
        SwitchResource(*otherDesk, 9, 1, court9New, true, true, {});
        return true;
    };
    LightPass pass(*data_, devices);
    pass.ProcessReservationLights(today(12, 1), false);

    // There is no command for C8: the row this pass read as on since yesterday has meanwhile been
    // started anew and must not be switched off. C9 is sent its on command once.
    EXPECT_EQ(datagrams_, (std::vector<QByteArray>{"{CO|M|2|000}", "{CO|C9|2|660}"}));
    EXPECT_EQ(scalar(d(), "SELECT Active FROM TCPIPRelay WHERE IDAct = 8").toInt(), 1);
    // The light is booked on the reservation the row names now, not on the older slot that was
    // there when the pass read it.
    EXPECT_FALSE(scalar(d(), "SELECT LightOn FROM Reservations WHERE ID = ?", {court9New}).isNull());
    EXPECT_EQ(scalar(d(), "SELECT \"trigger\" FROM TCPIPRelay WHERE IDAct = 9").toInt(), 0);
}

TEST_P(LightPassTest, RelaysThatCannotBeReadLeaveTheBoardsSetAndTheRequestToTheNextTick) {
    // With polling off and all ticks within the same ten minutes, a pass can come only from a
    // stamp or from work left over.
    ws().LightPoll = 0;
    addLine(41, 1, 5, 1, 1);
    LightPass pass(*data_, recording());
    pass.start();
    EXPECT_TRUE(pass.Tick(today(10, 1)));
    addRelay({{"Active", 0}, {"Trigger", 1}});
    RaiseLightStamp(*data_);

    // Renaming makes reading the relays fail while the waiting request is kept for the later tick.
    execSql(d(), "ALTER TABLE TCPIPRelay RENAME TO TCPIPRelayAside");
    exchanges_.clear();
    // The tick counts as a pass although its relay half failed, and the boards are still set.
    EXPECT_TRUE(pass.Tick(today(10, 2)));
    EXPECT_EQ(exchanges_, (std::vector<LightBoard>{{0x01, 5, 1}}));
    EXPECT_TRUE(datagrams_.empty());

    execSql(d(), "ALTER TABLE TCPIPRelayAside RENAME TO TCPIPRelay");
    EXPECT_TRUE(pass.Tick(today(10, 3)));  // no new stamp, no boundary, no poll: the pass left unread
    EXPECT_EQ(datagrams_, std::vector<QByteArray>{"{CO|M|2|000}"});
    // Once the relays have been read and the request carried out, nothing is left over and ticks
    // wait for a reason again.
    EXPECT_FALSE(pass.Tick(today(10, 4)));
}

TEST_P(LightPassTest, TheWindowsThreadGoesOnWhileAPassWaitsOnASilentRelay) {
    UdpRelayPeer peer;
    peer.setSilent(true);
    addRelay({{"Name", "Gate"}, {"Active", 1}, {"Trigger", 1}, {"Turngate", 1}, {"Port", peer.port()}, {"Module", "G"}, {"Line", 1}});
    LightDriver driver(*data_, [](int) { return QString(); });
    std::vector<bool> done;
    QObject::connect(&driver, &LightDriver::passDone, [&](bool passed) { done.push_back(passed); });
    bool windowEventHandled = false;
    // A zero timer fires only when this thread's event loop runs, so it shows that tickNow
    // returned without waiting for the relay.
    QTimer::singleShot(0, [&] { windowEventHandled = true; });
    driver.tickNow();
    // The pass has sent its pulse and waits up to 500 ms for the answer that never comes; the
    // window's thread meanwhile handles its events.
    QElapsedTimer waited;
    // The limit of 5000 ms ends the loop if no pulse is ever sent, so the test fails instead of
    // hanging.
    waited.start();
    while (peer.datagrams().empty() && waited.elapsed() < 5000) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(peer.datagrams(), std::vector<QByteArray>{"{CO|G|1|001}"});
    EXPECT_TRUE(windowEventHandled);
    // The pulse is out but no report has come, so the pass is still waiting while this thread
    // handles events.
    EXPECT_TRUE(done.empty());
    driver.waitForPass();
    QCoreApplication::processEvents();
    // passDone reports that a pass was made, not that the relay answered: it is true even with a
    // silent peer.
    EXPECT_EQ(done, std::vector<bool>{true});
}
