// The fingerprint server client against a stand-in server on loopback: the introduction and the
// acknowledgements of the newer set, frames split and joined across reads, results of both sets
// (another scanner's result ignored), enrolment (one transaction, one row per member and finger,
// another member's finger refused with 341), the permission answer and the reader display, the
// reconnect, and two desks enrolling one finger at once on PostgreSQL.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "desk/finger_dispatch.h"
#include "desk/finger_server.h"
#include "desk/reader_access.h"
#include "members/kelvo_fingers.h"
#include "tests/support/finger_server_peer.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class FingerServerTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        for (auto [number, idMethod, last] : {std::tuple{21, 9021, "Lee"}, std::tuple{22, 9022, "Moss"}, std::tuple{23, 9023, "Dunn"}})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod) VALUES (?, 'X', ?, ?)", {number, last, idMethod});
        screens_.checkinByNumber = {[] { return true; }, [this](const QString& n) { shown_ << n; }};
        screens_.checkinRefusal = {[] { return true; }, [this](int c) { shown_ << "refusal " + QString::number(c); }};
        dispatch_ = std::make_unique<FingerDispatch>(screens_);
    }
    void TearDown() override {
        client_.reset();
        DataTest::TearDown();
    }
    // A client of the peer with the newer or the older set, connected.
    void start(bool newer) {
        FingerServerSettings s;
        s.newer = newer;
        s.host = "127.0.0.1";
        s.port = peer_.port();
        s.module = "DESK1";
        FingerServerHooks h;
        h.currentMember = [this] { return current_; };
        h.showMessage = [this](const QString& t) { messages_ << t; };
        h.enrolled = [this](int m) { enrolled_ << m; };
        client_ = std::make_unique<FingerServerClient>(*data_, s, *dispatch_, h);
        client_->setRandomIds([] { return QStringLiteral("99"); });
        const int before = peer_.connections;
        client_->ConnectFingerprintServer();
        ASSERT_TRUE(peer_.waitForNewClient(before));
        if (newer) ASSERT_TRUE(peer_.waitForFrames(1));
        peer_.frames.clear();
    }
    // Sends and lets the client read it.
    void serverSays(const QByteArray& bytes, int splitAt = -1) {
        if (splitAt < 0) peer_.send(bytes);
        else peer_.sendSplit(bytes, splitAt);
        waitUntil([] { return false; }, 60);
    }
    int kelvoRows(const QString& where = "1 = 1", const QVariantList& params = {}) {
        return scalar(d(), "SELECT COUNT(*) FROM KELVO WHERE " + where, params).toInt();
    }

    // A client of the newer set on the stand-in server, its ids all "5"; not yet connected.
    std::unique_ptr<FingerServerClient> newerClient() {
        FingerServerSettings s;
        s.newer = true;
        s.port = peer_.port();
        s.module = "DESK1";
        auto client = std::make_unique<FingerServerClient>(*data_, s, *dispatch_);
        client->setRandomIds([] { return QStringLiteral("5"); });
        return client;
    }

    FingerServerPeer peer_;
    FingerScreens screens_;
    std::unique_ptr<FingerDispatch> dispatch_;
    std::unique_ptr<FingerServerClient> client_;
    QStringList shown_, messages_;
    QList<int> enrolled_;
    int current_ = 21;
};

TEST_P(FingerServerTest, TheNewerSetIntroducesItselfAndAcknowledgesAllButAnswers) {
    std::unique_ptr<FingerServerClient> owned = newerClient();
    FingerServerClient& client = *owned;
    client.ConnectFingerprintServer();
    ASSERT_TRUE(peer_.waitForFrames(1));
    EXPECT_EQ(peer_.frames.value(0), "T:/-F:/-M:=NAME:DESK1-A:5}");
    peer_.frames.clear();
    // A name question: answered and acknowledged; an answer: neither.
    peer_.send("T:DESK1-F:CS.CSMODULE-M:?NAME-A:31}T:DESK1-F:FV.KELVO3-M:=ANSWER#:5-A:32}");
    ASSERT_TRUE(peer_.waitForFrames(2));
    waitUntil([] { return false; }, 60);
    EXPECT_EQ(peer_.frames, (QList<QByteArray>{"T:CS.CSMODULE-F:DESK1-M:=NAME:DESK1-A:" + QByteArray(kFingerFixedMessageId) + "}",
                                               "T:CS.CSMODULE-F:DESK1-M:=ANSWER#:31-A:5}"}));
}

