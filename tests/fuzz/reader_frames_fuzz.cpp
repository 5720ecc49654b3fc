// The desk readers' ports on any bytes: the TGym key port and a swipe or barcode port, fed in
// pieces of 1 to 16 bytes (the first byte sets the size). No frame is read past its end; a key
// handed on has its 26 bytes and a number above 0; a status is a digit; neither buffer keeps
// more than its bound; a swipe line's code is never negative.
#include "desk/reader_codes.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int piece = 1 + data[0] % 16;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);

    TGymBuffer tgym;
    ReaderLineBuffer line;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const QByteArray part = bytes.mid(at, piece);
        for (const TGymFrame& f : tgym.feed(part)) {
            if (f.kind == TGymFrame::KeyData) {
                FUZZ_CHECK(f.key.size() == kTGymKeySize);
                FUZZ_CHECK(f.keyNumber > 0);
                FUZZ_CHECK_EQ(qint64(TGymKeyNumber(f.key)), qint64(f.keyNumber));
            } else {
                FUZZ_CHECK(f.kind == TGymFrame::WriteStatus);
                FUZZ_CHECK(f.status >= 0 && f.status <= 9);
            }
        }
        FUZZ_CHECK(tgym.pending().size() <= kMaxTGymBuffer);
        if (const auto got = line.feed(part)) {
            FUZZ_CHECK(got->endsWith('\n'));
            FUZZ_CHECK(got->size() <= kMaxReaderLine);
            FUZZ_CHECK(DecodeSwipeLine(*got, false).code >= 0);
            FUZZ_CHECK(DecodeSwipeLine(*got, true).code >= 0);
            FUZZ_CHECK(!WithoutLineEnd(*got).endsWith('\n'));
        }
        FUZZ_CHECK(line.pending().size() <= kMaxReaderLine);
    }
    return 0;
}
