// The pole display's frames and the drawer kicks, byte for byte, on recording ports; the
// drawer's repetitions come from a timer (the first burst is out before the call returns, the
// second only after the event loop ran); the COM and printer port numbers map to the
// configured devices, and the real serial port and printer-port file carry the bytes.
#include "core/base/ini_file.h"
#include "core/base/text_routines.h"
#include "core/settings/workstation_settings.h"
#include "desk/self_checkin.h"
#include "platform/device_port.h"
#include "platform/secret_store.h"
#include "pos/pole_drawer.h"
#include "tests/support/device_simulators.h"
#include "tests/support/gtest_qt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <mutex>

using namespace vd;

namespace {

using Kind = RecordingDevicePort::Event::Kind;

QByteArray blanks(int n) { return QByteArray(n, ' '); }
// Frames are compared as hex text so that a failure prints control bytes such as ESC and zero in a
// readable form.
QString hex(const QByteArray& b) { return QString::fromLatin1(b.toHex(' ')); }

// Runs the event loop until the condition holds or three seconds have passed. Timers and port
// notifications need this loop; a plain sleep would leave them waiting. The condition is asked
// once more at the end, so a change in the last pass still counts.
bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A recording port that stays with the test while the display or drawer uses it.
struct SharedPort : DevicePort {
    // The display and the drawer own the port they are given and may destroy it at any time. They
    // get this thin wrapper, while the recorder stays with the test and must outlive it.
    explicit SharedPort(RecordingDevicePort& r) : rec(r) {}
    bool open() override { return rec.open(); }
    void close() override { rec.close(); }
    bool isOpen() const override { return rec.isOpen(); }
    void clearBuffers() override { rec.clearBuffers(); }
    bool write(const QByteArray& b) override { return rec.write(b); }
    QString errorString() const override { return rec.errorString(); }
    RecordingDevicePort& rec;
};

using test::PtyRecorder;

// ----------------------------------------------------------------------------------------------
// Pole display

TEST(PoleDisplay, LinesArePaddedToTwentyOnTheLeftAndNeverCut) {
    EXPECT_EQ(PadPoleDisplayLine("ABC"), QString(17, ' ') + "ABC");
    EXPECT_EQ(PadPoleDisplayLine(""), QString(20, ' '));
    const QString long25 = "Chocolate milk 0.5 l 4.50";
    ASSERT_EQ(long25.size(), 25);
    EXPECT_EQ(PadPoleDisplayLine(long25), long25);
    // A long line makes a longer frame: three bytes of lead-in, 25 characters and the carriage
    // return are 29 bytes, against 24 for a padded line.
    EXPECT_EQ(PoleLowerLineFrame(long25), QByteArray("\x1BQB") + long25.toLatin1() + '\r');
}

TEST(PoleDisplay, FramesByteForByte) {
    // Clearing is an upper frame and a lower frame, both with twenty blanks: 25 + 24 = 49 bytes.
    // The upper one is a byte longer because it begins with 0C.
    const QByteArray clearFrames = QByteArray("\x0C\x1B\x51\x41") + blanks(20) + '\x0D' + QByteArray("\x1B\x51\x42") + blanks(20) + '\x0D';
    // Padding counts characters, and code page 1252 gives one byte for each here: Café has 4, so
    // 16 blanks go before it and é leaves as E9; the price has 6, so 14 blanks, and the euro sign
    // leaves as 80.
    struct Case {
        const char* name;
        std::function<void(PoleDisplay&)> call;
        QByteArray bytes;
    } cases[] = {
        {"clear", [](PoleDisplay& d) { d.ClearPoleDisplay(); }, clearFrames},
        {"upper", [](PoleDisplay& d) { d.ShowPoleDisplayUpperLine("ABC"); }, QByteArray("\x0C\x1BQA") + blanks(17) + "ABC\r"},
        {"lower", [](PoleDisplay& d) { d.ShowPoleDisplayLowerLine("Total 4.50"); }, QByteArray("\x1BQB") + blanks(10) + "Total 4.50\r"},
        {"both, code page 1252",
         [](PoleDisplay& d) { d.show(QStringLiteral("Caf\u00E9"), QStringLiteral("\u20AC 3,00")); },
         QByteArray("\x0C\x1BQA") + blanks(16) + "Caf\xE9\r" + "\x1BQB" + blanks(14) + "\x80 3,00\r"},
        {"welcome", [](PoleDisplay& d) { d.ShowPoleDisplayWelcome(); }, QByteArray("\x0C\x1BQA") + blanks(15) + "Hello\r\x1BQB" + blanks(16) + "Club\r"},
    };
    for (const Case& c : cases) {
        RecordingDevicePort rec;
        // The test opens the port itself, since the display does not: on a closed one it writes
        // nothing.
        rec.open();
        PoleDisplay d;
        d.setSettings({3, "Hello", "Club"});
        d.setPort(std::make_unique<SharedPort>(rec));
        c.call(d);
        EXPECT_EQ(hex(rec.written()), hex(c.bytes)) << c.name;
    }
}

TEST(PoleDisplay, OnlyTheUpperLineClearsTheBuffersFirst) {
    RecordingDevicePort rec;
    rec.open();
    PoleDisplay d;
    d.setSettings({2, {}, {}});
    d.setPort(std::make_unique<SharedPort>(rec));
    d.show("a", "b");
    // The four events are the test's own open, the clearing, and one write for each line. Clearing
    // again before the lower line could throw away an upper line that is still waiting to go out.
    ASSERT_EQ(rec.events.size(), 4u);
    EXPECT_EQ(rec.events[1].kind, Kind::Clear);
    EXPECT_EQ(rec.events[2].kind, Kind::Write);
    EXPECT_EQ(rec.events[3].kind, Kind::Write);  // the lower line: no clearing
}

TEST(PoleDisplay, NothingReachesAPortWithoutADisplayOrAnOpenPort) {
    for (const int displayPort : {-1, 0}) {
        RecordingDevicePort rec;
        // The port is open, so the display number in the settings is the one thing that can hold
        // the frames back. The write count is checked instead of the events, because this open is
        // recorded too.
        rec.open();
        PoleDisplay d;
        d.setSettings({displayPort, "Hello", "Club"});
        d.setPort(std::make_unique<SharedPort>(rec));
        d.ClearPoleDisplay();
        d.ShowPoleDisplayWelcome();
        EXPECT_EQ(rec.writeCount(), 0) << displayPort;
    }
    // Here the number is valid but the port was never opened. The empty event list also shows that
    // the display neither opens nor clears it.
    RecordingDevicePort closed;
    PoleDisplay d;
    d.setSettings({1, {}, {}});
    d.setPort(std::make_unique<SharedPort>(closed));
    d.ClearPoleDisplay();
    PoleDisplay none;  // no port at all
    none.setSettings({1, {}, {}});
    // There is nothing to compare here; the call has to return without touching a port.
    none.show("a", "b");
    EXPECT_TRUE(closed.events.empty());
}

// ----------------------------------------------------------------------------------------------
// Cash drawer

// A drawer whose ports are recording ports the test keeps.
struct DrawerRig {
    // Declared before the drawer on purpose: members are destroyed in reverse order, so the drawer
    // lets go of its wrappers while the recorders they refer to still exist. ports[i] is the port
    // made for kicks[i].
    std::vector<std::unique_ptr<RecordingDevicePort>> ports;
    std::vector<DrawerKick> kicks;
    // This and the write limit are copied to a port when the drawer asks for one, so they must be
    // set before the kick.
    bool refuseOpen = false;
    // -1 sets no limit. With 2, two writes succeed and the third is refused; on a serial port a
    // write is one byte.
    int refuseWritesAfter = -1;
    // The drawer calls this for a port at each kick. It holds the address of the rig, so a rig
    // must not be copied or moved.
    CashDrawer drawer{[this](const DrawerKick& k) {
        kicks.push_back(k);
        ports.push_back(std::make_unique<RecordingDevicePort>());
        ports.back()->refuseOpen = refuseOpen;
        ports.back()->refuseWritesAfter = refuseWritesAfter;
        return std::make_unique<SharedPort>(*ports.back());
    }};
    // The drawer stays busy until its last repetition is out and the port is closed, so checks on
    // the full bytes come after this.
    bool finished() { return waitFor([this] { return !drawer.busy(); }); }
};

// The code is given without its leading ESC, which the drawer adds. #nn is decimal and $nn
// hexadecimal: #50 gives the byte 32 hex, and $19 the byte 19 hex. Without a code the repeat count
// has no effect: the pulse goes out once although the default is 2.
CashDrawerSettings drawer(int port, int type, const QString& crInit = {}, int repeat = 2) {
    return {port, type, DecodeEscapedChars(crInit), repeat};
}

TEST(CashDrawer, KicksByKindAndCode) {
    // The length is given because the pulse holds a zero byte, at which a plain C string would
    // end.
    const QByteArray pulse("\x1B\x70\x00\x05\x32", 5);
    using P = SerialLine::Parity;
    // Kinds 2 and 3 choose LPT1 and LPT2 and work with port -1; the others need a COM port. Kind 1
    // runs at 1200 and kind 4 at 9600, both without parity, and the rest at 19200 with even
    // parity. A printer port has no line, so its 0 baud is a filler that is not checked.
    struct Case {
        const char* name;
        CashDrawerSettings settings;
        bool printer;
        int port;
        int baud;
        P parity;
        QByteArray bytes;
        int writes;  // serial: a byte at a time
    } cases[] = {
        {"kind 0, no code: the ESC/POS pulse", drawer(3, 0), false, 3, 19200, P::Even, pulse, 5},
        {"kind 1, no code: ESC alone", drawer(3, 1), false, 3, 1200, P::None, "\x1B", 1},
        {"kind 4", drawer(1, 4), false, 1, 9600, P::None, pulse, 5},
        {"kind 5 counts as any other", drawer(8, 5), false, 8, 19200, P::Even, pulse, 5},
        {"code p#00#05#50 twice", drawer(3, 0, "p#00#05#50", 2), false, 3, 19200, P::Even, pulse + pulse, 10},
        {"code in hex, once", drawer(4, 0, "$70$00$19$FA", 1), false, 4, 19200, P::Even, QByteArray("\x1B\x70\x00\x19\xFA", 5), 5},
        {"repeat 0 sends nothing", drawer(3, 0, "p", 0), false, 3, 19200, P::Even, {}, 0},
        {"port 12 stays on COM2", drawer(12, 0), false, 2, 19200, P::Even, pulse, 5},
        {"kind 2: ESC to LPT1", drawer(-1, 2), true, 1, 0, P::None, "\x1B", 1},
        {"kind 3 with a code: LPT2 in one write", drawer(-1, 3, "p#00"), true, 2, 0, P::None, QByteArray("\x1Bp\x00", 3), 1},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case, because a drawer carries its port and line over to the next
        // kick.
        DrawerRig rig;
        // Sent means that nothing failed, not that bytes went out: the case with repeat 0 gets it
        // too, after opening and closing the port.
        EXPECT_EQ(rig.drawer.OpenCashDrawer(c.settings), DrawerKickResult::Sent) << c.name;
        ASSERT_TRUE(rig.finished()) << c.name;
        ASSERT_EQ(rig.kicks.size(), 1u) << c.name;
        const DrawerKick& k = rig.kicks.front();
        EXPECT_EQ(k.printerPort, c.printer) << c.name;
        EXPECT_EQ(k.port, c.port) << c.name;
        if (!c.printer) {
            EXPECT_EQ(k.line.baudRate, c.baud) << c.name;
            EXPECT_EQ(k.line.parity, c.parity) << c.name;
        }
        const RecordingDevicePort& rec = *rig.ports.front();
        EXPECT_EQ(hex(rec.written()), hex(c.bytes)) << c.name;
        EXPECT_EQ(rec.writeCount(), c.writes) << c.name;
        // The port must not stay open after the kick, whatever was sent.
        EXPECT_EQ(rec.events.back().kind, Kind::Close) << c.name;
        EXPECT_FALSE(rec.isOpen()) << c.name;
    }
}

TEST(CashDrawer, TheCashCountFormSendsThePulseOnlyAndOnce) {
    const QByteArray pulse("\x1B\x70\x00\x05\x32", 5);
    // The cases differ from an ordinary kick on the serial side: a code and its repetitions are
    // ignored, so kind 1 sends ESC alone even with a code, and kind 4 stays at 19200 instead of
    // 9600. The printer port still takes the code.
    struct Case {
        const char* name;
        CashDrawerSettings settings;
        int port;
        int baud;
        QByteArray bytes;
    } cases[] = {
        {"a code is not sent over the line", drawer(3, 0, "p#00#05#50", 2), 3, 19200, pulse},
        {"kind 1: ESC alone", drawer(5, 1, "p#00"), 5, 1200, "\x1B"},
        {"kind 4 is no other speed here", drawer(1, 4), 1, 19200, pulse},
        {"a fresh port: COM2 for port 12", drawer(12, 0), 2, 19200, pulse},
        {"the printer port takes the code", drawer(-1, 2, "p#00"), 1, 0, QByteArray("\x1Bp\x00", 3)},
    };
    for (const Case& c : cases) {
        DrawerRig rig;
        // The cash count makes its own plan, and the drawer sends it as it stands, without the
        // settings going through OpenCashDrawer.
        EXPECT_EQ(rig.drawer.send(PlanCashCountDrawerKick(c.settings)), DrawerKickResult::Sent) << c.name;
        ASSERT_TRUE(rig.finished()) << c.name;
        EXPECT_EQ(rig.kicks.front().port, c.port) << c.name;
        // A baud of 0 marks the printer port case, which has no line to compare.
        if (c.baud) {
            EXPECT_EQ(rig.kicks.front().line.baudRate, c.baud) << c.name;
        }
        EXPECT_EQ(hex(rig.ports.front()->written()), hex(c.bytes)) << c.name;
    }
    // With no COM port and a kind that uses no printer port there is no plan at all.
    EXPECT_FALSE(PlanCashCountDrawerKick(drawer(-1, 0)));
}

TEST(CashDrawer, NoDrawerMeansNoPortIsOpened) {
    DrawerRig rig;
    EXPECT_EQ(rig.drawer.OpenCashDrawer(drawer(-1, 0)), DrawerKickResult::NotConfigured);
    // A code alone does not make a drawer: without a port there is nowhere to send it.
    EXPECT_EQ(rig.drawer.OpenCashDrawer(drawer(-1, 4, "p#00#05#50")), DrawerKickResult::NotConfigured);
    // An empty list shows that the drawer did not even ask for a port.
    EXPECT_TRUE(rig.kicks.empty());
    // Kind 1 needs a COM port and has none, while kind 3 goes to a printer port and needs none.
    // Port 0 counts as configured; a negative number is what means no drawer.
    EXPECT_FALSE(CashDrawerConfigured(drawer(-1, 1)));
    EXPECT_TRUE(CashDrawerConfigured(drawer(-1, 3)));
    EXPECT_TRUE(CashDrawerConfigured(drawer(0, 0)));
}

TEST(CashDrawer, TheRepetitionFollowsFromTheTimerWithoutBlockingTheCaller) {
    DrawerRig rig;
    ASSERT_EQ(rig.drawer.OpenCashDrawer(drawer(3, 0, "p#00#05#50", 2)), DrawerKickResult::Sent);
    // The reference stays valid if the vector grows, since the vector holds pointers to the
    // recorders.
    const RecordingDevicePort& rec = *rig.ports.front();
    // Back from the call: the first code is out, the second waits for the timer.
    EXPECT_EQ(rec.written(), QByteArray("\x1Bp\x00\x05\x32", 5));
    EXPECT_TRUE(rig.drawer.busy());
    // The port is kept open between the bursts, so the repetition goes out on the same line
    // without a second open or clearing.
    EXPECT_TRUE(rec.isOpen());
    ASSERT_TRUE(rig.finished());
    EXPECT_EQ(rec.written(), QByteArray("\x1Bp\x00\x05\x32\x1Bp\x00\x05\x32", 10));
    // Open, clear, five bytes, five bytes, close.
    ASSERT_EQ(rec.events.size(), 13u);
    EXPECT_EQ(rec.events[0].kind, Kind::Open);
    EXPECT_EQ(rec.events[1].kind, Kind::Clear);
    EXPECT_EQ(rec.events[12].kind, Kind::Close);
}

TEST(CashDrawer, AKickUnderWayIsClosedAndStartedAgain) {
    DrawerRig rig;
    rig.drawer.OpenCashDrawer(drawer(3, 0, "p", 3));
    // No event loop has run since the first call, so the first kick has sent one of its three
    // bursts when this one replaces it.
    rig.drawer.OpenCashDrawer(drawer(3, 0, "p", 3));
    ASSERT_TRUE(rig.finished());
    ASSERT_EQ(rig.ports.size(), 2u);
    EXPECT_EQ(rig.ports[0]->written(), "\x1Bp");  // cut short by the second kick
    EXPECT_FALSE(rig.ports[0]->isOpen());
    // The new kick starts its count afresh: three bursts of ESC and p, with nothing carried over
    // from the one cut short.
    EXPECT_EQ(rig.ports[1]->written(), "\x1Bp\x1Bp\x1Bp");
}

TEST(CashDrawer, TheComponentKeepsItsPortAndLineBetweenKicks) {
    DrawerRig rig;
    rig.drawer.OpenCashDrawer(drawer(5, 1));
    // 12 is outside the range the drawer takes, so the port of the kick before, 5, stays in use. A
    // fresh drawer goes to COM2 for the same number, as the table of kinds shows.
    rig.drawer.OpenCashDrawer(drawer(12, 1));
    ASSERT_TRUE(rig.finished());
    ASSERT_EQ(rig.kicks.size(), 2u);
    EXPECT_EQ(rig.kicks[1].port, 5);
    EXPECT_EQ(rig.kicks[1].line.baudRate, 1200);
}

TEST(CashDrawer, FailuresSendNothingFurther) {
    // When the port does not open, the kick ends at once: no timer is left running and no byte is
    // tried.
    DrawerRig unopened;
    unopened.refuseOpen = true;
    EXPECT_EQ(unopened.drawer.OpenCashDrawer(drawer(3, 0)), DrawerKickResult::PortNotOpened);
    EXPECT_FALSE(unopened.drawer.busy());
    EXPECT_EQ(unopened.ports.front()->writeCount(), 0);

    DrawerRig refusing;
    refusing.refuseWritesAfter = 2;  // the third byte of the pulse fails: the rest is not tried
    EXPECT_EQ(refusing.drawer.OpenCashDrawer(drawer(3, 0)), DrawerKickResult::WriteFailed);
    EXPECT_EQ(refusing.ports.front()->written(), "\x1Bp");
    // A failed write must still give the port back, or the next kick would find it taken.
    EXPECT_FALSE(refusing.ports.front()->isOpen());

    DrawerRig laterRepeat;
    laterRepeat.refuseWritesAfter = 2;  // the repetition fails: the port still closes
    // The first burst of two bytes uses up the limit and the call reports Sent. The repetition
    // fails only after that, so the caller does not learn of it from the result.
    EXPECT_EQ(laterRepeat.drawer.OpenCashDrawer(drawer(3, 0, "p", 2)), DrawerKickResult::Sent);
    ASSERT_TRUE(laterRepeat.finished());
    EXPECT_EQ(laterRepeat.ports.front()->written(), "\x1Bp");
    EXPECT_FALSE(laterRepeat.ports.front()->isOpen());
}

// ----------------------------------------------------------------------------------------------
// Ports of the workstation

TEST(DevicePorts, ComAndPrinterPortsMapToTheConfiguredDevices) {
    QTemporaryDir dir;
    SecretStore secrets{dir.path() + "/key"};
    WorkstationSettings s;
    // Two devices are named and the rest fall back to the defaults. Windows counts ports from 1
    // and Linux from 0, so COM1 becomes ttyS0, COM16 becomes ttyS15 and LPT1 becomes lp0.
    s.readFrom(IniFile::fromText("[Ports]\nCOM3=/dev/ttyUSB0\nLPT2=/dev/usb/lp0\n"), secrets, dir.path(), {});
    struct Case {
        QString device, expected;
    } cases[] = {
        {s.comPortDevice(1), "/dev/ttyS0"},   {s.comPortDevice(3), "/dev/ttyUSB0"},
        {s.comPortDevice(16), "/dev/ttyS15"}, {s.printerPortDevice(1), "/dev/lp0"},
        {s.printerPortDevice(2), "/dev/usb/lp0"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.device, c.expected);
}

// The workstation's own drawer: the configured devices get the real bytes.
class WorkstationDrawer : public ::testing::Test {
protected:
    // The order matters: the notice may hold references to locals of a test that has already
    // ended, so it goes before the ports are released. The settings are shared by the whole
    // program and are put back last.
    void TearDown() override {
        SetCashDrawerNotice({});
        ReleasePoleAndDrawer();
        ws() = saved_;
    }
    // Copied when the fixture is built, before a test body changes anything.
    WorkstationSettings saved_ = ws();
};

TEST_F(WorkstationDrawer, ASerialKickReachesTheConfiguredComDevice) {
    PtyRecorder pty;
    ASSERT_TRUE(pty.ok());
    // Cashdrawer = 3 selects COM3, and COM3 names the pseudo-terminal whose other end the recorder
    // reads.
    ws().COM3 = pty.device();
    ws().Cashdrawer = 3;
    ws().CashdrawerType = 0;
    EXPECT_EQ(OpenCashDrawer(), DrawerKickResult::Sent);
    // The bytes arrive at the other end some time after the call has returned, so they are awaited
    // before the comparison.
    EXPECT_TRUE(waitFor([&] { return pty.received().size() >= 5; }));
    EXPECT_EQ(pty.received(), QByteArray("\x1Bp\x00\x05\x32", 5));
}

TEST_F(WorkstationDrawer, EachKindSetsItsLineOnTheSerialPort) {
    const QByteArray pulse("\x1B\x70\x00\x05\x32", 5);
    // (The parity is the planned kick's, above: a pseudo-terminal takes no parity.)
    struct Case {
        const char* name;
        int type;
        int baud;
    } cases[] = {{"kind 0", 0, 19200}, {"kind 1", 1, 1200}, {"kind 4", 4, 9600}, {"kind 7", 7, 19200}};
    for (const Case& c : cases) {
        ReleasePoleAndDrawer();  // a fresh drawer: the line of kinds 1 and 4 stays on the old one
        PtyRecorder pty;
        ASSERT_TRUE(pty.ok());
        ws().COM3 = pty.device();
        ws().Cashdrawer = 3;
        ws().CashdrawerType = c.type;
        ws().CRinit = DecodeEscapedChars("p#00#05#50");
        // Two bursts keep the port open after the call returns; with one it could be closed before
        // its line is read.
        ws().Repeat = 2;
        ASSERT_EQ(OpenCashDrawer(), DrawerKickResult::Sent) << c.name;
        // The port stays open until the repetition has gone out: its line is read back now.
        const PtyRecorder::Line line = pty.line();
        EXPECT_EQ(line.baudRate, c.baud) << c.name;
        EXPECT_EQ(line.dataBits, 8) << c.name;
        EXPECT_FALSE(line.twoStopBits) << c.name;
        // Two bursts of five bytes. A kind 1 kick with a code sends the code in full here, unlike
        // the bare ESC it sends without one.
        EXPECT_TRUE(waitFor([&] { return pty.received().size() >= 10; })) << c.name;
        EXPECT_EQ(hex(pty.received()), hex(pulse + pulse)) << c.name;
    }
}

TEST_F(WorkstationDrawer, AKickThatCannotReachItsPortIsTold) {
    QTemporaryDir dir;
    // The parent folder does not exist, so neither a serial port nor a file can be opened under
    // this name. The folder of lp0 does exist, and a printer port there is simply a file to write.
    const QString missing = dir.filePath("missing/port");
    const QString lp = dir.filePath("lp0");
    std::vector<int> told;
    // The notice receives the number of the message to show, and the test collects it instead of
    // showing a box.
    SetCashDrawerNotice([&](int message) { told.push_back(message); });
    struct Case {
        const char* name;
        int com;
        int type;
        QString device;  // COM3 or LPT1
        bool fromCashCount;
        std::vector<int> expected;
    } cases[] = {
        {"serial port not there", 3, 0, missing, false, {kMsgCannotOpenComport}},
        {"the same from the cash count", 3, 0, missing, true, {kMsgCannotOpenComport}},
        {"printer port not there", -1, 2, missing, false, {kMsgDrawerPrinterPortFailed}},
        {"printer port written", -1, 2, lp, false, {}},
        {"no drawer", -1, 0, missing, false, {}},
    };
    for (const Case& c : cases) {
        told.clear();
        // Each case starts with a new drawer, so no port or line from the case before can decide
        // its outcome.
        ReleasePoleAndDrawer();
        ws().Cashdrawer = c.com;
        ws().CashdrawerType = c.type;
        // Both settings get the same path; the kind and the COM number decide which of them the
        // kick uses.
        ws().COM3 = ws().LPT1 = c.device;
        c.fromCashCount ? OpenCashDrawerFromCashCount() : OpenCashDrawer();
        EXPECT_EQ(told, c.expected) << c.name;
    }
    EXPECT_EQ(CashDrawerNoticeFor(DrawerKickResult::WriteFailed, false), 0);  // a refused serial byte ends quietly
    // On a printer port a failed write is told, with the same message as a port that does not
    // open.
    EXPECT_EQ(CashDrawerNoticeFor(DrawerKickResult::WriteFailed, true), kMsgDrawerPrinterPortFailed);
}

TEST_F(WorkstationDrawer, APrinterPortKickWritesTheConfiguredDeviceFile) {
    QTemporaryDir dir;
    const QString device = dir.filePath("lp0");
    ws().LPT1 = device;
    ws().CashdrawerType = 2;
    ws().CRinit = DecodeEscapedChars("p#00");
    // A printer port gets the whole code in a single write and no repetitions, so the file is
    // complete when the call returns and is read without waiting.
    EXPECT_EQ(OpenCashDrawer(), DrawerKickResult::Sent);
    QFile f(device);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\x1Bp\x00", 3));
    ws().LPT1 = dir.filePath("missing/lp0");  // no such port: reported, nothing thrown
    EXPECT_EQ(OpenCashDrawer(), DrawerKickResult::PortNotOpened);
}

TEST_F(WorkstationDrawer, TheDisplayWritesToThePortTheMainWindowOpened) {
    PtyRecorder pty;
    ASSERT_TRUE(pty.ok());
    // The number only has to be above 0 for the display to count as present. The bytes go to the
    // attached port, not to a device looked up as COM2.
    ws().DisplayPort = 2;
    auto port = std::make_unique<QSerialPort>(pty.device());
    ASSERT_TRUE(port->open(QIODevice::ReadWrite));
    // The display gets a plain pointer and does not own the port; the test plays the main window,
    // which does.
    AttachPoleDisplayPort(port.get());
    // The upper line clears what the port still holds, so each pair is awaited before the next.
    programCheckinPoleDisplay()->showLines("Welcome Ann", "");
    // The expected bytes come from the frame functions, whose own output is checked byte for byte
    // further up.
    const QByteArray welcome = PoleUpperLineFrame("Welcome Ann") + PoleLowerLineFrame("");
    EXPECT_TRUE(waitFor([&] { return pty.received().size() >= welcome.size(); }));
    PoleClear();
    // Both pairs stay in the recorder: 49 bytes for the welcome and 49 for the clearing, 98 in
    // all.
    const QByteArray expected = welcome + PoleUpperLineFrame("") + PoleLowerLineFrame("");
    EXPECT_TRUE(waitFor([&] { return pty.received().size() >= expected.size(); }));
    EXPECT_EQ(hex(pty.received()), hex(expected));
    port.reset();  // the owner let the port go: the display sends nothing and does not fail
    PoleShow("a", "b");
}

}  // namespace
