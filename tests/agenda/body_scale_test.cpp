// The body-composition scale: the start commands for a member, byte for byte; their pacing by a
// timer (one command out when the call returns, the next only after the pause); a port that is
// not set or does not open sending nothing; a refused command stopping the rest; bytes that
// arrive without a receiver dropped. On a pseudo-terminal the real serial port sets the scale's
// line, the scale sees the commands in order about a pause apart, and its answer comes back.
#include "agenda/body_scale.h"

#include "platform/device_port.h"
#include "tests/support/device_simulators.h"
#include "tests/support/gtest_qt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vd;

namespace {

// Timers and port signals are delivered by the event loop, so the wait keeps running it in slices
// of up to 10 ms instead of sleeping. The condition is asked once more at the end, so one that
// comes true in the last slice still counts.
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

std::vector<QByteArray> frames(std::initializer_list<const char*> texts) {
    std::vector<QByteArray> out;
    for (const char* t : texts) out.push_back(QByteArray(t) + "\r\n");
    return out;
}

// The expected frames fix the formatting: sex 0 gives D11, 1 and 2 both give D12; the age is
// padded with a space to two places but may grow to three (9, 35, 102); the length follows "D300"
// unpadded, so 95 gives D30095 and 1000 gives D3001000.
TEST(TanitaCommands, CarrySexAgeAndLengthInTheirFields) {
    struct Case {
        int sex, age, length;
        std::vector<QByteArray> expected;
    } cases[] = {
        {0, 9, 140, frames({"\x1E", "D11", "D20", "D0001,0", "D4 9", "D300140", "G1", "D?"})},
        {1, 35, 172, frames({"\x1E", "D12", "D20", "D0001,0", "D435", "D300172", "G1", "D?"})},
        {2, 0, 95, frames({"\x1E", "D12", "D20", "D0001,0", "D4 0", "D30095", "G1", "D?"})},
        {0, 102, 1000, frames({"\x1E", "D11", "D20", "D0001,0", "D4102", "D3001000", "G1", "D?"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sex " << c.sex << ", age " << c.age << ", length " << c.length);
        EXPECT_EQ(TanitaCommands(c.sex, c.age, c.length), c.expected);
    }
    // Spells out the raw bytes once without frames(), which would otherwise be the sole source of
    // the line ending.
    EXPECT_EQ(TanitaCommands(0, 9, 140).front(), QByteArray("\x1E\x0D\x0A"));
}

// A scale on a recording port the test reads while the scale owns it.
struct RecordedScale {
    // The opener captures this, so a RecordedScale must stay where it was built. It runs when the
    // scale opens its port, not here, so a test may still set the refuse flags between
    // construction and the first send.
    explicit RecordedScale(int port = 3) {
        scale = std::make_unique<TanitaScale>(
            port,
            [this](const QString& device, const SerialLine& line) {
                opened.push_back({device, line});
                auto r = std::make_unique<RecordingDevicePort>();
                r->refuseOpen = refuseOpen;
                r->refuseWritesAfter = refuseWritesAfter;
                // The scale gets ownership with the return; rec is a borrowed pointer, null until
                // the first open, for reading what was written.
                rec = r.get();
                return r;
            },
            [](int n) { return QStringLiteral("/dev/ttyVD%1").arg(n); });
    }
    std::unique_ptr<TanitaScale> scale;
    RecordingDevicePort* rec = nullptr;
    std::vector<std::pair<QString, SerialLine>> opened;
    bool refuseOpen = false;
    int refuseWritesAfter = -1;
};

TEST(TanitaScale, SendsOneCommandAtATimeOnTheScalesLineAndTellsWhenDone) {
    RecordedScale s;
    int sent = 0;
    QObject::connect(s.scale.get(), &TanitaScale::sent, [&] { ++sent; });
    const std::vector<QByteArray> commands = TanitaCommands(0, 9, 140);
    ASSERT_EQ(s.scale->SendTanitaCommands(commands), 0);
    ASSERT_EQ(s.opened.size(), 1u);
    EXPECT_EQ(s.opened[0].first, "/dev/ttyVD3");
    EXPECT_EQ(s.opened[0].second, tanitaLine());
    EXPECT_EQ(tanitaLine().baudRate, 4800);
    EXPECT_EQ(tanitaLine().parity, SerialLine::Parity::None);
    // The call returns after the first command; the rest follow from the timer.
    EXPECT_EQ(s.rec->writeCount(), 1);
    EXPECT_TRUE(s.scale->sending());
    ASSERT_TRUE(waitFor([&] { return sent == 1; }));
    EXPECT_FALSE(s.scale->sending());
    QByteArray all;
    for (const QByteArray& c : commands) all += c;
    EXPECT_EQ(s.rec->written(), all);
    // Equal bytes alone would also pass with commands merged into one write; eight writes show one
    // per command.
    EXPECT_EQ(s.rec->writeCount(), 8);

    // Sending again uses the open port and starts from the first command.
    ASSERT_EQ(s.scale->SendTanitaCommands(commands), 0);
    EXPECT_EQ(s.opened.size(), 1u);
    ASSERT_TRUE(waitFor([&] { return sent == 2; }));
    EXPECT_EQ(s.rec->written(), all + all);

    s.scale->close();
    EXPECT_FALSE(s.scale->isOpen());
}

TEST(TanitaScale, APortNotSetOrNotOpenedSendsNothingAndSaysWhich) {
    // The port number is refused before the opener is called, which is why opened stays empty; the
    // refused open below gets a different message.
    for (int port : {0, 9, -1}) {
        RecordedScale s(port);
        EXPECT_EQ(s.scale->SendTanitaCommands(TanitaCommands(0, 9, 140)), kMsgScalePortNotSet) << port;
        EXPECT_TRUE(s.opened.empty());
        EXPECT_EQ(s.scale->messagePlan(kMsgScalePortNotSet).number, kMsgScalePortNotSet);
    }
    RecordedScale s;
    s.refuseOpen = true;
    int sent = 0;
    QObject::connect(s.scale.get(), &TanitaScale::sent, [&] { ++sent; });
    EXPECT_EQ(s.scale->SendTanitaCommands(TanitaCommands(0, 9, 140)), kMsgScalePortNotOpened);
    EXPECT_FALSE(s.scale->sending());
    EXPECT_FALSE(s.scale->isOpen());
    QCoreApplication::processEvents();
    EXPECT_EQ(sent, 0);
}

TEST(TanitaScale, ARefusedCommandStopsTheRest) {
    RecordedScale s;
    // The first command goes out inside the call, so the call still returns 0; the fourth is
    // refused later, from the timer, and is reported by the failed signal.
    s.refuseWritesAfter = 3;
    std::vector<int> failures;
    int sent = 0;
    QObject::connect(s.scale.get(), &TanitaScale::failed, [&](int m) { failures.push_back(m); });
    QObject::connect(s.scale.get(), &TanitaScale::sent, [&] { ++sent; });
    ASSERT_EQ(s.scale->SendTanitaCommands(TanitaCommands(1, 35, 172)), 0);
    ASSERT_TRUE(waitFor([&] { return !failures.empty(); }));
    EXPECT_EQ(failures, std::vector<int>{kMsgScaleNotSent});
    EXPECT_EQ(s.rec->writeCount(), 3);
    EXPECT_FALSE(s.scale->sending());
    // Keeps the event loop running for several pauses, so a timer left active would show up as a
    // further write.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(s.rec->writeCount(), 3);
    EXPECT_EQ(sent, 0);
}

TEST(TanitaScale, BytesWithoutAReceiverAreDropped) {
    RecordedScale s;
    ASSERT_EQ(s.scale->SendTanitaCommands(TanitaCommands(0, 9, 140)), 0);
    int arrivals = 0;
    QObject::connect(s.scale.get(), &TanitaScale::replyArrived, [&] { ++arrivals; });
    // Neither passed on nor kept: the receiver set next starts with the W line, and replyArrived
    // counts two, not three.
    s.rec->receive("early");
    QByteArray got;
    s.scale->setReceiver([&](const QByteArray& b) { got += b; });
    s.rec->receive("W 72.4\r\n");
    s.rec->receive("F 18.2\r\n");
    EXPECT_EQ(got, "W 72.4\r\nF 18.2\r\n");
    EXPECT_EQ(arrivals, 2);
    s.scale->setReceiver({});
    s.rec->receive("late");
    EXPECT_EQ(got, "W 72.4\r\nF 18.2\r\n");
    EXPECT_EQ(arrivals, 2);
}

TEST(TanitaScale, TalksToTheScaleOnARealSerialLine) {
    test::BodyScaleSimulator sim;
    ASSERT_TRUE(sim.ok());
    sim.setReply("W  72.4\r\nF  18.2\r\n");
    // No opener is given, so the scale opens a real serial port by itself; the path function knows
    // port 3 alone, which leads to the simulator's device.
    TanitaScale scale(3, {}, [&](int n) { return n == 3 ? sim.device() : QString(); });
    QByteArray got;
    scale.setReceiver([&](const QByteArray& b) { got += b; });
    bool sent = false;
    QObject::connect(&scale, &TanitaScale::sent, [&] { sent = true; });
    ASSERT_EQ(scale.SendTanitaCommands(TanitaCommands(0, 9, 140)), 0);

    const test::PtyDevice::Line line = sim.line();
    EXPECT_EQ(line.baudRate, 4800);
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_FALSE(line.twoStopBits);
    EXPECT_FALSE(line.parity);
    EXPECT_FALSE(line.hardwareHandshake);
    EXPECT_FALSE(line.softwareHandshake);

    ASSERT_TRUE(waitFor([&] { return sent && got == "W  72.4\r\nF  18.2\r\n"; })) << got.toStdString();
    const auto frames = sim.frames();
    ASSERT_EQ(frames.size(), 8u);
    const std::vector<QByteArray> expected = TanitaCommands(0, 9, 140);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].bytes, expected[i]) << i;
        // Each a pause after the one before, loosely: a busy machine may deliver one late.
        if (i > 0) {
            EXPECT_GE(frames[i].atMs - frames[i - 1].atMs, 50) << i;
        }
    }
    // Eight frames have seven gaps, so at least 630 ms must pass in all. This holds the average
    // pause near its length, while the 50 ms floor above lets a single gap shrink after a late
    // delivery.
    EXPECT_GE(frames.back().atMs - frames.front().atMs, 7 * 90);
    scale.close();
}

TEST(TanitaScale, AMissingDeviceIsNotOpened) {
    TanitaScale scale(2, {}, [](int) { return QStringLiteral("/nonexistent/ttyVD"); });
    // The port is set, so the message is the one for a port that does not open, and device() still
    // names the path that was tried.
    EXPECT_EQ(scale.SendTanitaCommands(TanitaCommands(0, 9, 140)), kMsgScalePortNotOpened);
    EXPECT_FALSE(scale.isOpen());
    EXPECT_EQ(scale.device(), "/nonexistent/ttyVD");
}

}  // namespace
