// The transponder timer: a key left on the reader reaches each open screen once, another code
// goes on at once, nothing goes on while the main window is active or a card-link dialog is
// open; the serial reader is asked without waiting, its answers taken as the port delivers them,
// and an answer gathered before a tick that did not read is never handed on.
#include "desk/reader_codes.h"
#include "desk/reader_dispatch.h"
#include "desk/reader_ports.h"
#include "platform/feig_reader.h"
#include "tests/support/device_simulators.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>


#include <limits>

using namespace vd;

namespace {

struct Desk {
    bool mainActive = false, cardLink = false, staffLink = false, manualActive = true;
    QStringList got;
    int reads = 0;
    ReaderScreens screens() {
        ReaderScreens s;
        s.mainWindowActive = [this] { return mainActive; };
        s.cardLink = {[this] { return cardLink; }, [this](std::int64_t c) { got << QStringLiteral("link %1").arg(c); }};
        s.staffCardLink = {[this] { return staffLink; }, [this](QString c) { got << QStringLiteral("staff link ") + c; }};
        s.checkinByCode = {[] { return true; }, [this](int c, int e) { got << QStringLiteral("checkin %1/%2").arg(c).arg(e); }};
        s.manualAccessByCode = {[this] { return manualActive; }, [this](std::int64_t c) { got << QStringLiteral("desk %1").arg(c); }};
        s.cashRegisterByCode = {[] { return true; }, [this](std::int64_t c) { got << QStringLiteral("cash %1").arg(c); }};
        s.reservationKioskByCode = {[] { return true; }, [this](std::int64_t c) { got << QStringLiteral("kiosk %1").arg(c); }};
        // Screens the timer never feeds.
        s.sunbedKioskByCode = {[] { return true; }, [this](std::int64_t c) { got << QStringLiteral("sunbed %1").arg(c); }};
        s.cashPayByCode = {[] { return true; }, [this](std::int64_t c) { got << QStringLiteral("pay %1").arg(c); }};
        return s;
    }
};

QStringList everyScreen(std::int64_t code) {
    return {QStringLiteral("checkin %1/1").arg(code), QStringLiteral("desk %1").arg(code), QStringLiteral("cash %1").arg(code),
            QStringLiteral("kiosk %1").arg(code)};
}

// Tick after tick on one dispatch: what each tick reads and whether its code goes on.
TEST(TransponderTimer, HandsEachNewCodeOnOnce) {
    struct Tick {
        const char* what;
        std::int64_t code;
        bool handed;
        bool read = true;  // whether the key was read at all
        bool autoOn = true, mainActive = false, cardLink = false, staffLink = false;
    };
    const Tick ticks[] = {
        {"a key", 500, true},
        {"the key held", 500, false},
        {"the key held longer", 500, false},
        {"the key taken away", 0, false},
        {"the same key again", 500, false},
        {"another key", 600, true},
        {"the first key after another", 500, true},
        {"main window active", 700, false, false, true, true},
        {"member card-link dialog open", 700, false, false, true, false, true},
        {"staff card-link dialog open", 700, false, false, true, false, false, true},
        {"automatic check-in off", 700, false, false, false},
        {"that key once free to go on", 700, true},
    };
    Desk desk;
    ReaderDispatch dispatch(desk.screens(), {}, {});
    for (const Tick& t : ticks) {
        desk.mainActive = t.mainActive;
        desk.cardLink = t.cardLink;
        desk.staffLink = t.staffLink;
        desk.got.clear();
        desk.reads = 0;
        int drops = 0;
        const bool handed = dispatch.transponderTick(
            t.autoOn,
            [&] {
                ++desk.reads;
                return t.code;
            },
            [&] { ++drops; });
        EXPECT_EQ(handed, t.handed) << t.what;
        EXPECT_EQ(desk.reads, t.read ? 1 : 0) << t.what;
        // A tick that does not read forgets what the reader answered before.
        EXPECT_EQ(drops, t.read ? 0 : 1) << t.what;
        EXPECT_EQ(desk.got, t.handed ? everyScreen(t.code) : QStringList()) << t.what;
    }
    EXPECT_EQ(dispatch.lastTransponderCode(), 700);
}

// The manual access desk takes the code only while it is the active window; a code beyond the
// check-in screen's numbers goes to the others alone; a screen that is not there gets nothing.
TEST(TransponderTimer, OnlyTheScreensThatAreThere) {
    Desk desk;
    desk.manualActive = false;
    ReaderDispatch dispatch(desk.screens(), {}, {});
    EXPECT_TRUE(dispatch.transponderTick(true, [] { return std::int64_t(42); }));
    EXPECT_EQ(desk.got, (QStringList{"checkin 42/1", "cash 42", "kiosk 42"}));
    desk.got.clear();
    const std::int64_t big = std::int64_t(std::numeric_limits<int>::max()) + 5;
    EXPECT_TRUE(dispatch.transponderTick(true, [big] { return big; }));
    EXPECT_EQ(desk.got, (QStringList{QStringLiteral("cash %1").arg(big), QStringLiteral("kiosk %1").arg(big)}));

    ReaderDispatch none({}, {}, {});
    EXPECT_TRUE(none.transponderTick(true, [] { return std::int64_t(42); }));  // no screen: nothing to hand to
}

// The serial reader's exchange without waiting: select, its answer, read, its answer; answers
// in pieces, a refused select, a read without a key, stray bytes while nothing was asked.
TEST(TransponderTimer, PollTakesTheAnswersAsTheyCome) {
    const QByteArray select = TransponderSelectRequest();
    const QByteArray read = TransponderReadRequest();
    const QByteArray accepted = QByteArray::fromHex("0500010004");
    const QByteArray refused = QByteArray::fromHex("0500010105");
    const QByteArray key = QByteArray::fromHex("0D000200000000A1B2C3D4E5EE");
    const QByteArray noKey = QByteArray::fromHex("0D00020100000000000000000E");

    TransponderPoll poll;
    EXPECT_TRUE(poll.feed(accepted).isEmpty());  // nothing asked yet
    EXPECT_EQ(poll.start(), select);
    EXPECT_TRUE(poll.feed(accepted.left(2)).isEmpty());
    EXPECT_EQ(poll.feed(accepted.mid(2)), read);
    EXPECT_TRUE(poll.feed(key.left(7)).isEmpty());
    EXPECT_EQ(poll.take(), 0);  // half an answer is no code
    EXPECT_TRUE(poll.feed(key.mid(7)).isEmpty());
    EXPECT_FALSE(poll.waitingForAnswer());
    EXPECT_EQ(poll.take(), 0xA1B2C3D4E5LL);
    EXPECT_EQ(poll.take(), 0);  // taken once

    poll.start();
    EXPECT_TRUE(poll.feed(refused).isEmpty());
    EXPECT_FALSE(poll.waitingForAnswer());
    EXPECT_EQ(poll.take(), 0);

    poll.start();
    EXPECT_EQ(poll.feed(accepted + noKey), read);  // both answers in one piece
    EXPECT_TRUE(poll.feed({}).isEmpty());
    // An exchange started anew forgets the one left unanswered.
    poll.start();
    EXPECT_EQ(poll.feed(accepted), read);
    EXPECT_EQ(poll.start(), select);
    EXPECT_TRUE(poll.feed(key).isEmpty());  // taken as the select's answer: refused
    EXPECT_EQ(poll.take(), 0);
}

void processEventsFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Over a pseudo-terminal: the first tick sends the select and returns at once; the answers come
// between the ticks; the next tick hands the key's code over, the key held gives it at each
// tick, and a reader without a key gives 0.
TEST(TransponderTimer, SerialReaderPolledWithoutWaiting) {
    test::TransponderReaderSimulator reader;
    ASSERT_TRUE(reader.ok());
    ReaderDispatch dispatch({}, {}, {});
    ReaderPortSettings s;
    s.Megalock = false;
    s.TransponderPort = 3;
    s.portName = [&](int) { return reader.device(); };
    ReaderPorts ports(dispatch, s);
    EXPECT_EQ(ports.PollTransponderKey(), 0);  // nothing asked before
    for (const std::int64_t key : {std::int64_t(0x0102030405), std::int64_t(0), std::int64_t(77)}) {
        if (key) reader.placeKey(key);
        else reader.removeKey();
        processEventsFor(300);
        ports.PollTransponderKey();  // the answer to the ask before the key changed
        for (int tick = 0; tick < 3; ++tick) {
            processEventsFor(300);
            EXPECT_EQ(ports.PollTransponderKey(), key) << tick;
        }
    }
}

// A key read at a tick, whose answer came while the next ticks could not hand it on (the main
// window active): once the timer may hand codes on again, that old answer is not handed on, only
// a key on the reader then.
TEST(TransponderTimer, AnAnswerGatheredBeforeASkippedTickIsNotHandedOnLater) {
    test::TransponderReaderSimulator reader;
    ASSERT_TRUE(reader.ok());
    Desk desk;
    ReaderDispatch dispatch(desk.screens(), {}, {});
    ReaderPortSettings s;
    s.Megalock = false;
    s.TransponderPort = 3;
    s.portName = [&](int) { return reader.device(); };
    ReaderPorts ports(dispatch, s);
    const auto tick = [&] {
        return dispatch.transponderTick(
            true, [&] { return ports.PollTransponderKey(); }, [&] { ports.DropTransponderPoll(); });
    };
    reader.placeKey(500);
    EXPECT_FALSE(tick());  // asks the reader
    processEventsFor(300);  // its answer with the key arrives
    reader.removeKey();     // the member walks away
    desk.mainActive = true;
    EXPECT_FALSE(tick());
    processEventsFor(300);
    desk.mainActive = false;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(tick()) << i;
        processEventsFor(300);
    }
    EXPECT_TRUE(desk.got.isEmpty()) << desk.got.join(QLatin1Char(',')).toStdString();
    // A key laid on the reader now goes on.
    reader.placeKey(600);
    processEventsFor(300);
    tick();
    processEventsFor(300);
    EXPECT_TRUE(tick());
    EXPECT_EQ(desk.got, everyScreen(600));
}

