#pragma once
// The booking lines made on an inscription: what taking them away means for the slots and the
// contract rows. The lines are written through their write path (booking_lines.h).
#include "core/base/shared_codes.h"  // booking-line statuses sr...

namespace vd {

class TData;

// Whether any booking line was made on the inscription.
bool InscriptionHasBookings(const TData& data, int inscriptionId);

// Deletes the inscription's booking lines, giving each line's places back to its slot (a slot
// that no longer exists is left alone), and the inscription's contract reservations. Inside the
// caller's transaction. The number of lines deleted.
int DeleteInscriptionBookings(TData& data, int inscriptionId);

// Puts the booking line on the inscription: its price is paid by it (0), and a plain
// reservation becomes a reservation on an inscription. False when the line is gone.
bool LinkBookingToInscription(TData& data, int bookingLineId, int inscriptionId);
// Sets the booking line's status. False when the line is gone.
bool SetBookingStatus(TData& data, int bookingLineId, int status);

}  // namespace vd
