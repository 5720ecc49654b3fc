#pragma once
// Cuts the bytes of one handheld connection into requests. A request ends at byte 03, CR or LF,
// or when the connection has been silent for 100 ms (the caller's timer calls flush()); empty
// requests (a CR LF pair) are skipped. A request longer than 16 KiB is dropped whole, up to its
// end. Bytes left when the connection is lost are discarded by clear(): a request cut off never
// runs.
#include "online/handheld_protocol.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace vd::online {

inline constexpr int kHandheldSilenceMs = 100;

class HandheldFramer {
public:
    explicit HandheldFramer(int maxRequest = kHandheldMaxRequest) : max_(maxRequest) {}
    // The requests the bytes complete, in order.
    QList<QByteArray> feed(const QByteArray& bytes);
    // The bytes waiting as a request after the silence; nothing when none wait (or the waiting
    // request was too long).
    std::optional<QByteArray> flush();
    // Bytes of an unended request are waiting.
    bool pending() const { return !buffer_.isEmpty() || skipping_; }
    void clear();
    // Requests dropped for their length so far.
    int dropped() const { return dropped_; }

private:
    int max_;
    QByteArray buffer_;
    bool skipping_ = false;  // inside a request that is too long: bytes are thrown away up to its end
    int dropped_ = 0;
};

}  // namespace vd::online
