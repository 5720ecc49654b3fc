#pragma once
// Booked payments (table BookedPayments): every sale and payment as booked, by every writer of
// the system. This is the table's one write path; it keeps the conventions every reader relies
// on: Position is the client number modulo 21, a row without a user is stamped with the
// current user and this workstation's point of sale, and a row without a time gets the time it
// was written.
#include "core/base/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QVariantList>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace vd {

class TData;

// BookedPayments.Type codes
inline constexpr int kBookedProduct = 0;
inline constexpr int kBookedInscription = 1;
inline constexpr int kBookedMembership = 3;

// The fields of a new booked payment a writer sets; the others keep the table's defaults.
struct NewBookedPayment {
    int PersNo = 0;          // client number: member, 1000000 + company, 0 anonymous
    QDate Date;
    int Type = 0;
    int SubsOrderNo = 0;     // the paid object, by Type
    QString Name;
    int PaymentStatus = 0;   // 0 open, 1 closed
    std::optional<int> Salesday;
    std::optional<int> PaymentMethod;
    std::optional<Money> AmountExclVat;
    std::optional<Money> AmountVAT;
    std::optional<Money> AmountInclVat;
    std::optional<Money> AmountPaid;
    std::optional<int> UserID;  // empty: the current user, with this workstation's Pos
    std::optional<int> Pos;
    std::optional<QTime> BookTime;  // empty: now
    std::optional<int> Location;    // cash-register location
    std::optional<int> ClubTS, Province;  // the club's Registration row
};

// Sales moved to the point of sale of their bookkeeping number, inside the caller's transaction:
// the payments named by `moves` (a query of columns id, target, with `params`) whose Pos still
// differs from their target get it; their sales day stays. The payments changed; one another
// workstation moved meanwhile is not changed again.
int MoveBookedPaymentsToPos(const QSqlDatabase& db, const QString& moves, const QVariantList& params);

// Position of a client number: the number modulo 21 (0 to 20).
int BookedPosition(int clientNumber);

// Appends the row (inside the caller's transaction when one is open); its ID. A negative
// client number is refused with a DbError before anything is written.
int AppendBookedPayment(TData& data, const NewBookedPayment& row);

// A document's payment state carried to the booked payment it belongs to: its paid amount, its
// status (as PaymentStatus) and its payment method. The number of rows changed (0 or 1).
int SetBookedPaymentState(TData& data, int bookedPaymentId, Money amountPaid, int paymentStatus,
                          const QVariant& paymentMethod);

// The amounts of one booked payment (without VAT, VAT, with VAT, each rounded to cents) set to
// what its document now charges (a month's collective invoice that took more sales after it was
// booked), while nothing is paid on the row: checked in the statement, so a payment that has
// completed the row meanwhile keeps its amounts. Inside the caller's transaction. The number of
// rows changed (0 or 1).
int SetUnpaidBookedPaymentAmounts(TData& data, int bookedPaymentId, Money excl, Money vat, Money incl);

// A booked payment's amount split anew: its part without VAT and its VAT (its AmountInclVat
// stays). Rounded to cents when written.
struct BookedPaymentSplit {
    int id = 0;
    Money excl;
    Money vat;
};
// The splits written, many rows a statement, inside the caller's transaction; the number of
// booked payments changed (an ID that is gone changes nothing).
int SetBookedPaymentSplits(TData& data, const std::vector<BookedPaymentSplit>& splits);

// The payment state of one booked payment alone (0 open, 1 closed, 8 held); the number of rows
// changed (0 or 1).
int SetBookedPaymentStatus(TData& data, int bookedPaymentId, int paymentStatus);

// Claims an open booked payment (PaymentStatus 0 or empty) by closing it (1) in one statement
// that succeeds only while it is open; inside the caller's transaction. Whether this call
// closed it: of two desks closing one row at once, one does.
bool CloseOpenBookedPayment(TData& data, int bookedPaymentId);

