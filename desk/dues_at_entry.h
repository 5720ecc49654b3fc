#pragma once
// Whether a member has payments overdue beyond the club's grace periods: open items of his in
// direct-debit or acceptgiro batches, and inscription instalments that fell due and were not
// booked. The answer is a check code: 0 nothing overdue, 9 money due.
#include <QDate>

namespace vd {

class TData;

// The grace periods DelayMonthly (direct debit), DelayAgiro (acceptgiro) and DelayCash (cash)
// count from `today`; in the check-out direction an item is overdue one day earlier.
int HasOverdueDues(const TData& data, int clientNumber, bool checkout, const QDate& today = QDate::currentDate());

}  // namespace vd
