#pragma once
// The booking of one payment taken on the payment screen: the booked-payment rows of what was
// paid, the order of a product sale, and the settling of what the payment pays for (invoice
// lines, instalments, memberships, booking lines, club-card and minutes-card credit), with the
// cash session's takings. One call is one transaction: a payment that fails anywhere leaves no
// row, no stock change and no takings behind.
#include "core/base/money.h"
#include "ledger/basket_lines.h"
#include "ledger/orders.h"
#include "ledger/till_movement.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace vd {

class TData;

// What is paid (BookedPayments.Type of the rows written).
enum class PaymentKind {
    WholeBasket = -1,
    Products = 0,
    Inscription = 1,  // monthly payments of an inscription
    ClubCard = 2,     // club-card credit bought
    Membership = 3,
    KeyLink = 4,      // inscriptions sold on a key link at the manual-access desk
    Reservation = 5,
    MinutesCard = 6,
};

// The sale a product payment writes as its order (on its first payment).
struct SaleToBook {
    std::vector<OrderLineInput> lines;
    int returnReason = 0;
    bool returnMode = false;  // a return sale: the cash goes out of the till
    int takeAway = 0;
    int location = -1;        // a restaurant table's floor; -1 the register's location
};

// One inscription of a key-link sale.
struct KeyLinkItem {
    int id = 0;              // the inscription type sold on the key (the payment's SubsOrderNo)
    QString inscription;     // its name
    Money amountInclVat;
    double vatPercent = 0;
};

// The booking line of a reservation that is paid.
struct ReservationToPay {
    int resId = 0;           // the booked resource
    int clientNo = 0;
    int resKind = 0;         // 4: a guest, booked without client
    double qty = 1;
    Money unitPrice;
    int bookingLineId = 0;
};

// One payment as the payment screen took it.
struct PaymentInput {
    PaymentKind kind = PaymentKind::Products;
    int paymentMethod = 1;   // 1 cash, 2 club card, 777 basket, else a club payment method's ID
    Money amount;            // still to pay when the payment comes
    Money origAmount;        // what the screen was opened with
    Money basketAmount;      // basket lines taken into the payment
    Money tendered;          // the received amount (rounded to cents here)
    QDate date;              // the screen's payment date
    int memberNumber = 0;    // the paying member (0 none)
    int companyNumber = 0;   // the paying company (0 none; wins over the member)
    int invoiceId = 0;       // the invoice paid (0 none)
    bool invoiceMade = false;
    bool basketMode = false;
    bool tableBasket = false;
    bool fromPayControl = false;
    // The open booked payment the pay control pays (0 none): paid in full or not at all, stamped
    // with this payment, with the debit that collects it settled in the same transaction.
    int payControlBookedPaymentId = 0;
    bool creditMode = false;
    int transactionNo = 0;
    int salesDay = 0;        // the open cash session; 0: found for this point of sale
    int userNumber = 0;      // who takes the payment (the staff member at the register); 0 the logged-in user

    SaleToBook sale;                     // Products
    std::vector<int> monthlyPaymentIds;  // Inscription: the instalment, or the selected ones
    bool severalMonths = false;
    int membershipId = 0;                // Membership
    std::vector<KeyLinkItem> keyLink;    // KeyLink
    ReservationToPay reservation;        // Reservation
    int pointsUsed = 0;                  // loyalty points the payment was made with (the member's)
    bool fromOverview = false;
    // The basket lines taken into the payment (basket mode): booked with what the payment
    // received beyond its own amount, in the same transaction.
    std::vector<BasketLine> basketLines;
};

// What lasts between the payments of one screen. The screen keeps one for its whole life: once
// the first payment of a sale wrote its order, every later payment of the same sale (points,
// tokens, the club's own methods, the rest in cash) books on that order, so a sale never gets a
// second order nor takes its stock twice.
struct PaymentScreenState {
    bool orderWritten = false;
    int orderNo = 0;
    Money changeGiven;
    int lastPayMethod = 0;
    bool booked = false;            // the amount due is covered
    struct TicketPayment {
        int method = 0;
        Money amount;
    };
    std::vector<TicketPayment> ticketPayments;  // the receipt's payment lines
};

