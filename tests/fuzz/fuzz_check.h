#pragma once
// What every fuzz target uses: a failed property ends the run like a crash, so libFuzzer keeps
// the input that showed it, and the message says which property it was and with what values.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace vd::fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Every UTF-16 unit outside printable ASCII as \uXXXX, so blanks, controls and lookalikes show.
inline QByteArray visible(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x21 && u < 0x7F && u != '\\') out.append(char(u));
        else out.append(QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')).toLatin1());
    }
    return out;
}
inline QByteArray visible(const QByteArray& bytes) { return bytes.toHex(' '); }
inline QByteArray visible(const QStringList& list) {
    QByteArray out = "[";
    for (const QString& s : list) out += (out.size() > 1 ? ", \"" : "\"") + visible(s) + '"';
    return out + ']';
}
inline QByteArray visible(int v) { return QByteArray::number(v); }
inline QByteArray visible(qint64 v) { return QByteArray::number(v); }

[[noreturn]] inline void fail(const char* what, const char* file, int line, const QByteArray& detail = {}) {
    std::fprintf(stderr, "\n%s:%d: property failed: %s\n%s\n", file, line, what, detail.constData());
    std::abort();
}

}  // namespace vd::fuzz

#define FUZZ_CHECK(cond) \
    do { if (!(cond)) ::vd::fuzz::fail(#cond, __FILE__, __LINE__); } while (0)
#define FUZZ_CHECK_EQ(a, b) \
    do { \
        const auto fuzzA_ = (a); const auto fuzzB_ = (b); \
        if (!(fuzzA_ == fuzzB_)) \
            ::vd::fuzz::fail(#a " == " #b, __FILE__, __LINE__, \
                             "  left:  " + ::vd::fuzz::visible(fuzzA_) + "\n  right: " + ::vd::fuzz::visible(fuzzB_)); \
    } while (0)
