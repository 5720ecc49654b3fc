#pragma once
// The write path of a member's stop periods that the member page and the desk share, and which
// of them the member page lists.
#include <QDate>

namespace vd {

class TData;

// Ends the member's stop period that waits for his next check-in, as a check-in would: its last
// stopped day is the one before `day` (so that he may come in on `day`), or `day` itself when it
// began on that day, and it waits no longer.
// False when he has none.
bool EndStopPeriodAtCheckin(TData& data, int memberNumber, const QDate& day = QDate::currentDate());
// Ends the member's stop period that holds him on `day` (one waiting for his check-in, or one
// whose last day is not before `day`, the latest begun) with the same last day as above.
// False when he has none.
bool EndActiveStopPeriod(TData& data, int memberNumber, const QDate& day = QDate::currentDate());

// Whether the member page lists a stop period from `dateFrom` to `dateUntil` on `today`. Old,
// closed stops of earlier years drop out of the list: one is hidden when it began and ended in a
// year before today's, more than 90 days have passed since its first day and more than 60 since
// its last (each counted with both days, today's included). `showAll` (the page's show-all box
// ticked, or the stop-period editor open) lists every stop, and one without an end (`dateUntil`
// empty) is always listed. A stop without a first day counts as begun long ago.
bool IsStopPeriodListed(const QDate& dateFrom, const QDate& dateUntil, const QDate& today, bool showAll);

}  // namespace vd
