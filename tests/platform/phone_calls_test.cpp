// The telephone line: the manager-interface stream cut into messages whatever the reads'
// borders, and the PBX client against a peer on loopback that logs it in and plays a call.
#include "platform/phone_calls.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>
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

TEST(PbxMessageReader, AFloodIsDroppedAndTheStreamComesBackAtTheNextMessage) {
    QByteArray manyFields = "Event: Newchannel\r\n";
    for (int i = 0; i <= PbxMessageReader::kMostFields; ++i) manyFields += "X" + QByteArray::number(i) + ": 1\r\n";
    QByteArray bigFields = "Event: Newchannel\r\n";
    const QByteArray value(PbxMessageReader::kLongestLine - 10, 'v');
    while (bigFields.size() <= PbxMessageReader::kLongestMessage) bigFields += "Y: " + value + "\r\n";
    struct Case {
        const char* what;
        QByteArray flood;
    } cases[] = {
        {"too many fields", manyFields + "\r\n"},
        {"too many bytes", bigFields + "\r\n"},
        // The rest of an overlong line, even one that looks like a field, is no field.
        {"an overlong line", "Event: Newchannel\r\n" + QByteArray(70000, 'x') + "Event: Fake\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PbxMessageReader reader;
        std::vector<PbxMessage> got;
        const QByteArray stream = c.flood + "Event: Hangup\r\nUniqueid: 7\r\n\r\n";
        for (qsizetype at = 0; at < stream.size(); at += 1000)
            for (PbxMessage& m : reader.feed(stream.mid(at, 1000))) got.push_back(std::move(m));
        if (std::string(c.what) == "an overlong line") {
            // The message's own fields before the long line still stand; the long line's rest does not.
            ASSERT_EQ(got.size(), 2u);
            EXPECT_TRUE(got[0].isEvent("Newchannel"));
            got.erase(got.begin());
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(got[0].isEvent("Hangup"));
        EXPECT_EQ(got[0].value("Uniqueid"), "7");
    }
}

namespace {

// The PBX's side on loopback: takes one connection, keeps what the client sends, and answers
// its actions as the PBX does: a challenge for "Action: Challenge", the log-in checked against
// the MD5 of that challenge and the secret (a refusal closes the line), and the keep-alive.
// `silent` leaves every action unanswered; `pings` off leaves only the keep-alive unanswered.
class PbxPeer {
public:
    static constexpr const char* kChallenge = "840415627";
    explicit PbxPeer(QString secret = "s3cret") : secret_(std::move(secret)) { server_.listen(QHostAddress::LocalHost); }
    PbxSettings settings(const QString& secret = "s3cret", QStringList extensions = {}) const {
        return {QStringLiteral("127.0.0.1"), server_.serverPort(), QStringLiteral("desk"), secret, extensions};
    }
    bool waitForClient() {
        if (!waitUntil([&] { return server_.hasPendingConnections() || peer_; })) return false;
        if (!peer_) {
            peer_ = server_.nextPendingConnection();
            ++connections;
            QObject::connect(peer_, &QTcpSocket::readyRead, [this] { read(); });
            peer_->write("Asterisk Call Manager/5.0.1\r\n");
            read();
        }
        return true;
    }
    bool waitForLogin() {
        return waitUntil([&] {
            read();
            return loginAnswered_;
        });
    }
    QByteArray received() const { return received_; }
    void send(const QByteArray& bytes) {
        peer_->write(bytes);
        peer_->flush();
    }
    void drop() {
        peer_->disconnectFromHost();
        forgetClient();
    }
    bool silent = false;
    bool pings = true;
    int connections = 0;
    int pingsSeen = 0;
    bool keyMatched = false;

private:
    void read() {
        if (!peer_) return;
        received_ += peer_->readAll();
        qsizetype end;
        while ((end = received_.indexOf("\r\n\r\n", done_)) >= 0) {
            answer(received_.mid(done_, end - done_));
            done_ = end + 4;
            if (!peer_) return;
        }
    }
    void answer(const QByteArray& message) {
        QHash<QByteArray, QByteArray> f;
        for (const QByteArray& line : message.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0) f.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        const QByteArray action = f.value("action").toLower(), id = f.value("actionid");
        if (action == "ping") ++pingsSeen;
        if (silent || (action == "ping" && !pings)) return;
        if (action == "challenge") {
            send(f.value("authtype").toLower() == "md5" ? "Response: Success\r\nActionID: " + id + "\r\nChallenge: " + kChallenge + "\r\n\r\n"
                                                        : "Response: Error\r\nActionID: " + id + "\r\nMessage: Must specify AuthType\r\n\r\n");
        } else if (action == "login") {
            const QByteArray key = QCryptographicHash::hash(QByteArray(kChallenge) + secret_.toUtf8(), QCryptographicHash::Md5).toHex();
            keyMatched = f.value("authtype").toLower() == "md5" && f.value("key") == key && f.value("username") == "desk";
            loginAnswered_ = true;
            if (keyMatched) {
                send("Response: Success\r\nActionID: " + id + "\r\nMessage: Authentication accepted\r\n\r\n");
            } else {
                // As the PBX does: the refusal, then the line closed.
                send("Response: Error\r\nActionID: " + id + "\r\nMessage: Authentication failed\r\n\r\n");
                QTcpSocket* p = peer_;
                peer_ = nullptr;
                p->disconnectFromHost();
            }
        } else if (action == "ping") {
            send("Response: Success\r\nActionID: " + id + "\r\nPing: Pong\r\n\r\n");
        }
    }
    QString secret_;
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
    QByteArray received_;
    qsizetype done_ = 0;
    bool loginAnswered_ = false;

public:
    void forgetClient() {
        peer_ = nullptr;
        received_.clear();
        done_ = 0;
        loginAnswered_ = false;
    }
};

struct Heard {
    QStringList calls;     // "id:called>calling"
    QStringList answered;  // the ids
};

void listen(PhoneCallSource& line, Heard& heard) {
    QObject::connect(&line, &PhoneCallSource::incomingCall, [&heard](const QString& id, const QString& called, const QString& calling) {
        heard.calls << id + ":" + called + ">" + calling;
    });
    QObject::connect(&line, &PhoneCallSource::connected, [&heard](const QString& id) { heard.answered << id; });
}

void settle() {
    QThread::msleep(50);
    QCoreApplication::processEvents();
}

}  // namespace

TEST(PbxManagerCalls, LogsInByChallengeThenReportsACallAndItsAnswerOnce) {
    PbxPeer pbx;
    PbxManagerCalls line(pbx.settings());
    Heard heard;
    listen(line, heard);
    bool accepted = false;
    QObject::connect(&line, &PbxManagerCalls::loginAnswered, [&](bool ok, const QString&) { accepted = ok; });
    line.start();
    ASSERT_TRUE(pbx.waitForClient());
    // Events before the log-in's answer are no calls of this desk.
    pbx.send("Event: Newchannel\r\nChannel: SIP/x-1\r\nCallerIDNum: 111\r\nUniqueid: 0.1\r\n\r\n");
    ASSERT_TRUE(pbx.waitForLogin());
    ASSERT_TRUE(waitUntil([&] { return line.loggedIn(); }));
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(pbx.keyMatched);
    const QByteArray sent = pbx.received();
    EXPECT_TRUE(sent.startsWith("Action: Challenge\r\n"));
    EXPECT_TRUE(sent.contains("\r\nUsername: desk\r\n"));
    // The secret never goes over the wire.
    EXPECT_FALSE(sent.contains("s3cret"));
    EXPECT_FALSE(sent.contains("Secret:"));

    // The trunk's channel comes up first (the PBX's greeting): not an answer. Then the desk
    // phone's channel of the same call goes up: the answer; a second "Up" changes nothing.
    pbx.send("Event: Newchannel\r\nChannel: SIP/trunk-0001\r\nChannelStateDesc: Ring\r\nCallerIDNum: +32 (0)9.123.45.67\r\n"
             "Exten: 092001122\r\nUniqueid: 1700.1\r\nLinkedid: 1700.1\r\n\r\n"
             "Event: Newstate\r\nChannel: SIP/trunk-0001\r\nChannelStateDesc: Up\r\nUniqueid: 1700.1\r\n\r\n"
             "Event: Newchannel\r\nChannel: SIP/desk-0002\r\n"
             "CallerIDNum: 201\r\nExten: s\r\nUniqueid: 1700.2\r\nLinkedid: 1700.1\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return !heard.calls.isEmpty(); }));
    settle();
    EXPECT_TRUE(heard.answered.isEmpty());
    pbx.send("Event: Newstate\r\nChannel: SIP/desk-0002\r\nChannelStateDesc: Ringing\r\nUniqueid: 1700.2\r\n\r\nEvent: Newst");
    pbx.send("ate\r\nChannel: SIP/desk-0002\r\nChannelStateDesc: Up\r\nUniqueid: 1700.2\r\n\r\n"
             "Event: Newstate\r\nChannel: SIP/desk-0002\r\nChannelStateDesc: Up\r\nUniqueid: 1700.2\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return !heard.answered.isEmpty(); }));
    settle();
    EXPECT_EQ(heard.calls, (QStringList{"1700.1:092001122>+32 (0)9.123.45.67"}));
    EXPECT_EQ(heard.answered, QStringList{"1700.1"});

    // Two calls ringing at once: each answer names its own call. A withheld number comes as an
    // empty caller; a linked channel known by its name alone answers; a call hung up unanswered
    // is never answered afterwards.
    pbx.send("Event: Newchannel\r\nChannel: SIP/trunk-0003\r\nCallerIDNum: <unknown>\r\nExten: 1\r\n\r\n"
             "Event: Newchannel\r\nChannel: SIP/trunk-0005\r\nCallerIDNum: 0471\r\nExten: 1\r\nUniqueid: 1900.1\r\n\r\n"
             "Event: Newchannel\r\nChannel: SIP/desk-0006\r\nExten: s\r\nLinkedid: SIP/trunk-0003\r\n\r\n"
             "Event: Newchannel\r\nChannel: SIP/desk-0007\r\nExten: s\r\nUniqueid: 1900.2\r\nLinkedid: 1900.1\r\n\r\n"
             "Event: Newstate\r\nChannel: SIP/desk-0007\r\nChannelStateDesc: Up\r\nUniqueid: 1900.2\r\n\r\n"
             "Event: Newstate\r\nChannel: SIP/desk-0006\r\nChannelStateDesc: Up\r\n\r\n"
             "Event: Newchannel\r\nChannel: SIP/trunk-0004\r\nCallerIDNum: 0470\r\nExten: 1\r\nUniqueid: 1800.1\r\n\r\n"
             "Event: Newchannel\r\nChannel: SIP/desk-0008\r\nExten: s\r\nUniqueid: 1800.2\r\nLinkedid: 1800.1\r\n\r\n"
             "Event: Hangup\r\nChannel: SIP/trunk-0004\r\nUniqueid: 1800.1\r\n\r\n"
             "Event: Newstate\r\nChannel: SIP/desk-0008\r\nChannelStateDesc: Up\r\nUniqueid: 1800.2\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return heard.calls.size() == 4; }));
    settle();
    EXPECT_EQ(heard.calls, (QStringList{"1700.1:092001122>+32 (0)9.123.45.67", "SIP/trunk-0003:1>", "1900.1:1>0471", "1800.1:1>0470"}));
    EXPECT_EQ(heard.answered, (QStringList{"1700.1", "1900.1", "SIP/trunk-0003"}));
}

TEST(PbxManagerCalls, OnlyCallsToTheDesksNumbersAreItsCalls) {
    const QByteArray calls =
        "Event: Newchannel\r\nChannel: SIP/t-1\r\nCallerIDNum: 0471\r\nExten: 201\r\nUniqueid: 1\r\n\r\n"
        "Event: Newchannel\r\nChannel: SIP/t-2\r\nCallerIDNum: 0472\r\nExten: 305\r\nUniqueid: 2\r\n\r\n"
        "Event: Newchannel\r\nChannel: SIP/t-3\r\nCallerIDNum: 0473\r\nExten: 092001122\r\nUniqueid: 3\r\n\r\n"
        // The second leg of a call, whichever number it rings, is never a call of its own.
        "Event: Newchannel\r\nChannel: SIP/t-4\r\nCallerIDNum: 0472\r\nExten: 201\r\nUniqueid: 4\r\nLinkedid: 2\r\n\r\n"
        "Event: Newchannel\r\nChannel: SIP/t-5\r\nCallerIDNum: 0471\r\nExten: 092001122\r\nUniqueid: 5\r\nLinkedid: 1\r\n\r\n";
    struct Case {
        QString setting;
        QStringList heard;
    } cases[] = {
        {"", {"1:201>0471", "2:305>0472", "3:092001122>0473"}},
        {"201", {"1:201>0471"}},
        {" 201, 092001122 ;", {"1:201>0471", "3:092001122>0473"}},
        {"999", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        PbxPeer pbx;
        PbxManagerCalls line(pbx.settings("s3cret", PbxSettings::extensionList(c.setting)));
        Heard heard;
        listen(line, heard);
        line.start();
        ASSERT_TRUE(pbx.waitForClient());
        ASSERT_TRUE(pbx.waitForLogin());
        ASSERT_TRUE(waitUntil([&] { return line.loggedIn(); }));
        pbx.send(calls + "Event: Newchannel\r\nChannel: SIP/end\r\nCallerIDNum: 1\r\nExten: 201\r\nUniqueid: 9\r\nLinkedid: 1\r\n\r\n");
        settle();
        settle();
        EXPECT_EQ(heard.calls, c.heard);
    }
}

TEST(PbxManagerCalls, ARefusedLoginHearsNoCallsAndIsNotTriedAgainUntilStartedAnew) {
    PbxPeer pbx;
    PbxManagerCalls line(pbx.settings("wrong"), {.retryMs = 20});
    Heard heard;
    listen(line, heard);
    QString reason;
    int lost = 0;
    QObject::connect(&line, &PbxManagerCalls::loginAnswered, [&](bool, const QString& r) { reason = r; });
    QObject::connect(&line, &PbxManagerCalls::lineLost, [&](const QString&) { ++lost; });
    line.start();
    ASSERT_TRUE(pbx.waitForClient());
    ASSERT_TRUE(pbx.waitForLogin());
    EXPECT_FALSE(pbx.keyMatched);
    // Nor the wrong secret goes over the wire.
    EXPECT_FALSE(pbx.received().contains("wrong"));
    ASSERT_TRUE(waitUntil([&] { return !reason.isEmpty(); }));
    EXPECT_EQ(reason, "Authentication failed");
    EXPECT_FALSE(line.loggedIn());
    EXPECT_TRUE(line.refused());
    // The PBX closed the line after refusing: no lost line, no new try.
    pbx.forgetClient();
    for (int i = 0; i < 4; ++i) settle();
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(pbx.connections, 1);
    EXPECT_TRUE(heard.calls.isEmpty());

    line.stop();
    line.start();
    ASSERT_TRUE(pbx.waitForClient());
    EXPECT_EQ(pbx.connections, 2);
    line.stop();
}

TEST(PbxManagerCalls, ADroppedLineComesBackByItself) {
    PbxPeer pbx;
    PbxManagerCalls line(pbx.settings(), {.retryMs = 50});
    Heard heard;
    listen(line, heard);
    line.start();
    ASSERT_TRUE(pbx.waitForClient());
    ASSERT_TRUE(pbx.waitForLogin());
    ASSERT_TRUE(waitUntil([&] { return line.loggedIn(); }));
    pbx.drop();
    ASSERT_TRUE(waitUntil([&] { return !line.loggedIn(); }));
    ASSERT_TRUE(pbx.waitForClient());
    ASSERT_TRUE(pbx.waitForLogin());
    ASSERT_TRUE(waitUntil([&] { return line.loggedIn(); }));
    pbx.send("Event: Newchannel\r\nChannel: SIP/t-2\r\nCallerIDNum: 456\r\nExten: 9\r\nUniqueid: 2\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return !heard.calls.isEmpty(); }));
    EXPECT_EQ(heard.calls, QStringList{"2:9>456"});
    line.stop();
}

TEST(PbxManagerCalls, APbxThatStopsAnsweringIsLeftAndTriedAgain) {
    struct Case {
        const char* what;
        bool silent;  // nothing answered, the log-in neither
        bool pings;
    } cases[] = {{"the log-in is never answered", true, true}, {"the keep-alive is never answered", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PbxPeer pbx;
        pbx.silent = c.silent;
        pbx.pings = c.pings;
        PbxManagerCalls line(pbx.settings(), {.retryMs = 20, .answerMs = 150, .pingMs = 100});
        int lost = 0;
        QObject::connect(&line, &PbxManagerCalls::lineLost, [&](const QString& reason) {
            ++lost;
            EXPECT_FALSE(reason.isEmpty());
        });
        line.start();
        ASSERT_TRUE(pbx.waitForClient());
        if (!c.silent) ASSERT_TRUE(waitUntil([&] { return line.loggedIn(); }));
        ASSERT_TRUE(waitUntil([&] { return lost >= 1; }));
        EXPECT_FALSE(line.loggedIn());
        if (!c.silent) EXPECT_GE(pbx.pingsSeen, 1);
        // A new connection follows.
        pbx.forgetClient();
        ASSERT_TRUE(pbx.waitForClient());
        EXPECT_EQ(pbx.connections, 2);
        line.stop();
    }
    // A PBX that answers its keep-alives keeps the line.
    PbxPeer pbx;
    PbxManagerCalls line(pbx.settings(), {.retryMs = 20, .answerMs = 150, .pingMs = 50});
    int lost = 0;
    QObject::connect(&line, &PbxManagerCalls::lineLost, [&](const QString&) { ++lost; });
    line.start();
    ASSERT_TRUE(pbx.waitForClient());
    ASSERT_TRUE(waitUntil([&] { return line.loggedIn(); }));
    ASSERT_TRUE(waitUntil([&] { return pbx.pingsSeen >= 6; }));
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(line.loggedIn());
    EXPECT_EQ(pbx.connections, 1);
    line.stop();
}

TEST(PbxManagerCalls, ANumberWithNobodyListeningIsReportedAndTriedAgain) {
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    PbxManagerCalls line({QStringLiteral("127.0.0.1"), port, QStringLiteral("desk"), QStringLiteral("x")}, {.retryMs = 20});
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
    const QString a = sim.ring("1", "3");
    sim.ring("1", "4", "b");
    sim.answer(a);
    sim.answer();
    sim.stop();
    sim.answer();
    EXPECT_EQ(heard.calls, (QStringList{a + ":1>3", "b:1>4"}));
    EXPECT_EQ(heard.answered, (QStringList{a, "b"}));
}
