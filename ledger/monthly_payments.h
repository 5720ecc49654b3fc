#pragma once
// The payment rows (instalments) of inscriptions and memberships (table MonthlyPayments): the
// one write path of the table.
#include "core/base/money.h"

#include <QDate>
#include <QList>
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
    int FineCnt = 0;          // -1: a fine, never fined again
    // A desk payment left to the monthly debit: what the row collects (a membership's paid
    // amount, a club card, a booking line) was settled when the row was made, so its debit's
    // settlement, return or unbooking moves only the row and its booking, never that again.
    bool PaidAhead = false;
};

// Whether the booked payment collects a row that was settled when it was made (PaidAhead).
bool IsBookingOfPaidAheadRow(const TData& data, int bookedPaymentId);
// The instalment a booked payment was made from: the one its MonthlyID names, else the first
// whose BPID names the payment. 0 when none.
int InstalmentOfBooking(const TData& data, int bookedPaymentId);
// The instalment as it is after UnbookInstalment.
struct UnbookedInstalment {
    int id = 0;
    int type = 0;
    int orderNoSubscrID = 0;
    int clientId = 0;
    QDate actDate;
    int clubTs = 0;
    int province = 0;
    int fineCnt = 0;
};
// A debit of `amount` unbooked: its instalment open again (AmountPaid, when not empty, lowered by
// it to cents; no BPID; not booked); with `countFine` its FineCnt, unless -1, up by one. Inside
// the caller's transaction; none when the row is gone.
std::optional<UnbookedInstalment> UnbookInstalment(TData& data, int rowId, Money amount, bool countFine);
// A fine for an unbooked instalment: a row of the same client, object and due date, not booked,
// named `name`, FineCnt -1, `fine` split at `vatPercent` by the one VAT split. Its ID.
int AppendFineInstalment(TData& data, const UnbookedInstalment& from, const QString& name, Money fine, double vatPercent);

// Removes the rows of one inscription or membership (`type`, its ID) that are not booked yet;
// the number removed.
int DeleteUnbookedPaymentRows(TData& data, int type, int subscriptionId);

// Appends the row (inside the caller's transaction when one is open); its ID.
int AppendPaymentRow(TData& data, const NewPaymentRow& row);

// The payment rows of one inscription (or membership): Type = its TypeDef, OrderNoSubscrID = its ID.
struct PaymentRowsOf {
    int type = 1;
    int id = 0;
};

// The rows not booked yet that fall due after `after` leave the schedule, and the sum of what
// left it is returned (and in `deleted`, when given, how many rows went). A row paid in part is
// kept at what was paid (its net and VAT in its own proportion) and only its unpaid rest counts;
// a row paid in full stays as it is.
Money DeleteUnbookedPaymentRowsAfter(TData& data, PaymentRowsOf rows, const QDate& after, int* deleted = nullptr);
// Deletes the rows (only those not booked yet when `unbookedOnly`); the number of rows.
int DeletePaymentRows(TData& data, PaymentRowsOf rows, bool unbookedOnly);
// The transaction number of a payment being made, on the given rows.
void SetPaymentRowsTrans(TData& data, const QList<int>& rowIds, int trans);
// The given rows marked booked.
void MarkPaymentRowsBooked(TData& data, const QList<int>& rowIds);
// Moves the due dates (ActDate) of an inscription's payment rows that are not booked yet by
// `months` calendar months (a day the target month lacks becomes its last day; a row without a
// due date keeps none). The rows of the inscription are those of Type `typeDef`. The number of
// rows moved.
int ShiftOpenInscriptionPayments(TData& data, int typeDef, int inscriptionId, int months);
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
std::vector<StoredPaymentRow> readStoredPaymentRows(const TData& data, int typeDef, int inscriptionId);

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

