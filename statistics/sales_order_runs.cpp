#include "statistics/sales_order_runs.h"

#include <algorithm>

namespace vd {

namespace {

// Always this many runs: a fixed statement.
constexpr size_t kOrderRuns = 32;
// The runs are read when they hold at most this many order numbers per sale (counting a few
// hundred sales more, so that a day's handful of sales is not looked up one by one).
constexpr qint64 kRunSlack = 2;
constexpr qint64 kRunSlackSales = 500;

}  // namespace

std::optional<SalesSql> OrderRunsCondition(std::vector<qint64> orders, const QString& column) {
    std::sort(orders.begin(), orders.end());
    orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
    std::vector<std::pair<qint64, qint64>> runs;
    if (!orders.empty()) {
        // The places after which a run ends: the widest gaps, at most kOrderRuns - 1.
        std::vector<size_t> gaps;
        for (size_t i = 0; i + 1 < orders.size(); ++i)
            if (orders[i + 1] > orders[i] + 1) gaps.push_back(i);
        if (gaps.size() > kOrderRuns - 1) {
            std::nth_element(gaps.begin(), gaps.begin() + (kOrderRuns - 1), gaps.end(),
                             [&orders](size_t a, size_t b) { return orders[a + 1] - orders[a] > orders[b + 1] - orders[b]; });
            gaps.resize(kOrderRuns - 1);
        }
        std::sort(gaps.begin(), gaps.end());
        size_t first = 0;
        for (const size_t g : gaps) {
            runs.emplace_back(orders[first], orders[g]);
            first = g + 1;
        }
        runs.emplace_back(orders[first], orders.back());
    }
    qint64 span = 0;
    for (const auto& [from, to] : runs) span += to - from + 1;
    if (span > kRunSlack * (qint64(orders.size()) + kRunSlackSales)) return std::nullopt;
    while (runs.size() < kOrderRuns) runs.emplace_back(1, 0);
    SalesSql s;
    for (size_t i = 0; i < runs.size(); ++i) {
        s.text += (i == 0 ? QStringLiteral("(") : QStringLiteral(" OR ")) + column + QStringLiteral(" BETWEEN ? AND ?");
        s.params << runs[i].first << runs[i].second;
    }
    s.text += QStringLiteral(")");
    return s;
}

}  // namespace vd
