#pragma once
// The restaurant the table benchmarks share, added to a copy of the generated chain (whose
// catalogue holds 3,000 products beyond the bar's 40): `tables` tables of one point of sale
// with `openLines` open lines spread over them, handed over round by round through the tables'
// own write path, so every bill is the sum of its lines as the desk leaves it. The chain's
// products are used when it has them; a club of its own gets 3,000 products first.
#include <QDate>
#include <memory>
#include <vector>

namespace vd {
class TData;
class PreparedStatement;
}

namespace vd::bench {

struct RestaurantData {
    int pos = 1;
    std::vector<int> tableIds;    // by number
    std::vector<int> productIds;  // products that are not deleted, priced, for the sales
    int waiterNo = 1;
};

RestaurantData fillRestaurant(TData& data, int tables = 80, int openLines = 1000, int pos = 1);

// The bare writes of a table's lines paid in cash, each line one unit at 2.50 (2.07 and 0.43
// VAT): statements prepared once, run in one transaction: the order and its lines inserted
// returning their keys, the stock of each line, the table's lines deleted and the table freed,
// the booked payment and the takings (2n + 5 statements for n lines).
class BareTablePayment {
public:
    BareTablePayment(TData& data, int lines);
    ~BareTablePayment();
    void run(const QDate& today, int salesDay, int tableId, const std::vector<int>& products);

private:
    TData& data_;
    int lines_;
    std::unique_ptr<PreparedStatement> order_, line_, stock_, tableLines_, table_, payment_, till_;
};

}  // namespace vd::bench
