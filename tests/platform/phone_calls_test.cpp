// The telephone line: the manager-interface stream cut into messages whatever the reads'
// borders, and the PBX client against a peer on loopback that logs it in and plays a call.
#include "platform/phone_calls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return done();
}

QStringList fieldsOf(const std::vector<PbxMessage>& messages, const QString& key) {
    QStringList out;
    for (const PbxMessage& m : messages) out << m.value(key);
    return out;
}

}  // namespace

TEST(PbxMessageReader, MessagesComeOutWholeWhereverTheReadsSplitOrJoinThem) {
    const QByteArray stream =
        "Asterisk Call Manager/5.0.1\r\n"
        "Response: Success\r\nActionID: a\r\nMessage: Authentication accepted\r\n\r\n"
        "Event: Newchannel\r\nChannel: SIP/trunk-0001\r\nCallerIDNum: +32 9 123\r\nUniqueid: 1.1\r\n\r\n"
        "Event: Newstate\nChannelStateDesc: Up\nUniqueid: 1.1\n\n";
    struct Case {
        const char* what;
        std::vector<int> cuts;  // where the reads end
    } cases[] = {
        {"all in one read", {}},
        {"one byte a read", {}},
        {"cut inside a key, a value and between CR and LF", {40, 75, 76, 130}},
        {"cut right after one message's empty line", {97}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PbxMessageReader reader;
        std::vector<PbxMessage> got;
        const auto take = [&](const QByteArray& part) {
            for (PbxMessage& m : reader.feed(part)) got.push_back(std::move(m));
        };
        if (std::string(c.what) == "one byte a read") {
            for (char ch : stream) take(QByteArray(1, ch));
        } else {
            int from = 0;
            for (int cut : c.cuts) {
                take(stream.mid(from, cut - from));
                from = cut;
            }
            take(stream.mid(from));
        }
        ASSERT_EQ(got.size(), 3u);
        // The greeting line is no field of the first message.
        EXPECT_EQ(fieldsOf(got, "Response"), (QStringList{"Success", "", ""}));
        EXPECT_EQ(fieldsOf(got, "event"), (QStringList{"", "Newchannel", "Newstate"}));
        EXPECT_EQ(got[1].value("CALLERIDNUM"), "+32 9 123");
        EXPECT_EQ(got[2].value("ChannelStateDesc"), "Up");
    }
    // A message without its empty line yet is held back.
    PbxMessageReader reader;
    EXPECT_TRUE(reader.feed("Event: Newchannel\r\nUniqueid: 2\r\n").empty());
    EXPECT_EQ(reader.feed("\r\n").size(), 1u);
    // Endless bytes without a line end are dropped; the messages after them come through.
    EXPECT_TRUE(reader.feed(QByteArray(70000, 'x')).empty());
    const std::vector<PbxMessage> after = reader.feed("\r\nEvent: Hangup\r\n\r\n");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0].isEvent("hangup"));
}

namespace {

// The PBX's side on loopback: takes one connection, keeps what the client sends, and writes
// what the test scripts.
class PbxPeer {
public:
    PbxPeer() { server_.listen(QHostAddress::LocalHost); }
    PbxSettings settings(const QString& secret = "s3cret") const {
        return {QStringLiteral("127.0.0.1"), server_.serverPort(), QStringLiteral("desk"), secret};
    }
    bool waitForClient() {
        if (!waitUntil([&] { return server_.hasPendingConnections() || peer_; })) return false;
        if (!peer_) {
            peer_ = server_.nextPendingConnection();
            QObject::connect(peer_, &QTcpSocket::readyRead, [this] { received_ += peer_->readAll(); });
            peer_->write("Asterisk Call Manager/5.0.1\r\n");
        }
        return true;
    }
    bool waitForLogin() {
        // What came before the connection was taken has no readyRead of its own.
        return waitUntil([&] {
            if (peer_) received_ += peer_->readAll();
            return received_.contains("\r\n\r\n");
        });
    }
    QByteArray received() const { return received_; }
    void send(const QByteArray& bytes) {
        peer_->write(bytes);
        peer_->flush();
    }
    void answerLogin(bool ok) {
        const QByteArray id = actionId();
        send(ok ? "Response: Success\r\nActionID: " + id + "\r\nMessage: Authentication accepted\r\n\r\n"
                : "Response: Error\r\nActionID: " + id + "\r\nMessage: Authentication failed\r\n\r\n");
    }
    void drop() {
        peer_->disconnectFromHost();
        peer_ = nullptr;
        received_.clear();
    }

private:
    QByteArray actionId() const {
        for (const QByteArray& line : received_.split('\n'))
            if (line.startsWith("ActionID: ")) return line.mid(10).trimmed();
        return {};
    }
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
    QByteArray received_;
};

struct Heard {
    QStringList calls;  // "called>calling"
    int answered = 0;
};

void listen(PhoneCallSource& line, Heard& heard) {
    QObject::connect(&line, &PhoneCallSource::incomingCall, [&heard](const QString& called, const QString& calling) {
        heard.calls << called + ">" + calling;
    });
    QObject::connect(&line, &PhoneCallSource::connected, [&heard] { ++heard.answered; });
}

}  // namespace

