#pragma once
// The payment screen's rules (TfrmCashPay without its window): what a payment is made of when
// the screen opens, which buttons it offers, what each payment button checks before it hands
// one payment to the booking, and the loyalty points a sale earns at closing. The screen itself
// writes nothing: every payment goes to the booking as one PaymentHandOver, and what the booking
// must change only once it accepted the payment (the session's registered cash, the club card,
// the points spent) travels in it, so a refused payment leaves no trace.
#include "core/base/money.h"
#include "pos/payment_methods.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct WorkstationSettings;

// Kinds of payment; for 0 .. 6 also the Type of the booked payment.
enum PayKind : int {
    pkBasket = -1,
    pkProducts = 0,
    pkInscription = 1,
    pkClubCardCredit = 2,
    pkMembership = 3,
    pkKeyLinkInscriptions = 4,
    pkReservation = 5,
    pkMinuteCard = 6,
};

// Status-line texts.
inline constexpr int kCapRefused = 247;   // red: what must be paid at once is not covered
inline constexpr int kCapBookedOk = 161;  // green: set when a payment was booked
inline constexpr int kCapBasketReceiptAtClose = 1816;  // yellow: the basket receipt prints at closing
inline constexpr int kMsgClubCardNoClient = 231;
inline constexpr int kMsgClubCardLow = 251;
inline constexpr int kMsgPointsTooFew = 271;

// One payment handed to the booking (BookPayment). The booking writes it in one transaction
// and applies the changes below only when it accepts the payment.
struct PaymentHandOver {
    int kind = 0;
    int paymentMethod = 0;
    bool overpay = false;      // books `overpaid`, the part above the amount due
    Money amountDue;           // Amount before this payment
    Money origAmount;          // what the screen was opened with (a key link's parts)
    Money received;            // amount received for this payment
    Money overpaid;
    Money basketAmount;        // total of the basket lines taken into this payment
    bool basketMode = false;
    bool creditMode = false;
    // Cash that enters the till with this payment: added to the open session's Registered.
    Money registeredChange;
    // Taken off the member's club card (CCbefore = clubCardBefore, CCAfter = before - debit).
    Money clubCardDebit;
    Money clubCardBefore;
    int pointsUsed = 0;        // loyalty points spent: a history row of -pointsUsed
    bool orderWritten = false; // the sale's order exists: reuse it, never write a second one
    bool tabPayment = false;
    bool agendaSale = false;
    QString tableName;
    bool tableFlag = false;
    bool tableBasket = false;
    bool clientKnown = false;
    bool company = false;
    int clientNo = 0;
    QDate payDate;
    int tokens = 0;
    // Reservation (kind 5).
    int resId = 0;
    int qty = 0;
    Money unitPrice;
    QDateTime resDate;
    int bookingLineId = 0;
    int resKind = 0;           // 4: a guest's booking, booked without client
    bool fromOverview = false;
    int membershipId = 0;
    int invoiceId = 0;
    bool fromPayControl = false;
    bool severalMonths = false;
    bool returnMode = false;   // the cash register takes goods back
};

// What the booking answers.
struct HandOverOutcome {
    bool accepted = false;     // the payment was written
    bool covered = false;      // the amount due is covered (the screen's Booked)
    bool orderWritten = false; // the sale's order exists now
    int orderNo = 0;
};

// A line of the sale as the loyalty points at closing see it: whether it has a product, that
// product's points, the quantity and the line's amount.
struct SalePointsLine {
    bool hasProduct = true;
    int productPoints = 0;
    double quantity = 0;
    Money priceInclVat;
};

// The invoice key: what the screen asks to be put on a new invoice, and what it got.
struct InvoiceRequest {
    int kind = 0;
    bool company = false;
    int clientNo = 0;
    bool agendaSale = false;
    int membershipId = 0;
};
struct InvoiceOutcome {
    int invoiceId = 0;          // the document made; 0 none (nothing to put on one)
    bool booked = false;        // the invoice settles the sale (an agenda sale of a company)
    bool orderWritten = false;  // the sale's order was written for the invoice
    int orderNo = 0;
};

struct PayClient;

