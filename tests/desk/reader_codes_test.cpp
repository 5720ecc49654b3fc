// The bytes of the desk readers turned into codes, and the codes handed to the screens that are
// there in their fixed order: a line split over reads counts once, two ports never mix, a
// doubled track keeps one copy, a garbled key status is dropped, family 81 never leaves; hostile
// bytes (blanks, code 0, short frames, noise) reach no screen.
#include "desk/reader_codes.h"
#include "desk/reader_dispatch.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace vd;

namespace {

TEST(ReaderCodes, SwipeLinesAndFilter) {
    struct Case {
        QByteArray line;
        bool filter;
        int code;
    } cases[] = {
        {";0012?\r\n", false, 12},
        {"4711\r\n", false, 4711},
        {";123456;123456?\r\n", true, 123456},   // doubled track: one copy
        // Not doubled: all its digits, too many for 32 bits: their low 32 bits, made positive.
        {";123456;123457?\r\n", true, 1097928127},
        {"4294967295\r\n", false, 1},           // low bits -1
        {"4294967296\r\n", false, 0},           // low bits 0: no code
        {"2147483648\r\n", false, 0},           // low bits make no positive number
        {"123456789012345678901234\r\n", false, 1821814770},  // past 64 bits: the same low bits
        {"12;34\r\n", false, 34},
        {"abcd;99\r\n", false, 0},               // the last ';' after the third character
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeSwipeLine(c.line, c.filter).code, c.code) << c.line.constData();
}

TEST(ReaderCodes, RegisteredRangeOnlyWhenBothBoundsSet) {
    EXPECT_TRUE(SwipeCodeInRegisteredRange("500\r\n", QString(), QStringLiteral("1000")));
    EXPECT_TRUE(SwipeCodeInRegisteredRange("5000\r\n", QStringLiteral("1"), QStringLiteral("0")));
    EXPECT_TRUE(SwipeCodeInRegisteredRange("500\r\n", QStringLiteral("100"), QStringLiteral("1000")));
    EXPECT_FALSE(SwipeCodeInRegisteredRange("5000\r\n", QStringLiteral("100"), QStringLiteral("1000")));
    EXPECT_FALSE(SwipeCodeInRegisteredRange(";0500?\r\n", QStringLiteral("100"), QStringLiteral("1000")));
}

TEST(ReaderCodes, TransponderRequestsAndAnswers) {
    EXPECT_EQ(TransponderSelectRequest(), QByteArray::fromHex("060001000205"));
    EXPECT_EQ(TransponderReadRequest(), QByteArray::fromHex("04000206"));
    // An answer counts only whole: its first byte its length, its last the XOR of those before.
    struct Case {
        const char* what;
        QByteArray answer;
        bool selectAccepted;
        std::int64_t code;
    };
    const QByteArray key = QByteArray::fromHex("0D000200000000" "0102030405" "0E");
    const Case cases[] = {
        {"select accepted", QByteArray::fromHex("0500010004"), true, 0},
        {"select refused", QByteArray::fromHex("050001FFFB"), false, 0},
        {"select answer with a byte too many", QByteArray::fromHex("050001000400"), false, 0},
        {"select answer with a byte garbled", QByteArray::fromHex("0500110004"), false, 0},
        {"select answer without its checksum", QByteArray::fromHex("0500010000"), false, 0},
        {"read answer", key, false, 0x0102030405LL},
        {"read refused", QByteArray::fromHex("0D000201000000" "0102030405" "0F"), false, 0},
        {"read answer cut short", key.left(12), false, 0},
        {"read answer with a code byte garbled", QByteArray::fromHex("0D000200000000" "0102030415" "0E"), false, 0},
        {"read answer with its checksum garbled", QByteArray::fromHex("0D000200000000" "0102030405" "0F"), false, 0},
        {"read answer with its length garbled", QByteArray::fromHex("1D000200000000" "0102030405" "1E"), false, 0},
        {"no answer", QByteArray(), false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TransponderSelectAccepted(c.answer), c.selectAccepted) << c.what;
        EXPECT_EQ(TransponderCodeFromAnswer(c.answer), c.code) << c.what;
    }
    EXPECT_EQ(DecodeSerialReaderCode("\x02" "0a1B-zz9\r\n"), QStringLiteral("0a1B9"));
}

TEST(ReaderCodes, FeigKeyRead) {
    const QByteArray c = QByteArray::fromHex("FF0001022307AA");
    const MegalockKey k = DecodeMegalockKey(c);
    EXPECT_TRUE(k.blank);
    EXPECT_EQ(k.group, 23);
    EXPECT_EQ(k.locker, 258);
    EXPECT_EQ(k.state, 7);
    EXPECT_EQ(k.byte6, 0xAA);
    EXPECT_EQ(FeigSerialNumber(QByteArray::fromHex("0000A1B2C3D4E5")), 0xA1B2C3D4E5LL);
}

QByteArray keyFrame(std::int64_t number) {
    QByteArray key(26, '\0');
    for (int bit = 0; bit < 24; ++bit)
        if ((number >> bit) & 1) key[(3 + bit) / 8] = char(key[(3 + bit) / 8] | (1 << ((3 + bit) % 8)));
    key[0] = char(key[0] | 2);
    return QByteArray("\x02P1") + key.toHex().toUpper() + "\x03";
}

TEST(ReaderCodes, TGymFrames) {
    TGymBuffer b;
    EXPECT_TRUE(b.feed("junk\x03" "\x02P1").empty());  // ETX before STX: the junk goes, the frame waits
    EXPECT_TRUE(b.pending().startsWith('\x02'));
    b = TGymBuffer();
    const QByteArray frame = keyFrame(123456);
    auto frames = b.feed(frame.left(20));
    EXPECT_TRUE(frames.empty());
    frames = b.feed(frame.mid(20));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].kind, TGymFrame::KeyData);
    EXPECT_EQ(frames[0].keyNumber, 123456);
    EXPECT_EQ(frames[0].station, '1');
    EXPECT_TRUE(b.pending().isEmpty());

    frames = b.feed("\x02S14\x03\x02SxZ\x03");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].kind, TGymFrame::WriteStatus);
    EXPECT_EQ(frames[0].status, 4);
    EXPECT_TRUE(b.feed("\x02S1Z\x03").empty());  // a status that is no digit drops the frame
    EXPECT_TRUE(b.pending().isEmpty());
}

