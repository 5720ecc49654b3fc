#pragma once
// The rooms of the club (table Rooms) and the reservation statuses that colour court-grid cells
// (table RStatuses): the one write path of each.
#include "resources/save_outcome.h"

#include <QVariantMap>

namespace vd {

class TData;

// The statuses with these IDs are built in and stay.
inline constexpr int kLastBuiltInStatus = 18;

// Stores a room (id 0: a new one) from columns of the table by name.
SaveOutcome SaveRoom(TData& data, int roomId, const QVariantMap& values);
bool DeleteRoom(TData& data, int roomId);

// Stores a reservation status (id 0: a new one) from columns of the table by name.
SaveOutcome SaveReservationStatus(TData& data, int statusId, const QVariantMap& values);
// Deletes a status the club added; a built-in one is refused (kMsgBuiltInStatus).
SaveOutcome DeleteReservationStatus(TData& data, int statusId);

}  // namespace vd
