// Fingerprint identification without the server. The built-in matching: templates sealed with
// the installation's key and kept with the member (deleted with him), a first miss searched
// again before it is told, an unusable picture refused, a capture during a search dropped, and
// the matcher's text turned into the member number. The fingerprint program bridge: a
// configured program started with the desk's socket, its numbers (below 1 nobody, 1 member 1)
// and busy notice through the local socket, and the program closed with the bridge.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "desk/finger_dispatch.h"
#include "desk/finger_matching.h"
#include "members/finger_templates.h"
#include "members/member_store.h"
#include "platform/finger_reader.h"
#include "platform/local_messages.h"
#include "platform/secret_store.h"
#include "tests/support/finger_server_peer.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_db.h"

#include <QFile>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

class FingerMatchingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(keys_.isValid());
        store_ = std::make_unique<SecretStore>(keys_.filePath("key"));
        for (int number : {21, 123})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, 'X', 'Y')", {number});
        screens_.checkinByNumber = {[this] { return checkin_; }, [this](const QString& n) { shown_ << n; }};
        screens_.checkinRefusal = {[this] { return checkin_; }, [this](int c) { shown_ << "refusal " + QString::number(c); }};
        screens_.checkinBusyGreeting = {[this] { return checkin_; }, [this](const QString& t) { greetings_ << t; }};
        screens_.kioskReset = {[this] { return kiosk_; }, [this] { shown_ << "kiosk reset"; }};
        dispatch_.screens() = screens_;
        BuiltInMatchingHooks h;
        h.showText = [this](const QString& t) { boxes_ << t; };
        matching_ = std::make_unique<BuiltInFingerMatching>(*data_, *store_, capture_, matcher_, dispatch_, h);
        matching_->start();
    }
    void TearDown() override {
        matching_.reset();
        DataTest::TearDown();
    }
    // Enrols `picture` for the member through a capture.
    bool enrol(int member, const QByteArray& picture) {
        std::optional<bool> result;
        matching_->beginEnrolment(member, [&](bool stored) { result = stored; });
        capture_.present(picture);
        return result.value_or(false);
    }

    QTemporaryDir keys_;
    std::unique_ptr<SecretStore> store_;
    SimulatedFingerCapture capture_;
    SimulatedFingerMatcher matcher_;
    FingerScreens screens_;
    FingerDispatch dispatch_;
    std::unique_ptr<BuiltInFingerMatching> matching_;
    bool checkin_ = true, kiosk_ = false;
    QStringList shown_, greetings_, boxes_;
};

TEST_P(FingerMatchingTest, TemplatesAreSealedKeptWithTheMemberAndDeletedWithHim) {
    EXPECT_EQ(capture_.started(), QStringList{"Reader 1"});
    const QByteArray picture = "ridge-pattern-of-member-123";
    ASSERT_TRUE(enrol(123, picture));
    const QString sealed = scalar(d(), "SELECT Sealed FROM FingerTemplates WHERE Number = 123").toString();
    EXPECT_TRUE(SecretStore::isProtected(sealed));
    EXPECT_FALSE(sealed.contains(QString::fromLatin1(picture.toBase64()))) << "the template is not stored readable";
    ASSERT_EQ(ReadFingerTemplates(*data_, *store_).size(), 1u);
    EXPECT_EQ(ReadFingerTemplates(*data_, *store_)[0].data, picture);
    // Another installation's key opens nothing.
    QTemporaryDir other;
    SecretStore otherKey(other.filePath("key"));
    otherKey.protect("make the key");
    EXPECT_TRUE(ReadFingerTemplates(*data_, otherKey).empty());
    // An unusable picture stores nothing.
    EXPECT_FALSE(enrol(21, "BAD picture"));
    EXPECT_FALSE(HasFingerTemplates(*data_, 21));
    // The member deleted: his templates go with him.
    MemberStore members(*data_);
    ASSERT_TRUE(members.deleteMember(123).deleted);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM FingerTemplates").toInt(), 0);
}

