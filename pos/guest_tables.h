#pragma once
// The lines of the restaurant tables (table TableList) that stand for a booking: a day visitor's
// booking on his guest table is a line of kind 5 whose ProductsNo is the booking line's ID.
#include "core/base/money.h"

namespace vd {

class TData;

// The line kind of a booking on a guest table.
inline constexpr int kTableLineReservation = 5;

// Sets the total of the booking line's guest-table lines to `amount`, split at each line's VAT rate,
// and moves the running bill of an open table by the difference; inside the
// caller's transaction. The number of lines changed.
int SetReservationGuestTableAmount(TData& data, int bookingLineId, Money amount);

}  // namespace vd
