#pragma once
// The real boxes, tickets and option window behind the kiosk's booking road: what the day grid
// and the day list hand BookKioskCell and BookKioskListSlot. The questions and messages are put
// to the member in his own language, on the program's question form.
#include "reservations/kiosk_booking.h"

#include <functional>

class QWidget;

namespace vd {

class TData;

// `reload` loads the kiosk's list of the member's bookings again; `confirmAtOnce` confirms a new
// line as his touch on its confirm cell would (either may be empty: nothing is done).
KioskBookingHooks kioskScreenBookingHooks(const KioskSession& session, QWidget* owner, std::function<void()> reload,
                                          std::function<void(int lineId)> confirmAtOnce);

}  // namespace vd