// Instalments settled by the payment booking.
namespace vd {
// Claims the instalment for a payment at the desk, inside the booking's transaction: it succeeds
// only while the row is not booked (paid at another desk, or taken by the bank's debit), decided
// by the writing statement itself. False: nothing may be paid on it.
bool ClaimOpenInstalment(TData& data, int rowId);
// A payment of `pay` on the instalment: AmountPaid grows by it, LastPaid is it, the row goes to
// the paying club; paid within 0.001 of its amount it is booked (AmountPaid its amount, DateAfter
// off). True when it is booked now; false also when the row is gone.
bool PayInstalment(TData& data, int rowId, Money pay, int clubTs, int province);
// The same as a basket line settles it: ActDate becomes the paying date, AmountPaid grows by
// exactly `pay`, and the row is booked once it is paid within 0.001 of its amount.
bool PayInstalmentFromBasket(TData& data, int rowId, Money pay, int clubTs, int province, const QDate& paidOn);
// The first instalment of a membership paid at once grows by `pay` and is booked when it is paid
// within 0.001. False when the membership has no first instalment.
bool PayFirstMembershipInstalment(TData& data, int membershipId, Money pay);
}  // namespace vd

// Instalments put on a sales document.
namespace vd {
// The row goes on the document only while it is on none (Invoice empty or 0), decided by the
// writing statement itself, so two desks never put one instalment on two documents. True when it
// is on `documentId` now.
bool PutPaymentRowOnDocument(TData& data, int rowId, int documentId);
}  // namespace vd

// Instalments moved to a booked payment (the direct-debit batch).
namespace vd {
// The instalment's open part became the booked payment `bookedPaymentId`: BPID names it and
// AmountPaid grows by `moved`. Inside the caller's transaction, which holds the row locked. False
// when the row is gone.
bool MoveInstalmentToBooking(TData& data, int rowId, int bookedPaymentId, Money moved);
}  // namespace vd

// Instalments booked into a booked payment nothing has been paid on yet.
namespace vd {
// The instalment and its open booked payment repriced together (a self-service attendance whose
// week changed): the booking's amounts become the new ones, and so do the row's amounts and what
// it moved to the booking. Claimed by the writing statements: the booking still unpaid, the row
// still at `expectedAmount`, booked on `bookedPaymentId` with the whole of it. The caller holds
// the row locked and has seen that no direct-debit batch collects the booking. False when a claim
// fails; the booking may be written by then, so the caller's transaction must not commit.
bool RepriceOpenlyBookedInstalment(TData& data, int rowId, int bookedPaymentId, Money expectedAmount,
                                   const PaymentRowAmounts& amounts);
}  // namespace vd

// Instalments taken into a direct-debit batch.
namespace vd {
// The claim and the move to a booking in one statement: the row is marked booked, BPID names
// `bookedPaymentId` and AmountPaid grows by `moved`, only while it is not booked and on no
// booking, decided by the writing statement itself, so that two desks making a batch at once
// never take one instalment twice. True when this call took it.
bool ClaimInstalmentForBooking(TData& data, int rowId, int bookedPaymentId, Money moved);
}  // namespace vd

// Instalments a stop period (freeze) of a member changes. Each change is claimed by its own
// statement: it succeeds only while the row is neither booked nor paid (AmountPaid below 0.01)
// and still as the caller read it, so a row paid or booked at another desk meanwhile keeps what
// it has. Inside the caller's transaction.
namespace vd {
struct InstalmentForStop {
    int ID = 0;
    int PeriodVisit = 0;
    QDate ActDate;
    Money AmountInclVAT;
    Money AmountExclvat;
    Money AmountVAT;
    Money AmountPaid;
    bool Booked = false;
    int SPID = 0;
    // A period row (PeriodVisit above 0) due on or after `from`, neither paid nor booked.
    bool openFor(const QDate& from) const;
};
// The rows of one inscription (Type `typeDef`) in row order (PeriodVisit, then ID).
std::vector<InstalmentForStop> readInstalmentsForStop(const TData& data, int typeDef, int inscriptionId);
// Takes the part (gross, net, VAT) off the row still due at `expectedIncl`; the row's stop fields
// grow by it. True when taken.
bool TakeStopAmountOffInstalment(TData& data, int rowId, Money expectedIncl, Money incl, Money excl, Money vat);
// Gives the part back to the row and takes it off its stop fields (emptied when nothing is left
// of them). True when given back; a row paid or booked since keeps what it has.
bool GiveStopAmountBackToInstalment(TData& data, int rowId, Money incl, Money excl, Money vat);
// Moves the due date of the row still due on `expected` to `to`. True when moved.
bool MoveOpenInstalmentDue(TData& data, int rowId, const QDate& expected, const QDate& to);
// Puts the stop price (gross, net, VAT) of stop `stopId` on a row that carries none and is still
// due at `expectedIncl`, which becomes its OldPrice. True when put.
bool PutStopPriceOnInstalment(TData& data, int rowId, Money expectedIncl, int stopId, Money incl, Money excl, Money vat);
// The row that still carries the stop price of `stopId` gets the amounts back and loses the stop
// price. True when restored.
bool TakeStopPriceOffInstalment(TData& data, int rowId, int stopId, Money incl, Money excl, Money vat);
// Whether none of the inscription's rows has been paid, booked, put on a document or changed by
// a stop: the rows are still as the schedule made them.
bool InstalmentsUntouched(const TData& data, int typeDef, int inscriptionId);
}  // namespace vd

