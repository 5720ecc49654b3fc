#pragma once
// The look-up lists of the resource editor and wizard: the points of sale, the sun benches, the
// turnstile relays, the fingerprint readers and the book-keeping numbers of reservation sales.
// The book-keeping numbers belong to billing, above resources: it answers through
// ResourceLookupHooks, installed at start.
#include <QString>
#include <functional>
#include <vector>

namespace vd {

class TData;

struct LookupEntry {
    int id = 0;
    QString name;
};

// The product kind of reservation sales among the book-keeping numbers.
inline constexpr int kReservationProdType = 5;

// The calls resources makes into billing for its look-ups.
struct ResourceLookupHooks {
    // The book-keeping numbers of one product kind that are not removed, by number; the name is
    // the number and its description ("ID;description").
    std::function<std::vector<LookupEntry>(const TData& data, int prodType)> bookkeepingNumbers;
};

// The book-keeping numbers of reservation sales (ProdType 5), not removed; empty while billing
// has not installed its hook.
std::vector<LookupEntry> ReservationBookkeepingNumbers(const TData& data);
// The points of sale by name (key Pos).
std::vector<LookupEntry> PointOfSaleList(const TData& data);
// The turnstile relays a resource may stand behind: relays of kind 1 that are no main gate, by
// name (key IDAct).
std::vector<LookupEntry> TurnstileRelayList(const TData& data);
// The fingerprint readers by name (key ID).
std::vector<LookupEntry> FingerprintReaderList(const TData& data);

}  // namespace vd
