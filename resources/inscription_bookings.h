#pragma once
// The booking lines made on an inscription: linking a line, its status, appending a line and its
// price. The lines are written through their write path (booking_lines.h).
#include "core/base/money.h"
#include "core/base/shared_codes.h"  // booking-line statuses sr...

#include <QVariantMap>
#include <QDate>

namespace vd {

class TData;

// Puts the booking line on the inscription: its price is paid by it (0), and a plain
// reservation becomes a reservation on an inscription. False when the line is gone.
bool LinkBookingToInscription(TData& data, int bookingLineId, int inscriptionId);
// Sets the booking line's status. False when the line is gone.
bool SetBookingStatus(TData& data, int bookingLineId, int status);
// Appends a booking line with the given columns (declared names); the new line's ID. The slot's
// places are the caller's to count (AddSlotAttendance, ReleaseSlotPlaces).
int AppendBookingLine(TData& data, const QVariantMap& values);
// Sets the line's price. False when the line is gone.
bool SetBookingPrice(TData& data, int bookingLineId, Money price);


}  // namespace vd
