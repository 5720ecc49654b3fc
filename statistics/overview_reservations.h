#pragma once
// The reservations and activity-averages themes of the management overview (their builders,
// BuildOverResInfo and BuildActAverages, are declared with the other themes').
#include "statistics/management_overview.h"

#include <QTime>

namespace vd {

// The merge key of one resource's time slots at one start time: resId x 20000 plus the start
// as a fraction of a day x 10000, rounded to a whole number with halves to the even neighbour.
// The time's part is at most 10000, so the key is unique per resource and start to the minute.
int ActivitySlotKey(int resId, const QTime& start);

}  // namespace vd
