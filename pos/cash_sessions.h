#pragma once
// The cash sessions (table cashreg): the corrections other subsystems make to a session's
// takings. The one write path of the table.
#include "core/base/money.h"

#include <QDate>
#include <functional>
#include <optional>

namespace vd {

class TData;

// A cash payment of `amountPaid` booked on the session of `salesDay` that is taken back: the
// session's registered takings are lowered by it (to cents) and the correction is logged. Other
// payment methods never reached the till and leave the sessions alone. True when a session was
// corrected.
bool CorrectCashSession(TData& data, int salesDay, int paymentMethod, Money amountPaid);

// The cash register's takings of a session grow by `amount` (negative lowers them), added by the
// database itself (Registered = Registered + amount) so that two desks booking at once both
// count. False when there is no session of that sales day.
bool AddToRegistered(TData& data, int salesDay, Money amount);

// The current cash session of this workstation: the newest row of its point of sale, or of the
// user when sessions are kept per user (CashOpening).
struct CashSession {
    int salesDay = 0;
    QDate dateIn;
    bool open = false;  // Status 1
};
std::optional<CashSession> CurrentCashSession(const TData& data, int pos, int cashOpening, int userNumber);

// Finds the open cash session of this point of sale (or user). With none open and `onlyIfOpen`
// off, `openSession` is asked to open one (the cash-count form: true when it wrote the session).
// The open session, with its opening date; nothing when none is or gets open.
std::optional<CashSession> EnsureCashSessionOpen(TData& data, bool onlyIfOpen,
                                                 const std::function<bool(const std::optional<CashSession>& current)>& openSession);

// Opens a session of the point of sale with the counted cash; its sales day.
int OpenCashSession(TData& data, int pos, int userNumber, Money cashIn, const QDate& day);

}  // namespace vd
