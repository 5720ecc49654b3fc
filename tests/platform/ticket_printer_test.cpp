// The ticket printer behind its interface: a device file takes the job's bytes as they are, a
// missing device is an error (and no file is made in its place), a print queue is handed the
// job through a program with its arguments as a list.
#include "platform/ticket_printer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
