// Windows-1252 at the file and device boundary, on any bytes. Every byte the code page defines
// decodes to one character that encodes back to it; any text encodes to one byte per UTF-16
// unit, and what the code page can hold comes back unchanged, the rest as '?'. A text file
// read (UTF-8 or, failing that, Windows-1252) and saved as UTF-8 reads back as the same text.
#include "core/base/cp1252.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;

namespace {
bool undefinedInCp1252(char b) {
    const unsigned char u = static_cast<unsigned char>(b);
    return u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);

    // Bytes to text and back.
    const QString decoded = fromCp1252(bytes);
    FUZZ_CHECK_EQ(int(decoded.size()), int(bytes.size()));
    QByteArray expected = bytes;
    for (char& b : expected) if (undefinedInCp1252(b)) b = '?';
    FUZZ_CHECK_EQ(toCp1252(decoded), expected);

    // The input as UTF-8 text (bad sequences become U+FFFD) to the code page and back.
    const QString text = QString::fromUtf8(bytes);
    const QByteArray encoded = toCp1252(text);
    FUZZ_CHECK_EQ(int(encoded.size()), int(text.size()));
    const QString back = fromCp1252(encoded);
    for (qsizetype i = 0; i < text.size(); ++i)
        if (back.at(i) != text.at(i) && encoded.at(i) != '?')
            fuzz::fail("an encodable character comes back unchanged, any other as '?'", __FILE__, __LINE__,
                       "  text: " + fuzz::visible(text) + "\n  back: " + fuzz::visible(back));

    // A text file read and saved again as UTF-8.
    const QString file = decodeTextFile(bytes);
    if (!file.startsWith(QChar(0xFEFF))) FUZZ_CHECK_EQ(decodeTextFile(file.toUtf8()), file);
    FUZZ_CHECK_EQ(decodeTextFile(decoded.toUtf8()), decoded);
    return 0;
}
