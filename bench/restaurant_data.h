#pragma once
// The restaurant the table benchmarks share, added to a copy of the generated chain (whose
// catalogue holds 3,000 products beyond the bar's 40): `tables` tables of one point of sale
// with `openLines` open lines spread over them, handed over round by round through the tables'
// own write path, so every bill is the sum of its lines as the desk leaves it. The chain's
// products are used when it has them; a club of its own gets 3,000 products first.
#include <vector>

namespace vd {
class TData;
}

namespace vd::bench {

struct RestaurantData {
    int pos = 1;
    std::vector<int> tableIds;    // by number
    std::vector<int> productIds;  // products that are not deleted, priced, for the sales
    int waiterNo = 1;
};

RestaurantData fillRestaurant(TData& data, int tables = 80, int openLines = 1000, int pos = 1);

}  // namespace vd::bench
