// The fingerprint server's texts without a connection: frames cut at "}" however the reads
// split or join them, the parts of a frame, the outgoing messages of both sets, and the finger
// dispatch's order (found to every open screen, nobody to the first, the re-entrance guard).
#include "desk/finger_dispatch.h"
#include "desk/finger_matching.h"
#include "desk/finger_server.h"
#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(FingerFrames, AreCutAtTheBraceWhateverTheReads) {
    struct Case {
        const char* name;
        QList<QByteArray> reads;
        QList<QByteArray> frames;
        QByteArray pending;
    };
    const QByteArray a = "T:M-F:FV.K-M:!CLOSE-A:1}";
    const QByteArray b = "T:M-F:FV.K-M:!FOUND:p,f-A:2}";
    const Case cases[] = {
        {"one frame", {a}, {a}, ""},
        {"two frames in one read", {a + b}, {a, b}, ""},
        {"a frame over two reads", {a.left(7), a.mid(7)}, {a}, ""},
        {"a frame and a half", {a + b.left(10)}, {a}, b.left(10)},
        {"byte by byte", [&] { QList<QByteArray> r; for (char c : b) r << QByteArray(1, c); return r; }(), {b}, ""},
    };
    for (const Case& c : cases) {
        FingerFrameBuffer buffer;
        QList<QByteArray> got;
        for (const QByteArray& r : c.reads)
            for (const QByteArray& f : buffer.feed(r)) got << f;
        EXPECT_EQ(got, c.frames) << c.name;
        EXPECT_EQ(buffer.pending(), c.pending) << c.name;
    }
}

TEST(FingerFrames, AFrameWithoutEndIsDroppedOnceTooLong) {
    FingerFrameBuffer buffer;
    EXPECT_TRUE(buffer.feed(QByteArray(FingerFrameBuffer::kMaxFrame + 10, 'x')).empty());
    EXPECT_LE(buffer.pending().size(), FingerFrameBuffer::kMaxFrame);
    // The rest of the dropped frame, up to its end, is dropped with it: it never identifies.
    EXPECT_TRUE(buffer.feed("xx-M:!FOUND:p1,f1-A:1}").empty());
    const auto frames = buffer.feed("T:a-F:b-M:!CLOSE-A:1}");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(ParseFingerFrame(frames[0])->body.startsWith("!CLOSE")) << frames[0].constData();
}

TEST(FingerFrames, PartsOfAFrame) {
    const auto f = ParseFingerFrame("T:DESK1-F:FV.KELVO3-M:!FOUND:p7,f-A:9-A:123}");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->destination, "DESK1");
    EXPECT_EQ(f->sender, "FV.KELVO3");
    // The body ends at the frame's last "-A:": the id never joins the finger id.
    EXPECT_EQ(f->body, "!FOUND:p7,f-A:9");
    EXPECT_EQ(f->id, "123");
    EXPECT_FALSE(ParseFingerFrame("T:x-F:y}"));
    EXPECT_EQ(GetFingerMessageSender("T:a-F:RDR-2-M:x"), "RDR");
    EXPECT_EQ(GetFingerMessageSender("T:a-M:x"), "");
    EXPECT_EQ(GetFingerMessageArgument("T:a-M:x-A:77}"), "77");
    EXPECT_EQ(GetFingerMessageArgument("T:a-M:x"), "");
}