// A window asked for while the connection is still being made goes out once it stands, after the
// introduction, so the server knows who asks.
TEST_P(FingerServerTest, ARequestMadeWhileConnectingFollowsTheIntroduction) {
    std::unique_ptr<FingerServerClient> owned = newerClient();
    FingerServerClient& client = *owned;
    client.ActivateFingerprintMatching(0, 0);
    ASSERT_TRUE(peer_.waitForFrames(2));
    EXPECT_EQ(peer_.frames.value(0), "T:/-F:/-M:=NAME:DESK1-A:5}");
    EXPECT_TRUE(peer_.frames.value(1).contains("?ACTIVATE_MODULE:SMALL,0,0,1200,1200")) << peer_.frames.value(1).constData();
}

TEST_P(FingerServerTest, ResultsOfBothSetsSplitOrJoined) {
    execSql(d(), "INSERT INTO KELVO (Number, KELVOID, FINGER) VALUES (21, 'p1', 'f1'), (22, 'p2', 'f2')");
    struct Case {
        const char* name;
        bool newer;
        QByteArray text;
        int splitAt;
        QStringList shown;
    };
    const Case cases[] = {
        {"newer, whole", true, "T:DESK1-F:FV.KELVO3-M:!FOUND:p1,f1-A:7}", -1, {"21"}},
        {"newer, split in the finger id", true, "T:DESK1-F:FV.KELVO3-M:!FOUND:p2,f2-A:7}", 30, {"22"}},
        {"newer, two results in one read", true, "T:DESK1-F:FV.KELVO3-M:!FOUND:p1,f1-A:7}T:DESK1-F:FV.KELVO3-M:!FOUND:p2,f2-A:8}", -1,
         {"21", "22"}},
        // Nothing after the finger id but the message id: the id is no part of the finger.
        {"newer, by the finger alone", true, "T:DESK1-F:FV.KELVO3-M:!FOUND:px,f2-A:7}", -1, {"22"}},
        {"newer, by the person when the finger has no row", true, "T:DESK1-F:FV.KELVO3-M:!FOUND:p1,fx-A:7}", -1, {"21"}},
        {"newer, nobody", true, "T:DESK1-F:FV.KELVO3-M:!FOUND:px,fx-A:7}", -1, {"refusal 1"}},
        {"newer, not found", true, "T:DESK1-F:FV.KELVO3-M:!NOTFOUND-A:7}", -1, {"refusal 1"}},
        {"older, own scanner: finger first", false, "T:DESK1-F:FV.KELVO3-M:!FISFOUND:KELVO3,f1,p1-A:7}", -1, {"21"}},
        {"older, another scanner: nothing", false, "T:DESK1-F:FV.KELVO9-M:!FISFOUND:KELVO9,f1,p1-A:7}", -1, {}},
        {"older, the newer key means nothing", false, "T:DESK1-F:FV.KELVO3-M:!FOUND:p1,f1-A:7}", -1, {}},
        // A key elsewhere than at the start of the body is no key.
        {"key in the sender", true, "T:DESK1-F:!FOUND:p1,f1-M:=NOTHING-A:7}", -1, {}},
        {"key inside the body", true, "T:DESK1-F:FV.KELVO3-M:?STATUS:!FOUND:p1,f1-A:7}", -1, {}},
    };
    for (const Case& c : cases) {
        client_.reset();
        start(c.newer);
        shown_.clear();
        serverSays(c.text, c.splitAt);
        EXPECT_EQ(shown_, c.shown) << c.name;
        // The newer set acknowledges each frame to its sender, with its id.
        if (c.newer && !c.shown.isEmpty()) {
            EXPECT_TRUE(peer_.frames.value(0).startsWith("T:FV.KELVO3-F:DESK1-M:=ANSWER#:7-A:")) << c.name << peer_.frames.value(0).constData();
        }
        if (!c.newer) EXPECT_TRUE(peer_.frames.isEmpty()) << c.name;
    }
    EXPECT_EQ(kelvoRows(), 2) << "identification stores nothing";
}

