// The door controller's frames and card replies, the I-7060 module's DCON commands and relay
// masks, and the network relay's datagrams, each against its simulator.
#include "platform/door_controller.h"
#include "platform/network_relay.h"
#include "platform/relay_module.h"
#include "tests/support/device_simulators.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;
using namespace vd::test;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

const QByteArray kSite = hex("56440D2A");

// A card reply: byte 0 set, the site code in bytes 5 to 8, the number in bytes 9 and 10.
QByteArray cardReply(int number, const QByteArray& site = kSite) {
    QByteArray r(12, char(0));
    r[0] = char(0x01);
    r.replace(5, 4, site);
    r[9] = char(number & 0xFF);
    r[10] = char((number >> 8) & 0xFF);
    return r;
}

void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

TEST(DoorFrames, GoldenFrames) {
    struct Case {
        QByteArray frame;
        const char* expected;
    } cases[] = {
        {doorframes::parameters(1), "0201005001000000020000030000000000000000"},
        {doorframes::parameters(300), "022C0150" "2C01000002000003" "00000000000000" "2C"},
        {doorframes::status(300), "022C0161"},
        {doorframes::status(1), "02010061"},
        {doorframes::mode(1, 2), "0201004D02"},
        {doorframes::open(1), "0201004F00"},
        {doorframes::readCard(1), "02010065"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.frame.toHex().toUpper().toStdString(), std::string(c.expected));
    EXPECT_EQ(doorframes::parameters(1).size(), 20);
}

TEST(DoorFrames, CardRepliesAndSiteCodes) {
    QByteArray noCard = cardReply(258);
    noCard[0] = 0;
    struct Case {
        QByteArray reply;
        int number;
    } cases[] = {
        {cardReply(258), 258},
        {cardReply(7), 7},
        {cardReply(258, hex("56440D2B")), 0},  // another installation's card
        {noCard, 0},
        {cardReply(258).left(10), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(doorframes::cardNumberOf(c.reply, kSite), c.number) << c.reply.toHex().constData();

    EXPECT_EQ(doorframes::parseSiteCode("56440D2A"), kSite);
    EXPECT_EQ(doorframes::parseSiteCode("56 44 0d 2a"), kSite);
    EXPECT_TRUE(doorframes::parseSiteCode("56440D2").isEmpty());
    EXPECT_TRUE(doorframes::parseSiteCode("56440D2G").isEmpty());
}

class DoorControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.ok());
        config_.device = sim_.device();
        config_.siteCode = kSite;
    }
    DoorControllerSimulator sim_;
    DoorControllerConfig config_;
};

TEST_F(DoorControllerTest, StartSendsParametersThenModeTwo) {
    DoorController controller(config_);
    QStringList failures;
    QObject::connect(&controller, &DoorController::failed, [&](const QString& f) { failures << f; });
    controller.start(false);
    const auto frames = sim_.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, doorframes::parameters(1));
    EXPECT_EQ(frames[1].bytes, doorframes::mode(1, 2));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(DoorControllerTest, OpenSendsTheOpenFrameTwiceApart) {
    DoorController controller(config_);
    EXPECT_TRUE(controller.sendOpenCommand());
    const auto frames = sim_.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, doorframes::open(1));
    EXPECT_EQ(frames[1].bytes, doorframes::open(1));
    EXPECT_GE(frames[1].atMs - frames[0].atMs, 240);
}

TEST_F(DoorControllerTest, AWaitingCardIsHandledOnceUntilTheReaderIsEmpty) {
    DoorController controller(config_);
    std::vector<int> cards;
    int idle = 0;
    QObject::connect(&controller, &DoorController::cardWaiting, [&](int n) { cards.push_back(n); });
    QObject::connect(&controller, &DoorController::noCard, [&] { ++idle; });

    controller.pollOnce();
    EXPECT_EQ(idle, 1);
    sim_.putCard(cardReply(258));
    for (int i = 0; i < 3; ++i) controller.pollOnce();
    EXPECT_EQ(cards, std::vector<int>{258});
    EXPECT_EQ(sim_.count('e'), 1);
    sim_.takeCard();
    controller.pollOnce();
    EXPECT_EQ(idle, 2);
    sim_.putCard(cardReply(258, hex("01020304")));
    controller.pollOnce();
    EXPECT_EQ(cards, (std::vector<int>{258, 0}));  // the same card again, now of another site: not identified
}