// The price edit of one instalment nothing has been paid on.
namespace vd {
struct InstalmentPriceEdit {
    QDate actDate;        // the new due date
    Money amountInclVat;  // the new amount
    bool markBooked = false;  // the row is booked and counts as paid in full
};
// What the edit wrote: the amount before and the new split.
struct InstalmentPriceEdited {
    Money oldAmount;
    Money amountInclVat;
    Money amountExclVat;
    Money amountVat;
    bool markedBooked = false;
    int invoiceId = 0;  // the document carrying the row; 0: none
};
// The row gets the new due date and amount, split in the proportion of its stored net and VAT
// (no VAT when it had no net part), and loses its stop amounts; marked booked, it is also paid in
// full. Claimed by the writing statement: only while nothing is paid on the row (AmountPaid not
// above 0.001) and its amount is still `expectedAmount`. Nothing when the claim fails.
std::optional<InstalmentPriceEdited> EditOpenInstalmentPrice(TData& data, int rowId, Money expectedAmount,
                                                             const InstalmentPriceEdit& edit);
}  // namespace vd

// Instalments of inscriptions that never got a due date (ActDate empty or 1905-01-01).
namespace vd {
struct UndatedInstalment {
    int ID = 0;
    int OrderNoSubscrID = 0;
    int PeriodVisit = 0;
};
// The inscriptions (Type 1 rows) with an undated instalment, by ID.
std::vector<int> inscriptionsWithUndatedInstalments(const TData& data);
// The undated instalments of the inscriptions that may still be dated (neither booked, paid nor
// on a document), by inscription, PeriodVisit and ID. One statement for the whole list.
std::vector<UndatedInstalment> readUndatedInstalments(const TData& data, const std::vector<int>& inscriptionIds);
// Each row gets its due date (DateAfter off) while it is still undated and neither booked, paid
// nor on a document, all in one statement. The number of rows dated.
int DateUndatedInstalments(TData& data, const std::vector<std::pair<int, QDate>>& rows);

// Every instalment of the inscriptions, by inscription, PeriodVisit and ID; `open` while it is
// neither booked, paid (above 0.001) nor on a document. One statement for the whole list.
struct InstalmentPlace {
    int ID = 0;
    int OrderNoSubscrID = 0;
    int PeriodVisit = 0;
    bool open = false;
};
std::vector<InstalmentPlace> readInstalmentPlaces(const TData& data, const std::vector<int>& inscriptionIds);
// Each row gets its new due date (DateAfter off), dated or not, while it is neither booked, paid
// nor on a document; one statement. The number of rows changed.
int RedateOpenInstalments(TData& data, const std::vector<std::pair<int, QDate>>& rows);
// Deletes the rows that are neither booked, paid nor on a document; one statement. The number
// deleted: a row that took money meanwhile stays.
int RemoveOpenInstalments(TData& data, const std::vector<int>& rowIds);
}  // namespace vd

// Instalments whose direct debit came back.
namespace vd {
// The instalment's rejections rise by one, in one statement; the new count, 0 when the row is gone.
int CountInstalmentRejection(TData& data, int rowId);

// Bookkeeping number `oldNo` renumbered to `newNo` in the payment rows (BkNr), inside the caller's
// transaction (the renumbering of a bookkeeping number). The number of rows changed.
int RenumberPaymentRowsBkNr(TData& data, int oldNo, int newNo);

}  // namespace vd