// What settling or reopening a debit's booked payment changed, for the membership and the
// document that follow its paid amount.
struct BookedPaymentTurn {
    bool turned = false;  // this call changed its state; else nothing was written
    int id = 0;
    int type = 0;
    int subsOrderNo = 0;
    int invoice = 0;      // 0: on no document
    Money amountInclVat;
    Money amountPaidBefore;  // what was paid on it before this call
};
// A booked payment that is not closed becomes closed and paid in full (AmountPaid :=
// AmountInclVat, an empty amount stays empty), dated `payDate` when given, in one statement that
// succeeds only while it is not closed: of two desks settling one row, one turns it. Inside the
// caller's transaction.
BookedPaymentTurn SettleUnpaidBookedPayment(TData& data, int bookedPaymentId, const std::optional<QDate>& payDate);
// The paying stamp of a payment taken at a desk (BasketPaymentStamp, below).
struct BasketPaymentStamp;
// A booked payment that is not closed is paid in full at a desk: closed, AmountPaid :=
// AmountInclVat, dated and stamped with the paying method, cash session, user and point of sale
// (and transaction when above 0), so the takings of that session carry it. One statement that
// succeeds only while it is not closed. Inside the caller's transaction.
BookedPaymentTurn PayBookedPaymentAtDesk(TData& data, int bookedPaymentId, const BasketPaymentStamp& stamp);
// What follows a booked payment's turn: a membership's paid amount and the document it belongs
// to move with it, once. A settled turn raises the membership by the amount and either removes
// the payment slip it was on (with its lines and queue rows) or raises the document's paid
// amount; a reopened turn lowers the membership by what the booking had paid and the document by
// its amount. Inside the caller's transaction.
void FollowBookedPaymentTurn(TData& data, const BookedPaymentTurn& turn, bool settled);
// A membership's paid amount moved by `amount` with a booking of it that is undone.
void MoveMembershipPaidOfBooking(TData& data, int membershipId, Money amount);
// A closed booked payment becomes open again with nothing paid (AmountPaid 0, or empty with
// `clearPaid`), in one statement that succeeds only while it is closed. Inside the caller's
// transaction.
BookedPaymentTurn ReopenSettledBookedPayment(TData& data, int bookedPaymentId, bool clearPaid);

// A booked payment a debit's unbooking undoes: logged (LogUnbookedPayment, with `comment`) and
// deleted, inside the caller's transaction. False when it is gone already.
bool UnbookDebitBookedPayment(TData& data, int bookedPaymentId, const QString& comment = QString());

// Whether the inscription has a booked payment that is not closed.
bool HasOpenInscriptionPayments(const TData& data, int inscriptionId);

// The booked payments of one paid object (Type, SubsOrderNo) that are not credit rows and not
// credited: the paid amount of the closed ones, the open amount of the open ones and their IDs.
struct BookedPaymentsOfObject {
    Money paidClosed;
    Money openAmount;
    int openCount = 0;
    std::vector<int> closedIds;
};
BookedPaymentsOfObject bookedPaymentsOf(const TData& data, int type, int subsOrderNo);

// Club-card payments of bookings
// The club-card balance before and after the payment, on its booked payment; the number of rows
// changed (0 or 1).
int SetBookedPaymentClubCardBalances(TData& data, int bookedPaymentId, Money before, Money after);
// Selling one product to a member's basket (the no-show penalty of bookings).
// Sells one unit of the product to the client's basket, to be paid later: an order at this
// workstation's point of sale (PaymentMethod pmBASKET, not booked) with its line, the product's
// counted stock one lower (never below 0), and an open booked payment of type ptPRODUCT for the
// order (caption `nameCaption` as its name, ResID = `bookingLineId`), dated `saleDate`, in one
// transaction. The booked payment's ID; 0, writing nothing, when the product does not exist.
// Paid in part at the basket, the row keeps PaymentMethod pmBASKET, its status open and its ResID,
// its amount lowered to the rest (PayOpenBookedPayment): what is still owed is its AmountInclVat
// less its AmountPaid while it is not closed.
int SellProductToBasket(TData& data, int clientNumber, int productId, int bookingLineId, int nameCaption,
                        const QDate& saleDate = QDate::currentDate());
// The open basket payment of an order written to the client's basket (PaymentMethod pmBASKET,
// type ptPRODUCT, nothing paid, the order's totals, caption `nameCaption` as its name, this
// workstation's CRLocation, the club's registration), dated `date` in `salesDay`; `more` adds
// columns. Inside the caller's transaction. Its ID.
int AppendOrderBasketPayment(TData& data, int clientNumber, const QDate& date, int orderNo, Money excl, Money vat, Money incl,
                             int salesDay, int nameCaption, const QVariantMap& more = {});
