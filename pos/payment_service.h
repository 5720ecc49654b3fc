#pragma once
// The bridge from the payment screen to the booking: what a caller opens the payment screen
// with, and the screen's bookPayment hook, which turns each payment the screen hands over into
// the one booking call of that payment (BookPayment) with the state that lasts for the screen's
// life. The screen's own bookkeeping of the payment (the cash it saw enter the till, what it took
// off the club card) is shown only: the booking counts takings, club card and points itself,
// once, in its transaction.
#include "core/base/money.h"
#include "ledger/payment_booking.h"
#include "pos/payment_screen.h"
#include "pos/register_sale.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct WorkstationSettings;

// A booking that failed in the database: nothing was written.
inline constexpr int kMsgPaymentNotBooked = 4770;

// What the payment is for, given by the caller that opens the screen.
struct PaymentContext {
    const RegisterSale* registerSale = nullptr;  // the cash register's sale (kind 0)
    SaleToBook sale;                             // another product sale, its lines as charged
    std::vector<int> monthlyPaymentIds;          // the instalment, or the selected ones
    bool severalMonths = false;
    bool fromPayControl = false;
    int payControlBookedPaymentId = 0;          // the pay control's open row the payment pays
    int membershipId = 0;
    std::vector<KeyLinkItem> keyLink;
    int resKind = 0;                             // the reservation's kind (4: a guest)
    int invoiceId = 0;
    bool invoiceMade = false;
    int memberNumber = 0;                        // 0: the screen's client
    int companyNumber = 0;
    int transactionNo = 0;
    int salesDay = 0;                            // 0: the open session of this point of sale
    Money origAmount;                            // the amount the screen was opened with
    // Message 4600: the part a club method took above the amount due is given back in cash only
    // when this answers yes. Empty: never.
    std::function<bool(Money overpaid, int paymentMethod)> confirmCashBack;
    // Another order writer (a tab, a table bill, an agenda sale), in the booking's transaction, on
    // the sales day the booking holds open (0 when the caller holds none: the open session's).
    std::function<int(TData& data, int paymentMethod, int salesDay)> writeOrder;
    // The tokens payment method: the register's sale is then priced in tokens.
    int tokensMethod = 0;
    // How the invoice key prints the invoice it made: the document, the booking type and whether
    // the booking is skipped. Empty: the invoice is saved, not printed.
    std::function<bool(int documentId, int bookingType, bool skipBooking)> printDocument;
    // The booked payment a credit pays out (CreditPayment); 0 none.
    int creditedBookedPaymentId = 0;
};

// The booking side of one open payment screen.
class PaymentService {
public:
    PaymentService(TData& data, PaymentContext context) : data_(data), context_(std::move(context)) {}

    // The one booking input of a hand-over.
    PaymentInput inputFor(const PaymentHandOver& h) const;
    // Books a hand-over; the screen's bookPayment.
    HandOverOutcome bookPayment(const PaymentHandOver& h);
    // The invoice key; the screen's makeInvoice. A sale's order is written first (once: the
    // payments that follow book on it) and its lines go on a new invoice of the member, or of the
    // company for an agenda sale; instalments (the selected ones) on the member's or company's
    // invoice; the membership on the member's. The document, its lines and the order are written
    // in one transaction, saved as the editor saves, then printed. Nothing to put on an invoice
    // leaves none behind.
    InvoiceOutcome makeInvoice(const InvoiceRequest& request);

    // The screen's hooks: the standard ones (points, sale lines) with the booking, `showMessage`
    // and the drawer of the caller. The hooks refer to this service: it must outlive the screen.
    PaymentScreenHooks hooks(std::function<void(int)> showMessage = {}, std::function<void()> openCashDrawer = {});
    // The screen whose status line shows a refusal of the booking (caption 247).
    void attach(PaymentScreen* screen) { screen_ = screen; }

    const PaymentScreenState& state() const { return state_; }
    const BookingOutcome& lastOutcome() const { return last_; }
    PaymentContext& context() { return context_; }

private:
    // The writer of the sale's order, when the sale has one (the register's, or the caller's),
    // on the sales day it is given (0: the open session of this point of sale).
    std::function<int(TData& data, int paymentMethod, int salesDay)> orderWriter(int paymentMethod) const;

