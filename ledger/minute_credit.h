#pragma once
// A member's minutes-card credit: every change of the balance is logged with its reason, and
// the member's balance follows.
#include "core/base/money.h"

#include <QDate>
#include <QString>

namespace vd {

class TData;

// Adds `change` to the member's minutes-card balance (Members.Minutes) and logs it with the
// balance before and after (to cents), the booking line (when above 0) and the reservation date
// (when after 1 January 2001), in one transaction. Nothing for a change below 0.001 in size or a
// member who is not stored; true when the balance changed.
bool ChangeMinuteCredit(TData& data, int clientNumber, int bookingLineId, const QString& reason, Money change,
                        const QDate& reservationDate = QDate());

}  // namespace vd
