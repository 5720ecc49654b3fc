#include "reservations/reservations_install.h"

#include "core/db/hook_registry.h"
#include "desk/desk_hooks.h"
#include "reservations/checkin_reservation.h"

namespace vd {

void installReservationsHooks(HookRegistry& hooks) {
    hooks.get<DeskHooks>().checkinReservation = [](TData& data, int line, const DeskBookingCheckin& how) {
        ReservationCheckinHooks h;
        h.findInscriptionForBooking = how.findInscriptionForBooking;
        h.suppressMessages = how.suppressMessages;
        h.secondaryGate = how.secondaryGate;
        h.visit = how.visit;
        return CheckinReservation(data, line, h);
    };
}

}  // namespace vd
