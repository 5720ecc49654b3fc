#pragma once
// The till movement of one payment: what it pays of the amount due, the change handed back, the
// part a club method took above the amount due (given back in cash), the cash that enters or
// leaves the drawer and what comes off the club card. The payment screen shows it and the
// booking writes it; both take it from here, so the drawer, the session's takings and the count
// agree. Amounts are signed: a refund (a return sale) has a negative amount due and moves the
// drawer down.
#include "core/base/money.h"

namespace vd {

struct TillPayment {
    int paymentMethod = 0;     // 1 cash, 2 club card, 3 direct debit, 777 basket, else a club method
    Money amountDue;           // the payment's own amount still due (negative: money goes back)
    Money tendered;            // what the cashier typed as received
    Money basketAmount;        // the basket lines taken into the payment
    bool basketMode = false;   // the payment pays the basket lines: they are what is due
    bool tableBasket = false;  // a restaurant table's basket: the own amount is due, whatever it is
    bool freeAmount = false;   // a top-up (club card, minutes card): the amount typed is what is due
    bool keptOutOfTill = false;  // a minutes card kept out of the takings: the drawer does not count it
    // One of the club's own methods that an older database numbered 1, 2 or 3 before those
    // numbers were reserved: it moves the till as the club's own method it is.
    bool clubOwnMethod = false;
};

struct TillMovement {
    Money due;            // what this payment may pay
    Money paid;           // what it pays of `due` (the smaller of due and tendered)
    Money change;         // cash handed back (cash payments only)
    Money overpaid;       // what a club method took above `due`, given back in cash
    Money cashIn;         // the drawer's movement, and the session's takings: + in, - out
    Money clubCardDebit;  // taken off the member's club card (negative: put back on it)
};

// A method of the club's own (a card button, points, tokens, ...): what it takes above the amount
// due is given back in cash.
bool IsClubPaymentMethod(int paymentMethod);

TillMovement TillMovementOf(const TillPayment& payment);

}  // namespace vd