// What the screen calls out to. Only bookPayment is needed; the rest may stay empty.
struct PaymentScreenHooks {
    std::function<HandOverOutcome(const PaymentHandOver&)> bookPayment;
    std::function<void(int message)> showMessage;   // OK-only message by number
    std::function<void()> openCashDrawer;
    std::function<void()> processPending;           // pending window messages
    // Loyalty points earned at closing: one history row for the member.
    std::function<void(int clientNo, int points, int orderNo, const QString& text)> addPoints;
    // The lines of the order the sale was booked as, for the points at closing.
    std::function<std::vector<SalePointsLine>(int orderNo)> saleLines;
    // The print key (fcbPrint): the receipt of what was paid, when closing finds one due.
    std::function<void()> printReceipt;
    // The X-state key (fcXState): the interim takings of this workstation's open cash session.
    std::function<void()> printXState;
    // The invoice key (fcInvoice): makes, saves and prints the invoice of what is being paid.
    std::function<InvoiceOutcome(const InvoiceRequest&)> makeInvoice;
    // Who pays, looked up while the screen is open: by a card code read, by the quick search
    // (btGo with edNumQsearch); nothing when no member matches.
    std::function<std::optional<PayClient>(qint64 code)> clientByCardCode;
    std::function<std::optional<PayClient>(const QString& text)> clientByQuickSearch;
    // The open cash register takes the member found as its client.
    std::function<void(const PayClient& member)> registerClient;
};

// The hooks the program gives every payment screen besides the booking: the points history
// (AddPointsHistory, a sale's row) and the lines of a booked order.
PaymentScreenHooks standardPaymentScreenHooks(TData& data);
std::vector<SalePointsLine> ReadSalePointsLines(const TData& data, int orderNo);

// Who pays, read before the screen opens.
struct PayClient {
    bool known = false;
    bool company = false;
    int number = 0;         // member number, or the company's number for a company
    QString name;
    Money balance;          // club-card balance (Members.Amount)
    int points = 0;
    QDate birthDate;
    bool mayPayMonthly = false;  // the direct-debit rule passed
};

// The workstation and club facts the set-up reads.
struct PayEnvironment {
    int pos = 0;
    int maxCredit = 25;
    int pointsRate = 0;
    double pointsPurchase = 0;
    bool use2xPointsClubCard = false;
    bool hideCROpen = false;
    bool printZState = true;
    bool autTicket = false;
    bool excludeMinCardFromStat = false;
    bool cashDrawer = false;     // Cashdrawer not -1, or CashdrawerType 2 or 3
    bool letKeyCROpen = false;   // the key "m" opens the drawer
    int countryCode = 0;
    int accessLevel = 0;
    QDate today;
    std::vector<PmPosRow> pmPos;
    std::vector<PayMethodInfo> methods;
    // The cash register, when it is open.
    bool cashRegisterOpen = false;
    bool registerClientSelected = false;
    QString registerClientName;
    bool returnMode = false;
};

// Everything the one set-up takes. Each constructor fills the part its caller gives.
struct PaymentOpening {
    QString amountText;
    int kind = 0;
    QString tableName;
    bool company = false;
    bool tableFlag = false;
    int tokens = 0;
    bool agendaSale = false;
    bool creditMode = false;
    bool basketTaken = false;
    int basketLines = 0;         // the open items the basket payment took
    bool tab = false;            // a tab payment: default card order, no picture, basket keys kept
    bool hideInvoiceAndMonthly = false;
    bool hideBasketButtons = false;
    bool fromOverview = false;
    QString nameOverride;        // shown as the paying client when not empty
    // Reservation.
    int resId = 0;
    int qty = 0;
    Money unitPrice;
    QDateTime resDate;
    int bookingLineId = 0;
    int resKind = 0;
    int membershipId = 0;
    int invoiceId = 0;
    Money basketAmount;
};

// The visible and enabled state of the screen's controls.
struct PayButtonStates {
    bool cashVisible = true, cashEnabled = true;
    bool clubCardVisible = true, clubCardEnabled = false;
    bool monthlyVisible = true, monthlyEnabled = false;
    bool pointsVisible = false, pointsEnabled = false;
    bool invoiceVisible = true, invoiceEnabled = false;
    bool printEnabled = false;
    bool xStateEnabled = false;
    bool openVisible = true;
    bool toBasketVisible = false;
    bool fromBasketVisible = false;
    bool dateVisible = false;
    bool tokensVisible = false;
    bool minusVisible = false;
    bool amountEditable = false;  // free amount: the keypad types the amount to pay
    bool specPanelVisible = false;
    bool tokensKeyVisible = false;
    PayCardLayout cards;
};

// The result of one button press.
struct PayStep {
    bool handled = false;   // the press reached the booking (or a refusal)
    bool refused = false;   // caption 247 shown
    bool close = false;     // the screen closes now
};

