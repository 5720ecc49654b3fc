#pragma once
// Corrections of booked payments made at the desk: the credit of a paid row, the unbooking of a
// top-up or a subscription payment, the write-off of an open row and the change of a sale's
// payment method. A correction never edits or deletes what was booked and never changes a
// closed cash session: it books correcting rows in the open cash session of this workstation's
// point of sale and moves that session's cash takings. Each call is one transaction (the
// caller's when one is open); the row corrected is claimed inside it by a conditional update
// (CNNo from 0, PaymentStatus from 0), so of two desks correcting one row one does and the other
// is told it changed meanwhile; an error anywhere leaves nothing written.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Messages of the corrections.
inline constexpr int kMsgConfirmUnbook = 106;
inline constexpr int kMsgCorrectedMeanwhile = 6625;      // credited, unbooked or changed at another desk
inline constexpr int kMsgCannotCredit = 6626;            // the row may not be credited
inline constexpr int kMsgCorrectionNeedsSession = 6627;  // this point of sale has no open cash session
inline constexpr int kMsgCannotUnbook = 6628;            // the row may not be unbooked
inline constexpr int kMsgConfirmWriteOff = 6629;         // ask: write the rest off, the paid part stays
inline constexpr int kMsgCannotWriteOff = 6630;          // the row is not open
inline constexpr int kMsgMethodNotChangeable = 6631;     // to or from a method that keeps its own books
inline constexpr int kMsgSameMethod = 6632;              // the sale has that method already
inline constexpr int kMsgUnbookedByBank = 6633;          // collected by direct debit: the bank's return undoes it
inline constexpr int kMsgDebitBatchSent = 6635;          // its debit's bank file was written: the bank collects it
inline constexpr int kMsgCorrectionFailed = 6634;        // the database refused the write: nothing written
inline constexpr int kCaptionPaymentUnbooked = 6130;     // the minutes card's log of an unbooked top-up
inline constexpr int kMsgCorrectionNotAllowed = 48;      // the access level does not allow this

// What the button rules and the writes read of a booked payment.
struct BookedPaymentRow {
    int id = 0;
    int type = 0;
    int paymentStatus = 0;  // 0 open, 1 closed
    int paymentMethod = 0;
    int subsOrderNo = 0;
    int persNo = 0;         // the client: member, 1000000 + company, 0 anonymous
    int cnNo = 0;           // the credit (or reversal) of this row; 0 none
    int cnFrom = 0;         // the row this one credits; 0 when it is no credit row
    int salesDay = 0;
    Money amountInclVat;
    Money amountPaid;
};
std::optional<BookedPaymentRow> ReadBookedPaymentRow(const TData& data, int bookedPaymentId);

// The button rules; each write checks them again on the row it locked.
// A credit: a closed row of a product sale, an inscription, a membership, a key-link inscription
// or a reservation (types 0, 1, 3, 4, 5), paid (AmountPaid above 0), neither a credit row nor
// credited. Club-card and minutes-card top-ups are unbooked, never credited.
bool CanCredit(const BookedPaymentRow& row);
// An unbooking: a closed row of an inscription, a club-card top-up, a membership or a minutes-card
// top-up (types 1, 2, 3, 6), paid, neither a credit row nor credited; of a direct debit
// (method 3) also the open booking of a debit not collected yet (the write refuses a debit
// already sent or settled: the bank's return undoes it). The access level (above 1) is checked
// as well.
bool CanUnbook(const BookedPaymentRow& row);
// A write-off: an open row (PaymentStatus 0) that no direct debit collects.
bool CanWriteOff(const BookedPaymentRow& row);
// Whether the user's access level allows unbooking, writing off and changing a payment method.
inline bool MayCorrectPayments(int accessLevel) { return accessLevel > 1; }

// How the credit is paid out and stamped.
struct CreditRequest {
    int paymentMethod = 1;  // the method the credit is paid out with (1 cash)
    QDate date;             // the credit's date; empty: today
    int salesDay = 0;       // the open cash session booked in; 0: this workstation's (ws().Pos)
    int userNumber = 0;     // 0: the logged-in user
};