TEST_P(FingerServerTest, EnrolmentStoresOneRowAndTakesTheFingerFromOthers) {
    execSql(d(), "INSERT INTO KELVO (Number, KELVOID, FINGER) VALUES (22, 'p9', 'f1'), (23, 'p5', 'f3')");
    start(true);
    client_->ActivateFingerprintEnrolment("");
    ASSERT_TRUE(peer_.waitForFrames(1));
    EXPECT_TRUE(peer_.frames.value(0).contains("?ACTIVATE_MODULE:TOUCH,ENG,1000,1000,ENROLL+CHOOSE+ADD+RESCAN+STOP-A:"));
    EXPECT_TRUE(client_->enrolMode());
    // Member 21 enrols finger f1 (22's until now) as person p5 (23's person id).
    serverSays("T:DESK1-F:FV.KELVO3-M:!FOUND:p5,f1-A:7}");
    EXPECT_EQ(kelvoRows(), 1);
    EXPECT_EQ(kelvoRows("Number = 21 AND KELVOID = 'p5' AND FINGER = 'f1'"), 1);
    EXPECT_EQ(enrolled_, QList<int>{21});
    EXPECT_EQ(shown_, QStringList{"21"}) << "the enrolled member is identified too";
    // The same finger again: still one row.
    serverSays("T:DESK1-F:FV.KELVO3-M:!FOUND:p5,f1-A:8}");
    EXPECT_EQ(kelvoRows("Number = 21"), 1);
    // A re-enrol is for its member, whoever is current.
    client_->setReEnrol(true, 23);
    client_->ActivateFingerprintEnrolment(KelvoIdOfMember(*data_, 21));
    serverSays("T:DESK1-F:FV.KELVO3-M:!FOUND:p7,f7-A:9}");
    EXPECT_EQ(kelvoRows("Number = 23 AND FINGER = 'f7'"), 1);
    // Without a person id or finger id nothing is stored.
    serverSays("T:DESK1-F:FV.KELVO3-M:!FOUND:p8-A:10}");
    EXPECT_EQ(kelvoRows(), 2);
}

TEST_P(FingerServerTest, AnExistingFingerOfAnotherMemberIsRefusedWith341) {
    execSql(d(), "INSERT INTO KELVO (Number, KELVOID, FINGER) VALUES (22, 'p2', 'f2')");
    start(false);
    client_->ActivateFingerprintEnrolment("");
    serverSays("T:DESK1-F:FV.KELVO3-M:!EXIST:f2,p2-A:7}");
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_[0], GetMessageText(341).arg("9022", "Moss"));
    EXPECT_EQ(kelvoRows(), 1);
    EXPECT_EQ(kelvoRows("Number = 21"), 0);
    EXPECT_TRUE(shown_.isEmpty());
    // His own finger reported as existing is stored for him.
    current_ = 22;
    serverSays("T:DESK1-F:FV.KELVO3-M:!EXIST:f2,p2-A:8}");
    EXPECT_EQ(messages_.size(), 1);
    EXPECT_EQ(kelvoRows("Number = 22"), 1);
}

