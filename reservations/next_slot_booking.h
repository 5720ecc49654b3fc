#pragma once
// Booking the client of a line again: on the slot that follows its slot the same day, or on the
// same slot a week later. The target slot is found (and made when it is missing); a target that
// has no room for the client is passed over without a word. The line's own client is booked:
// a member through the checks of "+client", a day visitor for the line's places (62 on a blocked
// slot, 163 when it is full for them, Yes: its waiting list); a client group is not booked again, the
// dialog only moves on.
#include "reservations/member_booking.h"
#include "resources/slot_places.h"

#include <QDateTime>
#include <optional>

namespace vd {

class TData;

struct NextSlotRequest {
    int lineId = 0;          // the selected line
    bool nextWeek = false;   // seven days later, else the next slot of the day
    HeldDayVisitor held;     // the day visitor the dialog holds (the line's own places are booked)
};

struct NextSlotOutcome {
    std::optional<AtomRow> target;  // the slot the dialog moves onto; empty: it stays
    int capacity = 0;               // the target's places (the resource's; 0 no limit)
    HeldDayVisitor held;            // the line's day visitor, with the persons to book
    MemberBookingOutcome booking;   // what booking the client there did
    bool moved() const { return target.has_value(); }
};

// The target slot, then the booking on it. The caller stored its own slot first.
NextSlotOutcome BookLineOnNextSlot(TData& data, const NextSlotRequest& request, const MemberBookingHooks& hooks,
                                   const QDateTime& now = QDateTime::currentDateTime());

}  // namespace vd
