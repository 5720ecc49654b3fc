// The reader ports on pseudo-terminals: a swipe line written in two pieces reaches the screens
// once, the request-and-answer transponder reader is asked with its checksummed requests and
// its answer gives the 40-bit code, the FEIG and iButton readers through their simulators.
#include "desk/reader_dispatch.h"
#include "desk/reader_ports.h"
#include "platform/feig_reader.h"
#include "platform/one_wire.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

using namespace vd;

namespace {

struct Pty {
    int master = -1, slave = -1;
    QString name;
    Pty() {
        char path[128] = {};
        termios raw{};
        cfmakeraw(&raw);
        if (openpty(&master, &slave, path, &raw, nullptr) == 0) name = QString::fromLatin1(path);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    void write(const QByteArray& b) const { ASSERT_EQ(::write(master, b.constData(), size_t(b.size())), b.size()); }
    QByteArray read(int n, int timeoutMs = 2000) const {
        QByteArray out;
        pollfd p{master, POLLIN, 0};
        while (out.size() < n && ::poll(&p, 1, timeoutMs) > 0) {
            char buf[64];
            const ssize_t got = ::read(master, buf, size_t(std::min<qsizetype>(n - out.size(), 64)));
            if (got <= 0) break;
            out.append(buf, got);
        }
        return out;
    }
};

bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(ReaderPorts, SwipeLineOverTwoReads) {
    Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    QStringList got;
    ReaderScreens screens;
    screens.checkinByCode = {[] { return true; }, [&](int c, int e) { got << QStringLiteral("%1/%2").arg(c).arg(e); }};
    ReaderDispatch dispatch(screens, {}, {});
    ReaderPortSettings s;
    s.SwipePort[0] = 3;
    s.Megalock = false;
    s.portName = [&](int) { return pty.name; };
    ReaderPorts ports(dispatch, s);
    ports.OpenReaderPorts();
    ASSERT_TRUE(ports.port(QStringLiteral("CommSwipe")));
    pty.write(";00");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    pty.write("12?\r\n");
    ASSERT_TRUE(waitFor([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got, QStringList{"12/1"});
}

TEST(ReaderPorts, SerialCodeReadersUseBothHandshakesTheSwipeReaderOnlyRtsCts) {
    Pty trans, trans2, swipe;
    ASSERT_FALSE(trans.name.isEmpty() || trans2.name.isEmpty() || swipe.name.isEmpty());
    ReaderDispatch dispatch(ReaderScreens{}, {}, {});
    ReaderPortSettings s;
    s.TransponderSerPort = 1;
    s.TransponderSerPort2 = 2;
    s.SwipePort[0] = 3;
    s.Megalock = false;
    s.portName = [&](int n) { return n == 1 ? trans.name : n == 2 ? trans2.name : swipe.name; };
    ReaderPorts ports(dispatch, s);
    ports.OpenReaderPorts();
    struct Case {
        const char* component;
        const Pty& pty;
        bool xonXoff;
    };
    for (const Case& c : {Case{"CommTrans", trans, true}, Case{"CommTrans2", trans2, true}, Case{"CommSwipe", swipe, false}}) {
        SCOPED_TRACE(c.component);
        ASSERT_TRUE(ports.port(QLatin1String(c.component)));
        termios t{};
        ASSERT_EQ(::tcgetattr(c.pty.slave, &t), 0);
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.xonXoff);
        EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.xonXoff);
        EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    }
}

TEST(ReaderPorts, TransponderRequestAndAnswer) {
    Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    ReaderDispatch dispatch({}, {}, {});
    ReaderPortSettings s;
    s.Megalock = false;
    s.TransponderPort = 4;
    s.portName = [&](int) { return pty.name; };
    ReaderPorts ports(dispatch, s);
    QByteArray select, read;
    std::thread reader([&] {
        select = pty.read(6);
        pty.write(QByteArray::fromHex("0500010004"));
        read = pty.read(4);
        pty.write(QByteArray::fromHex("0D000200000000A1B2C3D4E5EE"));
    });
    const std::int64_t code = ports.ReadTransponderKey();
    reader.join();
    EXPECT_EQ(select, QByteArray::fromHex("060001000205"));
    EXPECT_EQ(read, QByteArray::fromHex("04000206"));
    EXPECT_EQ(code, 0xA1B2C3D4E5LL);
}

TEST(ReaderPorts, NoReaderAndFeigKey) {
    ReaderDispatch dispatch({}, {}, {});
    ReaderPortSettings s;
    s.TransponderPort = 2;
    ReaderPorts ports(dispatch, s);
    int missing = 0;
    ports.noReader = [&] { ++missing; };
    EXPECT_EQ(ports.ReadTransponderKey(), 0);  // Megalock without a FEIG reader
    EXPECT_EQ(missing, 1);
    SimulatedFeigReader feig;
    ports.setFeigReader(&feig);
    ports.OpenReaderPorts();
    EXPECT_EQ(feig.openedPort(), 2);
    EXPECT_EQ(ports.ReadTransponderKey(), 0);  // no key on the reader
    feig.placeKey(QByteArray::fromHex("00000105420300"), QByteArray::fromHex("00000000000102"));
    EXPECT_EQ(ports.ReadTransponderKey(), 0x0102);
    EXPECT_EQ(ports.lastMegalockKey().locker, 0x0105);
    EXPECT_EQ(ports.lastMegalockKey().group, 42);
    EXPECT_EQ(missing, 1);
}

TEST(ReaderPorts, IButtonHandedOnOncePerButton) {
    QStringList got;
    ReaderScreens screens;
    screens.checkinByBarcode = {[] { return true; }, [&](QString c) { got << c; }};
    ReaderDispatch dispatch(screens, {}, {});
    ReaderPortSettings s;
    s.DallasChipPort = 1;
    ReaderPorts ports(dispatch, s);
    SimulatedOneWire wire;
    ports.setOneWire(&wire);
    wire.placeButton(QByteArray::fromHex("8102030405060708"));
    ports.TimerDallasTimer();
    EXPECT_TRUE(got.isEmpty());  // family 81 never leaves
    wire.placeButton(QByteArray::fromHex("0102030405060708"));
    ports.TimerDallasTimer();
    ports.TimerDallasTimer();
    EXPECT_EQ(got, QStringList{"0807060504030201"});
    wire.removeButton();
    for (int i = 0; i < 6; ++i) ports.TimerDallasTimer();
    EXPECT_FALSE(ports.buttonPresent());
    wire.placeButton(QByteArray::fromHex("0102030405060708"));
    ports.TimerDallasTimer();
    EXPECT_EQ(got.size(), 2);
    EXPECT_FALSE(wire.inSession());
}

}  // namespace
