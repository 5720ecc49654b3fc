#pragma once
// The one-time due dating of payment rows that never got a due date: older data holds
// inscriptions whose rows were written without one. Each row gets the date the schedule gives
// its place (advance and first-month row on the pay start, period row k after it), once per
// database, guarded by the club record's mark, in one transaction. Rows that are booked, paid or
// on a document, and rows that have a date, are never touched.
#include "memberships/inscription_records.h"

#include <QDate>
#include <optional>

namespace vd {

class TData;

// The due date the schedule gives the row of `rowNo` (PeriodVisit) of the inscription; none when
// the schedule writes no row there (a zero amount, a row beyond the periods) or gives it no date
// (period rows of inscription kinds 3 and up).
std::optional<QDate> scheduledDueDate(const InscriptionRecord& inscription, const InscriptionTypeRecord& type, int rowNo);

// Runs the dating when the club record's mark says it has not run, claiming the mark in the same
// transaction. The number of rows dated; 0 also when another workstation ran it.
int RunPaymentRowDating(TData& data);

}  // namespace vd
