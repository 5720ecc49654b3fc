#include "desk/reader_codes.h"
#include "desk/tgym_keys.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(TGymKeys, BitFieldsRoundTripAcrossByteBoundariesAndKeepTheirNeighbours) {
    struct Case {
        int pos, count;
        std::int64_t value;
    } cases[] = {{0, 3, 2}, {3, 24, 0xABCDEF}, {34, 13, 287}, {7, 2, 3}, {104, 1, 1}, {140, 4, 15}, {200, 8, 0x5A}};
    for (const Case& c : cases) {
        QByteArray key(kTGymKeyBytes, '\xFF');
        WriteKeyBits(key, c.pos, c.count, c.value);
        EXPECT_EQ(ReadKeyBits(key, c.pos, c.count), c.value) << c.pos;
        // The bits around the field are untouched.
        if (c.pos > 0) EXPECT_EQ(ReadKeyBits(key, c.pos - 1, 1), 1) << c.pos;
        if (c.pos + c.count < 208) EXPECT_EQ(ReadKeyBits(key, c.pos + c.count, 1), 1) << c.pos;
        WriteKeyBits(key, c.pos, c.count, 0);
        EXPECT_EQ(ReadKeyBits(key, c.pos, c.count), 0);
    }
    // Least significant bit first: value 2 in bits 0-2 is byte 0 = 0b010.
    QByteArray key;
    WriteKeyBits(key, 0, 3, 2);
    EXPECT_EQ(key.size(), kTGymKeyBytes);
    EXPECT_EQ(static_cast<unsigned char>(key.at(0)), 0x02);
}

TEST(TGymKeys, AKeyCarriesItsFixedBitsNumberAndExpiry) {
    const QByteArray key = BuildTGymKey(0x1234567, QDate(2007, 1, 1));  // more than 24 bits
    ASSERT_EQ(key.size(), kTGymKeyBytes);
    EXPECT_EQ(ReadKeyBits(key, 0, 3), 2);
    EXPECT_EQ(ReadKeyBits(key, 3, 24), 0x234567);  // the low 24 bits only
    EXPECT_EQ(TGymKeyNumber(key), 0x234567);        // as the reader's frames are decoded
    EXPECT_EQ(ReadKeyBits(key, 34, 13), 287);
    EXPECT_EQ(ReadKeyBits(key, 104, 1), 1);
    EXPECT_EQ(ReadKeyBits(key, 182, 1), 1);
    EXPECT_EQ(ReadKeyBits(key, 140, 4), 15);
    // Every other bit is 0.
    int ones = 0;
    for (int b = 0; b < 208; ++b) ones += int(ReadKeyBits(key, b, 1));
    int expected = 1 /*bit 1*/ + 0;
    for (int b = 0; b < 24; ++b) expected += int((0x234567 >> b) & 1);
    for (int b = 0; b < 13; ++b) expected += int((287 >> b) & 1);
    expected += 1 + 1 + 4;
    EXPECT_EQ(ones, expected);
}

