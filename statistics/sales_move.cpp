/*
 * Translates the filter panel's choice into a move request and words the messages around the move;
 * it moves nothing itself.
 */
#include "statistics/sales_move.h"

#include "core/texts/messages.h"

namespace vd {

SalesMoveRequest SalesMoveRequestOf(const QSqlDatabase& db, const SalesStatFilter& filter, bool quikfit, int user) {
    const SalesStatFilter f = ResolveSalesDay(db, filter, false, 0);
    SalesMoveRequest r;
    // Reads the resolved filter `f`, not the one passed in. A single date becomes a period that
    // starts and ends on that day.
    r.from = f.singleDate ? f.date : f.from;
    r.to = f.singleDate ? f.date : f.to;
    if (f.cashDayOnly) r.salesDay = f.salesDay;
    r.quikfit = quikfit;
    r.user = user;
    return r;
}

bool NothingToMove(const SalesMoveCounts& c) { return c.lines == 0 && c.payments == 0; }

QString SalesMoveText(int number, const SalesMoveCounts& c) {
    const QString text = GetMessageText(number);
    if (number == kMsgMoveSalesNothing) return text.arg(c.keptInZ).arg(c.keptNoRegister);
    // Each arg() fills the lowest-numbered place still open, so the order of the counts must match
    // the message's numbering.
    return text.arg(c.lines).arg(c.payments).arg(c.cashDays).arg(c.keptInZ).arg(c.keptNoRegister);
}

}  // namespace vd
