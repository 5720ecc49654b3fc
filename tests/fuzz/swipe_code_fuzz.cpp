// The swipe login on any bytes from the swipe port. The first byte sets how the rest arrives:
// in pieces of 1 to 8 bytes. The code is never negative and is made of digits the track holds;
// a well-formed track (";" digits "?") gives its number whatever follows; the buffer hands out a
// code exactly when a piece ends a line, and then starts empty; a line past its bound is dropped.
#include "core/base/text_routines.h"
#include "core/users/login.h"
#include "tests/fuzz/fuzz_check.h"

#include <algorithm>

using namespace vd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int piece = 1 + data[0] % 8;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    const QString text = QString::fromLatin1(bytes);

    const int code = ParseSwipeCode(text);
    FUZZ_CHECK(code >= 0);
    if (code > 0) {
        const qsizetype start = std::max<qsizetype>(0, text.lastIndexOf(QLatin1Char(';')));
        FUZZ_CHECK(KeepDigits(text.mid(start)).contains(QString::number(code)));
    }

    // The track the reader sends, with the input's first digits as the number. From three digits
    // on, the '?' after them stands where a non-digit ends the code.
    const QString digits = KeepDigits(text).left(9);
    if (digits.size() >= 3) {
        QString rest = text;
        rest.remove(QLatin1Char(';'));
        FUZZ_CHECK_EQ(ParseSwipeCode(QLatin1Char(';') + digits + QLatin1Char('?') + rest), digits.toInt());
    }

    SwipeBuffer buffer;
    QByteArray since;  // what came since the last code
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const QByteArray part = bytes.mid(at, piece);
        since += part;
        const std::optional<int> got = buffer.feed(part);
        if (since.size() > kMaxSwipeLine) {
            // A line this long is noise: dropped whole, no code.
            FUZZ_CHECK(!got.has_value());
            FUZZ_CHECK(buffer.pending().isEmpty());
            since.clear();
        } else if (part.endsWith('\n')) {
            FUZZ_CHECK(got.has_value());
            FUZZ_CHECK_EQ(*got, ParseSwipeCode(QString::fromLatin1(since)));
            FUZZ_CHECK(buffer.pending().isEmpty());
            since.clear();
        } else {
            FUZZ_CHECK(!got.has_value());
            FUZZ_CHECK_EQ(buffer.pending(), since);
        }
    }
    return 0;
}