TEST(TGymKeys, ExpiryDatesWrapTheirFourBitYearAndReadBackNearTheReadingDay) {
    // An inscription ending 31 December 2006 without bonus days: the key runs to 1 January 2007.
    EXPECT_EQ(MemberKeyExpiry(QDate(2006, 12, 31), 0), QDate(2007, 1, 1));
    EXPECT_EQ(MemberKeyExpiry(QDate(2025, 3, 10), 5), QDate(2025, 3, 16));
    EXPECT_EQ(StaffKeyExpiry(QDate(2024, 2, 29)), QDate(2025, 2, 28));
    EXPECT_EQ(StaffKeyExpiry(QDate(2025, 6, 1)), QDate(2026, 6, 1));
    struct Case {
        QDate date;
        int value;
    } written[] = {{QDate(2007, 1, 1), 287}, {QDate(1992, 12, 31), 0 + 12 * 16 + 31 * 256},
                   {QDate(2025, 1, 1), 1 + 16 + 256}, {QDate(2008, 5, 2), 0 + 5 * 16 + 2 * 256}};
    for (const Case& c : written) EXPECT_EQ(EncodeKeyDate(c.date), c.value) << c.date.toString().toStdString();
    EXPECT_EQ(EncodeKeyDate(QDate()), 0);

    struct Read {
        int value;
        QDate readingDay;
        std::optional<QDate> expected;
    } reads[] = {
        {287, QDate(2007, 6, 1), QDate(2007, 1, 1)},
        {287, QDate(2025, 6, 1), QDate(2023, 1, 1)},          // 15 years back or 1 forward: 2023
        {1 + 16 + 256, QDate(2025, 1, 1), QDate(2025, 1, 1)},  // 2025 is written as 1
        {1 + 16 + 256, QDate(2024, 12, 31), QDate(2025, 1, 1)},
        {15 + 16 + 256, QDate(2032, 1, 1), QDate(2039, 1, 1)},  // 2023 is 9 years back, 2039 7 ahead
        {8 + 16 + 256, QDate(1992, 1, 1), QDate(2000, 1, 1)},   // a tie of 8 years goes forward
        {0, QDate(2025, 1, 1), std::nullopt},                   // a blank key: no date
        {3 + 0 * 16 + 5 * 256, QDate(2025, 1, 1), std::nullopt},  // month 0
        {1 + 2 * 16 + 31 * 256, QDate(2025, 1, 1), std::nullopt}, // 31 February
    };
    for (const Read& r : reads)
        EXPECT_EQ(DecodeKeyDate(r.value, r.readingDay), r.expected) << r.value << " " << r.readingDay.toString().toStdString();
    // A date written and read back within eight years of it is itself.
    for (int y = 1992; y < 2060; y += 3)
        EXPECT_EQ(ReadKeyExpiryDate(BuildTGymKey(1, QDate(y, 7, 14)), QDate(y, 1, 1).addYears(-2)), QDate(y, 7, 14)) << y;
}

TEST(TGymKeys, TheWriteFrameHoldsTheStationAndTheKeyInUpperCaseHex) {
    const QByteArray key = BuildTGymKey(4660, QDate(2007, 1, 1));
    const QByteArray frame = TGymWriteFrame('7', key);
    ASSERT_EQ(frame.size(), 56);
    EXPECT_EQ(frame.at(0), '\x02');
    EXPECT_EQ(frame.at(1), 'W');
    EXPECT_EQ(frame.at(2), '7');
    EXPECT_EQ(frame.at(55), '\x03');
    const QByteArray hex = frame.mid(3, 52);
    EXPECT_EQ(hex, hex.toUpper());
    EXPECT_EQ(QByteArray::fromHex(hex), key);
    // The key reader's data frame of the same key decodes to the same number.
    TGymBuffer reader;
    QByteArray data = frame;
    data[1] = 'P';
    const auto frames = reader.feed(data);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].keyNumber, 4660);
    EXPECT_EQ(frames[0].key, key);

    struct Status {
        int digit, caption;
    } statuses[] = {{0, 608}, {3, 611}, {10, 618}, {11, 619}, {99, 619}, {-1, 619}};
    for (const Status& s : statuses) EXPECT_EQ(TGymWriteStatusCaption(s.digit), s.caption) << s.digit;
}

TEST(TGymKeys, AKeyIsRenewedOnlyWhenTheInscriptionRunsPastIt) {
    const QDate d(2025, 5, 1);
    EXPECT_TRUE(KeyNeedsRenewal(d, d.addDays(1)));
    EXPECT_FALSE(KeyNeedsRenewal(d, d));
    EXPECT_FALSE(KeyNeedsRenewal(d, d.addDays(-3)));
    EXPECT_TRUE(KeyNeedsRenewal(std::nullopt, d));
    EXPECT_FALSE(KeyNeedsRenewal(d, std::nullopt));
}