// What the booking asks its caller.
struct PaymentHooks {
    // A payment with a club method above the amount due gives the rest back in cash: the caller
    // shows message 4600 with the amount and says whether to go on. Without it nothing is given
    // back unasked: such a payment is declined.
    std::function<bool(Money overpaid, int paymentMethod)> confirmCashBack;
    // Another order writer (a tab, a table bill, an agenda sale): writes the order of the sale in
    // the booking's transaction, on the sales day the booking holds open, and gives its OrderNo.
    std::function<int(TData& data, int paymentMethod, int salesDay)> writeOrder;
    // The credit writer in credit mode, in the booking's transaction, on the sales day the
    // booking holds open: 0 when it booked the credit, else the message refusing it (nothing
    // is written then).
    std::function<int(TData& data, const PaymentInput& input, int salesDay)> bookCredit;
};

enum class BookingResult {
    Booked,    // the payment is booked
    Refused,   // a reservation paid short: caption 247, nothing written
    Declined,  // the cash back was not confirmed: nothing written
    AlreadyPaid,  // another desk paid the instalment or invoice first: message 4820, nothing written
    NotBooked,    // refused with `message` (the session closed meanwhile, credit mode): nothing written
};

struct BookingOutcome {
    BookingResult result = BookingResult::Booked;
    int statusCaption = 0;               // 161 booked, 247 refused
    std::vector<int> bookedPaymentIds;   // the rows written or completed, in order
    Money overpaid;                      // given back in cash (type 10 and 11 rows)
    Money change;                        // change of this payment
    int message = 0;                     // NotBooked: the message that says why
};

// Messages of the booking.
inline constexpr int kMsgConfirmCashBack = 4600;
inline constexpr int kMsgPaidAtAnotherDesk = 4820;
// The pay control's row (or the debit collecting it) was settled meanwhile, at another desk or by
// the bank's return: nothing was booked.
inline constexpr int kMsgSettledMeanwhile = 5671;
inline constexpr int kMsgSessionClosedMeanwhile = 5176;
inline constexpr int kMsgCreditNotBookable = 5177;
inline constexpr int kMsgBookingLineGone = 6291;

// Books the payment. Paid by monthly direct debit (method 3) the amount joins the client's next
// debit as a MonthlyPayments row instead of a booked payment (a sale's order is written with
// method 3). A DbError leaves nothing written and passes to the caller.
BookingOutcome BookPayment(TData& data, PaymentScreenState& state, const PaymentInput& input,
                           const PaymentHooks& hooks = {});

// The steps of the booking, each inside the caller's transaction (BookPayment runs them in its own).

// Whether payment method 1, 2 or 3 is one of the club's own methods (Type 5): a database made
// before those numbers were reserved for cash, club card and direct debit may have given one of
// them to the club's first own method. Such a payment is booked as that method: no change, no
// club-card charge, no direct debit.
bool IsClubOwnMethodNumber(const TData& data, int paymentMethod);
// The till movement of the payment as the booking writes it (and the screen shows it).
TillMovement TillMovementOfPayment(const PaymentInput& input, bool clubOwnMethod = false);
// Who books: the staff member at the register, else the logged-in user.
int BookingUser(const PaymentInput& input);
// The sales day the payment is booked on, its session held open until the commit; 0 when the
// session is closed (at another desk) or none is open.
int HoldSalesDayOfPayment(TData& data, const PaymentInput& input);
// Claims what the payment pays for, so that two desks never pay it twice: the invoice, the
// booking line, the instalments and the membership. 0, or the message refusing the payment:
// kMsgPaidAtAnotherDesk when one of them was paid meanwhile (at another desk, or by the bank),
// kMsgBookingLineGone when the booking line was removed or cancelled without a fee meanwhile.
int ClaimPaidItems(TData& data, const PaymentInput& input, int invoiceId);
// The till of `salesDay` moves by the payment: its takings grow by the cash in (less any cash
// given back).
void MoveTill(TData& data, int salesDay, const TillMovement& till);

}  // namespace vd