TEST_P(FingerMatchingTest, ACaptureIsSearchedAndTheMemberHandedOn) {
    ASSERT_TRUE(enrol(123, "finger-a"));
    struct Case {
        const char* name;
        QByteArray picture;
        int missesBeforeMatch;
        bool checkin, kiosk;
        QStringList shown, boxes;
        int searches;
    };
    const QString c628 = GetCaption(628);
    const Case cases[] = {
        // The matcher's text "M-00123": its digits, leading zeros kept.
        {"found at once", "finger-a", 0, true, false, {"00123"}, {}, 1},
        {"a first miss is searched again", "finger-a", 1, true, false, {"00123"}, {}, 2},
        {"two misses: nobody, told once", "finger-b", 0, true, false, {"refusal 1"}, {}, 2},
        {"unusable: refused at the check-in screen", "BAD", 0, true, true, {"refusal 1"}, {}, 1},
        {"unusable: the kiosk resets", "BAD", 0, false, true, {"kiosk reset"}, {}, 1},
        {"unusable, no screen: caption 628", "BAD", 0, false, false, {}, {c628}, 1},
    };
    for (const Case& c : cases) {
        SimulatedFingerMatcher matcher;
        FingerDispatch dispatch;
        checkin_ = c.checkin, kiosk_ = c.kiosk;
        dispatch.screens() = screens_;
        BuiltInMatchingHooks h;
        h.showText = [this](const QString& t) { boxes_ << t; };
        SimulatedFingerCapture capture;
        BuiltInFingerMatching m(*data_, *store_, capture, matcher, dispatch, h);
        m.start();
        matcher.missesBeforeMatch = c.missesBeforeMatch;
        shown_.clear(), boxes_.clear(), greetings_.clear();
        capture.present(c.picture);
        EXPECT_EQ(shown_, c.shown) << c.name;
        EXPECT_EQ(boxes_, c.boxes) << c.name;
        EXPECT_EQ(matcher.searches(), c.searches) << c.name;
        EXPECT_EQ(greetings_, c.checkin ? QStringList{GetCaption(744)} : QStringList{}) << c.name;
        EXPECT_FALSE(m.busy()) << c.name;
    }
}

// A matcher's text that holds no member number (no digits, or zeros only) names nobody: the
// check-in screen refuses rather than looking up member 0.
TEST_P(FingerMatchingTest, AMatchWithoutAMemberNumberIsNobody) {
    for (const char* text : {"M-", "M-000", "x"}) {
        shown_.clear();
        matching_->foundData(1, QString::fromLatin1(text));
        EXPECT_EQ(shown_, QStringList{"refusal 1"}) << text;
    }
    shown_.clear();
    matching_->foundData(1, QStringLiteral("M-0042"));
    EXPECT_EQ(shown_, QStringList{"0042"});
}

TEST_P(FingerMatchingTest, ACaptureDuringASearchIsDropped) {
    ASSERT_TRUE(enrol(123, "finger-a"));
    int inner = 0;
    dispatch_.screens().checkinByNumber.take = [&](const QString& n) {
        shown_ << n;
        // The screen's work lets events run: another finger arrives meanwhile.
        if (inner++ == 0) capture_.present("finger-a");
    };
    capture_.present("finger-a");
    EXPECT_EQ(shown_, QStringList{"00123"});
    EXPECT_EQ(matcher_.searches(), 1);
    capture_.present("finger-a");
    EXPECT_EQ(matcher_.searches(), 2) << "the next capture after the search is searched";
}

TEST_P(FingerMatchingTest, TheBridgeStartsItsProgramAndHandsOnItsNumbers) {
    QTemporaryDir runtime;
    LocalMessageServer messages;
    ASSERT_TRUE(messages.listen(runtime.path(), QString::fromLatin1(kDeskEndpoint)));
    const QString handle = localMessageHandle(runtime.path(), QString::fromLatin1(kDeskEndpoint));
    const QString mark = runtime.filePath("mark");
    qputenv("FINGER_STANDIN_MARK", mark.toLocal8Bit());
    qputenv("FINGER_STANDIN_LINES", "WM_FINGER_BUSY|WM_FINGER_MEMBER 1|WM_FINGER_MEMBER 0|WM_FINGER_MEMBER -4|WM_FINGER_MEMBER x7");
    kiosk_ = false;
    {
        FingerProgramBridge bridge(dispatch_, &messages);
        ASSERT_TRUE(bridge.start(QStringLiteral(VELDESK_SOURCE_DIR "/tests/support/finger_program_standin.py"), handle));
        EXPECT_TRUE(waitUntil([&] { return shown_.size() >= 3; }, 5000));
        EXPECT_EQ(greetings_, QStringList{GetCaption(744)});
        // 1 is member "1"; 0 and below are nobody; a line that is no number is dropped.
        EXPECT_EQ(shown_, (QStringList{"1", "refusal 1", "refusal 1"}));
        EXPECT_TRUE(bridge.running());
    }
    qunsetenv("FINGER_STANDIN_MARK");
    qunsetenv("FINGER_STANDIN_LINES");
    QFile f(mark);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(log.startsWith("started " + handle)) << log.toStdString();
    EXPECT_TRUE(log.contains("ended")) << "the program is closed with the bridge: " << log.toStdString();
    // A program that is not there: no start, nothing reported.
    FingerProgramBridge missing(dispatch_, &messages);
    EXPECT_FALSE(missing.start(runtime.filePath("Finger"), handle));
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(FingerMatchingTest);
