#pragma once
// Reading the lines of many sales in one statement. The sales a period's payments paid for
// mostly come as a few runs of order numbers: the lines of each run are read by the order number
// index in one sweep, where a look-up per sale walks the index once for every sale (on
// PostgreSQL 1.2 s for a year's 200,000 sales against 0.2 s for the runs).
#include "statistics/sales_stat.h"

#include <optional>
#include <vector>

namespace vd {

// The condition that chooses the lines of these sales by the runs of their order numbers
// (`column` the lines' order number), in parentheses: always the same number of ranges, so that
// the statement is one whatever the period, the sorted numbers split at their widest gaps and
// the ranges not needed empty. A line of an order inside a run that is not among `orders` is
// chosen as well: the caller passes it over. Empty when the runs would hold more than twice as
// many order numbers as sales (and a few hundred more): sales scattered so far apart (old sales
// given back) are better looked up one by one.
std::optional<SalesSql> OrderRunsCondition(std::vector<qint64> orders, const QString& column);

}  // namespace vd
