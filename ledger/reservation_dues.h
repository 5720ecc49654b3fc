#pragma once
// What a member still owes for his bookings.
#include "core/base/money.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace vd {

class TData;

// The sum of places times price over the member's booking lines (client type 0) whose resource
// exists and whose price is not 0, that are payable and due at `now`: a cancelled line that is
// still to be paid always; a reserved or attended line, or a replaced line booked at the desk,
// when its day has passed or it is today and starts no later than `confirmResHours` hours after
// now (23:59:59 when that passes midnight). No line gives 0.
Money GetReservationsDue(const TData& data, int clientNumber, const QDateTime& now, int confirmResHours);
// The same at this moment with the workstation's ConfirmResHours.
Money GetReservationsDue(const TData& data, int clientNumber);

// A sum that a statement reading several sums at once takes as one of its sub-selects: its SQL
// (one value, '?' placeholders) and the values, in order.
struct DueSubSelect {
    QString sql;
    QVariantList params;
};
// GetReservationsDue as such a sub-select.
DueSubSelect ReservationsDueSubSelect(int clientNumber, const QDateTime& now, int confirmResHours);

}  // namespace vd
