/*
 * Gathers bytes in buffer_ across feed() calls until an end byte or flush() closes the request;
 * skipping_ likewise carries over while an overlong one runs on.
 */
#include "online/handheld_framer.h"

namespace vd::online {

namespace {
bool isEnd(char c) { return c == kHandheldEnd || c == '\r' || c == '\n'; }
}  // namespace

QList<QByteArray> HandheldFramer::feed(const QByteArray& bytes) {
    QList<QByteArray> out;
    for (const char c : bytes) {
        if (isEnd(c)) {
            if (skipping_) {
                skipping_ = false;
            } else if (!buffer_.isEmpty()) {
                out.append(buffer_);
            }
            buffer_.clear();
            continue;
        }
        if (skipping_) continue;
        // Tested before appending, so exactly max_ bytes still pass: with max_ 4, ABCD is kept,
        // and the E of ABCDE discards all five, counted once.
        if (buffer_.size() >= max_) {
            buffer_.clear();
            skipping_ = true;
            ++dropped_;
            continue;
        }
        buffer_.append(c);
    }
    return out;
}

std::optional<QByteArray> HandheldFramer::flush() {
    if (skipping_) {
        // The silence ends the request that was too long; what follows is a new one.
        skipping_ = false;
        return std::nullopt;
    }
    if (buffer_.isEmpty()) return std::nullopt;
    QByteArray r;
    // Leaves buffer_ empty, so pending() turns false.
    r.swap(buffer_);
    return r;
}

// The dropped_ count survives.
void HandheldFramer::clear() {
    buffer_.clear();
    skipping_ = false;
}

}  // namespace vd::online
