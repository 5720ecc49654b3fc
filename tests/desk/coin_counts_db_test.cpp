// Resetting a point of sale's coin counters deletes its row and no other; a point of sale
// without a row has nothing to reset.
#include "core/db/sql.h"
#include "desk/coin_counts.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {
class CoinCountsTest : public DataTest {};
}  // namespace

TEST_P(CoinCountsTest, AResetDeletesOnlyThatPointOfSalesRow) {
    CountCoinsTaken(*data_, 1, {200, 50});
    CountCoinsTaken(*data_, 2, {100});
    EXPECT_TRUE(ReadCoinCounts(*data_, 1).stored);
    EXPECT_FALSE(ReadCoinCounts(*data_, 3).stored);
    EXPECT_FALSE(ResetCoinCounts(*data_, 3));
    EXPECT_TRUE(ResetCoinCounts(*data_, 1));
    const CoinCounts gone = ReadCoinCounts(*data_, 1);
    EXPECT_FALSE(gone.stored);
    EXPECT_EQ(gone.pieces(200), 0);
    EXPECT_EQ(ReadCoinCounts(*data_, 2).pieces(100), 1);
    // The next piece taken starts the counters again from nothing.
    CountCoinsTaken(*data_, 1, {20});
    EXPECT_EQ(ReadCoinCounts(*data_, 1).pieces(20), 1);
    EXPECT_EQ(ReadCoinCounts(*data_, 1).pieces(200), 0);
}

VELDESK_INSTANTIATE_ENGINES(CoinCountsTest);