TEST_F(DoorControllerTest, BytesThatLookLikeFlowControlArriveWhole) {
    config_.address = 0x13;
    DoorController controller(config_);
    sim_.putCard(cardReply(0x1311));
    EXPECT_TRUE(controller.sendParameters());
    EXPECT_EQ(controller.readCardNumber(), 0x1311);
}

TEST_F(DoorControllerTest, AShortEchoCountsAsNotSentAndItsReplyIsNotRead) {
    DoorController controller(config_);
    sim_.putCard(cardReply(258));
    sim_.setEchoDropsLastByte(true);
    EXPECT_FALSE(controller.sendParameters());
    EXPECT_FALSE(controller.pollStatus().has_value());
    EXPECT_EQ(controller.readCardNumber(), -1);
    int idle = 0;
    QObject::connect(&controller, &DoorController::noCard, [&] { ++idle; });
    controller.pollOnce();
    EXPECT_EQ(idle, 1);
    EXPECT_EQ(sim_.count('e'), 0);
    // The line recovers: the next command goes through.
    sim_.setEchoDropsLastByte(false);
    EXPECT_TRUE(controller.sendParameters());
}

// Card replies that carry no card of the installation: short ones, zeros, a reply drowned in
// noise. None identifies a card and none opens the door.
TEST_F(DoorControllerTest, HostileCardRepliesIdentifyNoCard) {
    QByteArray noise;
    for (int i = 0; noise.size() < 10 * 1024; ++i) noise += char(0x10 + (i * 31) % 200);
    const QByteArray replies[] = {hex("01"), hex("0100"), QByteArray(12, char(0)), hex("01") + QByteArray(11, char(0)), noise};
    for (const QByteArray& reply : replies) {
        SCOPED_TRACE(reply.left(4).toHex().toStdString() + " (" + std::to_string(reply.size()) + " bytes)");
        DoorControllerSimulator sim;
        ASSERT_TRUE(sim.ok());
        config_.device = sim.device();
        DoorController controller(config_);
        std::vector<int> cards;
        QObject::connect(&controller, &DoorController::cardWaiting, [&](int n) { cards.push_back(n); });
        sim.putCard(reply);
        controller.pollOnce();
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_LE(cards[0], 0);
        EXPECT_EQ(sim.count('O'), 0);
    }
}

TEST(DoorControllerPort, AMissingDeviceFailsEveryCommandAndSaysSo) {
    DoorControllerConfig config;
    config.device = QStringLiteral("/nonexistent/tty");
    DoorController controller(config);
    QStringList failures;
    QObject::connect(&controller, &DoorController::failed, [&](const QString& f) { failures << f; });
    EXPECT_FALSE(controller.sendOpenCommand());
    EXPECT_EQ(controller.readCardNumber(), -1);
    for (int i = 0; i < 3; ++i) controller.pollOnce();
    // The missing port is said once, not at every poll.
    EXPECT_EQ(failures.size(), 1) << failures.join('\n').toStdString();
}

TEST(Dcon, DigitalOutCommands) {
    EXPECT_EQ(dcon::digitalOut(1, 5, false), QByteArray("@0105\r"));
    EXPECT_EQ(dcon::digitalOut(1, 10, false), QByteArray("@010A\r"));
    EXPECT_EQ(dcon::digitalOut(1, 5, true), QByteArray("@010506\r"));
    EXPECT_EQ(dcon::digitalOut(300, 0, false), QByteArray("@2C00\r"));
}

TEST(RelayModule, PulsesOfTwoRelaysAtOnceAddUpInTheMask) {
    struct Case {
        int entry, exit;
        std::vector<int> written;
    } cases[] = {
        {0, 2, {1, 5, 0}},    // relays 1 and 3
        {1, 3, {2, 10, 0}},   // relays 2 and 4
    };
    for (const Case& c : cases) {
        RelayModuleSimulator sim;
        ASSERT_TRUE(sim.ok());
        RelayModuleConfig config;
        config.device = sim.device();
        config.entryRelay = c.entry;
        config.exitRelay = c.exit;
        RelayModule module(config);
        module.pulseEntry();
        module.pulseExit();
        EXPECT_EQ(module.outputMask(), c.written[1]);
        while (module.pulseRunning()) spin(100);
        EXPECT_EQ(module.outputMask(), 0);
        EXPECT_EQ(sim.outputs(), c.written) << c.entry << "," << c.exit;
    }
}

