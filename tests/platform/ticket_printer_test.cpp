// The ticket printer behind its interface: a device file takes the job's bytes as they are, a
// missing device is an error (and no file is made in its place), a print queue is handed the
// job through a program with its arguments as a list, a serial printer sets its line (read back
// over a pseudo-terminal pair) and the port names of the settings map to devices.
#include "platform/ticket_printer.h"
#include "tests/support/device_simulators.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <mutex>
#include <termios.h>
#include <unistd.h>

using namespace vd;

TEST(TicketPrinter, DeviceFileTakesTheBytes) {
    QTemporaryDir dir;
    const QString device = dir.filePath("lp0");
    const QByteArray job("\x1b\x40hello\n\x1d\x56\x42\x03", 12);
    {
        DeviceTicketPrinter missing(device);
        EXPECT_FALSE(missing.printJob(job));
        EXPECT_FALSE(missing.lastError().isEmpty());
        EXPECT_FALSE(QFile::exists(device));
    }
    QFile f(device);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    DeviceTicketPrinter printer(device);
    ASSERT_TRUE(printer.printJob(job));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), job);
}

TEST(TicketPrinter, ADeviceThatStopsTakingBytesFailsTheJobInsteadOfHanging) {
    QTemporaryDir dir;
    const QString device = dir.filePath("lp0");
    ASSERT_EQ(::mkfifo(QFile::encodeName(device).constData(), 0600), 0);
    {
        // Nobody holds the other end: the printer is not there.
        DeviceTicketPrinter absent(device, 200);
        EXPECT_FALSE(absent.printJob("x"));
        EXPECT_FALSE(absent.lastError().isEmpty());
    }
    // A reader that never reads, like a printer out of paper: the pipe fills and the job fails.
    const int reader = ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    DeviceTicketPrinter stuck(device, 200);
    EXPECT_FALSE(stuck.printJob(QByteArray(4 << 20, 'x')));
    EXPECT_FALSE(stuck.lastError().isEmpty());
    // A job that fits is taken whole.
    char drain[65536];
    while (::read(reader, drain, sizeof drain) > 0) {}
    EXPECT_TRUE(stuck.printJob("ticket"));
    EXPECT_EQ(::read(reader, drain, sizeof drain), 6);
    ::close(reader);
}

TEST(TicketPrinter, QueueAndChoiceBySetting) {
    EXPECT_EQ(QueueTicketPrinter("bon").arguments(), (QStringList{"-d", "bon", "-o", "raw", "-s"}));
    EXPECT_TRUE(QueueTicketPrinter("bon", "true").printJob("x"));
    QueueTicketPrinter failing("bon", "false");
    EXPECT_FALSE(failing.printJob("x"));
    EXPECT_FALSE(QueueTicketPrinter("bon", "/nonexistent/lp").printJob("x"));

    EXPECT_EQ(makeTicketPrinter("  "), nullptr);
    auto device = makeTicketPrinter("/dev/usb/lp0");
    ASSERT_NE(dynamic_cast<DeviceTicketPrinter*>(device.get()), nullptr);
    auto queue = makeTicketPrinter("Kassa");
    ASSERT_NE(dynamic_cast<QueueTicketPrinter*>(queue.get()), nullptr);
    EXPECT_EQ(static_cast<QueueTicketPrinter*>(queue.get())->queue(), "Kassa");

    RecordingTicketPrinter recording;
    recording.printJob("a");
    recording.printJob("b");
    EXPECT_EQ(recording.jobs, (QList<QByteArray>{"a", "b"}));
}

namespace {

using test::PtyRecorder;

bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 3000) QThread::msleep(5);
    return done();
}

// The line the device is set to, as the other end of the pair reads it.
termios lineOf(const QString& device) {
    termios t{};
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    if (fd >= 0) {
        EXPECT_EQ(::tcgetattr(fd, &t), 0);
        ::close(fd);
    }
    return t;
}

}  // namespace

// A serial printer sets its line before the first job and sends every job whole; the line is
// read back from the device while the printer holds the port. (A pseudo-terminal keeps no parity
// bit, so only lines without parity can be read back here.)
TEST(TicketPrinter, SerialPrinterSetsItsLineAndSendsTheJobs) {
    const struct {
        int baud;
        SerialLine::Parity parity;
        speed_t speed;
    } cases[] = {{9600, SerialLine::Parity::None, B9600}, {19200, SerialLine::Parity::None, B19200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baud);
        PtyRecorder pty;
        ASSERT_TRUE(pty.ok());
        SerialTicketPrinter printer(pty.device(), SerialLine{c.baud, c.parity, true, true});
        QByteArray job("\x1b\x40", 2);
        job += QByteArray(3000, 'x') + QByteArray("\x1d\x56\x42\x03", 4);
        ASSERT_TRUE(printer.printJob(job)) << printer.lastError().toStdString();
        ASSERT_TRUE(printer.printJob("second"));
        EXPECT_TRUE(waitFor([&] { return pty.received().size() >= job.size() + 6; }));
        EXPECT_EQ(pty.received(), job + "second");

        const termios t = lineOf(pty.device());
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(t.c_cflag & PARENB, tcflag_t(0));
        EXPECT_EQ(t.c_cflag & CSTOPB, tcflag_t(0));
    }
    SerialTicketPrinter missing("/nonexistent/ttyS9", SerialLine{});
    EXPECT_FALSE(missing.printJob("x"));
    EXPECT_FALSE(missing.lastError().isEmpty());
}

// COM and printer port names go through the configured devices; a serial printer gets the line
// it is given.
TEST(TicketPrinter, PortNamesMapToTheirDevices) {
    TicketPrinterPorts ports;
    ports.comDevice = [](int n) { return QStringLiteral("/dev/ttyUSB%1").arg(n); };
    ports.printerPortDevice = [](int n) { return QStringLiteral("/dev/usb/lp%1").arg(n); };
    ports.serialLine = SerialLine{19200, SerialLine::Parity::Even, true, true};
    const auto com = makeTicketPrinter("COM3", ports);
    const auto* serial = dynamic_cast<SerialTicketPrinter*>(com.get());
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->devicePath(), "/dev/ttyUSB3");
    EXPECT_EQ(serial->line(), ports.serialLine);
    const auto lpt = makeTicketPrinter("lpt1", ports);
    ASSERT_NE(dynamic_cast<DeviceTicketPrinter*>(lpt.get()), nullptr);
    EXPECT_EQ(static_cast<DeviceTicketPrinter*>(lpt.get())->devicePath(), "/dev/usb/lp1");
    EXPECT_EQ(static_cast<SerialTicketPrinter*>(makeTicketPrinter("COM2").get())->devicePath(), "/dev/ttyS1");
    EXPECT_EQ(makeTicketPrinter("COM0", ports), nullptr);
    // A queue may be called like a port only when it is not one.
    EXPECT_NE(dynamic_cast<QueueTicketPrinter*>(makeTicketPrinter("COMPTOIR", ports).get()), nullptr);
}
