#pragma once
// The write path of a member's stop periods that the member page and the desk share.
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

}  // namespace vd
