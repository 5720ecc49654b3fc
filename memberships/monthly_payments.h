#pragma once
// The payment rows (instalments) of inscriptions and memberships (table MonthlyPayments): the
// one write path of the table.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace vd {

class TData;

// A member who moved to another home club (TS multi-club) takes his inscriptions' payment rows
// that are not yet booked with him: they are set to the club and its province. The number of
// rows moved.
int MoveOpenInscriptionPayments(const TData& data, int memberNumber, int clubTs, const QVariant& province);

// A new payment row as a schedule makes it: not booked, nothing paid.
struct NewPaymentRow {
    int Type = 1;             // 1 inscription, 3 membership
    int OrderNoSubscrID = 0;  // the inscription's (or membership's) ID
    int ClientID = 0;
    QString Name;             // the type's name
    int PeriodVisit = 0;
    std::optional<QDate> ActDate;  // none: not yet activated (DateAfter stays empty too)
    Money AmountExclvat;
    Money AmountVAT;
    Money AmountInclVAT;
    int BkNr = 0;             // 0: no ledger number
    int ClubTS = 0;
    int Province = 0;
};

// Removes the rows of one inscription or membership (`type`, its ID) that are not booked yet;
// the number removed.
int DeleteUnbookedPaymentRows(TData& data, int type, int subscriptionId);

// Appends the row (inside the caller's transaction when one is open); its ID.
int AppendPaymentRow(TData& data, const NewPaymentRow& row);

}  // namespace vd