// 10 kB of bytes that are no code: no STX, ETX or line feed among them unless asked for.
QByteArray noise(bool lineEnd) {
    QByteArray n;
    quint32 x = 12345;
    while (n.size() < 10 * 1024 - 2) {
        x = x * 1103515245u + 12345u;
        const char c = char((x >> 16) & 0xFF);
        if (c != '\x02' && c != '\x03' && c != '\n' && c != '\r') n += c;
    }
    return lineEnd ? n + "\r\n" : n + "zz";
}

TEST(ReaderCodes, HostileTGymFramesCarryNoKey) {
    const struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"1-byte frame", QByteArray("\x02P\x03")},
        {"2-byte status frame", QByteArray("\x02S1\x03")},
        {"2-byte key frame", QByteArray("\x02P1\x03")},
        {"short key", QByteArray("\x02P1ABCD\x03")},
        {"blank key", QByteArray("\x02P1") + QByteArray(52, '0') + "\x03"},
        {"key number 0", keyFrame(0)},
        {"key of no hex digits", QByteArray("\x02P1") + QByteArray(52, 'Z') + "\x03"},
        {"key too long", QByteArray("\x02P1") + keyFrame(42).mid(3, 52) + "00\x03"},
        {"noise", noise(false)},
        {"noise after STX", "\x02" + noise(false)},
    };
    for (const Case& c : cases) {
        TGymBuffer b;
        EXPECT_TRUE(b.feed(c.bytes).empty()) << c.what;
        EXPECT_LE(b.pending().size(), kMaxTGymBuffer) << c.what;
        // The buffer is free for the next good frame.
        const auto after = b.feed(QByteArray("\x03") + keyFrame(77));
        ASSERT_EQ(after.size(), 1u) << c.what;
        EXPECT_EQ(after[0].keyNumber, 77) << c.what;
    }
}

TEST(ReaderCodes, ALineBufferDropsWhatPilesUpWithoutALineEnd) {
    ReaderLineBuffer b;
    EXPECT_FALSE(b.feed(noise(false)).has_value());
    EXPECT_TRUE(b.pending().isEmpty());
    EXPECT_FALSE(b.feed(noise(true)).has_value());  // a line this long is noise too
    EXPECT_TRUE(b.pending().isEmpty());
    EXPECT_EQ(b.feed(";12?\r\n"), QByteArray(";12?\r\n"));
    EXPECT_EQ(WithoutLineEnd("4711\r\n"), QByteArray("4711"));
    EXPECT_EQ(WithoutLineEnd("\r\n"), QByteArray());
}

TEST(ReaderCodes, IButtonRom) {
    EXPECT_EQ(IButtonCode(QByteArray::fromHex("0102030405060708")), QStringLiteral("0807060504030201"));
    EXPECT_FALSE(IButtonCode(QByteArray::fromHex("8102030405060708")));
}

