#pragma once
// The cash box of a point of sale's coin and note acceptor: how many of each coin and note it
// took and their total, one row per point of sale. The one writer of those counters.
#include "core/base/money.h"

#include <QString>
#include <vector>

namespace vd {

class TData;

// The counter of a coin or note of `cents` (1 c1 ... 50 c50, 100 e1 ... 50000 e500); empty for
// an amount that is no coin nor note.
QString CoinCounterColumn(int cents);

// Counts the coins and notes `cents` (one entry per piece) in the point of sale's row, made when
// it has none: each piece's counter grows by one (a piece of no known value touches no counter)
// and Total by the sum. Inside the caller's transaction when there is one.
void CountCoinsTaken(TData& data, int pos, const std::vector<int>& cents);

// The point of sale's counters as stored (all 0 when it has no row).
struct CoinCounts {
    int pieces(int cents) const;
    std::vector<std::pair<int, int>> counts;  // cents, count
    Money total;
    bool stored = false;  // the point of sale has a row
};
CoinCounts ReadCoinCounts(const TData& data, int pos);
// The counters start again from nothing: the point of sale's row deleted (the next piece taken
// makes a new one). False when it had none.
bool ResetCoinCounts(TData& data, int pos);

}  // namespace vd