TEST_P(FingerServerTest, AFailureMidEnrolmentLeavesEverythingAsItWas) {
    execSql(d(), "INSERT INTO KELVO (Number, KELVOID, FINGER) VALUES (22, 'p2', 'f2')");
    setStatementObserver([](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        if (sql.startsWith(QStringLiteral("INSERT INTO KELVO"))) throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(EnrolKelvoFinger(*data_, 21, "f2", "p2"), DbError);
    setStatementObserver({});
    EXPECT_EQ(kelvoRows("Number = 22 AND FINGER = 'f2'"), 1) << "the deletes before the failed insert are undone";
    EXPECT_EQ(kelvoRows("Number = 21"), 0);
}

TEST_P(FingerServerTest, PermissionRequestsAreAnsweredToTheReader) {
    insertRow(*data_, "KELVOReaders", {{"Name", "Door"}, {"Display", true}, {"ComPort", 4}});
    execSql(d(), "INSERT INTO KELVO (Number, KELVOID, FINGER) VALUES (21, 'p1', 'f1')");
    start(true);
    // Also with a result key after it, a request is only a request. The member has no bank
    // account: refused, with the text on the display.
    serverSays("T:DESK1-F:DOOR1-M:?ASK4PERMISSION:5,Door,p1,f1,!FOUND:p1,f1-A:7}");
    ASSERT_TRUE(peer_.waitForFrames(4));
    EXPECT_EQ(peer_.frames[0], "T:DOOR1-F:DESK1-M:=ANSWER#:7-A:99}");
    EXPECT_TRUE(peer_.frames[1].startsWith("T:DOOR1-F:DESK1-M:=ASK4PERMISSION:5,N,")) << peer_.frames[1].constData();
    EXPECT_TRUE(shown_.isEmpty());
    // The display's two lines go to the relay service of the reader's module, on its port.
    const QByteArray text = GetMessageTextNative(111).toLatin1();
    EXPECT_EQ(peer_.frames[2], "T:RS@DOOR1-F:DESK1-M:!RS:4,1200,8,N,1,1B4F0101" + text.left(16).toHex().toUpper() + "-A:99}");
    EXPECT_EQ(peer_.frames[3], "T:RS@DOOR1-F:DESK1-M:!RS:4,1200,8,N,1,1B4F0102" + text.mid(16, 16).toHex().toUpper() + "-A:99}");
}

TEST_P(FingerServerTest, AClosedWindowAtTheActiveDeskIsOpenedAgain) {
    screens_ = {};
    screens_.manualAccessShowMember = {[] { return true; }, [this](const QString& n) { shown_ << "desk " + n; }};
    dispatch_ = std::make_unique<FingerDispatch>(screens_);
    start(true);
    serverSays("T:DESK1-F:FV.KELVO3-M:!CLOSE-A:7}");
    ASSERT_TRUE(peer_.waitForFrames(2));
    EXPECT_TRUE(peer_.frames[1].contains("?ACTIVATE_MODULE:SMALL,0,0,1200,1200")) << peer_.frames[1].constData();
    // Nobody identified at the active desk: "0" shown and a new window asked for.
    peer_.frames.clear();
    serverSays("T:DESK1-F:FV.KELVO3-M:!FOUND:px,fx-A:8}");
    ASSERT_TRUE(peer_.waitForFrames(2));
    EXPECT_EQ(shown_, QStringList{"desk 0"});
    EXPECT_TRUE(peer_.frames[1].contains("?ACTIVATE_MODULE:SMALL,0,0"));
}

TEST_P(FingerServerTest, ADroppedConnectionIsMadeAgain) {
    start(true);
    peer_.dropClient();
    EXPECT_TRUE(waitUntil([this] { return !client_->connected(); }));
    // The retry timer connects within its 5 seconds.
    peer_.frames.clear();
    EXPECT_TRUE(peer_.waitForNewClient(1, 7000));
    ASSERT_TRUE(peer_.waitForFrames(1));
    EXPECT_EQ(peer_.frames[0], "T:/-F:/-M:=NAME:DESK1-A:99}");
}

TEST_P(FingerServerTest, TwoDesksEnrollingOneFingerLeaveItWithOneMember) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "writers run at once on PostgreSQL only";
    for (int round = 0; round < 5; ++round) {
        execSql(d(), "DELETE FROM KELVO");
        QString failures[2];
        runOnDesks(db(), 2, failures, [](TData& data, int desk) { EnrolKelvoFinger(data, 21 + desk, "f1", QStringLiteral("p%1").arg(desk)); });
        EXPECT_EQ(failures[0] + failures[1], "");
        EXPECT_EQ(kelvoRows("FINGER = 'f1'"), 1) << "round " << round;
    }
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(FingerServerTest);
