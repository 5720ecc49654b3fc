// The handheld server's framing on any bytes of a connection. The first byte sets how the bytes
// arrive: in pieces of 1 to 64. Whatever the pieces, the requests are those of the bytes cut at
// 03, CR and LF, without the empty ones and without those past the limit; none holds an end mark;
// the bytes after the last end come out at the silence only when they are within the limit.
#include "online/handheld_framer.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;
using namespace vd::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int piece = 1 + data[0] % 64;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    constexpr int kMax = 64;  // small, so the fuzzer reaches it

    // What the requests must be.
    QList<QByteArray> want;
    QByteArray current;
    for (const char c : bytes) {
        if (c == '\x03' || c == '\r' || c == '\n') {
            if (!current.isEmpty() && current.size() <= kMax) want.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }

    HandheldFramer framer(kMax);
    QList<QByteArray> got;
    for (qsizetype at = 0; at < bytes.size(); at += piece) got += framer.feed(bytes.mid(at, piece));
    FUZZ_CHECK_EQ(int(got.size()), int(want.size()));
    for (qsizetype i = 0; i < got.size(); ++i) {
        FUZZ_CHECK_EQ(got[i], want[i]);
        FUZZ_CHECK(!got[i].contains('\x03') && !got[i].contains('\r') && !got[i].contains('\n'));
        FUZZ_CHECK(!got[i].isEmpty() && got[i].size() <= kMax);
    }
    const std::optional<QByteArray> tail = framer.flush();
    if (!current.isEmpty() && current.size() <= kMax) {
        FUZZ_CHECK(tail.has_value());
        FUZZ_CHECK_EQ(*tail, current);
    } else {
        FUZZ_CHECK(!tail.has_value());
    }
    FUZZ_CHECK(!framer.pending());
    // A lost connection leaves nothing to run.
    framer.feed(bytes.left(kMax / 2).replace('\x03', 'x').replace('\r', 'x').replace('\n', 'x'));
    framer.clear();
    FUZZ_CHECK(!framer.flush().has_value());
    return 0;
}
