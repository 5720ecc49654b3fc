// Chip cards in the reader, on any card memory: the staff card field read the way the login
// reads it, and reads and writes at any offset and length. Input: the offset and the length
// (4 bytes each, low byte first), then the card's memory from the staff card field on (the
// bytes before it are zero, a card shorter than the reader's size is padded with zeros).
#include "core/users/users.h"
#include "platform/chip_card.h"
#include "tests/fuzz/fuzz_check.h"

#include <QtEndian>

using namespace vd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    const int offset = qFromLittleEndian<qint32>(data);
    const int length = qFromLittleEndian<qint32>(data + 4);
    const QByteArray field = fuzz::bytesOf(data + 8, size - 8);

    SimulatedChipCardReader reader;
    reader.insertCard(QByteArray(kStaffCardOffset, '\0') + field);
    const QByteArray memory = reader.memory();

    // The login's read of the staff card field.
    const std::optional<QByteArray> bytes = reader.read(kStaffCardOffset, kStaffCardLength);
    FUZZ_CHECK(bytes.has_value());
    FUZZ_CHECK_EQ(*bytes, memory.mid(kStaffCardOffset, kStaffCardLength));
    if (const std::optional<quint16> number = staffCardUserNumber(*bytes)) {
        FUZZ_CHECK_EQ(staffCardBytes(*number), *bytes);
    } else {
        FUZZ_CHECK(!bytes->startsWith(staffCardBytes(0).left(4)));
    }

    // Reads and writes anywhere: inside the memory they work, anything else is refused and
    // leaves the card as it was.
    const bool inside = offset >= 0 && length >= 0 && qint64(offset) + length <= memory.size();
    const std::optional<QByteArray> got = reader.read(offset, length);
    FUZZ_CHECK_EQ(got.has_value(), inside);
    if (got) FUZZ_CHECK_EQ(*got, memory.mid(offset, length));

    const QByteArray patch = field.left(std::max(0, std::min<int>(length, 64)));
    const bool fits = offset >= 0 && qint64(offset) + patch.size() <= memory.size();
    FUZZ_CHECK_EQ(reader.write(offset, patch), fits);
    QByteArray after = memory;
    if (fits) after.replace(offset, patch.size(), patch);
    FUZZ_CHECK_EQ(reader.memory(), after);

    // A staff card written for any user number reads back as that number.
    const quint16 user = quint16(qFromLittleEndian<quint16>(data + 4));
    FUZZ_CHECK(reader.write(kStaffCardOffset, staffCardBytes(user)));
    const std::optional<quint16> back = staffCardUserNumber(*reader.read(kStaffCardOffset, kStaffCardLength));
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK_EQ(int(*back), int(user));
    return 0;
}
