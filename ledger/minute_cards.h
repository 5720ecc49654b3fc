#pragma once
// The minutes card of a member (table MinuteCard: one row per change of the balance): the one
// write path of the table.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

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

// One row of a member's minutes-card history as the history window lists it.
struct MinuteCardHistoryRow {
    QDate Date;
    QTime Time;
    Money Before;
    Money Change;
    Money After;
    QDate ResDate;  // invalid when the change was no reservation's
    QString Reason;
};
// The member's changes, newest first (by Date, then Time, then the order they were written), in
// one statement on the member's index; none for a member without a minutes card.
std::vector<MinuteCardHistoryRow> ReadMinuteCardHistory(const TData& data, int memberNumber);
// The statement ReadMinuteCardHistory runs, with the member's number as its one parameter.
QString MinuteCardHistorySql();
// The changes one booking line made (idresdet), newest first, on the booking's index.
std::vector<MinuteCardHistoryRow> ReadMinuteCardOfBooking(const TData& data, int bookingLineId);

}  // namespace vd
