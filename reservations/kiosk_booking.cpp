#include "reservations/kiosk_booking.h"

#include "core/db/data_module.h"

namespace vd {

KioskBookingOutcome BookKioskCell(TData&, KioskSession&, const KioskCellTarget&, const KioskBookingHooks&,
                                  const QDateTime&, const KioskBookingContext&) {
    return {};
}

KioskBookingOutcome BookKioskListSlot(TData&, KioskSession&, int, bool, const KioskBookingHooks&, const QDateTime&,
                                      const KioskBookingContext&) {
    return {};
}

}  // namespace vd