TEST(FingerMessagesTest, BothSets) {
    FingerServerSettings s;
    s.module = "DESK1";
    s.language = "Dutch";
    FingerMessages older(s, [] { return QStringLiteral("42"); });
    s.newer = true;
    FingerMessages newer(s, [] { return QStringLiteral("42"); });
    const QByteArray fixed = kFingerFixedMessageId;
    struct Case {
        const char* name;
        QByteArray got, want;
    };
    const Case cases[] = {
        {"introduction", newer.introduction(), "T:/-F:/-M:=NAME:DESK1-A:42}"},
        {"name answer", older.nameAnswer(), "T:CS.CSMODULE-F:DESK1-M:=NAME:DESK1-A:" + fixed + "}"},
        {"acknowledgement", newer.acknowledgement("FV.KELVO3", "777"), "T:FV.KELVO3-F:DESK1-M:=ANSWER#:777-A:42}"},
        {"identify, newer", newer.identificationWindow(0, 0), "T:FV.KELVO3-F:DESK1-M:?ACTIVATE_MODULE:SMALL,0,0,1200,1200-A:42}"},
        {"identify at a place", newer.identificationWindow(30, -5), "T:FV.KELVO3-F:DESK1-M:?ACTIVATE_MODULE:SMALL,30,-5,1200,1200-A:42}"},
        {"identify, older", older.identificationWindow(30, 40), "T:FV.KELVO3-F:DESK1-M:!ACTIVATE:NL,0,0,MATCH,/,/,IMAGE-A:" + fixed + "}"},
        {"enrol a new person", newer.enrolmentWindow(""),
         "T:FV.KELVO3-F:DESK1-M:?ACTIVATE_MODULE:TOUCH,NL,1000,1000,ENROLL+CHOOSE+ADD+RESCAN+STOP-A:42}"},
        {"enrol again", newer.enrolmentWindow("P9"),
         "T:FV.KELVO3-F:DESK1-M:?ACTIVATE_MODULE:TOUCH,NL,1000,1000,ENROLL+CHOOSE+ADD+RESCAN+STOP,P9-A:42}"},
        {"enrol, older", older.enrolmentWindow("P9"),
         "T:FV.KELVO3-F:DESK1-M:!ACTIVATE:NL,1000,1000,ENROLL+CHOOSE+ADD+RESCAN+STOP,/,/,TOUCHSCREEN-A:" + fixed + "}"},
        {"close, newer", newer.closeWindow(), "T:FV.KELVO3-F:DESK1-M:?DEACTIVATE_MODULE:-A:42}"},
        {"close, older", older.closeWindow(), "T:FV.KELVO3-F:DESK1-M:!DEACTIVATE:-A:" + fixed + "}"},
        {"clean-up", older.cleanup("P9"), "T:CSMODULE-F:DESK1-M:!CLEANUP:P9-A:42}"},
        {"permission answer", newer.permissionAnswer("DOOR1", "=ASK4PERMISSION:5,Y"), "T:DOOR1-F:DESK1-M:=ASK4PERMISSION:5,Y-A:42}"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
    EXPECT_EQ(GetFingerprintLanguageCode("French"), "FR");
    EXPECT_EQ(GetFingerprintLanguageCode("German"), "ENG");
}

TEST(FingerMessagesTest, ADisplayTextIsTwoLinesInHex) {
    FingerServerSettings s;
    s.module = "DESK1";
    FingerMessages m(s, [] { return QStringLiteral("1"); });
    // 20 characters: 16 on the first line, 4 on the second.
    const auto lines = m.displayLines("DOOR1", 3, "Welcome, Ann Lee!!!!");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "T:RS@DOOR1-F:DESK1-M:!RS:3,1200,8,N,1,1B4F0101" + QByteArray("Welcome, Ann Lee").toHex().toUpper() + "-A:1}");
    EXPECT_EQ(lines[1], "T:RS@DOOR1-F:DESK1-M:!RS:3,1200,8,N,1,1B4F0102" + QByteArray("!!!!").toHex().toUpper() + "-A:1}");
    const auto shortText = m.displayLines("DOOR1", 3, "Hi");
    EXPECT_EQ(shortText[1], "T:RS@DOOR1-F:DESK1-M:!RS:3,1200,8,N,1,1B4F0102-A:1}");
}

TEST(FingerMessagesTest, AnIdThatCouldEndAFrameIsNotSent) {
    EXPECT_TRUE(FingerMessages::safeId("P-12"));
    for (const char* bad : {"P}", "P-A:1", "x-F:y", "x-M:y"}) EXPECT_FALSE(FingerMessages::safeId(bad)) << bad;
}

TEST(FingerDataDigitsTest, KeepsTheDigitsInOrder) {
    EXPECT_EQ(FingerDataDigits("M-00123x"), "00123");
    EXPECT_EQ(FingerDataDigits("1a2-3"), "123");
    EXPECT_EQ(FingerDataDigits("none"), "");
}

namespace {
// Screens that record what reached them; `open` says which exist.
struct Screens {
    QStringList log;
    bool checkin = false, register_ = false, desk = false, search = false, kiosk = false;
    FingerScreens make() {
        FingerScreens s;
        s.checkinByNumber = {[this] { return checkin; }, [this](const QString& n) { log << "checkin " + n; }};
        s.checkinRefusal = {[this] { return checkin; }, [this](int c) { log << "checkin refusal " + QString::number(c); }};
        s.kioskByNumber = {[this] { return kiosk; }, [this](const QString& n) { log << "kiosk " + n; }};
        s.kioskReset = {[this] { return kiosk; }, [this] { log << "kiosk reset"; }};
        s.cashRegisterByNumber = {[this] { return register_; }, [this](const QString& n) { log << "register " + n; }};
        s.cashRegisterInvalid = {[this] { return register_; }, [this] { log << "register invalid"; }};
        s.searchByFinger = {[this] { return search; }, [this](int n) { log << "search " + QString::number(n); }};
        s.searchByFingerNotFound = {[this] { return search; }, [this] { log << "search none"; }};
        s.manualAccessShowMember = {[this] { return desk; }, [this](const QString& n) { log << "desk " + n; }};
        return s;
    }
};
}  // namespace

TEST(FingerDispatchTest, FoundToEveryOpenScreenNobodyToTheFirst) {
    struct Case {
        const char* name;
        bool checkin, register_, desk, search, kiosk;
        FingerSource source;
        QStringList found, notFound;
    };
    const FingerSource S = FingerSource::Server, P = FingerSource::Program;
    const Case cases[] = {
        {"check-in and register", true, true, false, false, false, P, {"checkin 7", "register 7"}, {"checkin refusal 1"}},
        {"register alone", false, true, false, false, false, P, {"register 7"}, {"register invalid"}},
        {"active desk", false, false, true, false, false, P, {"desk 7"}, {"desk 0"}},
        {"inactive desk: nothing", false, false, false, false, false, P, {}, {}},
        {"search window, server", false, false, false, true, false, S, {"search 7"}, {"search none"}},
        {"search window, program", false, false, false, true, false, P, {}, {}},
        {"kiosk resets besides", true, false, false, false, true, S, {"checkin 7", "kiosk 7"}, {"checkin refusal 1", "kiosk reset"}},
    };
    for (const Case& c : cases) {
        Screens s;
        s.checkin = c.checkin, s.register_ = c.register_, s.desk = c.desk, s.search = c.search, s.kiosk = c.kiosk;
        FingerDispatch d(s.make());
        d.found("7", c.source);
        EXPECT_EQ(s.log, c.found) << c.name;
        s.log.clear();
        const bool deskTook = d.notFound(c.source);
        EXPECT_EQ(s.log, c.notFound) << c.name;
        EXPECT_EQ(deskTook, c.desk) << c.name;
    }
}

TEST(FingerDispatchTest, ANumberDuringTheCheckInsOwnPassesItBy) {
    Screens s;
    s.checkin = s.register_ = true;
    FingerDispatch d;
    d.screens() = s.make();
    // The check-in screen's work lets events run; a second result arrives meanwhile.
    d.screens().checkinByNumber.take = [&](const QString& n) {
        s.log << "checkin " + n;
        if (n == "1") d.found("2", FingerSource::Program);
    };
    d.found("1", FingerSource::Program);
    EXPECT_EQ(s.log, (QStringList{"checkin 1", "register 2", "register 1"}));
    EXPECT_FALSE(d.busy());
    // An exception of the screen clears the guard too.
    d.screens().checkinByNumber.take = [](const QString&) { throw std::runtime_error("printer"); };
    EXPECT_THROW(d.found("3", FingerSource::Program), std::runtime_error);
    EXPECT_FALSE(d.busy());
}