// The screens record what reached them.
struct Screens {
    QStringList got;
    bool checkin = false, main = false, editing = false, manual = false, cardLink = false, cash = false;
    ReaderScreens make() {
        ReaderScreens s;
        s.checkinByCode = {[this] { return checkin; }, [this](int c, int e) { got << QStringLiteral("checkin %1/%2").arg(c).arg(e); }};
        s.checkinByBarcode = {[this] { return checkin; }, [this](QString c) { got << "checkin barcode " + c; }};
        s.checkoutByBarcode = {[this] { return checkin; }, [this](QString c) { got << "checkout barcode " + c; }};
        s.checkinBarcodeLine = {[this] { return checkin; }, [this](QString c) { got << "checkin line " + c; }};
        s.mainWindowActive = [this] { return main; };
        s.memberEditing = [this] { return editing; };
        s.saveMember = [this] { got << QStringLiteral("save"); };
        s.findMemberByCardCode = [this](std::int64_t c) { got << QStringLiteral("member %1").arg(c); };
        s.setMemberBarcode = [this](QString c) { got << "member barcode " + c; };
        s.manualAccessByCode = {[this] { return manual; }, [this](std::int64_t c) { got << QStringLiteral("manual %1").arg(c); }};
        s.manualAccessBarcode = {[this] { return manual; }, [this](QString c) { got << "manual barcode " + c; }};
        s.cardLink = {[this] { return cardLink; }, [this](std::int64_t c) { got << QStringLiteral("link %1").arg(c); }};
        s.cashRegisterByCode = {[this] { return cash; }, [this](std::int64_t c) { got << QStringLiteral("cash %1").arg(c); }};
        s.cashRegisterByBarcode = {[this] { return cash; }, [this](QString c) { got << "cash barcode " + c; }};
        return s;
    }
};

struct Dispatch {
    Screens screens;
    QStringList access;
    std::unique_ptr<ReaderDispatch> d;
    explicit Dispatch(SwipeSettings settings = {}) {
        d = std::make_unique<ReaderDispatch>(screens.make(), settings, [this](int e, int c) {
            access << QStringLiteral("access %1/%2").arg(e).arg(c);
        });
    }
};

TEST(ReaderDispatch, SwipeLineOncePerLineAndOneBufferPerPort) {
    Dispatch t;
    t.screens.checkin = t.screens.cash = true;
    t.d->swipeData(1, ";00");
    t.d->swipeData(2, ";77?\r\n");  // another port's line in between
    t.d->swipeData(1, "12?\r\n");
    EXPECT_EQ(t.screens.got, (QStringList{"checkin 77/2", "checkin 12/1", "cash 12"}));
}

TEST(ReaderDispatch, SwipeOrderAndEntranceWithReader) {
    SwipeSettings s;
    s.readerOfEntrance = {-1, 7, -1, -1};
    Dispatch t(s);
    t.screens.checkin = t.screens.main = t.screens.editing = t.screens.manual = t.screens.cash = true;
    t.d->swipeData(1, ";5?\r\n");
    EXPECT_EQ(t.screens.got, (QStringList{"checkin 5/1", "save", "member 5", "manual 5", "cash 5"}));
    t.screens.got.clear();
    t.d->swipeData(2, ";6?\r\n");  // the reader decides, even with the check-in screen open
    EXPECT_TRUE(t.screens.got.isEmpty());
    EXPECT_EQ(t.access, QStringList{"access 2/6"});
    t.screens.cardLink = true;  // an open card-link dialog takes it instead
    t.d->swipeData(2, ";8?\r\n");
    EXPECT_EQ(t.access, QStringList{"access 2/6"});
    EXPECT_EQ(t.screens.got, QStringList{"checkin 8/2"});  // only the check-in screen listens beyond port 1
}

TEST(ReaderDispatch, CodesReachOnlyScreensThatExist) {
    Dispatch t;
    t.d->swipeData(1, ";9?\r\n");
    t.d->keyMessage(9);
    t.d->transData("AB12\r");
    EXPECT_TRUE(t.screens.got.isEmpty());
    ReaderDispatch empty({}, {}, {});
    empty.swipeData(1, ";9?\r\n");  // no screen at all
    empty.keyMessage(3);
}

TEST(ReaderDispatch, BarcodesToTheEditedMemberOnly) {
    Dispatch t;
    t.screens.checkin = t.screens.cash = t.screens.manual = true;
    t.d->transData("AB12\r");
    EXPECT_EQ(t.screens.got, (QStringList{"checkin barcode AB12", "cash barcode AB12", "manual barcode AB12"}));
    t.screens.got.clear();
    t.screens.editing = true;
    t.d->iButton(QStringLiteral("0807060504030201"));
    EXPECT_EQ(t.screens.got, QStringList{"member barcode 0807060504030201"});
}

