#pragma once
// The sales statistics' move of a date's or period's sales to the point of sale of their
// bookkeeping number (ledger/sales_move.h does the move): the period and sales day the filter
// panel chooses, and the texts of the question and of the closing message.
#include "ledger/sales_move.h"
#include "statistics/sales_stat.h"

#include <QSqlDatabase>
#include <QString>

namespace vd {

// Only a user with this management right (the bookkeeping numbers') moves sales.
constexpr int kRightMoveSales = 35;

constexpr int kMsgMoveSalesQuestion = 5910;  // the counts, asked before anything moves
constexpr int kMsgMoveSalesDone = 5911;      // what was moved, added and kept
constexpr int kMsgMoveSalesNoRight = 5912;
constexpr int kMsgMoveSalesCancelled = 5913;
constexpr int kMsgMoveSalesNothing = 5914;   // nothing would move (with what stays)

// The move of the filter's date or period: its payments limited to the sales day while the
// opening-day option found a session (ResolveSalesDay), the orders by their date alone.
SalesMoveRequest SalesMoveRequestOf(const QSqlDatabase& db, const SalesStatFilter& filter, bool quikfit, int user);

// Nothing would move.
bool NothingToMove(const SalesMoveCounts& counts);
// The text of message `number` (question, done, nothing) with the counts filled in.
QString SalesMoveText(int number, const SalesMoveCounts& counts);

}  // namespace vd
