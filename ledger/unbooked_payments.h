#pragma once
// The log of booked payments that a user undid (table UnBook), its one write path.

#include <QString>

namespace vd {

class TData;

// Logs that the user undid the booked payment (table UnBook): the payment's description, paid
// object, type, client, method and date, and the amount paid (a closed payment) or to pay (an
// open one), stamped with the user and now, with the comment (its first 32 characters; a bank's
// rejection reason). The log row's ID; 0 when the payment is gone.
int LogUnbookedPayment(TData& data, int bookedPaymentId, const QString& comment = QString());

}  // namespace vd
