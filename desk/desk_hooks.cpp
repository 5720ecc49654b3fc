/*
 * Passes a booking's check-in to the function installed in the data module's hooks and returns its
 * answer.
 */
#include "desk/desk_hooks.h"

#include "core/db/data_module.h"

namespace vd {

bool CheckinBookingLine(TData& data, int bookingLineId, const DeskBookingCheckin& how) {
    return requireHook(data.hooks().get<DeskHooks>().checkinReservation, "checkinReservation")(data, bookingLineId, how);
}

}  // namespace vd