TEST(RelayModule, AnswersAndFailures) {
    struct Case {
        bool moduleChecksum, ourChecksum, silent;
        int code;
    } cases[] = {
        {false, false, false, dcon::kNoError},
        {true, true, false, dcon::kNoError},
        {true, false, false, dcon::kModuleError},  // the module wants a checksum and refuses the command
        {false, false, true, dcon::kTimeOut},
    };
    for (const Case& c : cases) {
        RelayModuleSimulator sim(c.moduleChecksum);
        sim.setSilent(c.silent);
        RelayModuleConfig config;
        config.device = sim.device();
        config.checksum = c.ourChecksum;
        config.timeoutMs = 200;
        RelayModule module(config);
        QStringList failures;
        QObject::connect(&module, &RelayModule::failed, [&](const QString& f) { failures << f; });
        EXPECT_EQ(module.writeRelayOutputs(1), c.code);
        EXPECT_EQ(failures.isEmpty(), c.code == dcon::kNoError);
    }
    RelayModuleConfig config;
    config.device = QStringLiteral("/nonexistent/tty");
    RelayModule module(config);
    EXPECT_EQ(module.writeRelayOutputs(1), dcon::kPortError);
}

// A line that never stops sending bytes without a CR ends the answer read as a silent one
// does: the write fails and the module's thread goes on.
TEST(RelayModule, ANoisyLineEndsTheAnswerRead) {
    RelayModuleSimulator sim;
    ASSERT_TRUE(sim.ok());
    sim.setSilent(true);
    sim.startNoise();
    RelayModuleConfig config;
    config.device = sim.device();
    config.timeoutMs = 300;
    RelayModule module(config);
    EXPECT_EQ(module.writeRelayOutputs(1), dcon::kTimeOut);
}

TEST(RelayModule, AFailedWriteKeepsTheBitForTheEndOfThePulse) {
    RelayModuleSimulator sim;
    sim.setSilent(true);
    RelayModuleConfig config;
    config.device = sim.device();
    config.timeoutMs = 100;
    RelayModule module(config);
    module.pulseEntry();
    EXPECT_EQ(module.outputMask(), 1);
    sim.setSilent(false);
    while (module.pulseRunning()) spin(100);
    EXPECT_EQ(module.outputMask(), 0);
    EXPECT_EQ(sim.outputs(), (std::vector<int>{1, 0}));
}

TEST(NetworkRelay, CommandText) {
    EXPECT_EQ(relayCommand("R1", 3, 2), QByteArray("{CO|R1|3|002}"));
    EXPECT_EQ(relayCommand("R1", 12, 660), QByteArray("{CO|R1|12|660}"));
    EXPECT_EQ(relayCommand("mod A", 0, 0), QByteArray("{CO|mod A|0|000}"));
    EXPECT_EQ(relayCommand("R1", 1, 1200), QByteArray("{CO|R1|1|1200}"));
}

TEST(NetworkRelay, DatagramsGoInOrderAndEachAnswerIsAwaitedOffTheCallersThread) {
    UdpRelayPeer peer;
    NetworkRelay relay(300);
    std::future<bool> sent = relay.send({{"127.0.0.1", peer.port(), "{CO|A|1|002}"}, {"127.0.0.1", peer.port(), "{CO|B|2|002}"}});
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(peer.datagrams(), (std::vector<QByteArray>{"{CO|A|1|002}", "{CO|B|2|002}"}));

    peer.setSilent(true);
    std::future<bool> unanswered = relay.send({{"127.0.0.1", peer.port(), "{CO|A|1|002}"}, {"127.0.0.1", peer.port(), "{CO|B|2|002}"}});
    EXPECT_EQ(unanswered.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_FALSE(unanswered.get());
    EXPECT_EQ(peer.datagrams().size(), 4u);  // the second was sent although the first got no answer

    EXPECT_FALSE(relay.send({{"", peer.port(), "{CO|A|1|002}"}}).get());
}

TEST(NetworkRelay, OnlyTheModuleAskedAnswersForIt) {
    UdpRelayPeer peer;
    peer.setAnswerFromOtherPort(true);
    NetworkRelay relay(300);
    EXPECT_FALSE(relay.send({{"127.0.0.1", peer.port(), "{CO|A|1|002}"}}).get());
    peer.setAnswerFromOtherPort(false);
    EXPECT_TRUE(relay.send({{"127.0.0.1", peer.port(), "{CO|A|1|002}"}}).get());
}