class PaymentScreen {
public:
    // The constructors of the screen; each ends in InitPayment.
    // `membershipId`: the membership a known member pays (kind 3, from the main window).
    static PaymentScreen CreatePayment(const PayEnvironment& env, const PayClient& client, const QString& amount,
                                       int kind, const QString& tableName, bool company, bool tableFlag, int tokens,
                                       int membershipId = 0);
    static PaymentScreen CreateForReservation(const PayEnvironment& env, const PayClient& client, int resId, int qty,
                                              int bookingLineId, const QDateTime& resDate, Money unitPrice,
                                              bool fromOverview, int resKind);
    // `membershipId`: for kind 3 of a member, the membership of the invoice's line.
    static PaymentScreen CreateForInvoice(const PayEnvironment& env, const PayClient& client, const QString& amount,
                                          int kind, bool company, int invoiceId, int membershipId = 0);
    // The credit of a booked payment: `amount` minus what it pays out, `bookedType` the row's
    // Type, `bookedPaymentId` the row (BookedPaymentRow).
    static PaymentScreen CreateForCredit(const PayEnvironment& env, const PayClient& client, const QString& amount,
                                         int bookedType, int bookedPaymentId = 0);
    static PaymentScreen CreateForAgendaParticipant(const PayEnvironment& env, const PayClient& client,
                                                    const QString& amount, int partType, const QString& partName);
    // The member's whole basket: `lines` are the amounts of the open items, all taken.
    static PaymentScreen CreateForBasket(const PayEnvironment& env, const PayClient& client,
                                         const std::vector<Money>& lines);
    // `member`: the tab's member when it has one (club-card balance, points, direct debit);
    // whether a client is known and the name shown come from the tab itself.
    static PaymentScreen CreateForTab(const PayEnvironment& env, const QString& amount, int kind, bool clientKnown,
                                      const QString& clientName, const PayClient& member = PayClient());

    // The common set-up: every field from the opening, the environment and the client.
    void InitPayment(const PaymentOpening& opening, const PayEnvironment& env, const PayClient& client);

    // A card code read while the screen is open: the member found, or nothing (no client, the
    // club card off). The club-card rule is applied again.
    void SelectClientByCardCode(const std::optional<PayClient>& found);
    // A card code read while the screen is open, and the quick search (btGoClick): the member
    // found (also handed to the open cash register) or no client.
    void SelectClientByCardCode(qint64 code);
    void btGoClick(const QString& text);

    void setHooks(PaymentScreenHooks hooks) { hooks_ = std::move(hooks); }
    void SetPayDate(const QDate& date) { payDate = date; }

    // Keypad: the key's character typed into the target text (the received amount, or the amount
    // to pay while the free amount is chosen). False when the key is refused.
    static bool keypadAccepts(const QString& target, QChar key, QChar separator);

    // The payment buttons.
    PayStep pmClick(int pm);          // a card button, put to basket (777), tokens
    PayStep cardButtonClick(int index) { return pmClick(buttons.cards.cards[size_t(index)].method); }
    PayStep fcSBCashClick();
    PayStep fcSBClubcardClick();
    PayStep specClick(int tag);       // shb1 .. shb8 (tag 1 .. 8)
    PayStep fcPointsClick();
    PayStep fcSBMonthlyClick();
    // The invoice key: only while no invoice belongs to the screen, for a sale (kind 0),
    // instalments (1) or a membership (3). The invoice made becomes the screen's: the payments
    // that follow pay it.
    PayStep fcInvoiceClick();
    bool invoiceWired() const { return bool(hooks_.makeInvoice); }
    // The drawer key: opens the drawer when the workstation has one.
    void fcOpenClick() const;
    bool drawerWired() const { return bool(hooks_.openCashDrawer); }
    // The X-state key: prints the X of the open session while the cash register is open and
    // the key is enabled; nothing needs typing. True when it printed (asked the hook).
    bool fcXStateClick() const;
    bool xStateWired() const { return bool(hooks_.printXState); }
    // The print key: the receipt of what was paid (printReceipt). A basket payment without
    // automatic tickets only asks for its receipt at closing the first time (caption 1816, the
    // key disabled). Nothing prints before anything was paid: a receipt shows what was booked.
    // True when the receipt was handed to printReceipt.
    bool fcbPrintClick();
    bool printWired() const { return bool(hooks_.printReceipt); }
    // Closing: the receipt first when one is due (printReceipt), then false (and caption 247)
    // when a part-paid sale may not be left.
    bool sbCloseClick();
    // The loyalty points of the sale, booked when the screen closes. `lines` are the sale's
    // lines: whether each has a product, its product's points, quantity and amount.
    using PointsLine = SalePointsLine;
    struct PointsRow {
        int points = 0;
        QString text;
    };
    std::vector<PointsRow> closingPoints(const std::vector<PointsLine>& lines) const;
    void FormClose(const std::vector<PointsLine>& lines);
    // The same with the lines the hooks read for the booked order.
    void FormClose();

