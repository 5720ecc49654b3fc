#pragma once
// The lines of the restaurant tables (table TableList) that stand for a booking: a day visitor's
// booking on his guest table is a line of kind 5 whose ProductsNo is the booking line's ID.
#include "core/base/money.h"

namespace vd {

class TData;

// The booking line's guest-table lines (kind ptRESERVATION, ProductsNo the booking line) get
// `unitPrice` as their price and `places` times it as their total, split at each line's VAT
// rate, and the running bill of an open table moves by the difference; inside the caller's
// transaction. The number of lines changed.
int SetReservationGuestTableAmount(TData& data, int bookingLineId, Money unitPrice, int places);
// The booking line's guest-table lines are removed (the booking was paid at the desk, or
// cancelled), and the running bill of an open table drops by each line's total; inside the
// caller's transaction. The number of lines removed.
int RemoveReservationGuestTableLines(TData& data, int bookingLineId);

}  // namespace vd
