#pragma once
// Taking back a paid sale: the one way money that came in goes out again. The sale stays as it
// was booked (its order, its booked payments); each closed booked payment of it that was not
// credited yet gets a credit row: a booked payment of the same kind with every amount negated,
// booked in the open cash session of the point of sale the payment was taken at. A closed
// session never changes: its Z stays what was counted. A cash amount leaves the takings of the
// open session, where the drawer pays it out.
//
// When a payment's point of sale has no open session, nothing is written and the take-back is
// refused with kMsgTakeBackNeedsOpenSession. The open sessions are locked before the check, so a
// desk closing one of them meanwhile either closes it with the credit in it or makes the
// take-back refuse.
#include "core/base/money.h"

#include <QDate>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgTakeBackNeedsOpenSession = 5160;

struct TakeBackResult {
    int message = 0;           // 0: taken back; else the refusal (nothing written)
    int refusedPos = 0;        // the point of sale without an open session
    struct Credit {
        int creditedId = 0;    // the booked payment taken back
        int creditId = 0;      // its credit row
        int salesDay = 0;      // the open session it was booked in
        int paymentMethod = 0;
        Money amountPaid;      // what went back (positive)
    };
    std::vector<Credit> credits;
    bool ok() const { return message == 0; }
};

// Takes back every closed booked payment of one paid object (BookedPayments Type and
// SubsOrderNo: an inscription, a membership, an order) that is not a credit row and not credited
// yet; all of them or none. Inside the caller's transaction when one is open (a refusal leaves it
// as it was); the credit rows are dated `day`.
TakeBackResult TakeBackSale(TData& data, int type, int subsOrderNo, const QDate& day = QDate::currentDate());

// The same for one booked payment. One that is not closed, is a credit row or was credited
// already is left alone (no credit, no refusal).
TakeBackResult TakeBackBookedPayment(TData& data, int bookedPaymentId, const QDate& day = QDate::currentDate());

// --- credit rows shared with the desk's corrections (ledger/payment_corrections.h)

// A booked payment that may get a credit row: closed, no credit row itself and not credited.
bool IsCreditableBookedPayment(const QVariantMap& row);

// The booked payment read again and locked until the caller's transaction ends; nothing when it
// is gone. Only inside a transaction.
std::optional<QVariantMap> LockBookedPayment(TData& data, int bookedPaymentId);

// How a correcting row is stamped: the open cash session it is booked in and its date; where the
// correction says so another method, paid object, point of sale, user, transaction or location
// than the row it corrects.
struct CorrectionRowStamp {
    int salesDay = 0;
    QDate day;
    std::optional<int> paymentMethod;  // empty: the corrected row's
    std::optional<int> subsOrderNo;    // empty: the corrected row's
    std::optional<int> pos;            // empty: the corrected row's
    std::optional<int> userId;         // empty: the current user
    std::optional<int> location;       // empty: none
    int transactionNo = 0;             // 0: none
};

// Inside the caller's transaction, on a row the caller locked: its credit row (every amount
// negated, the row's kind, client, bookkeeping number and instalment number, stamped as given),
// linked both ways; the credited row is claimed by an update that succeeds only while it is not
// credited, and a lost claim throws a DbError so that the caller's transaction rolls back. Cash
// paid out (the credit's method is cash) leaves the takings of the stamp's session. The credit
// row's ID.
int AppendCreditRow(TData& data, const QVariantMap& row, const CorrectionRowStamp& stamp);

// Inside the caller's transaction: the row booked again as it was (its amounts, kind, client and
// bookkeeping number), stamped as given, as a row of its own that credits nothing. Cash taken in
// (the new row's method is cash) joins the takings of the stamp's session. The new row's ID.
int AppendRebookedRow(TData& data, const QVariantMap& row, const CorrectionRowStamp& stamp);

}  // namespace vd
