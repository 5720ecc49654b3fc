#include "ledger/till_movement.h"

#include "core/base/shared_codes.h"

#include <algorithm>

namespace vd {

namespace {
constexpr Money kTolerance = Money::fromRaw(10);  // 0.001 counts as zero
}

bool IsClubPaymentMethod(int pm) { return pm != pmCash && pm != pmCLUBCARD && pm != pmMONTHLY && pm != pmBASKET; }

TillMovement TillMovementOf(const TillPayment& p) {
    TillMovement m;
    const Money tendered = RoundToCents(p.tendered);
    if (p.tableBasket || !p.basketMode)
        m.due = p.amountDue;
    else
        m.due = p.basketAmount;
    if (p.freeAmount && m.due.isZero()) m.due = tendered;
    // A refund is due below zero: it pays what was typed, never more than is due back.
    const bool refund = m.due < Money();
    m.paid = refund ? std::max(m.due, tendered) : std::min(m.due, tendered);
    const Money above = RoundToCents(tendered - m.due);

    switch (p.clubOwnMethod ? 0 : p.paymentMethod) {
    case pmCash:
        // A table's basket gives back what is above its amount, also when it is short.
        if (p.tableBasket)
            m.change = above;
        else if (!refund && above > Money())
            m.change = above;
        m.cashIn = m.paid;
        break;
    case pmCLUBCARD:
        m.clubCardDebit = m.paid;
        break;
    case pmMONTHLY:
    case pmBASKET:
        break;  // nothing is collected now
    default:
        if (!refund && above > kTolerance) {
            m.overpaid = above;
            m.cashIn = -above;  // the rest goes back in cash
        }
        break;
    }
    if (p.keptOutOfTill) m.cashIn = Money();
    return m;
}

}  // namespace vd