// The port settings saved while the timer polls: its port moves to the new device and speed as
// soon as the ports are opened again, the old device let go; no port at all holds none.
TEST(TransponderTimer, SavedPortSettingsMoveThePolledPort) {
    test::TransponderReaderSimulator first, second;
    ASSERT_TRUE(first.ok() && second.ok());
    first.placeKey(11);
    second.placeKey(22);
    ReaderDispatch dispatch({}, {}, {});
    ReaderPortSettings s;
    s.Megalock = false;
    s.portName = [&](int n) { return n == 1 ? first.device() : second.device(); };
    ReaderPorts ports(dispatch, s);
    struct Step {
        const char* what;
        int port, speed;
        std::int64_t key;  // what the polls read
        int baudRate;      // the line of the device polled
    };
    const Step steps[] = {
        {"the first reader", 1, 2, 11, 9600},
        {"another reader", 2, 4, 22, 38400},
        {"the same reader slower", 2, 0, 22, 2400},
        {"no reader", 0, 0, 0, 0},
        {"the first reader again", 1, 1, 11, 4800},
    };
    for (const Step& step : steps) {
        s.TransponderPort = step.port;
        s.TransReaderBr = step.speed;
        ports.setSettings(s);
        ports.OpenReaderPorts();
        std::int64_t read = 0;
        for (int tick = 0; tick < 3 && !read; ++tick) {
            read = ports.PollTransponderKey();
            processEventsFor(300);
        }
        EXPECT_EQ(read, step.key) << step.what;
        const QStringList held = ports.heldDevices();
        EXPECT_EQ(held.contains(first.device()), step.port == 1) << step.what;
        EXPECT_EQ(held.contains(second.device()), step.port == 2) << step.what;
        if (step.port > 0) EXPECT_EQ((step.port == 1 ? first : second).line().baudRate, step.baudRate) << step.what;
    }
    // A port cleared in the settings lets the device go at the next poll, even before the ports
    // are opened again.
    s.TransponderPort = 0;
    ports.setSettings(s);
    EXPECT_EQ(ports.PollTransponderKey(), 0);
    EXPECT_TRUE(ports.heldDevices().isEmpty()) << ports.heldDevices().join(QLatin1Char(',')).toStdString();
}

