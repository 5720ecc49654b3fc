#include "supporttool/stored_zip.h"

#include <array>

namespace vd::support {

namespace {

const std::array<quint32, 256>& crcTable() {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void put16(QByteArray& out, quint32 v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void put32(QByteArray& out, quint32 v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

constexpr quint32 kVersion = 20;       // 2.0: stored members, folders
constexpr quint32 kUtf8Names = 0x0800;  // general purpose flag 11
constexpr quint32 kMadeOnUnix = 3u << 8;
constexpr quint32 kMode0600 = 0100600u;  // regular file, rw for the owner

}  // namespace

quint32 Crc32(const QByteArray& bytes) {
    const auto& table = crcTable();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : bytes) c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray StoredZip(const std::vector<ZipMember>& members, const QDateTime& modified) {
    QDateTime when = modified.toLocalTime();
    if (!when.isValid() || when.date().year() < 1980) when = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    const QDate d = when.date();
    const QTime t = when.time();
    const quint32 dosTime = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    const quint32 dosDate = quint32((d.year() - 1980) << 9 | d.month() << 5 | d.day());

    QByteArray out, directory;
    for (const ZipMember& m : members) {
        const QByteArray name = m.name.toUtf8();
        const quint32 crc = Crc32(m.bytes);
        const auto size = quint32(m.bytes.size());
        const auto offset = quint32(out.size());
        auto common = [&](QByteArray& h) {
            put16(h, kVersion);
            put16(h, kUtf8Names);
            put16(h, 0);  // stored
            put16(h, dosTime);
            put16(h, dosDate);
            put32(h, crc);
            put32(h, size);
            put32(h, size);
            put16(h, quint32(name.size()));
            put16(h, 0);  // no extra field
        };
        put32(out, 0x04034b50);
        common(out);
        out += name;
        out += m.bytes;

        put32(directory, 0x02014b50);
        put16(directory, kMadeOnUnix | kVersion);
        common(directory);
        put16(directory, 0);  // no comment
        put16(directory, 0);  // disk 0
        put16(directory, 0);  // internal attributes
        put32(directory, kMode0600 << 16);
        put32(directory, offset);
        directory += name;
    }
    const auto directoryOffset = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(members.size()));
    put16(out, quint32(members.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

}  // namespace vd::support
