// The text routines that take fields out of outside text (delimited and fixed-width triple
// fields), the escapes of device strings ("#dd", "$hh") and the check digit of reference
// numbers. Input: the first byte is the field number n (as the character '0' + n), the second
// the delimiter (0: none, 1: the two characters ", "), the rest the text in UTF-8.
#include "core/base/text_routines.h"
#include "tests/fuzz/fuzz_check.h"

#include <QStringList>
#include <algorithm>

using namespace vd;

namespace {
QString trimControls(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32) ++b;
    while (e > b && s.at(e - 1).unicode() <= 32) --e;
    return s.mid(b, e - b);
}

bool quoteOrLineBreak(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The delimited field by the plain reading of its contract: the text splits at a one-character
// delimiter (never at a quote or line break), in each field quotes and line breaks are blanks,
// and fields are trimmed of controls and blanks.
QString delimitedFieldModel(const QString& text, int n, const QString& delimiter) {
    const bool splits = delimiter.size() == 1 && !quoteOrLineBreak(delimiter.at(0));
    const QStringList fields = splits ? text.split(delimiter.at(0)) : QStringList{text};
    if (n < 1 || n > fields.size()) return QString();
    QString field = fields.at(n - 1);
    for (QChar& c : field) if (quoteOrLineBreak(c)) c = QLatin1Char(' ');
    return trimControls(field);
}

void checkDelimitedField(const QString& text, int n, const QString& delimiter) {
    FUZZ_CHECK_EQ(GetDelimitedField(text, n, delimiter), delimitedFieldModel(text, n, delimiter));
}

void checkTripleFields(const QString& text, int n) {
    const QString field = GetTripleField(n, text);
    FUZZ_CHECK(field.size() <= 3);
    if (n >= 1 && text.size() >= 3 * qsizetype(n)) FUZZ_CHECK(text.mid(3 * n - 3, 3).contains(field));
    else FUZZ_CHECK(field.isEmpty());
    GetTripleFieldValue(n, text);
    // A text without blanks is its triple fields one after the other.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); })) {
        const int count = int(std::min<qsizetype>(text.size() / 3, 64));
        QString joined;
        for (int k = 1; k <= count; ++k) joined += GetTripleField(k, text);
        FUZZ_CHECK_EQ(joined, text.left(3 * count));
    }
}

void checkEscapes(const QString& text, bool upperHex) {
    const QString decoded = DecodeEscapedChars(text);
    FUZZ_CHECK(decoded.size() <= text.size());
    if (!text.contains(QLatin1Char('#')) && !text.contains(QLatin1Char('$'))) FUZZ_CHECK_EQ(decoded, text);
    // Any text of codes below 256, written with escapes for '#', '$' and every control (hex digits
    // in either case), decodes back to itself.
    QString plain, escaped;
    for (QChar c : text) {
        const int u = c.unicode();
        if (u > 0xFF) continue;
        plain += c;
        if (u < 32 || u == '#' || u == '$' || u >= 0x7F) {
            if (u < 100 && (u % 2 == 0)) escaped += QStringLiteral("#%1").arg(u, 2, 10, QLatin1Char('0'));
            else {
                const QString hex = QStringLiteral("%1").arg(u, 2, 16, QLatin1Char('0'));
                escaped += QLatin1Char('$') + (upperHex ? hex.toUpper() : hex);
            }
        } else {
            escaped += c;
        }
    }
    FUZZ_CHECK_EQ(DecodeEscapedChars(escaped), plain);
}

void checkMod10(const QString& text) {
    const QString digits = KeepDigits(text);
    if (digits.isEmpty()) return;
    const QString check = GetMod10RecursiveDigit(digits);
    FUZZ_CHECK(check.size() == 1 && check.at(0).isDigit());
    // The check digit appended makes the recursive carry 0: its own check digit is 0.
    FUZZ_CHECK_EQ(GetMod10RecursiveDigit(digits + check), QStringLiteral("0"));
    if (digits != text) {
        bool thrown = false;
        try { GetMod10RecursiveDigit(text); } catch (const std::invalid_argument&) { thrown = true; }
        FUZZ_CHECK(thrown);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int n = int(data[0]) - '0';
    const QString delimiter = data[1] == 0 ? QString() : data[1] == 1 ? QStringLiteral(", ") : QString(QChar(data[1]));
    const QString text = QString::fromUtf8(fuzz::bytesOf(data + 2, size - 2));
    checkDelimitedField(text, n, delimiter);
    checkTripleFields(text, n);
    checkEscapes(text, n % 2 == 0);
    checkMod10(text);
    return 0;
}