// Rows of the payment booking.
// AppendBookedPayment with further columns of the table (Invoice, Trans, MonthlyID, BkNr, ...)
// set as given.
int AppendBookedPaymentWith(TData& data, const NewBookedPayment& row, const QVariantMap& more);
// An open booked payment (a sale put on the basket) paid now with `paidNow` more. When that
// covers it (within 0.001) the row is closed with the paying date, method and cash-session
// stamp. A part payment is booked as a closed row of its own (the part, its share of the VAT,
// the paying stamp) and the row keeps the rest open as it was, so the rest stays due on the
// basket. The ID of the row that carries the payment; 0 when the row is gone.
struct BasketPaymentStamp {
    QDate date;
    int paymentMethod = 0;
    int salesDay = 0;
    int userId = 0;
    int pos = 0;
    int trans = 0;
};
int PayOpenBookedPayment(TData& data, int bookedPaymentId, Money paidNow, const BasketPaymentStamp& stamp);

// Removes a booked payment that this transaction has just appended for an item whose claim it
// then lost, so that nothing of that item is written.
void DiscardUnclaimedBookedPayment(TData& data, int bookedPaymentId);

// Fills a stored row (an invoice's unpaid booking) as AppendBookedPaymentWith would write it;
// the number of rows changed.
int CompleteBookedPayment(TData& data, int bookedPaymentId, const NewBookedPayment& row, const QVariantMap& more);

// The sales document (a payment slip) the booked payment is collected by.
void SetBookedPaymentInvoice(TData& data, int bookedPaymentId, int documentId);

// Bookkeeping number `oldNo` renumbered to `newNo` in the booked payments (BkNr), inside the caller's
// transaction (the renumbering of a bookkeeping number). The number of rows changed.
int RenumberBookedPaymentsBkNr(TData& data, int oldNo, int newNo);

// The payment method of a booking corrected at the office (the day's cash bookings): the method
// becomes `newMethod` only while the booking still has `expectedMethod` (what the desk saw) and
// its cash session is open, and the session's cash takings move with it: a cash booking made
// another method takes its paid amount out of them, one made cash puts it in. One transaction;
// the booking's row is locked and changed by a conditional update, so of two desks correcting
// one booking at once one does and the other is told it changed meanwhile. Logged.
enum class BookedMethodChange {
    Changed,
    SameMethod,        // nothing to change
    Gone,              // no such booking
    ChangedMeanwhile,  // its method is no longer the one the desk saw
    NoCashSession,     // booked outside the till (no sales day): its method belongs to its own flow
    SessionClosed,     // its cash session was closed (a Z was made): the takings are counted
    TakenBack,         // a credit row or a credited row: the take-back paid out by its method
    OwnBooks,          // from or to a method that keeps its own books (club card, monthly debit,
                       // basket, loyalty points, tokens): the change would leave those books wrong
};
// Whether payments by the method are kept in books of their own beside the till: the club card's
// credit, the next monthly debit, the basket, loyalty points and tokens. A payment's method is
// never moved into or out of one of them afterwards.
bool PaymentMethodKeepsOwnBooks(const TData& data, int method);
struct BookedMethodChangeResult {
    BookedMethodChange outcome = BookedMethodChange::Gone;
    int salesDay = 0;
    Money takingsMoved;  // what the session's cash takings changed by
};
BookedMethodChangeResult ChangeBookedPaymentMethod(TData& data, int bookedPaymentId, int expectedMethod, int newMethod);

// --- claims of the desk's corrections (ledger/payment_corrections.h, ledger/take_back.h)
// The credited row claimed for its credit row, inside the caller's transaction: the row's CNNo
// becomes `creditId` in one statement that succeeds only while it is 0, and the credit row's
// CNfrom names it. False, changing nothing, when the row was credited meanwhile: of two desks
// crediting one row, one does.
bool ClaimBookedPaymentCredit(TData& data, int creditedId, int creditId);

}  // namespace vd

// --- the move of a closed cash session's sales to the points of sale of their bookkeeping numbers

namespace vd {

// Inside the caller's transaction: the payments named by `moves` (columns id, target,
// salesday) keep their Pos and Salesday and get the target beside them (MovedPos,
// MovedSalesDay). The payments changed; one already marked so is not changed again.
int MarkBookedPaymentsMoved(const QSqlDatabase& db, const QString& moves, const QVariantList& params);

}  // namespace vd
