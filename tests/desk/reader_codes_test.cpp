// The bytes of the desk readers turned into codes, and the codes handed to the screens that are
// there in their fixed order: a line split over reads counts once, two ports never mix, a
// doubled track keeps one copy, a garbled key status is dropped, family 81 never leaves.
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
        {";123456;123457?\r\n", true, 0},        // not doubled: all its digits, too many for a code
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
    EXPECT_TRUE(TransponderSelectAccepted(QByteArray::fromHex("0500010000")));
    EXPECT_FALSE(TransponderSelectAccepted(QByteArray::fromHex("050001FF00")));
    EXPECT_FALSE(TransponderSelectAccepted(QByteArray::fromHex("050001000000")));
    const QByteArray answer = QByteArray::fromHex("0D000200000000" "0102030405" "00");
    EXPECT_EQ(TransponderCodeFromAnswer(answer), 0x0102030405LL);
    EXPECT_EQ(TransponderCodeFromAnswer(QByteArray::fromHex("0D0002010000000102030405FF")), 0);  // refused
    EXPECT_EQ(TransponderCodeFromAnswer(answer.left(12)), 0);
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

}  // namespace
