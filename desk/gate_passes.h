#pragma once
// The passes shown at the gates and check-in terminals (TgPasses): kept for the day they were
// made on.
#include <QDate>

namespace vd {

class TData;

// Deletes the passes of other days than `today` and those without a day, so that a gate
// screen opened today shows only today's. The number of passes deleted.
int clearPassesOfEarlierDays(TData& data, const QDate& today);

}  // namespace vd
