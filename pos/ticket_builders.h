#pragma once
// The cash tickets, each built as a layout from the stored rows of one sale or payment (the
// club's registration row, the order and its lines, the booked payments, the member) and from
// what the payment screen keeps for its ticket while it is open: the standard ticket of a sale,
// the basket, day-visit, club-card and reservation tickets, and the inscription and membership
// receipt with its VAT split.
#include "core/base/money.h"
#include "pos/payment_screen.h"
#include "core/letters/ticket_layout.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QSqlQuery;

namespace vd {

class TData;

// Prints one ticket; false when it did not print.
using TicketSink = std::function<bool(const TicketLayout&)>;

// Caption numbers of the tickets.
inline constexpr int kCapTicketQuantity = 139;
inline constexpr int kCapTicketDescription = 217;
inline constexpr int kCapTicketPrice = 144;
inline constexpr int kCapTicketSubtotal = 218;
inline constexpr int kCapTicketTotal = 166;
inline constexpr int kCapTicketExclVat = 155;
inline constexpr int kCapTicketVatPercent = 118;
inline constexpr int kCapTicketVat = 173;
inline constexpr int kCapTicketInclVat = 154;
inline constexpr int kCapTicketPaidBy = 212;
inline constexpr int kCapTicketClubCard = 790;
inline constexpr int kCapTicketChange = 785;
inline constexpr int kCapTicketGiven = 408;
inline constexpr int kCapTicketCash = 142;
inline constexpr int kCapTicketOverpaidLine = 1312;
inline constexpr int kCapTicketOverpaid = 1078;
inline constexpr int kCapTicketTitle = 1260;
inline constexpr int kCapTicketNumber = 786;
inline constexpr int kCapTicketDate = 172;
inline constexpr int kCapTicketTime = 215;
inline constexpr int kCapTicketTable = 347;
inline constexpr int kCapTicketWaiter = 384;
inline constexpr int kCapTicketAmount = 148;
inline constexpr int kCapTicketReservation = 8;
inline constexpr int kCapTicketCompanyId = 83;
inline constexpr int kCapClubCardLoaded = 1486;
inline constexpr int kCapMinutesLoaded = 1487;
inline constexpr int kCapClubCardBefore = 1488;
inline constexpr int kCapClubCardAfter = 1489;
inline constexpr int kCapMinutesBefore = 1490;
inline constexpr int kCapMinutesAfter = 1491;

// What the payment screen keeps for its ticket. `open` false: the ticket is printed without the
// screen (a reprint from the payments overview): no paid-by, club-card or change block.
struct TicketPayState {
    bool open = false;
    bool clientKnown = false;
    bool company = false;
    int companyNumber = 0;       // the paying company (Companies.Number) with `company`
    Money received;
    Money overpaid;
    QString overpaidRowName;     // the payment method's name, a blank and caption 1078
    Money changeGiven;
    QStringList payLineNames, payLineAmounts;
    bool clubCardUsed = false;
    int qty = 0;
};
// The state of an open payment screen.
TicketPayState TicketPayStateOf(const PaymentScreen& screen);

// Who and what else the header shows.
struct TicketContext {
    int currentMember = 0;            // the current member record (Members.Number), 0 none
    QString waiterName;               // the user signed in at the cash register, else the logged-in user
    QString userName;                 // the logged-in user
    bool changeOfMethodOpen = false;  // the change of payment method reprints the ticket
    QString tableText;                // the restaurant table whose bill is paid
    QDateTime now;                    // invalid: the current time
};
// The context of the logged-in user (CurrentUser) for the given current member.
TicketContext StandardTicketContext(int currentMember, const QString& registerUserName = {});

// The standard ticket of a sale: the order's lines. Empty when the order has no lines.
TicketLayout BuildSaleTicket(const TData& data, int orderNo, const TicketPayState& pay, const TicketContext& ctx);

// One line of the basket receipt list.
struct BasketTicketLine {
    double qty = 1;
    QString productName;
    Money priceExclVat;
    Money priceInclVat;
};
// The basket payment's ticket; `clientName` is the basket client's name (shown with
// `pay.clientKnown`, and also without when `tablesScreenOpen` is false). Empty without lines.
TicketLayout BuildBasketTicket(const TData& data, const std::vector<BasketTicketLine>& lines, int bookedPaymentId,
                               const QString& clientName, bool tablesScreenOpen, const TicketPayState& pay,
                               const TicketContext& ctx);

// One tab line as the open-tab ticket prints it: the lines as they were paid (the payment takes
// them off the tab).
struct TabTicketLine {
    double qty = 1;
    QString productName;
    Money price;          // unit price incl. VAT
    Money priceInclVat;
    Money priceExclVat;
    Money vat;
    double vatPercent = 0;
};
// The ticket of a tab paid by key or wristband (TQRClientCheck): the club's address on one line,
// the booked payment's date, the member with `pay.clientKnown`, the lines with their unit price,
// the total, the VAT summary over these lines, paid by, club card and the change line. Empty
// without lines.
TicketLayout BuildTabTicket(const TData& data, const std::vector<TabTicketLine>& lines, int bookedPaymentId,
                            const TicketPayState& pay, const TicketContext& ctx);

// The day-visit ticket of the inscriptions sold on a key link (OpenKeyLinkQueries). Empty
// without lines.
TicketLayout BuildDayVisitTicket(const TData& data, const std::vector<KeyLinkDailyLine>& lines, const TicketPayState& pay,
                                 const TicketContext& ctx);

// The club-card (money card) or minutes-card top-up ticket of `memberNo`; `loadedText` is the
// amount loaded as text (the first paid line). Always prints.
TicketLayout BuildClubCardTicket(const TData& data, int memberNo, const QString& loadedText, bool moneyCard,
                                 int bookedPaymentId, const TicketPayState& pay, const TicketContext& ctx);

// The ticket of one paid reservation: the resource, the amount text, its VAT taken out of it at
// the resource's VatPercent, and the quantity. Empty when the resource does not exist.
TicketLayout BuildClientReservationTicket(const TData& data, int resId, const QString& amountText, int bookingLineId,
                                          int bookedPaymentId, const TicketPayState& pay, const TicketContext& ctx);

// The VAT rows of an inscription receipt.
struct InscriptionVatRow {
    Money incl;
    double vatPercent = 0;
    Money excl;   // incl * 100 / (100 + rate), to cents
    Money vat;    // incl - excl
};
// The VAT parts of an inscription type.
struct InscriptionTypeVat {
    Money amountInclVat, amountInclVat1;       // the period amount's two parts
    double vatPercent = 0, vat2 = 0;
    Money advancedPayment, advancedPayment1;   // the advance payment's two parts
    double vat3 = 0, vat4 = 0;
};
// The rows of `amount` paid for instalment `selector` (> 0 a period, 0 the advance payment,
// < 0 nothing): split over the two parts in the ratio of their amounts.
std::vector<InscriptionVatRow> InscriptionVatRows(const InscriptionTypeVat& type, int selector, Money amount);
// The rows grouped by VAT percentage, lowest first.
std::vector<InscriptionVatRow> GroupVatRows(const std::vector<InscriptionVatRow>& rows);

struct InscriptionReceiptInput {
    bool membership = false;
    int inscriptionId = 0;        // Inscriptions.ID, without `membership`
    int membershipId = 0;         // MemberShips.ID, with `membership`
    QString amountText;           // the amount paid, as money text
    // The paid instalments: (PeriodVisit, amount) of the selected monthly payments while the
    // screen is open, or the reprinted booked payment's (PeriodVisit, AmountPaid).
    std::vector<std::pair<int, Money>> paidParts;
    int bookedPaymentId = 0;      // its date and time
};
// The paidParts of the monthly payments (MonthlyPayments.ID), in the given order: PeriodVisit
// and LastPaid.
std::vector<std::pair<int, Money>> MonthlyPaidParts(const TData& data, const std::vector<int>& monthlyPaymentIds);
// The paidParts of a reprinted booked payment: PeriodVisit and AmountPaid.
std::vector<std::pair<int, Money>> BookedPaymentPaidParts(const TData& data, int bookedPaymentId);
TicketLayout BuildInscriptionReceipt(const TData& data, const InscriptionReceiptInput& input, const TicketPayState& pay,
                                     const TicketContext& ctx);

// An empty ticket of the workstation's ticket fonts (TicketFont, TicketFont1) on the ticket page.
TicketLayout NewTicketLayout(double widthMm = kTicketPageWidthMm);

// A ticket's quantity: a whole number without decimals, else two.
QString TicketQuantityText(double quantity);
// A ticket's amount in the mask "0.00": two decimals with a point, whatever the workstation's
// separator.
QString TicketMask00(Money amount);

// --- a sale's ticket from rows read elsewhere (the handheld terminals' orders and temporary orders)

// The rows the standard ticket of a sale shows: the order's member (PersNo), date and booking
// time, total and lines (unit price and line total; VAT parts for the summary).
struct SaleTicketRows {
    int persNo = 0;
    QDate saleDate;
    QTime bookTime;
    Money total;
    std::vector<TabTicketLine> lines;
    bool vatSummary = true;   // false: no VAT summary band
    bool givenBeforeChange = false;  // the amount received above the change (the handhelds' bills)
};
// The rows of booked order `orderNo` (its lines by IDN, the time of its newest booked payment);
// nothing when there is no such order.
std::optional<SaleTicketRows> ReadSaleTicketRows(const TData& data, int orderNo);
// A line of the order lines' layout read by a query whose columns are, in this order: Amount,
// ProductName, Price, PriceInclVAT, VATproc, PriceExclVAT, VAT.
TabTicketLine SaleTicketLineOf(const QSqlQuery& query);
// The standard ticket of a sale over these rows (BuildSaleTicket reads them from Orders). Empty
// without lines.
TicketLayout BuildSaleTicketOf(const TData& data, const SaleTicketRows& rows, const TicketPayState& pay,
                               const TicketContext& ctx);

// --- the reprint of a booked payment and the ticket of a member's purchases

// The receipt of a closed inscription (Type 1) or membership (Type 3) payment as it is printed
// again without the payment screen: the amount paid (AmountPaid, as money), the VAT of the
// payment's own instalment, no paid-by, club-card or change block. Empty when the row is gone or
// is neither kind.
TicketLayout BuildInscriptionReceiptOfPayment(const TData& data, int bookedPaymentId, const TicketContext& ctx);

struct TodaysPurchase;
inline constexpr int kCapTodayBalanceBefore = 1262;
inline constexpr int kCapTodayBalance = 1263;
inline constexpr int kCapTodayToPay = 1261;
inline constexpr int kCapTodayOrder = 1029;
// The ticket of a member's purchases (the list of ReadTodaysPurchases): the club, the moment of
// printing, the member and his club-card balance before (the first row's that has one, else his
// present balance); the rows grouped by order and payment with the payment's method, date, time
// and user; the sum of the paid parts, his club-card balance and, while it is below 0, what he
// still has to pay (caption 1261, a blank, the negated balance); the ticket texts. Empty
// without rows: nothing prints.
TicketLayout BuildTodaysPurchasesTicket(const TData& data, int memberNo, const std::vector<TodaysPurchase>& rows,
                                        const TicketContext& ctx);

}  // namespace vd
