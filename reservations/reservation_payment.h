#pragma once
// Bookings turned into money: a booking paid (or refunded) from the member's club card and
// booked as a closed reservation payment, the log of a booked payment a user undoes, and the
// checks before a booking line goes to the payment screen.
#include "core/base/money.h"

#include <QDate>
#include <functional>
#include <optional>

namespace vd {

class TData;

// Adds `amount` to the member's club-card balance (Members.Amount, added where it is stored; a
// payment passes a negative amount, a refund a positive one) and books the opposite amount as a
// closed reservation payment by club card for the resource (its name and VAT, the balance before
// and after, the sales day of this point of sale's open cash session), in one transaction.
// Nothing for an amount below 0.001 in size or a member who is not stored. The booked payment's
// ID, 0 when nothing was written.
int PayReservationByClubCard(TData& data, int memberNumber, int resourceId, Money amount,
                             const QDate& day = QDate::currentDate());

// What the payment screen of a booking line is opened with.
struct ReservationPaymentRequest {
    int lineId = 0;
    int clientNumber = 0;
    int resId = 0;
    int qty = 0;
    QDate resDate;
    Money unitPrice;
    bool force = false;  // shown even when nothing is due
    Money amountDue() const { return unitPrice * qty; }
    bool showScreen() const { return amountDue() > Money() || force; }
};

// The checks before a booking line is paid: this workstation has a point of sale, the line
// exists and is payable (reserved, came, replaced, or cancelled with its fee to pay; another
// status only with `force`). Its request (unit price 0 with `noPrice`); nothing when it is not
// to be paid.
std::optional<ReservationPaymentRequest> ReservationPaymentFor(const TData& data, int lineId, bool force, bool noPrice);

// What the booking dialog's pay key does with a line. Only reserved, came and cancelled lines
// are paid there; a member's line makes him the current member; the line goes to the payment
// screen when it is due (reserved, came, or cancelled with its fee to pay), and a day visitor's
// always, even at no price. Nothing is written here: the payment writes the line's Trans with
// the payment itself.
struct BookingLinePayPlan {
    int makeCurrentMember = 0;  // 0: the current member stays
    bool pay = false;           // the line goes to the payment screen
    bool force = false;         // shown even when nothing is due
};
BookingLinePayPlan PlanBookingLinePay(const TData& data, int lineId);

// A booking line paid at the desk leaves its guest table (with AutoCreateGuestsTables on): the
// table's line for it is removed and its open bill drops by it, in one transaction. The number
// of guest-table lines removed.
int LeaveGuestTableOfPaidLine(TData& data, int lineId);

}  // namespace vd
