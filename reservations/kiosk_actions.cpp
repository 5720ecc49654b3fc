#include "reservations/kiosk_actions.h"

namespace vd {

KioskActionResult ConfirmKioskLine(TData&, int, const QDateTime&, const SessionControlHooks*) { return {}; }

KioskActionResult StartKioskLine(TData&, int, bool, const QDateTime&, const SessionControlHooks*) { return {}; }

KioskActionResult StopKioskSession(TData&, int, const QDateTime&, const SessionControlHooks*) { return {}; }

KioskActionResult CheckoutKioskLineInTime(TData&, int) { return {}; }

}  // namespace vd
