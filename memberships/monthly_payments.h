#pragma once
// The payment rows (instalments) of inscriptions and memberships (table MonthlyPayments): the
// one write path of the table.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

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

// Appends the row (inside the caller's transaction when one is open); its ID.
int AppendPaymentRow(TData& data, const NewPaymentRow& row);

// A stored payment row as a recalculation of its amounts sees it.
struct StoredPaymentRow {
    int ID = 0;
    int PeriodVisit = 0;
    Money AmountInclVAT;
    Money AmountPaid;
    bool Booked = false;
};

// The payment rows of one inscription (Type = its TypeDef, OrderNoSubscrID = its ID): the rows of
// PeriodVisit 0 (advance payments, first month) first, then the period rows by PeriodVisit.
std::vector<StoredPaymentRow> readInscriptionPaymentRows(const TData& data, int typeDef, int inscriptionId);

// New amounts of a row that is not paid yet.
struct PaymentRowAmounts {
    QString Name;             // the type's name
    int OrderNoSubscrID = 0;  // the inscription
    int ClientID = 0;
    Money AmountInclVAT;
    Money AmountExclvat;
    Money AmountVAT;
};

// Rewrites the amounts of the row `rowId` while nothing of it is paid and its amount is still
// `expectedAmount` (as the caller read it), so that a row another desk paid or changed meanwhile
// keeps its amounts. Dates, booking and PeriodVisit stay. True when the row was rewritten.
bool RewriteUnpaidPaymentRow(TData& data, int rowId, Money expectedAmount, const PaymentRowAmounts& amounts);

}  // namespace vd