TEST(PbxManagerCalls, LogsInThenReportsACallAndItsAnswerOnce) {
    PbxPeer pbx;
    PbxManagerCalls line(pbx.settings());
    Heard heard;
    listen(line, heard);
    bool accepted = false;
    QObject::connect(&line, &PbxManagerCalls::loginAnswered, [&](bool ok, const QString&) { accepted = ok; });
    line.start();
    ASSERT_TRUE(pbx.waitForClient());
    ASSERT_TRUE(pbx.waitForLogin());
    const QByteArray login = pbx.received();
    EXPECT_TRUE(login.startsWith("Action: Login\r\n"));
    EXPECT_TRUE(login.contains("\r\nUsername: desk\r\n"));
    EXPECT_TRUE(login.contains("\r\nSecret: s3cret\r\n"));
    // Events before the log-in's answer are no calls of this desk.
    pbx.send("Event: Newchannel\r\nChannel: SIP/x-1\r\nCallerIDNum: 111\r\nUniqueid: 0.1\r\n\r\n");
    pbx.answerLogin(true);
    ASSERT_TRUE(waitUntil([&] { return line.loggedIn(); }));
    EXPECT_TRUE(accepted);

    // The trunk's channel, then the desk phone's channel of the same call: one call, and the
    // desk phone going up answers it; a second "Up" changes nothing.
    pbx.send("Event: Newchannel\r\nChannel: SIP/trunk-0001\r\nChannelStateDesc: Ring\r\nCallerIDNum: +32 (0)9.123.45.67\r\n"
             "Exten: 092001122\r\nUniqueid: 1700.1\r\nLinkedid: 1700.1\r\n\r\nEvent: Newchannel\r\nChannel: SIP/desk-0002\r\n"
             "CallerIDNum: 201\r\nExten: s\r\nUniqueid: 1700.2\r\nLinkedid: 1700.1\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return !heard.calls.isEmpty(); }));
    pbx.send("Event: Newstate\r\nChannel: SIP/desk-0002\r\nChannelStateDesc: Ringing\r\nUniqueid: 1700.2\r\n\r\nEvent: Newst");
    pbx.send("ate\r\nChannel: SIP/desk-0002\r\nChannelStateDesc: Up\r\nUniqueid: 1700.2\r\n\r\n"
             "Event: Newstate\r\nChannel: SIP/trunk-0001\r\nChannelStateDesc: Up\r\nUniqueid: 1700.1\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return heard.answered > 0; }));
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard.calls, (QStringList{"092001122>+32 (0)9.123.45.67"}));
    EXPECT_EQ(heard.answered, 1);

    // A withheld number comes as an empty caller; a call matched by its channel name alone;
    // a call hung up unanswered is never answered afterwards.
    pbx.send("Event: Newchannel\r\nChannel: SIP/trunk-0003\r\nCallerIDNum: <unknown>\r\nExten: 1\r\n\r\n"
             "Event: Newstate\r\nChannel: SIP/trunk-0003\r\nChannelStateDesc: Up\r\n\r\n"
             "Event: Newchannel\r\nChannel: SIP/trunk-0004\r\nCallerIDNum: 0470\r\nExten: 1\r\nUniqueid: 1800.1\r\n\r\n"
             "Event: Hangup\r\nChannel: SIP/trunk-0004\r\nUniqueid: 1800.1\r\n\r\n"
             "Event: Newstate\r\nChannel: SIP/trunk-0004\r\nChannelStateDesc: Up\r\nUniqueid: 1800.1\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return heard.calls.size() == 3; }));
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard.calls, (QStringList{"092001122>+32 (0)9.123.45.67", "1>", "1>0470"}));
    EXPECT_EQ(heard.answered, 2);
}

TEST(PbxManagerCalls, ARefusedLoginHearsNoCallsAndADroppedLineComesBack) {
    PbxPeer pbx;
    PbxManagerCalls line(pbx.settings("wrong"), 50);
    Heard heard;
    listen(line, heard);
    QString reason;
    QObject::connect(&line, &PbxManagerCalls::loginAnswered, [&](bool, const QString& r) { reason = r; });
    line.start();
    ASSERT_TRUE(pbx.waitForClient());
    ASSERT_TRUE(pbx.waitForLogin());
    pbx.answerLogin(false);
    ASSERT_TRUE(waitUntil([&] { return !reason.isEmpty(); }));
    EXPECT_EQ(reason, "Authentication failed");
    EXPECT_FALSE(line.loggedIn());
    pbx.send("Event: Newchannel\r\nChannel: SIP/t-1\r\nCallerIDNum: 123\r\nUniqueid: 1\r\n\r\n");
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_TRUE(heard.calls.isEmpty());

    // The PBX drops the connection: the client connects and logs in again by itself.
    pbx.drop();
    ASSERT_TRUE(pbx.waitForClient());
    ASSERT_TRUE(pbx.waitForLogin());
    pbx.answerLogin(true);
    ASSERT_TRUE(waitUntil([&] { return line.loggedIn(); }));
    pbx.send("Event: Newchannel\r\nChannel: SIP/t-2\r\nCallerIDNum: 456\r\nExten: 9\r\nUniqueid: 2\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return !heard.calls.isEmpty(); }));
    EXPECT_EQ(heard.calls, QStringList{"9>456"});
    line.stop();
}

TEST(PbxManagerCalls, ANumberWithNobodyListeningIsReportedAndTriedAgain) {
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    PbxManagerCalls line({QStringLiteral("127.0.0.1"), port, QStringLiteral("desk"), QStringLiteral("x")}, 20);
    int lost = 0;
    QObject::connect(&line, &PbxManagerCalls::lineLost, [&](const QString& reason) {
        ++lost;
        EXPECT_FALSE(reason.isEmpty());
    });
    line.start();
    ASSERT_TRUE(waitUntil([&] { return lost >= 2; }));
    line.stop();
    const int afterStop = lost;
    QThread::msleep(60);
    QCoreApplication::processEvents();
    EXPECT_EQ(lost, afterStop);
}

TEST(PbxManagerCalls, UnsetSettingsNeverConnectAndTheSimulatorRingsOnlyWhenStarted) {
    struct Case {
        PbxSettings s;
        bool set;
    } cases[] = {{{"", 5038, "desk", "x"}, false}, {{"pbx", 5038, " ", "x"}, false}, {{"pbx", 0, "desk", "x"}, false},
                 {{"pbx", 5038, "desk", ""}, true}};
    for (const Case& c : cases) EXPECT_EQ(c.s.isSet(), c.set) << c.s.host.toStdString() << c.s.port;

    SimulatedPhoneCalls sim;
    Heard heard;
    listen(sim, heard);
    sim.ring("1", "2");
    sim.start();
    sim.ring("1", "3");
    sim.answer();
    sim.stop();
    sim.answer();
    EXPECT_EQ(heard.calls, QStringList{"1>3"});
    EXPECT_EQ(heard.answered, 1);
}
