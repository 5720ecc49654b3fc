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

}  // namespace vd
