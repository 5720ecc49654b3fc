/*
 * Converts between Windows-1252 bytes and Unicode text through one table for 0x80 to 0x9F; the
 * other codes equal their Unicode numbers.
 */
#include "core/base/cp1252.h"

#include <QStringDecoder>

namespace vd {

namespace {
// 0x80..0x9F; 0 marks the five codes that the code page leaves undefined.
const char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
}  // namespace

QString fromCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F) {
            char16_t u = kHigh[b - 0x80];
            // An undefined byte such as 0x81 becomes U+0081 instead of being dropped; toCp1252
            // turns that character into '?'.
            out.append(QChar(u ? u : b));
        } else {
            out.append(QChar(b));
        }
    }
    return out;
}

QByteArray toCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) { out.append(char(u)); continue; }
        char found = '?';
        // The euro sign U+20AC stands at index 0 and so gives byte 0x80.
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u && u != 0) { found = char(0x80 + i); break; }
        out.append(found);
    }
    return out;
}

QString decodeTextFile(const QByteArray& bytes) {
    QByteArray data = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // Stateless makes a sequence cut short at the end an error too, so text ending in a lone 0xE9
    // falls back to Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError()) return text;
    return fromCp1252(data);
}

}  // namespace vd