// A line that garbles a byte of the code: neither the desk's read nor the timer's poll takes the
// garbled answer for another key; once the line is clean the key reads again.
TEST(TransponderTimer, AGarbledAnswerNamesNoKey) {
    test::TransponderReaderSimulator reader;
    ASSERT_TRUE(reader.ok());
    reader.placeKey(0x0102030405);
    ReaderDispatch dispatch({}, {}, {});
    ReaderPortSettings s;
    s.Megalock = false;
    s.TransponderPort = 3;
    s.portName = [&](int) { return reader.device(); };
    ReaderPorts ports(dispatch, s);
    for (const bool garbled : {true, false}) {
        reader.setGarbling(garbled);
        const std::int64_t want = garbled ? 0 : 0x0102030405;
        EXPECT_EQ(ports.ReadTransponderKey(), want) << garbled;
        ports.PollTransponderKey();
        for (int tick = 0; tick < 2; ++tick) {
            processEventsFor(300);
            EXPECT_EQ(ports.PollTransponderKey(), want) << garbled << " " << tick;
        }
    }
}

// The timer's read never shows the please-swipe dialog nor the "no reader" notice; the FEIG
// reader is polled as the desk's read does.
TEST(TransponderTimer, PollAsksNoDialog) {
    ReaderDispatch dispatch({}, {}, {});
    ReaderPortSettings s;
    s.SwipeAsKey = true;
    ReaderPorts ports(dispatch, s);
    int asked = 0, missing = 0;
    ports.askForSwipe = [&] { return std::int64_t(++asked); };
    ports.noReader = [&] { ++missing; };
    EXPECT_EQ(ports.PollTransponderKey(), 0);
    s.SwipeAsKey = false;
    s.TransponderPort = 2;
    ports.setSettings(s);
    EXPECT_EQ(ports.PollTransponderKey(), 0);  // Megalock without a FEIG reader
    SimulatedFeigReader feig;
    ports.setFeigReader(&feig);
    ports.OpenReaderPorts();
    feig.placeKey(QByteArray::fromHex("00000105420300"), QByteArray::fromHex("00000000000102"));
    EXPECT_EQ(ports.PollTransponderKey(), 0x0102);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(missing, 0);
}

}  // namespace
