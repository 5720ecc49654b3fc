#pragma once
// What a member bought on one day (or on every day): each line of his product payments with the
// part of it that payment paid, and each paid reservation, with the club-card balance before and
// after, the payment method, the moment of booking and the user; and its ticket.
#include "core/base/money.h"
#include "pos/ticket_builders.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct TodaysPurchase {
    bool reservation = false;
    int orderNo = 0;              // the order; a reservation: its booked payment's ID
    int bookedPaymentId = 0;
    QString productName;          // a reservation: the booked payment's name (the resource)
    double amount = 1;            // the line's quantity; 1 for a reservation
    Money partPrice;              // what this payment paid of the line (below)
    std::optional<Money> ccBefore, ccAfter;
    int paymentMethod = 0;
    QString payMethodName;
    QDate date;
    QTime bookTime;
    QString userName;
    Money priceInclVat;           // the booked payment's AmountInclVat
};

// The member's purchases of `day` (every day when empty), every row whatever its position, in
// one statement, by order number across both kinds (a reservation's is its booked payment's ID;
// a product line first on the same number), then by payment and line. A product line's paid part is its share of its payment's AmountPaid as the
// ledger spreads a payment over the lines of its sale (PaidShareOfLines: nothing when the
// payment's AmountInclVat is 0); a payment put on the basket (777) shows the lines' full
// prices. A reservation shows what was paid (0 when its AmountInclVat is 0), on the basket its
// price.
std::vector<TodaysPurchase> ReadTodaysPurchases(const TData& data, int memberNo, const std::optional<QDate>& day);

// The sum of the paid parts (the list's footer and the ticket's total).
Money TodaysPurchasesTotal(const std::vector<TodaysPurchase>& rows);

}  // namespace vd
