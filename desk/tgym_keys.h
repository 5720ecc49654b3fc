#pragma once
// The keys of the fitness equipment's key system: a 26-byte block whose bits hold the holder's
// number and the key's expiry date, read from the key reader's frames and written back through
// the same device. Bit n is bit (n mod 8) of byte (n div 8); a field stores its value least
// significant bit first. Pure byte work, so every layout and frame is tested without a port.
#include <QByteArray>
#include <QDate>
#include <cstdint>
#include <optional>

namespace vd {

class TData;

inline constexpr int kTGymKeyBytes = 26;

// The value of `count` bits from bit `bitPos` (bits past the key's end read as 0).
std::int64_t ReadKeyBits(const QByteArray& key, int bitPos, int count);
// Sets or clears `count` bits from bit `bitPos` to the bits of `value`; the key grows to its 26
// bytes when it is shorter.
void WriteKeyBits(QByteArray& key, int bitPos, int count, std::int64_t value);

// The expiry field (bits 34 to 46): the year in 4 bits, the month in the next 4, the day in the
// top 5. Four bits hold sixteen years from 1992: a later year is written modulo 16, and a value
// is read back as the year of those sixteen apart that lies nearest the reading day's year (the
// later one on a tie), so keys keep working past 2007.
int EncodeKeyDate(const QDate& date);
// The date of a field value read on `readingDay`; nothing when the value forms no valid date (a
// blank key, month 0, 31 February).
std::optional<QDate> DecodeKeyDate(int value, const QDate& readingDay);
std::optional<QDate> ReadKeyExpiryDate(const QByteArray& key, const QDate& readingDay);

// A key as this program writes it: bits 0-2 the value 2, 3-26 the holder's number (its low 24
// bits), 34-46 the expiry, bits 104, 140 to 143 and 182 set, the rest 0.
QByteArray BuildTGymKey(std::int64_t number, const QDate& expiry);
// A member's key runs one day past his inscription (EndDate + BonusDays + 1); a staff key a
// year from today (same day and month, or 28 February after a 29th).
QDate MemberKeyExpiry(const QDate& endDate, int bonusDays);
QDate StaffKeyExpiry(const QDate& today);

// The write frame: STX, "W", the station byte, the 26 bytes as 52 upper-case hex digits, ETX.
QByteArray TGymWriteFrame(char station, const QByteArray& key);
// The caption of a write status digit: 608 + d up to 10, 619 above.
int TGymWriteStatusCaption(int status);

// The end of the member's inscription that his key runs to: of his inscriptions that are not
// closed (Status 2), the one whose EndDate + BonusDays lies last; nothing when he has none.
struct KeyInscriptionEnd {
    QDate endDate;
    int bonusDays = 0;
};
std::optional<KeyInscriptionEnd> MemberKeyInscriptionEnd(const TData& data, int memberNumber);
// The expiry a member key gets now (MemberKeyExpiry of that inscription); nothing without one.
std::optional<QDate> MemberKeyExpiryDate(const TData& data, int memberNumber);

// At check-in: whether a key read with `keyExpiry` should be written again, because the
// member's inscription now runs past it (its key expiry later than the key's). A key without a
// valid date is renewed when the member has an inscription.
bool KeyNeedsRenewal(const std::optional<QDate>& keyExpiry, const std::optional<QDate>& inscriptionExpiry);

}  // namespace vd
