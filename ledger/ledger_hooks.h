#pragma once
// What the ledger's bookings ask of the subsystems above it. The booking of a payment settles
// the balance or the row it pays (a club card, points, the minutes credit, a membership, a
// booking line, a bank export) and takes the stock it sells; those rows have their own owners
// above the ledger, which fill these in at start (app/logic_hooks.cpp). Each is called inside
// the booking's transaction through requireHook: one nobody installed rolls the booking back.
#include "core/base/money.h"
#include "ledger/basket_lines.h"

#include <QDate>
#include <functional>
#include <vector>

namespace vd {

class TData;

struct LedgerHooks {
    // The member's club-card balance changes by `amount`. False when there is no such member.
    std::function<bool(TData&, int member, Money amount)> chargeClubCard;
    // The member's loyalty-points total changes by `points`. False when there is no such member.
    std::function<bool(TData&, int member, int points)> addMemberPoints;
    // The member's minutes credit is set to `minutes`. False when there is no such member.
    std::function<bool(TData&, int member, Money minutes)> setMemberMinutes;
    // The membership's paid amount grows by `amount`. False when it is gone.
    std::function<bool(TData&, int membershipId, Money amount)> addMembershipPaid;
    // The booking line is paid by the payment of `transactionNo` (0: its Trans stays). False
    // when it is gone.
    std::function<bool(TData&, int lineId, int transactionNo)> markBookingLinePaid;
    // A sale takes `units` of the product's counted stock (a return's negative units come back);
    // never below 0 unless `exact` (a credit undoing what a line did to the stock).
    std::function<bool(TData&, int productId, int units, bool exact)> takeSoldStock;
    // The product's counted stock changes by `quantity` (a hand-out, its take-back).
    std::function<bool(TData&, int productId, int quantity)> changeProductStock;
    // Claims `units` of the product's counted stock: taken only while that many are there (one
    // conditional update). False, and nothing taken, when they are not or it is not counted.
    std::function<bool(TData&, int productId, int units)> claimProductStock;
    // Books the basket lines taken into a payment.
    std::function<BasketBooking(TData&, const std::vector<BasketLine>&, const BasketPaying&)> bookBasketItems;
    // The bank-export row of a booked payment is settled on `today`. False when it has none.
    std::function<bool(TData&, int bookedPaymentId, const QDate& today)> closeBankExportOfPayment;
    // A booked payment paid at a desk: the debit that still collects it is settled on `today`.
    // 0, or the number of the message that refuses the payment (its debit was settled meanwhile,
    // or sits in a bank file the bank collects).
    std::function<int(TData&, int bookedPaymentId, const QDate& today)> settleDebitOfDeskPayment;
    // A booked payment unbooked at the desk: the debits that still collect it leave their batch
    // (its totals lowered). 0, or the number of the message that refuses the unbooking (a debit
    // of it was settled, or its batch's bank file was written, or `paid` and no debit collects
    // it any more); nothing is written then.
    std::function<int(TData&, int bookedPaymentId, bool paid)> removeDebitsOfUnbookedPayment;
    // --- the desk's corrections of booked payments
    // The inscription (type 1 or 4) or membership (type 3) that a credited or unbooked payment
    // paid is open again (PaymentStatus 0); nothing when it is gone.
    std::function<void(TData&, int type, int id)> reopenSubscriptionPayment;
    // --- once-only repairs of stored data
    // The inscriptions (type 1) or memberships (type 3) among `ids` that are not marked paid
    // (PaymentStatus 1) are marked so; the number changed.
    std::function<int(TData&, int type, const std::vector<int>& ids)> closeSubscriptionPayments;
    // The memberships among `ids` take their total (AmountInclVat2) as their paid amount
    // (Amountpaid) where the two differ; the number changed.
    std::function<int(TData&, const std::vector<int>& ids)> setMembershipsPaidInFull;
};

// The data module's ledger hooks.
const LedgerHooks& ledgerHooks(TData& data);

}  // namespace vd
