#pragma once
// The places taken on a bookable time slot (table Reservations): given back when a booking
// line goes. The one write path of the table.
#include <QDate>

namespace vd {

class TData;

// Lowers the places booked on the slot by `places`, never below 0. False when the slot no
// longer exists (nothing is written then).
bool ReleaseSlotPlaces(TData& data, int atomId, int places);
// A member booked and present at once (a pass at a self-service reader): one place booked and
// one come more, the session started. False when the slot no longer exists.
bool AddSlotAttendance(TData& data, int atomId);

// Deletes the slots from `from` on whose resource no longer exists (earlier slots stay); inside
// the caller's transaction. The number of slots deleted.
int DeleteSlotsOfMissingResources(TData& data, const QDate& from);

}  // namespace vd