TEST(ReaderDispatch, TGymKeyAndWriteStatus) {
    Dispatch t;
    t.screens.checkin = t.screens.manual = true;
    std::int64_t renewed = 0;
    bool accepts = true;
    t.d->screens().checkinAccepted = [&] { return accepts; };
    t.d->screens().keyAccepted = [&](std::int64_t n, const QByteArray&) { renewed = n; };
    int status = -1;
    t.d->screens().cardLinkWriteStatus = {[] { return true; }, [&](int s) { status = s; }};
    bool pending = false;
    t.d->tgymData(keyFrame(42), &pending);
    EXPECT_EQ(t.screens.got, (QStringList{"checkin 42/1", "manual 42"}));
    EXPECT_EQ(renewed, 42);
    // A key the screen refuses keeps its expiry: it is neither shown nor renewed.
    accepts = false;
    t.d->tgymData(keyFrame(43), &pending);
    EXPECT_EQ(renewed, 42);
    t.screens.got.clear();
    t.d->tgymData("\x02S13\x03", &pending);
    EXPECT_EQ(status, -1);  // nothing was being written
    pending = true;
    t.d->tgymData("\x02S13\x03", &pending);
    EXPECT_EQ(status, 3);
    EXPECT_FALSE(pending);
}

// Every reader entry with every screen there: what is no code reaches none of them.
TEST(ReaderDispatch, HostileInputsReachNoScreen) {
    const QByteArray shortKey("\x02P1\x03");
    const struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"blanks", QByteArray("   \r\n")},
        {"line end alone", QByteArray("\r\n")},
        {"code 0", QByteArray("0\r\n")},
        {"track 0", QByteArray(";0000?\r\n")},
        {"1-byte frame", QByteArray("\x02P\x03")},
        {"2-byte frame", QByteArray("\x02S1\x03")},
        {"noise", noise(false)},
        {"noise line", noise(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dispatch t;
        t.screens.checkin = t.screens.main = t.screens.manual = t.screens.cardLink = t.screens.cash = true;
        bool pending = true;
        for (int entrance = 1; entrance <= 4; ++entrance) t.d->swipeData(entrance, c.bytes);
        t.d->tgymData(c.bytes, &pending);
        // A frame's status digit is a hex code to a serial code reader; frames are the key port's.
        if (!c.bytes.startsWith('\x02')) {
            t.d->transData(c.bytes);
            t.d->trans2Data(c.bytes);
        }
        t.d->tgymData(shortKey, &pending);
        EXPECT_TRUE(t.screens.got.isEmpty()) << t.screens.got.join(", ").toStdString();
        EXPECT_TRUE(t.access.isEmpty());
        // The barcode scanner hands on what is left of a line once its CR LF is gone: a blank
        // one not at all; "0" is a bar code text, which the screens then refuse.
        t.d->barcodeData(c.bytes);
        const QByteArray line = WithoutLineEnd(c.bytes).trimmed();
        if (c.bytes.endsWith('\n') && !line.isEmpty() && line.size() <= kMaxReaderLine)
            EXPECT_EQ(t.screens.got, QStringList{"checkin line " + QString::fromLatin1(WithoutLineEnd(c.bytes))});
        else
            EXPECT_TRUE(t.screens.got.isEmpty()) << t.screens.got.join(", ").toStdString();
    }
    Dispatch t;
    t.screens.checkin = t.screens.main = t.screens.manual = t.screens.cardLink = t.screens.cash = true;
    t.d->keyMessage(0);
    t.d->dispatchTGymKey(0, QByteArray(26, '\0'));
    t.d->dispatchSwipeCode(0, 1);
    EXPECT_TRUE(t.screens.got.isEmpty()) << t.screens.got.join(", ").toStdString();
    // A key number past 32 bits is never cut down to the card code of its low bits at the screen.
    t.screens.main = t.screens.manual = t.screens.cardLink = t.screens.cash = false;
    t.d->keyMessage((std::int64_t{1} << 32) + 5);
    EXPECT_TRUE(t.screens.got.isEmpty()) << t.screens.got.join(", ").toStdString();
}

TEST(ReaderDispatch, TheScannersLineReachesTheScreensWithoutItsLineEnd) {
    Dispatch t;
    t.screens.checkin = true;
    t.d->barcodeData("47");
    t.d->barcodeData("11\r\n");
    EXPECT_EQ(t.screens.got, QStringList{"checkin line 4711"});
}

}  // namespace