    // The special-method page.
    void sbUpClick();
    void sbDownClick();
    // The money value of the member's points, RoundToCents(points / pointsRate).
    Money pointsValue() const;

    // State (names of the screen).
    int Kind = 0;
    Money Amount;
    Money OrigAmount;
    Money BasketAmount;
    Money Received;
    Money Overpaid;
    bool ClientKnown = false;
    bool Company = false;
    int ClientNo = 0;
    bool Booked = false;
    bool Busy = false;
    bool BasketMode = false;
    bool BasketTaken = false;
    bool CreditMode = false;
    int BookedPaymentRow = 0;   // credit mode: the booked payment credited
    QString TableName;
    bool TableFlag = false;
    bool TableBasket = false;
    bool TabPayment = false;
    bool AgendaSale = false;
    bool FromPayControl = false;
    bool SeveralMonths = false;
    bool FromOverview = false;
    int Tokens = 0;
    Money UnitPrice;
    int Qty = 0;
    int ResID = 0;
    QDateTime ResDate;
    int BookingLineID = 0;
    int ResKind = 0;
    int MembershipID = 0;
    int InvoiceID = 0;
    bool InvoiceMade = false;   // the invoice key made InvoiceID
    bool OrderWritten = false;
    int OrderNo = 0;
    int LastPayMethod = 0;
    bool PutToBasket = false;
    Money PaidTotal;
    Money ChangeGiven;
    QStringList PayLineNames, PayLineAmounts;
    bool AutoTicket = false;
    bool TicketWanted = false;  // the operator asked for a receipt
    bool ClubCardUsed = false;
    Money PointsPaid;
    int MemberPoints = 0;
    Money Balance;
    std::array<int, 8> SpecPayIDs{};
    std::array<QString, 8> SpecCaptions;
    int SpecPageCount = 0;
    int SpecPage = 0;
    bool HasSpecPay = false;
    int PointsMethod = 0;   // Type 6
    int TokensMethod = 0;   // Type 7
    QDate payDate;
    QString clientName;     // edName

    // The fields of the screen as text.
    QString amountCashText;     // neAmountCash
    QString receivedText;       // neAmountReceived
    QString returnText;         // neAmountReturn (change)
    int statusCaption = 0;      // fcLbBooked: 247 red, 161 green
    PayButtonStates buttons;

    const PayEnvironment& environment() const { return env_; }
    const PayMethodInfo* method(int id) const;

private:
    PaymentHandOver handOver(int pm, bool overpay) const;
    HandOverOutcome book(int pm, bool overpay, const PaymentHandOver* prepared = nullptr);
    void addTicketPayment(int pm, Money amount);
    void fillSpecPage();
    bool basketDecision();
    void receivedDefault();
    bool basketRefused();
    void refuse() { statusCaption = kCapRefused; }
    void printDueReceipt();
    bool closeAfterBasket();
    void message(int number) const;

    PayEnvironment env_;
    PayClient client_;
    PaymentScreenHooks hooks_;
    std::vector<PayMethodInfo> spec_;
};

// The workstation facts of the set-up, read from the settings and the database.
PayEnvironment ReadPayEnvironment(const TData& data, const WorkstationSettings& settings, int accessLevel);
// The paying member (or company, with `company`), 0 for none.
PayClient ReadPayClient(const TData& data, int number, bool company);
// The member of a card code (FSNo), or nothing.
std::optional<PayClient> PayClientByCardCode(const TData& data, qint64 code);
// The quick search by identification number: the member counts as found only when his
// identification number is exactly the typed text.
std::optional<PayClient> PayClientByQuickSearch(const TData& data, const QString& text);

// A key link's day visits, one line per inscription type, for the day-visit receipt. The VAT is
// split from the gross as everywhere (100.00 at 21 % gives 82.64 and 17.36).
struct KeyLinkDailyLine {
    QString inscription;
    int typeId = 0;
    double vatPercent = 0;
    int qty = 0;
    Money inclVat;
    Money vat;
    Money exclVat;
};
KeyLinkDailyLine SplitDailyLine(KeyLinkDailyLine line);

// The amounts of the direct-debit row a payment by monthly debit adds, by kind: club-card credit
// and minute cards carry no VAT; a membership splits its VAT from the gross (100.00 at 21 %:
// 82.64 and 17.36); a reservation is quantity times unit price, split the same way.
struct MonthlyDebitAmounts {
    Money inclVat;
    Money vat;
    Money exclVat;
};
MonthlyDebitAmounts MonthlyDebitSplit(int kind, Money amount, double vatPercent, int qty = 0, Money unitPrice = {});
std::vector<KeyLinkDailyLine> OpenKeyLinkQueries(const TData& data, int linkId);

}  // namespace vd
