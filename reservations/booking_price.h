#pragma once
// A new price for one booking line, as the booking dialog's price button sets it: written through
// the line's write path with its rule checked again on the line as stored, and refused when
// another desk changed the line after the dialog read it. With guest tables in use
// (AutoCreateGuestsTables) the line's guest-table line gets the new total in the same transaction.
#include "core/base/money.h"
#include "reservations/planner_cell_dialog.h"

namespace vd {

class TData;

// The line was changed or removed at another desk after it was read (nothing is written).
inline constexpr int kMsgLineChangedMeanwhile = 6271;
// The line's price cannot be changed: a group line, one not reserved, or one paid with visits or
// minutes (nothing is written).
inline constexpr int kMsgLinePriceFixed = 6272;

// Sets the price of the line `seen` (as the dialog read it) to `price`. 0 when written, else the
// message that says why not.
int ChangeBookingLinePrice(TData& data, const DialogLine& seen, Money price);

}  // namespace vd