struct CorrectionResult {
    int message = 0;                     // 0: written; else why nothing was written
    int salesDay = 0;                    // the open cash session the rows were booked in
    int orderNo = 0;                     // a credited sale's credit order
    std::vector<int> correctedIds;       // the booked payments corrected (a split sale's parts)
    std::vector<int> writtenIds;         // the booked payments written
    Money registeredChange;              // what the session's cash takings moved by
    bool ok() const { return message == 0; }
};

// What a credit of the row pays out (positive): for a product sale every paid part of the sale
// not credited yet (a split sale is credited whole), else the row's AmountPaid. 0 when the row
// may not be credited.
Money CreditAmountOf(const TData& data, int bookedPaymentId);

// The credit of a closed booked payment in the open cash session. A product sale (type 0) is
// credited whole, once: a credit order with every line negated (its quantity as it was, 1.5 gives
// -1.5), the counted stock given back, and a credit row per paid part of the sale (CNfrom the
// part, the part's CNNo the credit row); a part still open on the basket is closed with what was
// paid (nothing is owed for goods taken back) and logged in UnBook. An inscription (types 1, 4) or a membership (3) becomes
// unpaid again (PaymentStatus 0) and its instalment's or membership's paid part is lowered by the
// credit. Cash paid out leaves the session's takings, a club-card payout goes onto the member's
// card; a method that keeps other books of its own (direct debit, basket, points, tokens) or that
// the club does not have is refused.
CorrectionResult CreditBookedPayment(TData& data, int bookedPaymentId, const CreditRequest& request);

// The unbooking of a closed top-up or subscription payment: the row stays, a reversal row of it
// (every amount negated, the same method) is booked in the open cash session with CNfrom/CNNo
// linking both, and the UnBook log gets a row with `comment`. A club-card top-up lowers the
// member's club-card balance, a minutes-card top-up his minutes (the club card unchanged); an
// inscription or membership payment reopens the inscription or membership, lowers its
// instalment's paid part (no longer Booked) or the membership's; the invoice it was on is lowered
// and reopened. Cash leaves the session's takings. A direct debit's open booking is closed and
// reversed (one paid ahead at the desk is reversed as it is), its debit leaves its batch (the
// batch's TotalAmount and Transactions lowered) and its instalment is open again by the amount
// (the whole one of an open booking), all in the same transaction, while the batch's bank file
// was not written and the debit not settled: else kMsgDebitBatchSent or kMsgUnbookedByBank
// (also for a closed one that no debit collects), nothing written.
CorrectionResult UnbookBookedPayment(TData& data, int bookedPaymentId, const QString& comment = QString());

// The write-off of an open booked payment: closed with what was paid so far (AmountPaid kept; no
// money is booked), logged in UnBook with the amount written off and `comment`.
CorrectionResult WriteOffBookedPayment(TData& data, int bookedPaymentId, const QString& comment = QString());

// The sales of the current sales day whose method may be changed (one row per paid part).
struct ChangeableSale {
    int bookedPaymentId = 0;
    int orderNo = 0;
    int persNo = 0;
    QString client;          // the member's last name; empty for none
    Money amountInclVat;     // the part paid
    int paymentMethod = 0;
    QString paymentMethodName;
};
// The product-sale parts (type 0) booked on `salesDay`, neither credit rows nor corrected, paid
// by neither the club card nor monthly direct debit, newest last.
std::vector<ChangeableSale> ChangeableSalesOfDay(const TData& data, int salesDay);

// A line of a sale's order as the change of method shows it.
struct SaleLineShown {
    QString productName;
    double amount = 0;
    Money priceInclVat;
};
std::vector<SaleLineShown> LinesOfOrder(const TData& data, int orderNo);

// The payment method of one paid part of a product sale changed to `newMethod` in the open cash
// session: the part stays; a reversal of it on its old method and a new row of its amount on the
// new method are booked (type 0, the same order), the cash takings move (cash in or out), the
// order's method becomes the new one, and the change is logged. A split sale's parts are changed
// one by one. `expectedMethod` (when above 0) is the method the desk saw: a part changed
// meanwhile is refused. Methods that keep their own books (club card, monthly debit, basket,
// loyalty points, tokens) are neither left nor chosen.
CorrectionResult ChangeSalePaymentMethod(TData& data, int bookedPaymentId, int newMethod, int expectedMethod = 0,
                                         const QDate& day = QDate());

}  // namespace vd
