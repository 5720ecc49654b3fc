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

// The calendar alignment of an inscription of a first-month type: the new StartDate and EndDate,
// or none when it starts on the 1st (or has no start). From the 26th on it starts on the 1st of
// the next month and its EndDate goes to a month end (monthEndOf); from the 2nd to the 25th it
// starts on the 1st of its month and keeps its count of months: it ends on the last day of the
// month before the one its day after the end falls in (a month from the 10th ends on the 31st
// of the start month; a year from 2 March on 28 February), never losing the months it was sold for.
struct CalendarAlignment {
    QDate start;
    QDate end;  // invalid: EndDate stays empty
};
std::optional<CalendarAlignment> calendarAlignment(const InscriptionRecord& inscription);
// A month end for an end date: itself when it is one; the previous month's last day before the
// 10th; else its own month's last day.
QDate monthEndOf(const QDate& endDate);

// The due date the alignment gives period row `rowNo`: the pay start plus PaymentPeriod months
// per period before it; none for row 0, a row the schedule does not write (zero amount, beyond the
// periods), an inscription of kind 3 and up, or no pay start.
std::optional<QDate> alignedDueDate(const InscriptionRecord& inscription, const InscriptionTypeRecord& type, int rowNo);

struct PaymentRowDatingRun {
    bool ran = false;     // this workstation claimed the mark
    int dated = 0;        // undated rows given their due date
    int aligned = 0;      // inscriptions moved to calendar months
    int redated = 0;      // rows of those given the aligned due date
    int removed = 0;      // first rows (place 0) deleted by the alignment
};

// Runs the dating when the club record's mark says it has not run, claiming the mark in the same
// transaction; with `firstPaymentDay` 1 it then aligns the inscriptions of first-month types to
// calendar months. Nothing when another workstation ran it. Booked, paid and invoiced rows are
// never changed nor deleted.
PaymentRowDatingRun RunPaymentRowDating(TData& data, int firstPaymentDay);
// The same with this workstation's first monthly payment day (setting MPDay1).
PaymentRowDatingRun RunPaymentRowDating(TData& data);
// The dating without the claim, for the login's correction runner, which claimed the mark in the
// transaction it runs this in.
PaymentRowDatingRun DatePaymentRowsClaimed(TData& data, int firstPaymentDay);

}  // namespace vd
