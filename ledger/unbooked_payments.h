#pragma once
// The log of booked payments that a user undid (table UnBook), its one write path.

#include "core/base/money.h"

#include <QString>

namespace vd {

class TData;

// Logs that the user undid the booked payment (table UnBook): the payment's description, paid
// object, type, client, method and date, and the amount paid (a closed payment) or to pay (an
// open one), stamped with the user and now, with `comment` (the bank's reason of a return, cut
// to 32 characters; empty: none). The log row's ID; 0 when the payment is gone.
int LogUnbookedPayment(TData& data, int bookedPaymentId, const QString& comment = QString());

// --- the write-off of an open booked payment
// The same log row with `amount` as its amount: what the write-off left unpaid.
int LogUnbookedPayment(TData& data, int bookedPaymentId, const QString& comment, Money amount);

}  // namespace vd
