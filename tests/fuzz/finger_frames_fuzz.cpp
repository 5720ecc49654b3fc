// The fingerprint server's stream on any bytes, fed in pieces of 1 to 16 bytes (the first byte
// sets the size). Every frame handed on ends with its one "}" and is no longer than the bound;
// the buffer never keeps more than the bound; a frame's parts hold no "}" and its message id no
// field marker, so an id can never carry a finger id out of its frame.
#include "desk/finger_server.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int piece = 1 + data[0] % 16;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);

    FingerFrameBuffer buffer;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        for (const QByteArray& frame : buffer.feed(bytes.mid(at, piece))) {
            FUZZ_CHECK(frame.endsWith('}'));
            FUZZ_CHECK(frame.count('}') == 1);
            FUZZ_CHECK(frame.size() <= FingerFrameBuffer::kMaxFrame + 1);
            if (const auto f = ParseFingerFrame(frame)) {
                for (const QString* part : {&f->destination, &f->sender, &f->body, &f->id})
                    FUZZ_CHECK(!part->contains(QLatin1Char('}')));
                FUZZ_CHECK(!f->id.contains(QLatin1String("-A:")));
            }
            const QString text = QString::fromLatin1(frame);
            FUZZ_CHECK(!GetFingerMessageArgument(text).contains(QLatin1Char('}')));
            FUZZ_CHECK(!GetFingerMessageSender(text).contains(QLatin1Char('-')));
        }
        FUZZ_CHECK(buffer.pending().size() <= FingerFrameBuffer::kMaxFrame);
    }
    return 0;
}
