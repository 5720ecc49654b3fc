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

// What a day visitor (client type 2, DayVisNo) still owes for his bookings up to `today`: places
// times price over his lines that are neither paid (booked), cancelled nor replaced, and his
// cancelled lines that are still to be paid. No line gives 0.
Money GetDayVisitorReservationsDue(const TData& data, int dayVisitor, const QDate& today);

// A sum that a statement reading several sums at once takes as one of its sub-selects: its SQL
// (one value, '?' placeholders) and the values, in order.
struct DueSubSelect {
    QString sql;
    QVariantList params;
};

// One sum of what clients owe, written once for one client and for many: the rows of `from` whose
// `client` column holds the client and that meet `where` (its '?' values in `params`), summed
// over `amount`; for a company client only the rows that also meet `companyWhere` (no values),
// when it is given.
struct DueSum {
    QString from;
    QString client;
    QString amount;
    QString where;
    QVariantList params;
    QString companyWhere;
};
// The sum of one client: SELECT SUM(amount) FROM from WHERE client = ? AND where, the client's
// value first.
DueSubSelect DueSumOf(const DueSum& sum, int clientNumber);
// The sums of many clients in one grouped statement, as a row source of two columns, c (the
// client) and s (his sum): the clients are those `clientsSelect` (a sub-select of one column)
// gives, and the statement's values are its own followed by sum.params.
QString GroupedDueSumSql(const DueSum& sum, const QString& clientsSelect);

// GetReservationsDue as such a sum, of any client.
DueSum ReservationsDueSum(const QDateTime& now, int confirmResHours);
// GetReservationsDue as a sub-select of one client.
DueSubSelect ReservationsDueSubSelect(int clientNumber, const QDateTime& now, int confirmResHours);

}  // namespace vd
