#pragma once
// The cash sessions (table cashreg): the corrections other subsystems make to a session's
// takings. The one write path of the table.
#include "core/base/money.h"

namespace vd {

class TData;

// A cash payment of `amountPaid` booked on the session of `salesDay` that is taken back: the
// session's registered takings are lowered by it (to cents) and the correction is logged. Other
// payment methods never reached the till and leave the sessions alone. True when a session was
// corrected.
bool CorrectCashSession(TData& data, int salesDay, int paymentMethod, Money amountPaid);

}  // namespace vd
