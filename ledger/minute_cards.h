#pragma once
// The minutes card of a member (table MinuteCard: one row per change of the balance): the one
// write path of the table.
#include "core/base/money.h"

#include <QDate>
#include <QString>

namespace vd {

class TData;

// Forgets the member's minutes card, every change of it (a member being deleted).
void DeleteMemberMinuteCard(const TData& data, int memberNumber);

// One change of a member's balance as the log keeps it.
struct MinuteCardChange {
    int ClientID = 0;
    int bookingLineId = 0;  // written only when above 0
    Money before;
    Money change;
    Money after;
    QString reason;  // cut to the column's 32 characters
    QDate resDate;   // written only when after 1 January 2001
};
// Appends the change, dated now; the new row's ID.
int AppendMinuteCardChange(const TData& data, const MinuteCardChange& change);

}  // namespace vd
