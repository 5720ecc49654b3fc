/*
 * Packs and unpacks the bit fields of a key block, frames a block for the writing device, and
 * works out from a member's inscriptions which expiry his key should carry. Reading goes from
 * ReadKeyBits through DecodeKeyDate to a date, and writing goes from EncodeKeyDate through
 * WriteKeyBits into a zeroed block. KeyNeedsRenewal then compares the date read from a key with
 * the one the inscriptions give.
 */
#include "desk/tgym_keys.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QSqlQuery>
#include <cstdlib>

namespace vd {

namespace {
constexpr int kExpiryBit = 34;
constexpr int kExpiryBits = 13;
constexpr int kFirstYear = 1992;
}  // namespace

std::int64_t ReadKeyBits(const QByteArray& key, int bitPos, int count) {
    std::int64_t v = 0;
    // At most 63 bits are read, so the sign bit stays clear and the result is never negative.
    for (int i = 0; i < count && i < 63; ++i) {
        const int n = bitPos + i;
        if (n < 0 || n / 8 >= key.size()) continue;
        if ((static_cast<unsigned char>(key.at(n / 8)) >> (n % 8)) & 1) v |= std::int64_t{1} << i;
    }
    return v;
}

void WriteKeyBits(QByteArray& key, int bitPos, int count, std::int64_t value) {
    if (key.size() < kTGymKeyBytes) key.append(QByteArray(kTGymKeyBytes - key.size(), '\0'));
    for (int i = 0; i < count; ++i) {
        const int n = bitPos + i;
        if (n < 0 || n / 8 >= key.size()) continue;
        // Positions from the 63rd bit of the value on are written as 0, which also keeps the shift
        // within the width of the type.
        const bool set = i < 63 && ((value >> i) & 1);
        unsigned char b = static_cast<unsigned char>(key.at(n / 8));
        const unsigned char mask = static_cast<unsigned char>(1u << (n % 8));
        b = set ? (b | mask) : (b & ~mask);
        key[n / 8] = static_cast<char>(b);
    }
}

int EncodeKeyDate(const QDate& date) {
    if (!date.isValid()) return 0;
    // The second modulo keeps years before 1992 in 0 to 15. For 15 March 2025 the field is 1 + 3 *
    // 16 + 15 * 256 = 3889. An invalid date gives 0, which decodes to no date because its month is
    // 0.
    const int year = ((date.year() - kFirstYear) % 16 + 16) % 16;
    return year + date.month() * 16 + date.day() * 256;
}

std::optional<QDate> DecodeKeyDate(int value, const QDate& readingDay) {
    const int yearBits = value & 15, month = (value >> 4) & 15, day = (value >> 8) & 31;
    // Without a valid reading day 2007 is the reference, and the decoded years fall in 2000 to
    // 2015.
    const int around = readingDay.isValid() ? readingDay.year() : kFirstYear + 15;
    // The year of the form 1992 + yearBits + 16k nearest to the reading day's year.
    const int base = kFirstYear + yearBits;
    int k = (around - base) / 16;
    // Division truncates towards zero, so a negative remainder needs one step down. Read in 2000,
    // year bits 15 give base 2007 and k = -1, so 1991; that is 9 years back, and the step below
    // returns to 2007.
    if (around - base < 0 && (around - base) % 16 != 0) --k;  // floor
    int year = base + 16 * k;
    if (around - year >= 8) year += 16;  // ties (8 years either way) go to the later year
    const QDate d(year, month, day);
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDate> ReadKeyExpiryDate(const QByteArray& key, const QDate& readingDay) {
    return DecodeKeyDate(static_cast<int>(ReadKeyBits(key, kExpiryBit, kExpiryBits)), readingDay);
}

QByteArray BuildTGymKey(std::int64_t number, const QDate& expiry) {
    QByteArray key(kTGymKeyBytes, '\0');
    WriteKeyBits(key, 0, 3, 2);
    WriteKeyBits(key, 3, 24, number & 0xFFFFFF);
    WriteKeyBits(key, 104, 1, 1);
    WriteKeyBits(key, 182, 1, 1);
    WriteKeyBits(key, 47, 11, 0);
    WriteKeyBits(key, 140, 4, 15);
    WriteKeyBits(key, kExpiryBit, kExpiryBits, EncodeKeyDate(expiry));
    return key;
}

QDate MemberKeyExpiry(const QDate& endDate, int bonusDays) { return endDate.addDays(qint64(bonusDays) + 1); }

QDate StaffKeyExpiry(const QDate& today) { return today.addYears(1); }

QByteArray TGymWriteFrame(char station, const QByteArray& key) {
    QByteArray frame;
    frame.reserve(3 + 2 * kTGymKeyBytes + 1);
    frame += '\x02';
    frame += 'W';
    frame += station;
    QByteArray body = key.left(kTGymKeyBytes);
    // The frame has a fixed length, so a short key is filled with zero bytes and a longer one is
    // cut.
    if (body.size() < kTGymKeyBytes) body.append(QByteArray(kTGymKeyBytes - body.size(), '\0'));
    frame += body.toHex().toUpper();
    frame += '\x03';
    return frame;
}

int TGymWriteStatusCaption(int status) { return status >= 0 && status <= 10 ? 608 + status : 619; }

std::optional<KeyInscriptionEnd> MemberKeyInscriptionEnd(const TData& data, int memberNumber) {
    // The NULL test is needed because in SQL a NULL Status does not satisfy "<> 2", and such
    // inscriptions count here.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT EndDate, BonusDays FROM Inscriptions WHERE ClientID = ? AND EndDate IS NOT NULL "
                                         "AND (Status IS NULL OR Status <> 2)"),
                          {memberNumber});
    std::optional<KeyInscriptionEnd> best;
    while (q.next()) {
        KeyInscriptionEnd e{q.value(0).toDate(), q.value(1).isNull() ? 0 : q.value(1).toInt()};
        if (!e.endDate.isValid()) continue;
        // Bonus days can outweigh a later end date: 20 June with 14 days gives 5 July and beats 30
        // June with none, which gives 1 July.
        if (!best || MemberKeyExpiry(e.endDate, e.bonusDays) > MemberKeyExpiry(best->endDate, best->bonusDays)) best = e;
    }
    return best;
}

std::optional<QDate> MemberKeyExpiryDate(const TData& data, int memberNumber) {
    const auto end = MemberKeyInscriptionEnd(data, memberNumber);
    if (!end) return std::nullopt;
    return MemberKeyExpiry(end->endDate, end->bonusDays);
}

bool KeyNeedsRenewal(const std::optional<QDate>& keyExpiry, const std::optional<QDate>& inscriptionExpiry) {
    // Without an inscription there is no date to write, even if the key has none either. Equal
    // dates need no renewal.
    if (!inscriptionExpiry) return false;
    return !keyExpiry || *inscriptionExpiry > *keyExpiry;
}

}  // namespace vd
