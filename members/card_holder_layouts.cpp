#include "members/card_holder_layouts.h"

#include "core/base/cp1252.h"
#include "platform/chip_card.h"

namespace vd {

namespace {

constexpr int kBackupOffset = 1808;
constexpr int kBackupLength = 16;

// The first 16 bytes of `bytes` taken from the backup area and written back to the card's start;
// false when that fails or the repaired bytes still fail `valid`.
template <typename Valid>
bool repairFromBackup(ChipCardReader& reader, QByteArray& bytes, Valid valid) {
    const std::optional<QByteArray> backup = reader.read(kBackupOffset, kBackupLength);
    if (!backup || backup->size() != kBackupLength) return false;
    bytes.replace(0, kBackupLength, *backup);
    if (!valid(bytes)) return false;
    return reader.write(0, *backup);
}

bool newLayoutValid(const QByteArray& b) {
    unsigned sum = 0;
    for (int i = 0; i < 86; ++i) sum += quint8(b[i]);
    return (sum & 0xFF) == quint8(b[86]);
}

bool oldLayoutValid(const QByteArray& b) {
    quint8 x = 0;
    for (int i = 0; i < 48; ++i) x ^= quint8(b[i]);
    return x == 0;
}

// A stored name: every character but the first in lower case, the trailing ones `trailing`
// accepts removed (at most 16), and the character after a blank inside it in upper case.
template <typename Trailing>
QString tidyName(const QByteArray& raw, Trailing trailing) {
    QString name = fromCp1252(raw);
    if (name.isEmpty()) return name;
    name = name.left(1) + name.mid(1).toLower();
    for (int i = 0; i < 16 && !name.isEmpty() && trailing(name.back().unicode()); ++i) name.chop(1);
    const int blank = name.indexOf(QLatin1Char(' '));
    if (blank >= 0 && blank < name.size() - 1) name[blank + 1] = name[blank + 1].toUpper();
    return name;
}

}  // namespace

QString ReadNewLayoutCardHolder(ChipCardReader& reader) {
    std::optional<QByteArray> read = reader.read(0, 87);
    if (!read || read->size() != 87) return {};
    QByteArray b = *read;
    if (newLayoutValid(b)) {
        if (!reader.write(kBackupOffset, b.left(kBackupLength))) return {};
    } else if (!repairFromBackup(reader, b, newLayoutValid)) {
        return {};
    }
    QByteArray text = b.left(86);
    if (const int end = text.indexOf('\0'); end >= 0) text.truncate(end);
    if (text.size() >= 50) return {};
    // The fields from the end: D after the first 04, then C after 03, B after 02, A after 01.
    const auto cutAfter = [&text](char mark, QByteArray* field) {
        const int at = text.indexOf(mark);
        if (at < 0) return false;
        if (field) *field = text.mid(at + 1);
        text.truncate(at);
        return true;
    };
    QByteArray a, d;
    if (!cutAfter('\x04', &d)) return {};
    cutAfter('\x03', nullptr);
    cutAfter('\x02', nullptr);
    if (!cutAfter('\x01', &a)) return {};
    return fromCp1252(a) + QLatin1Char(' ') + fromCp1252(d);
}

QString ReadOldLayoutCardHolder(ChipCardReader& reader) {
    std::optional<QByteArray> read = reader.read(0, 70);
    if (!read || read->size() != 70) return {};
    QByteArray b = *read;
    if (!oldLayoutValid(b)) {
        if (!repairFromBackup(reader, b, oldLayoutValid)) return {};
    } else if (!reader.write(kBackupOffset, b.left(kBackupLength))) {
        return {};
    }
    const QString first = tidyName(b.mid(0, 16), [](char16_t c) { return c < 0x30; });
    const QString last = tidyName(b.mid(16, 16), [](char16_t c) { return c <= 0x20; });
    // A blank card passes the check too; it names nobody.
    if (first.isEmpty() && last.isEmpty()) return {};
    return first + QLatin1Char(' ') + last;
}

std::vector<CardHolderLayout> StandardCardHolderLayouts() { return {ReadNewLayoutCardHolder, ReadOldLayoutCardHolder}; }

}  // namespace vd