    TData& data_;
    PaymentContext context_;
    PaymentScreenState state_;
    BookingOutcome last_;
    PaymentScreen* screen_ = nullptr;
    std::function<void(int)> showMessage_;
};

// A payment screen and its booking, made together so the hooks and the screen match.
struct PaymentSession {
    PaymentScreen screen;
    std::unique_ptr<PaymentService> service;
};

// The facts every constructor below reads: the workstation and the paying client.
struct PaymentSetUp {
    PayEnvironment env;
    PayClient client;
};
PaymentSetUp ReadPaymentSetUp(const TData& data, const WorkstationSettings& settings, int accessLevel,
                              int clientNumber, bool company);

// One constructor per kind; each ends with the screen's hooks set.
PaymentSession RegisterSalePayment(TData& data, const PaymentSetUp& setUp, const RegisterSale& sale, PaymentContext context);
PaymentSession InstalmentPayment(TData& data, const PaymentSetUp& setUp, Money amount, PaymentContext context);
PaymentSession MembershipPayment(TData& data, const PaymentSetUp& setUp, Money amount, int membershipId, PaymentContext context);
PaymentSession ReservationPayment(TData& data, const PaymentSetUp& setUp, const ReservationToPay& reservation,
                                  const QDateTime& resDate, bool fromOverview, PaymentContext context);
PaymentSession KeyLinkPayment(TData& data, const PaymentSetUp& setUp, const std::vector<KeyLinkItem>& items, PaymentContext context);
// Club-card credit (kind 2) or a minutes card (kind 6): the cashier types the amount.
PaymentSession CardTopUpPayment(TData& data, const PaymentSetUp& setUp, int kind, Money amount, PaymentContext context);
PaymentSession InvoicePayment(TData& data, const PaymentSetUp& setUp, Money amount, int kind, int invoiceId,
                              PaymentContext context);
// The member's whole basket as this workstation collected it: `lines` are the amounts of the
// lines taken; the screen is a sale to a known client.
PaymentSession BasketPayment(TData& data, const PaymentSetUp& setUp, const std::vector<Money>& lines, PaymentContext context);

// An agenda item's products sold to one of its participants: the lines of the participant's list
// as charged, their total, who pays (partType 0 a member, 2 a company, any other no known payer)
// and what the agenda books with the sale. The order is written with the lines' own amounts and
// takes no stock (the item took it when the products were booked on it); `bookWithSale` runs in
// the same transaction, and its false (units sold meanwhile at another desk) refuses the whole
// payment: nothing is written.
struct AgendaSaleToPay {
    Money amount;
    int partType = 0;
    int partId = 0;
    QString partName;
    std::vector<OrderLineInput> lines;
    std::function<bool(TData& data)> bookWithSale;
};
PaymentSession AgendaSalePayment(TData& data, const PaymentSetUp& setUp, const AgendaSaleToPay& sale, PaymentContext context);

// --- the credit of a booked payment
// The payment screen in credit mode for the booked payment: minus what its credit pays out
// (CreditAmountOf: a split sale whole), its Type as the kind; the method picked books the credit
// (CreditBookedPayment) in the booking's transaction.
PaymentSession CreditPayment(TData& data, const PaymentSetUp& setUp, int bookedPaymentId, PaymentContext context);

// A booking line as its pay key pays it: its client, resource, places and unit price (0 with
// `noPrice`), with its date. None when the line is gone or not payable: payable are the statuses
// 0, 2, 3 and 6 (others only with `force`), and a cancelled line only when its cancel fee is due.
struct PayableReservation {
    ReservationToPay line;
    QDateTime resDate;
};
std::optional<PayableReservation> PayableReservationLine(const TData& data, int lineId, bool force, bool noPrice);

// The member's club card before the sale of `orderNo` (CCBefore of its payment), or his balance
// now when the payment did not touch the card; for the pole display.
Money ClubCardBeforeOfSale(const TData& data, int orderNo, int memberNo);

}  // namespace vd
