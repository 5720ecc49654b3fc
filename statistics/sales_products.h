#pragma once
// The products page and the per-person overview of the sales statistics: product sales read
// with their order lines, each line's amounts the share of the sale its payment paid.
#include "statistics/sales_stat.h"

#include <functional>

namespace vd {

class TData;

// The products page: one row per product, name, stock, VAT percentage and bookkeeping number;
// quantities over the same payments as the amounts, each sale once. Throws SalesStatInputError
// when the VAT box holds text that is no number.
StatPage OpenProductTotals(const QSqlDatabase& db, const SalesStatFilter& filter, const SalesCancelCheck& cancelled = {});

// A choice of the filter panel that is no valid input: the message number to show.
struct SalesStatInputError {
    int message = 0;
};

// One row of the per-person overview (the scratch table Overview).
struct PerPersonRow {
    qint64 clientId = 0;
    std::optional<qint64> idMethod;  // empty when the client is not found
    QString cliName;
    qint64 orderNo = 0;
    QString prodName;
    int prodType = 0;
    std::optional<qint64> prodNo;
    std::optional<qint64> qty;
    Money priceExclVat, vat, priceInclVat;
    QString salesPerson;
    QDateTime bookDate;
    std::optional<qint64> bkNr;
};
std::vector<PerPersonRow> ComputePerPersonOverview(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState,
                                                   const SalesCancelCheck& cancelled = {});
// Replaces the scratch table Overview's rows by these, in one transaction, on the calling
// thread's own scratch connection of this name (TData::scratchForThread): a worker that keeps
// the rows removes it when it ends. A cancel on the way throws SalesStatCancelled and leaves
// the rows stored before as they were.
inline constexpr char kPerPersonScratchConnection[] = "overview";
void StorePerPersonOverview(TData& data, const std::vector<PerPersonRow>& rows, const SalesCancelCheck& cancelled = {});
// The page as the grid shows it; the order number column only with ShowOrderNoOnSalesStat.
StatPage PerPersonPage(const std::vector<PerPersonRow>& rows, bool showOrderNo);
// Both: the rows stored as StorePerPersonOverview stores them (on the calling thread's scratch
// connection, throwing what it throws), and meanwhile made the page on a thread of its own.
// With `pageMade` the page is handed to it on that thread as soon as it is made (unless the
// compute was cancelled by then), while the rows are still being stored, and the page returned
// is empty.
StatPage StorePerPersonPage(TData& data, const std::vector<PerPersonRow>& rows, bool showOrderNo, const SalesCancelCheck& cancelled = {},
                            const std::function<void(StatPage&&)>& pageMade = {});

}  // namespace vd
