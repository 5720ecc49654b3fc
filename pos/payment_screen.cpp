/*
 * Runs one payment from opening to closing. A Create function turns its caller's data into a
 * PaymentOpening, and InitPayment() derives the amounts, the paying client and the button states
 * from it. A payment key then settles Amount, BasketMode and the received sum, packs them with
 * handOver() and lets book() pass them to the booking hook; the screen's amounts change only after
 * the hook has accepted. Closing prints a due receipt, may refuse a part-paid sale, and
 * FormClose() writes the loyalty points. The free functions at the end read the settings, clients
 * and lines from the database.
 */
#include "pos/payment_screen.h"

#include "ledger/account_checks.h"
#include "ledger/till_movement.h"
#include "core/base/date_routines.h"
#include "core/base/person_names.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "members/member_fields.h"
#include "members/member_lookups.h"
#include "ledger/vat_split.h"
#include "ledger/loyalty_points.h"
#include "memberships/payment_schedule.h"

#include <QSqlQuery>
#include <algorithm>

namespace vd {

namespace {

// A tenth of a cent: below it an amount counts as zero.
constexpr Money kTenthCent = Money::fromRaw(10);

// Blank text and text that does not parse both give zero, so a caller can't tell them from a typed
// 0. Where a blank field must count as "not filled in", the callers test the text itself first.
Money moneyOf(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return Money();
    bool ok = false;
    Money m = Money::fromString(t, &ok);
    return ok ? RoundToCents(m) : Money();
}

// Clears Busy whatever way a button's run ends.
struct BusyScope {
    // Sets the flag without looking at its old value, so each payment key tests Busy before it
    // makes one of these. From then on every early return in that key clears the flag again.
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    bool& busy_;
};

// For these kinds the amount field can be edited, so the cash and user-defined keys read Amount
// from the field again before they book.
bool freeAmountKind(int kind) {
    return kind == pkClubCardCredit || kind == pkMinuteCard;
}

// The till movement of a hand-over, from the one rule the booking writes it by.
TillMovement tillOf(const PaymentHandOver& h, bool minutesKeptOut) {
    // The key handlers read cash in, change and club-card debit from this result instead of
    // working them out themselves. A screen total that follows another rule would drift away from
    // what is booked.
    TillPayment p;
    p.paymentMethod = h.paymentMethod;
    p.amountDue = h.amountDue;
    p.tendered = h.received;
    p.basketAmount = h.basketAmount;
    p.basketMode = h.basketMode;
    p.tableBasket = h.tableBasket;
    p.freeAmount = freeAmountKind(h.kind);
    // The setting alone is not enough: a payment of another kind stays in the till even when
    // minutes are kept out.
    p.keptOutOfTill = minutesKeptOut && h.kind == pkMinuteCard;
    return TillMovementOf(p);
}

}  // namespace

// ---- constructors ---------------------------------------------------------------------------

PaymentScreen PaymentScreen::CreatePayment(const PayEnvironment& env, const PayClient& client, const QString& amount,
                                           int kind, const QString& tableName, bool company, bool tableFlag,
                                           int tokens, int membershipId) {
    PaymentScreen s;
    PaymentOpening o;
    o.amountText = amount;
    o.kind = kind;
    o.tableName = tableName;
    o.company = company;
    o.tableFlag = tableFlag;
    o.tokens = tokens;
    o.membershipId = membershipId;
    s.InitPayment(o, env, client);
    return s;
}

// The amount is derived, not passed in: 3 at a unit price of 12.50 opens the screen with 37.50.
// Quantity and unit price travel along as well, because the hand-over carries them separately.
PaymentScreen PaymentScreen::CreateForReservation(const PayEnvironment& env, const PayClient& client, int resId,
                                                  int qty, int bookingLineId, const QDateTime& resDate,
                                                  Money unitPrice, bool fromOverview, int resKind) {
    PaymentScreen s;
    PaymentOpening o;
    o.amountText = FormatMoney(RoundToCents(unitPrice * qty));
    o.kind = pkReservation;
    o.resId = resId;
    o.qty = qty;
    o.bookingLineId = bookingLineId;
    o.resDate = resDate;
    o.unitPrice = unitPrice;
    o.fromOverview = fromOverview;
    o.resKind = resKind;
    o.hideBasketButtons = resKind == 3 || resKind == 4;
    s.InitPayment(o, env, client);
    return s;
}

PaymentScreen PaymentScreen::CreateForInvoice(const PayEnvironment& env, const PayClient& client,
                                              const QString& amount, int kind, bool company, int invoiceId,
                                              int membershipId) {
    PaymentScreen s;
    PaymentOpening o;
    o.amountText = amount;
    o.kind = kind;
    o.company = company;
    o.invoiceId = invoiceId;
    // A company payment drops the membership number. For a member, InitPayment() accepts it when
    // the kind is a membership, because an invoice number above zero is enough there even if the
    // client is not marked as known.
    o.membershipId = company ? 0 : membershipId;
    o.hideInvoiceAndMonthly = true;
    s.InitPayment(o, env, client);
    return s;
}

PaymentScreen PaymentScreen::CreateForCredit(const PayEnvironment& env, const PayClient& client,
                                             const QString& amount, int bookedType, int bookedPaymentId) {
    PaymentScreen s;
    PaymentOpening o;
    o.amountText = amount;
    o.kind = bookedType;
    o.creditMode = true;
    PayClient c = client;
    // Forced to known, whatever the caller passed, since the club-card key does nothing without a
    // known client.
    c.known = true;
    s.InitPayment(o, env, c);
    // Both assignments have to follow InitPayment(), which sets clientName itself and may take the
    // register's client or a fixed caption for it.
    s.BookedPaymentRow = bookedPaymentId;
    // The member the credit is paid out to, by his full name.
    s.clientName = client.name;
    return s;
}

// Type 0 pays as a known member and type 2 as a company that keeps its number. With another type
// the number is cleared, so the payment is not tied to a client and only partName is shown.
PaymentScreen PaymentScreen::CreateForAgendaParticipant(const PayEnvironment& env, const PayClient& client,
                                                        const QString& amount, int partType,
                                                        const QString& partName) {
    PaymentScreen s;
    PaymentOpening o;
    o.amountText = FormatMoney(moneyOf(amount));
    o.kind = pkProducts;
    o.agendaSale = true;
    o.company = partType == 2;
    o.nameOverride = partName;
    PayClient c = client;
    c.known = partType == 0;
    // Needed because an agenda sale hands over the client number even when the client is not
    // known.
    if (partType != 0 && partType != 2) c.number = 0;
    s.InitPayment(o, env, c);
    return s;
}

// Amount stays zero here, as no amount text is given; the sum to pay sits in BasketAmount. That
// difference is what makes basketDecision() choose basket mode at the first payment.
PaymentScreen PaymentScreen::CreateForBasket(const PayEnvironment& env, const PayClient& client,
                                             const std::vector<Money>& lines) {
    PaymentScreen s;
    PaymentOpening o;
    o.basketTaken = true;
    o.basketLines = int(lines.size());
    Money total;
    // A running total below zero is lifted to zero before the next line is added, so the order
    // counts: 10.00 then -4.00 gives 6.00, but -4.00 then 10.00 gives 10.00. A negative last line
    // can still leave the total below zero.
    for (Money line : lines) total = RoundToCents(std::max(total, Money()) + line);
    o.basketAmount = total;
    s.InitPayment(o, env, client);
    return s;
}

PaymentScreen PaymentScreen::CreateForTab(const PayEnvironment& env, const QString& amount, int kind,
                                          bool clientKnown, const QString& clientName, const PayClient& member) {
    PaymentScreen s;
    PaymentOpening o;
    o.amountText = amount;
    o.kind = kind;
    o.tab = true;
    o.nameOverride = clientName;
    PayClient c = member;
    // The caller decides whether the client is known, not the member record. The name is replaced
    // too, so an empty clientName leaves no name on the screen instead of the member's own.
    c.known = clientKnown;
    c.name = clientName;
    s.InitPayment(o, env, c);
    return s;
}

// ---- the set-up -----------------------------------------------------------------------------

void PaymentScreen::InitPayment(const PaymentOpening& o, const PayEnvironment& env, const PayClient& client) {
    // Kept for the whole life of the screen: the keys read settings from env_ later on, and
    // method() returns pointers into its list.
    env_ = env;
    client_ = client;
    // 1. The state of an earlier payment is gone.
    Busy = false;
    MembershipID = 0;
    LastPayMethod = 0;
    FromOverview = false;
    AutoTicket = false;
    TableBasket = false;
    CreditMode = false;
    BasketMode = false;
    Booked = false;
    InvoiceID = 0;
    InvoiceMade = false;
    Received = Overpaid = Money();
    PaidTotal = ChangeGiven = PointsPaid = Money();
    PayLineNames.clear();
    PayLineAmounts.clear();
    // The payment date also serves as the day on which a member's age is measured further down.
    payDate = env.today.isValid() ? env.today : QDate::currentDate();
    TableName = o.tableName;
    Kind = o.kind;
    Company = o.company;
    TableFlag = o.tableFlag;
    Tokens = o.tokens;
    AgendaSale = o.agendaSale;
    TabPayment = false;
    PutToBasket = false;
    FromPayControl = false;
    statusCaption = 0;
    buttons = PayButtonStates();

    // 3. The user-defined methods and the drawer key.
    spec_.clear();
    // Zero means that there is no such method. When several methods share the loyalty or the token
    // type, the first in the list wins, and the points and tokens keys depend on these numbers.
    PointsMethod = TokensMethod = 0;
    for (const PayMethodInfo& m : env.methods) {
        if (m.type == kUserPayMethodType) spec_.push_back(m);
        if (m.type == kLoyaltyPayMethodType && PointsMethod == 0) PointsMethod = m.id;
        if (m.type == kTokenPayMethodType && TokensMethod == 0) TokensMethod = m.id;
    }
    HasSpecPay = !spec_.empty();
    buttons.specPanelVisible = HasSpecPay;
    buttons.openVisible = !env.hideCROpen;
    buttons.xStateEnabled = env.printZState;

    // 4. The card buttons of this point of sale; a tab keeps the default order.
    buttons.cards = o.tab ? DefaultPayCards(env.pmPos) : LayOutPayCards(env.pmPos);

    // 5. The first page of user-defined methods.
    SpecPageCount = SpecPayPageCount(int(spec_.size()));
    // The page number counts from zero and must be set before fillSpecPage(), which reads it.
    SpecPage = 0;
    fillSpecPage();

    // 7. The amounts.
    amountCashText = o.amountText;
    // From here the text and the number live side by side. Most keys read the text back into
    // Amount before booking, so a change to one must be written to the other.
    Amount = moneyOf(o.amountText);
    receivedText.clear();
    returnText.clear();

    // 8. The paying client.
    if (Kind == pkProducts && env.cashRegisterOpen && !o.tab && !o.agendaSale) {
        // With the register open, a product sale takes its name and known state from the client
        // chosen there. Tabs and agenda sales are left out because they bring their own client.
        clientName = env.registerClientName;
        ClientKnown = env.registerClientSelected;
    } else if (Kind == pkKeyLinkInscriptions) {
        clientName = GetCaption(443);
        ClientKnown = client.known;
    } else {
        clientName = client.name;
        // A company with a number counts as known, so the keys that ask for a known client work
        // for it as well.
        ClientKnown = client.known || (Company && client.number > 0);
    }
    // Has to come after the choice above, which would otherwise make a company in an agenda sale a
    // known client.
    if (o.agendaSale) ClientKnown = client.known;  // a member taking part; a company pays as a company
    // A name given by the caller beats all the choices above, so this has to stay below them.
    if (!o.nameOverride.isEmpty()) clientName = o.nameOverride;
    // An agenda sale keeps the number even for a client who is not known, so that a company's
    // number still reaches the booking and the invoice.
    ClientNo = ClientKnown || AgendaSale ? client.number : 0;

    // 9. The club-card balance.
    Balance = RoundToCents(client.balance);
    MemberPoints = client.points;

    // 10. Button rules.
    const bool available2 = IsPayMethodAvailable(env.pmPos, pmCLUBCARD);
    const Money maxCredit = Money::fromUnits(env.maxCredit);
    buttons.monthlyEnabled = client.mayPayMonthly && (Kind == 0 || Kind == 2 || Kind == 3 || Kind == 5 || Kind == 6);
    buttons.invoiceEnabled = (ClientKnown && (Kind == 0 || Kind == 1 || Kind == 3)) || (Company && AgendaSale);
    // Both tests must hold. With a credit limit of 50, an amount of 30.00 needs a balance of at
    // least -20.00. The second test matters for small or zero amounts: at -50.00 the credit is
    // used up, and the key stays off even when nothing is due.
    const bool withinCredit = Balance >= Amount - maxCredit && Balance >= kTenthCent - maxCredit;
    // Without a known client, a table name is enough to enable the key. Pressing it then books
    // nothing and shows the message that no client is chosen.
    buttons.clubCardEnabled = ((o.tab || available2) && ClientKnown && Kind == pkProducts && withinCredit) ||
                              (!ClientKnown && !TableName.isEmpty()) || (!o.tab && Company && AgendaSale);
    // Kinds left out here start without a receipt key; for an instalment or a membership, book()
    // switches it on once a payment has been accepted.
    buttons.printEnabled = Kind == 0 || Kind == 2 || Kind == 4 || (Kind == 5 && !o.tab) || Kind == 6;
    buttons.amountEditable = freeAmountKind(Kind);
    buttons.minusVisible = freeAmountKind(Kind);
    if (!o.tab) {
        buttons.toBasketVisible = ClientKnown && Kind == pkProducts;
        // No putting on the basket for a minor where the club's country asks so.
        if (env.countryCode == 14 && client.birthDate.isValid() && GetAgeOn(client.birthDate, payDate) < 18)
            buttons.toBasketVisible = false;
        // Taking from the basket asks only for a known client, so the age rule above does not
        // touch it.
        buttons.fromBasketVisible = ClientKnown;
    } else {
        buttons.toBasketVisible = buttons.fromBasketVisible = true;
    }
    buttons.dateVisible = env.accessLevel > 3;
    buttons.tokensVisible = Tokens > 0;
    // Tokens on the sale are not enough for the key: there must also be a method of the token type
    // to book them by.
    buttons.tokensKeyVisible = Tokens > 0 && TokensMethod != 0;

    // 11. Availability of the fixed methods.
    buttons.cashVisible = IsPayMethodAvailable(env.pmPos, pmCash);
    buttons.clubCardVisible = available2;
    buttons.monthlyVisible = IsPayMethodAvailable(env.pmPos, pmMONTHLY);
    buttons.pointsVisible = PointsMethod != 0 && IsPayMethodAvailable(env.pmPos, PointsMethod);

    // What each caller adds besides the set-up.
    if (!o.amountText.trimmed().isEmpty()) OrigAmount = Amount;
    // These caller settings come after the general button rules because they overrule them. Moved
    // up, the hidden or forced buttons would be set back by the rules.
    switch (Kind) {
    case pkReservation:
        // An opening that has neither a reservation nor a quantity leaves the reservation fields
        // untouched.
        if (o.resId || o.qty) {
            ResID = o.resId;
            Qty = o.qty;
            BookingLineID = o.bookingLineId;
            ResDate = o.resDate;
            UnitPrice = o.unitPrice;
            ResKind = o.resKind;
            FromOverview = o.fromOverview;
            // From here on the payment has no known client. The button rules above have already
            // run with the old value, but the points key below, the check at closing and the
            // awarding of points see the new one.
            if (FromOverview) ClientKnown = false;
        }
        break;
    default: break;
    }
    if (o.hideBasketButtons) buttons.toBasketVisible = buttons.fromBasketVisible = false;
    if (o.invoiceId > 0) InvoiceID = o.invoiceId;
    // The membership number is kept for a membership payment by a known client, or for one that
    // settles an invoice. In other cases it stays 0 and the booking gets no membership.
    if (Kind == pkMembership && (ClientKnown || o.invoiceId > 0)) MembershipID = o.membershipId;
    if (o.hideInvoiceAndMonthly) buttons.invoiceVisible = buttons.monthlyVisible = false;
    // Credit mode also changes the keys: the basket minimum and the full payment of a reservation
    // are not enforced, and the points key does nothing.
    if (o.creditMode) {
        CreditMode = true;
        buttons.clubCardEnabled = true;
        buttons.monthlyEnabled = false;
        buttons.printEnabled = false;
        buttons.invoiceVisible = buttons.fromBasketVisible = buttons.toBasketVisible = false;
    }
    if (o.tab) {
        TabPayment = true;
        // A tab's set-up leaves the invoice key as the form has it: shown and enabled.
        buttons.invoiceVisible = buttons.invoiceEnabled = true;
    }
    if (o.basketTaken) {
        // The kind changes only now, so the rules above have run with the kind of the opening.
        // Later steps, such as the invoice key, see the basket kind.
        Kind = pkBasket;
        // The basket is the member's, whoever the register has chosen.
        clientName = client.name;
        ClientNo = client.number;
        BasketAmount = o.basketAmount;
        BasketTaken = o.basketLines > 0;
        amountCashText = FormatMoney(BasketAmount);
        // Amount was zero when the credit rule ran, so that rule did not weigh the basket. Here
        // the balance must cover it in full, without credit: a basket of 40.00 needs a balance of
        // 40.00 or more.
        buttons.clubCardEnabled = buttons.clubCardEnabled && Balance >= BasketAmount;
        buttons.fromBasketVisible = false;
        // Open items put on the basket again would be booked as paid by method 777.
        buttons.toBasketVisible = false;
        // The basket mixes instalments, memberships and sales of other days: no one document
        // holds them, so the invoice key would do nothing here.
        buttons.invoiceVisible = false;
    }

    // When shown: the points key with the money value of the member's points.
    buttons.pointsEnabled = ClientKnown && MemberPoints > 0 && env.pointsRate > 0;
}

// Replaces the paying client while the screen is open and works out the club-card key again by the
// rule of InitPayment(), without the exception for tabs.
void PaymentScreen::SelectClientByCardCode(const std::optional<PayClient>& found) {
    if (found) {
        client_ = *found;
        Balance = RoundToCents(found->balance);
        MemberPoints = found->points;
        clientName = found->name;
        ClientKnown = true;
        ClientNo = found->number;
    } else {
        clientName.clear();
        ClientKnown = false;
        // A balance this low keeps the credit test failing for ordinary credit limits, so no value
        // of the previous client can pass it.
        Balance = Money::fromUnits(-10000);
    }
    const Money maxCredit = Money::fromUnits(env_.maxCredit);
    buttons.clubCardEnabled = (IsPayMethodAvailable(env_.pmPos, pmCLUBCARD) && ClientKnown && Kind == pkProducts &&
                               Balance >= Amount - maxCredit && Balance >= kTenthCent - maxCredit) ||
                              (!ClientKnown && !TableName.isEmpty()) || (Company && AgendaSale);
}

// A missing lookup hook counts as "not found", which clears the client on the screen. The register
// is told only of a client that was found, so a failed scan leaves its choice alone.
void PaymentScreen::SelectClientByCardCode(qint64 code) {
    const std::optional<PayClient> found = hooks_.clientByCardCode ? hooks_.clientByCardCode(code) : std::nullopt;
    SelectClientByCardCode(found);
    if (found && hooks_.registerClient) hooks_.registerClient(*found);
}

// Follows the same path as a scanned card, but looks the client up by typed text.
void PaymentScreen::btGoClick(const QString& text) {
    const std::optional<PayClient> found = hooks_.clientByQuickSearch ? hooks_.clientByQuickSearch(text) : std::nullopt;
    SelectClientByCardCode(found);
    if (found && hooks_.registerClient) hooks_.registerClient(*found);
}

// ---- the keypad -----------------------------------------------------------------------------

bool PaymentScreen::keypadAccepts(const QString& target, QChar key, QChar separator) {
    const int sep = target.indexOf(separator);
    // At most two decimals: "12.5" still takes a digit, "12.50" does not. Without a separator the
    // number of digits is not limited here.
    if (key.isDigit()) return sep < 0 || target.size() - sep - 1 < 2;
    // One separator at most, and no minus once it has been typed.
    if (key == separator || key == QLatin1Char('-')) return sep < 0;
    return false;
}

// ---- shared steps ---------------------------------------------------------------------------

const PayMethodInfo* PaymentScreen::method(int id) const {
    // Returns null for an unknown number, which callers have to test. The pointer stays valid only
    // while env_.methods is left unchanged.
    for (const PayMethodInfo& m : env_.methods)
        if (m.id == id) return &m;
    return nullptr;
}

void PaymentScreen::message(int number) const {
    if (hooks_.showMessage) hooks_.showMessage(number);
}

// Decides and stores BasketMode, which basketRefused() and handOver() then read, so it must run
// before them. A basket of 40.00 opens with Amount 0.00 and gives true; once paid, Amount is
// -40.00 and the result is false unless TableBasket is set. Without a basket amount the comparison
// cannot hold.
bool PaymentScreen::basketDecision() {
    BasketMode = (Amount < BasketAmount && Amount >= Money()) || TableBasket;
    return BasketMode;
}

// An empty received field means that the client pays exactly the amount shown, so one press of a
// payment key is enough.
void PaymentScreen::receivedDefault() {
    if (receivedText.trimmed().isEmpty()) receivedText = amountCashText;
}

bool PaymentScreen::basketRefused() {
    if (BasketMode && !CreditMode && moneyOf(receivedText) < BasketAmount - kTenthCent) {
        refuse();
        return true;
    }
    return false;
}

// Takes a picture of the screen as it is at this moment. Keys must therefore call it after Amount,
// BasketMode and Overpaid are set, and before Balance is lowered, because clubCardBefore has to
// hold the old balance.
PaymentHandOver PaymentScreen::handOver(int pm, bool overpay) const {
    PaymentHandOver h;
    h.kind = Kind;
    h.paymentMethod = pm;
    h.overpay = overpay;
    h.amountDue = Amount;
    h.origAmount = OrigAmount;
    // In the second booking of an overpayment the surplus takes the place of the received sum,
    // since the field still holds the full amount typed.
    h.received = overpay ? Overpaid : moneyOf(receivedText);
    h.overpaid = Overpaid;
    h.basketAmount = BasketAmount;
    h.basketMode = BasketMode;
    h.creditMode = CreditMode;
    h.orderWritten = OrderWritten;
    h.tabPayment = TabPayment;
    h.agendaSale = AgendaSale;
    h.tableName = TableName;
    h.tableFlag = TableFlag;
    h.tableBasket = TableBasket;
    h.clientKnown = ClientKnown;
    h.company = Company;
    h.clientNo = ClientNo;
    h.payDate = payDate;
    h.tokens = Tokens;
    h.resId = ResID;
    h.qty = Qty;
    h.unitPrice = UnitPrice;
    h.resDate = ResDate;
    h.bookingLineId = BookingLineID;
    h.resKind = ResKind;
    h.fromOverview = FromOverview;
    h.membershipId = MembershipID;
    h.invoiceId = InvoiceID;
    h.fromPayControl = FromPayControl;
    h.severalMonths = SeveralMonths;
    // Return mode of the register counts only while the register is open.
    h.returnMode = env_.cashRegisterOpen && env_.returnMode;
    h.clubCardBefore = Balance;
    return h;
}

// A key that fills in extra fields, such as the debit or the points used, passes its own prepared
// hand-over; otherwise one is built here. A booking that is not accepted leaves the screen's state
// as it was, so the key can be pressed again.
HandOverOutcome PaymentScreen::book(int pm, bool overpay, const PaymentHandOver* prepared) {
    if (!hooks_.bookPayment) return {};
    const PaymentHandOver h = prepared ? *prepared : handOver(pm, overpay);
    const HandOverOutcome out = hooks_.bookPayment(h);
    if (!out.accepted) return out;
    LastPayMethod = pm;
    statusCaption = kCapBookedOk;
    // Booked and OrderWritten are only switched on here. A later part payment that does not cover
    // the sale cannot undo them.
    if (out.covered) Booked = true;
    if (out.orderWritten) OrderWritten = true;
    // Zero means that the booking reports no order number; the one already known is kept, as
    // closing needs it for the points.
    if (out.orderNo) OrderNo = out.orderNo;
    // A paid instalment or membership has its receipt from now on.
    if (Kind == pkInscription || Kind == pkMembership) buttons.printEnabled = true;
    // The receipt line: what the method paid of the amount due (change goes back in cash). The
    // part a club method took above it went back in cash: it is not paid and earns no points.
    if (!overpay) addTicketPayment(pm, std::min(h.received, std::max(h.amountDue, h.basketAmount)));
    return out;
}

// Keeps the two receipt lists in step, one name for each amount. PaidTotal grows by what counts
// towards the sale: with 12.50 due and 20.00 received, book() passes 12.50. The check at closing,
// the receipt and the loyalty points all rest on this total.
void PaymentScreen::addTicketPayment(int pm, Money amount) {
    const PayMethodInfo* m = method(pm);
    PayLineNames << PaymentMethodListName(pm, m ? m->name : QString());
    PayLineAmounts << FormatMoney(amount);
    PaidTotal += amount;
    // The flag is needed only when the general setting does not already ask for a receipt. It
    // stays on for later payments on this screen.
    if (!env_.autTicket && m && m->printTicket) AutoTicket = true;
    // Remembered because a club-card payment can double the points at closing, even if another
    // method pays the rest.
    if (pm == pmCLUBCARD) ClubCardUsed = true;
}

// Refreshes numbers and captions together, since specClick() finds the method by position. A
// position with number 0 has no method.
void PaymentScreen::fillSpecPage() {
    const SpecPayPage page = FillSpecPayPage(spec_, SpecPage, [this](int id) {
        return IsPayMethodAvailable(env_.pmPos, id);
    });
    SpecPayIDs = page.ids;
    SpecCaptions = page.names;
}

void PaymentScreen::sbUpClick() {
    if (SpecPage < SpecPageCount - 1) {
        ++SpecPage;
        fillSpecPage();
    }
}

void PaymentScreen::sbDownClick() {
    if (SpecPage > 0) {
        --SpecPage;
        fillSpecPage();
    }
}

// The rate is the number of points that make one unit of money: 250 points at a rate of 100 are
// worth 2.50. A rate of zero or less gives no value and avoids the division. The product is made
// in 64 bits so that a large number of points does not overflow.
Money PaymentScreen::pointsValue() const {
    if (env_.pointsRate <= 0) return Money();
    return RoundToCents(Money::fromRaw(divRoundHalfEven(int64_t(MemberPoints) * Money::kScale, env_.pointsRate)));
}

// ---- payment buttons ------------------------------------------------------------------------

PayStep PaymentScreen::pmClick(int pm) {
    PayStep step;
    // Nothing happens while another payment runs, without a method or with an empty amount;
    // step.handled then stays as it was created.
    if (Busy || pm == 0 || amountCashText.trimmed().isEmpty()) return step;
    BusyScope busy(Busy);
    if (basketDecision()) {
        receivedDefault();
        step.handled = true;
        if (basketRefused()) return step.refused = true, step;
        if (!book(pm, false).accepted) return step;
        Amount -= BasketAmount;
        buttons.fromBasketVisible = false;
        // Moving the items to a basket closes at once. The "or" skips sbCloseClick() in that case,
        // so neither a receipt nor the check for part payment comes into play.
        step.close = pm == pmBASKET || sbCloseClick();
        return step;
    }
    Amount = moneyOf(amountCashText);
    if (Amount.isZero()) return step;
    step.handled = true;
    buttons.invoiceEnabled = false;
    receivedDefault();
    const Money received = moneyOf(receivedText);
    if (book(pm, false).accepted) {
        PutToBasket = pm == pmBASKET;
        Amount -= received;
        if (Amount < Money()) {
            // Paying 25.00 on 20.00 leaves Amount at -5.00, so Overpaid becomes 5.00 and a second
            // booking with the overpay mark follows. Overpaid must be set first because handOver()
            // reads it, and Amount is still -5.00 in that hand-over. It goes to zero only
            // afterwards.
            Overpaid = -Amount;
            book(pm, true);
            Amount = Money();
        }
        amountCashText = FormatMoney(Amount);
        receivedText.clear();
        if (Amount.isZero()) step.close = sbCloseClick();
    }
    buttons.fromBasketVisible = false;
    return step;
}

// Books a cash payment. Only an exact payment closes the screen at once; when more was given it
// stays open, so that the change can be read.
PayStep PaymentScreen::fcSBCashClick() {
    PayStep step;
    if (Busy || amountCashText.trimmed().isEmpty()) return step;
    BusyScope busy(Busy);
    step.handled = true;
    if (env_.cashDrawer && hooks_.openCashDrawer) hooks_.openCashDrawer();
    if (freeAmountKind(Kind)) Amount = moneyOf(amountCashText);
    // Cash is the one key that passes this setting on to the till rule; the club-card key passes
    // false.
    const bool notInStat = Kind == pkMinuteCard && env_.excludeMinCardFromStat;
    bool exact = false;
    bool accepted = false;
    if (basketDecision()) {
        receivedDefault();
        if (basketRefused()) return step.refused = true, step;
        Received = moneyOf(receivedText);
        Overpaid = Money();
        PaymentHandOver h = handOver(pmCash, false);
        // The hand-over is prepared here and not in book(), because the cash that enters the till
        // has to be filled in before the booking.
        h.registeredChange = tillOf(h, notInStat).cashIn;
        accepted = book(pmCash, false, &h).accepted;
        if (accepted) {
            Amount -= BasketAmount;
            step.close = closeAfterBasket();
        }
    } else {
        receivedDefault();
        Received = moneyOf(receivedText);
        Overpaid = Money();
        // Must be noted before the booking: afterwards Amount is lowered, and the comparison would
        // no longer tell an exact payment from one with change.
        exact = Amount == Received;
        PaymentHandOver h = handOver(pmCash, false);
        // A refund (a return sale) is due below zero: the till goes down by it.
        const TillMovement till = tillOf(h, notInStat);
        h.registeredChange = till.cashIn;
        accepted = book(pmCash, false, &h).accepted;
        if (accepted) {
            if (till.change > Money()) {
                returnText = FormatMoney(till.change);
                ChangeGiven += till.change;
            }
            // A refund is due below zero and moves up by what was paid out, so the rest of a
            // partly paid refund is kept; flooring it at zero would lose it. A normal sale stops
            // at zero: 12.50 due and 20.00 received leaves 0.00, not -7.50.
            Amount = Amount < Money() ? RoundToCents(Amount - till.paid) : std::max(Money(), Amount - Received);
            amountCashText = FormatMoney(Amount);
            receivedText.clear();
        }
    }
    buttons.cashEnabled = Amount > Money();
    // Once the sale is fully booked the key is off; until then the setting decides.
    buttons.xStateEnabled = !Booked && env_.printZState;
    buttons.invoiceEnabled = false;
    buttons.fromBasketVisible = false;
    // Runs while Busy is still set, so a payment key pressed during this call is ignored.
    if (hooks_.processPending) hooks_.processPending();
    if (accepted && exact) step.close = sbCloseClick();
    return step;
}

// Pays from the member's balance. A balance that is too low brings a message but does not stop the
// payment; whether the credit limit allows it is decided earlier, by the state of the key.
PayStep PaymentScreen::fcSBClubcardClick() {
    PayStep step;
    if (Busy || amountCashText.trimmed().isEmpty()) return step;
    BusyScope busy(Busy);
    if (!ClientKnown) {
        if (!TableName.isEmpty()) message(kMsgClubCardNoClient);
        return step;
    }
    step.handled = true;
    if (basketDecision()) {
        receivedDefault();
        if (basketRefused()) return step.refused = true, step;
        PaymentHandOver h = handOver(pmCLUBCARD, false);
        const Money paid = tillOf(h, false).clubCardDebit;
        if (Balance < Money() || Balance < paid) message(kMsgClubCardLow);
        h.clubCardDebit = paid;
        if (book(pmCLUBCARD, false, &h).accepted) {
            // Lowered by the same debit that was handed over, and only after acceptance, so that
            // the screen and the booking agree on the new balance.
            Balance = RoundToCents(Balance - paid);
            step.close = closeAfterBasket();
        }
        return step;
    }
    Amount = moneyOf(amountCashText);
    receivedDefault();
    const Money received = moneyOf(receivedText);
    // The warning looks at the amount typed, not at the debit, so it can appear even when the part
    // that is really due would fit the balance.
    if (Balance < Money() || Balance < received) message(kMsgClubCardLow);
    // The card pays at most what is due: a larger amount typed takes no more off the card.
    PaymentHandOver h = handOver(pmCLUBCARD, false);
    const Money debit = tillOf(h, false).clubCardDebit;
    h.clubCardDebit = debit;
    if (book(pmCLUBCARD, false, &h).accepted) {
        Balance = RoundToCents(Balance - debit);
        // Typing 20.00 on 15.00 due leaves 0.00, not a negative amount.
        Amount = std::max(Money(), RoundToCents(Amount - received));
        amountCashText = FormatMoney(Amount);
        receivedText.clear();
        if (Amount.isZero()) step.close = sbCloseClick();
    }
    return step;
}

PayStep PaymentScreen::specClick(int tag) {
    PayStep step;
    // Guarded like the other payment keys, so that a second press while the booking runs is
    // not a second payment.
    if (Busy || tag < 1 || tag > 8 || SpecPayIDs[size_t(tag - 1)] == 0) return step;
    BusyScope busy(Busy);
    // Tags count from 1 and the list from 0: tag 1 is the first method on the page now shown, so
    // the same key pays by another method after paging.
    const int pm = SpecPayIDs[size_t(tag - 1)];
    receivedDefault();
    // Still blank after the default means that the amount field is empty too, so there is nothing
    // to pay.
    if (receivedText.trimmed().isEmpty()) return step;
    const Money received = moneyOf(receivedText);
    if (freeAmountKind(Kind)) Amount = moneyOf(amountCashText);
    step.handled = true;
    if (basketDecision()) {
        if (basketRefused()) return step.refused = true, step;
        if (book(pm, false).accepted) step.close = closeAfterBasket();
        buttons.fromBasketVisible = false;
        return step;
    }
    buttons.invoiceEnabled = false;
    // A reservation cannot be paid in parts by these methods: on 30.00, a payment of 29.99 is
    // refused. In credit mode this check is skipped.
    if (Kind == pkReservation && received < Amount - kTenthCent && !CreditMode) {
        refuse();
        step.refused = true;
        return step;
    }
    // The order written by an earlier payment stays the sale's order: the booking reuses it.
    if (book(pm, false).accepted) {
        // Paid above the amount due: the booking gave the rest back, nothing stays to pay.
        Amount = std::max(Money(), Amount - received);
        amountCashText = FormatMoney(Amount);
        receivedText.clear();
        if (Amount.isZero()) step.close = sbCloseClick();
    }
    buttons.fromBasketVisible = false;
    return step;
}

// Pays with loyalty points. Unlike the club card, too little value stops the payment: the member
// can't go below his points. The key does nothing in return mode or credit mode, or without a
// known client.
PayStep PaymentScreen::fcPointsClick() {
    PayStep step;
    if (Busy || !ClientKnown || PointsMethod == 0 || (env_.cashRegisterOpen && env_.returnMode) || CreditMode ||
        amountCashText.trimmed().isEmpty())
        return step;
    BusyScope busy(Busy);
    step.handled = true;
    buttons.invoiceEnabled = false;
    if (basketDecision()) {
        receivedDefault();
        if (basketRefused()) return step.refused = true, step;
    } else {
        Amount = moneyOf(amountCashText);
        receivedDefault();
    }
    const Money paid = moneyOf(receivedText);
    const Money value = pointsValue();
    // With no points rate the value is zero, so any payment above zero ends here.
    if (value >= Money() && paid > value) {
        message(kMsgPointsTooFew);
        return step;
    }
    PaymentHandOver h = handOver(PointsMethod, false);
    // The reverse of pointsValue(): paying 2.50 at a rate of 100 takes 250 points. A negative
    // amount would give negative points, which the next line turns into 0.
    const int used = int(divRoundHalfEven(paid.raw() * env_.pointsRate, Money::kScale));
    h.pointsUsed = std::max(used, 0);
    if (!book(PointsMethod, false, &h).accepted) return step;
    MemberPoints -= h.pointsUsed;
    // Kept apart from PaidTotal so that closing can leave this part out; money paid with points
    // earns no new points.
    PointsPaid += paid;
    // Leaves before Amount is lowered, because a basket's sum stands in BasketAmount and the
    // screen closes here anyway.
    if (BasketMode) return step.close = closeAfterBasket(), step;
    Amount -= paid;
    amountCashText = FormatMoney(Amount);
    receivedText.clear();
    if (Amount <= Money()) step.close = sbCloseClick();
    return step;
}

// Makes an invoice for the sale, at most one per screen: a number from the opening or from an
// earlier press blocks it. For a known client's product sale, an invoice also lets the screen
// close with a part still unpaid.
PayStep PaymentScreen::fcInvoiceClick() {
    PayStep step;
    if (InvoiceID > 0 || !hooks_.makeInvoice) return step;
    if (Kind != pkProducts && Kind != pkInscription && Kind != pkMembership) return step;
    InvoiceRequest r;
    r.kind = Kind;
    r.company = Company;
    r.clientNo = ClientNo;
    r.agendaSale = AgendaSale;
    r.membershipId = MembershipID;
    const InvoiceOutcome o = hooks_.makeInvoice(r);
    step.handled = true;
    // Handled before the invoice number is tested, because the order can be written even when no
    // invoice comes out. A later payment then hands over that fact and does not start from an
    // unwritten sale.
    if (o.orderWritten) {
        OrderWritten = true;
        OrderNo = o.orderNo;
    }
    if (o.invoiceId <= 0) return step;
    InvoiceMade = true;
    InvoiceID = o.invoiceId;
    if (o.booked) Booked = true;
    buttons.invoiceEnabled = false;
    return step;
}

// Refused once the sale is booked. It closes directly, without sbCloseClick(), so no receipt is
// printed on this way out.
PayStep PaymentScreen::fcSBMonthlyClick() {
    PayStep step;
    if (Busy || Booked || !(ClientKnown || Company)) return step;
    BusyScope busy(Busy);
    step.handled = true;
    receivedDefault();
    buttons.toBasketVisible = buttons.fromBasketVisible = false;
    buttons.invoiceEnabled = false;
    // The amount to collect is what stands in the received field, so a typed sum replaces the
    // amount due.
    Amount = moneyOf(receivedText);
    // The amount joins the client's next direct debit; the booking writes that row by kind.
    if (book(pmMONTHLY, false).accepted) {
        Booked = true;
        step.close = true;
    }
    return step;
}

void PaymentScreen::fcOpenClick() const {
    if (env_.cashDrawer && hooks_.openCashDrawer) hooks_.openCashDrawer();
}

// Returns whether the report was asked for. The key's own state is tested again here, so a call
// from elsewhere follows the same rule.
bool PaymentScreen::fcXStateClick() const {
    if (Busy || !env_.cashRegisterOpen || !buttons.xStateEnabled || !hooks_.printXState) return false;
    hooks_.printXState();
    return true;
}

bool PaymentScreen::fcbPrintClick() {
    buttons.tokensKeyVisible = false;
    // For a basket the first press only notes the wish and switches the key off; the receipt
    // follows when the screen closes. With automatic receipts there is nothing to note.
    if (BasketMode && !env_.autTicket && !TicketWanted) {
        TicketWanted = true;
        statusCaption = kCapBasketReceiptAtClose;
        buttons.printEnabled = false;
        return false;
    }
    // No receipt before something has been booked or paid.
    if (!hooks_.printReceipt || (!Booked && PaidTotal <= Money())) return false;
    hooks_.printReceipt();
    return true;
}

// In basket mode the state of the print key is ignored, because asking for the receipt has just
// switched that key off. Otherwise a disabled key also means no receipt at closing.
void PaymentScreen::printDueReceipt() {
    // The receipt at closing: asked for, or due by the setting or a method that prints one.
    if ((env_.autTicket || AutoTicket || TicketWanted) && (buttons.printEnabled || BasketMode) &&
        (Booked || PaidTotal > Money()) && hooks_.printReceipt)
        hooks_.printReceipt();
}

// Skips the check for part payment: a basket that was paid below its sum has already been refused
// by basketRefused().
bool PaymentScreen::closeAfterBasket() {
    // A paid basket closes the screen at once, with its receipt when one is due.
    printDueReceipt();
    return true;
}

// Returns whether the screen may close. A sale on which nothing has been paid can be left, and so
// can one that is fully booked.
bool PaymentScreen::sbCloseClick() {
    printDueReceipt();
    // A sale that has been partly paid cannot be left unpaid.
    const bool partPaid = PaidTotal > Money() && !Booked && Amount > Money();
    // Two cases hold the screen open: a known client's product sale without an invoice, and a sale
    // of any kind with neither a client nor a company. A known client may therefore leave another
    // kind, such as an instalment, partly paid.
    if ((ClientKnown && Kind == pkProducts && partPaid && InvoiceID <= 0) || (!ClientKnown && !Company && partPaid)) {
        refuse();
        return false;
    }
    return true;
}

// ---- loyalty points at closing --------------------------------------------------------------

std::vector<PaymentScreen::PointsRow> PaymentScreen::closingPoints(const std::vector<PointsLine>& lines) const {
    std::vector<PointsRow> rows;
    // The last method booked decides whether the sale earns points at all, even if an earlier part
    // was paid by another method.
    const PayMethodInfo* last = method(LastPayMethod);
    const bool givePoints = last && last->givePoints;
    // No points without money paid, for items moved to a basket, for other kinds of payment or
    // without a known client.
    if (!(PaidTotal > Money()) || PutToBasket || !(Kind == pkProducts || BasketMode) || !ClientKnown) return rows;
    int earned = 0;
    Money excluded;
    for (const PointsLine& l : lines) {
        // In a basket, lines without a product, such as instalments, earn nothing, so their price
        // is taken out of the amount.
        if (!l.hasProduct && BasketMode) excluded += l.priceInclVat;
        // A product with points of its own earns those instead of points on its price; counting
        // both would reward the line twice. The result is cut to a whole number per line: 3 points
        // on a quantity of 1.5 gives 4.
        if (l.hasProduct && l.productPoints > 0) {
            excluded += l.priceInclVat;
            if (givePoints) earned += int(l.productPoints * l.quantity);
        }
    }
    // Exclusions count only when both settings are filled in.
    if (env_.pointsPurchase == 0 || env_.pointsRate == 0) excluded = Money();
    if (!givePoints) return rows;
    const QString text = GetCaption(2134) + QLatin1Char(' ') + QString::number(OrderNo);
    const int64_t purchaseRaw = Money::fromDouble(env_.pointsPurchase).raw();
    // With 53.00 paid, 3.00 of it by points, nothing excluded and one point per 5.00, the base is
    // 50.00 and earns 10 points.
    const int64_t base = (PaidTotal - PointsPaid - excluded).raw();
    const bool doubled = env_.use2xPointsClubCard && ClubCardUsed;
    if (doubled) {
        if (earned != 0) rows.push_back({2 * earned, text});
        if (purchaseRaw > 0) {
            // Doubled before the division, so less is lost in rounding down: 13.00 at 5.00 per
            // point gives 26 / 5 = 5 points, while doubling afterwards would give 4.
            const int points = int(base * 2 / purchaseRaw);
            if (points != 0) rows.push_back({points, text + QLatin1Char(' ') + GetCaption(129)});
        }
    } else {
        if (earned != 0) rows.push_back({earned, text});
        if (purchaseRaw > 0) {
            const int points = int(base / purchaseRaw);
            if (points != 0) rows.push_back({points, text});
        }
    }
    return rows;
}

void PaymentScreen::FormClose(const std::vector<PointsLine>& lines) {
    if (!hooks_.addPoints) return;
    for (const PointsRow& r : closingPoints(lines)) hooks_.addPoints(ClientNo, r.points, OrderNo, r.text);
}

// Reads the lines of the sale itself. Without an order number there is no sale to read, and no
// points are written.
void PaymentScreen::FormClose() {
    if (!hooks_.addPoints || !hooks_.saleLines || OrderNo <= 0) return;
    FormClose(hooks_.saleLines(OrderNo));
}

// Fills only the hooks that need nothing but the database. Booking, printing and the cash drawer
// are left for the caller, and without a booking hook no payment goes through. The functions keep
// a reference to data, which must outlive the screen that uses them.
PaymentScreenHooks standardPaymentScreenHooks(TData& data) {
    PaymentScreenHooks h;
    h.addPoints = [&data](int clientNo, int points, int orderNo, const QString& text) {
        AddPointsHistory(data, clientNo, kPointsSale, points, orderNo, text);
    };
    h.saleLines = [&data](int orderNo) { return ReadSalePointsLines(data, orderNo); };
    h.clientByCardCode = [&data](qint64 code) { return PayClientByCardCode(data, code); };
    h.clientByQuickSearch = [&data](const QString& text) { return PayClientByQuickSearch(data, text); };
    return h;
}

std::vector<SalePointsLine> ReadSalePointsLines(const TData& data, int orderNo) {
    std::vector<SalePointsLine> out;
    // The left join keeps lines without a product, which closingPoints() needs in order to take
    // them out of a basket. Their missing points read as 0.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT l.ProductsNo, p.Points, l.Amount, l.PriceInclVAT FROM OrdersList l "
                                         "LEFT JOIN Products p ON p.ID = l.ProductsNo WHERE l.OrderNo = ? ORDER BY l.IDN"),
                          {orderNo});
    while (q.next())
        out.push_back({!q.value(0).isNull() && q.value(0).toInt() > 0, q.value(1).toInt(), q.value(2).toDouble(),
                       Money::fromVariant(q.value(3))});
    return out;
}

// ---- reading ------------------------------------------------------------------------------

PayEnvironment ReadPayEnvironment(const TData& data, const WorkstationSettings& s, int accessLevel) {
    // The state of the register, such as whether it is open, its chosen client and return mode, is
    // not filled in here; the caller has to add it before opening a screen.
    PayEnvironment env;
    env.pos = s.Pos;
    env.maxCredit = s.MaxCredit;
    env.pointsRate = s.pointsRate;
    env.pointsPurchase = s.pointsPurchase;
    env.use2xPointsClubCard = s.bUse2xPointsClubCard;
    env.hideCROpen = s.HideCROpen;
    env.printZState = s.PrintZState;
    env.autTicket = s.AutTicket;
    env.excludeMinCardFromStat = s.ExcludeMinCardFromStat;
    // A drawer counts as present when a port is set or when its type is 2 or 3, which need no port
    // setting here.
    env.cashDrawer = s.Cashdrawer != -1 || s.CashdrawerType == 2 || s.CashdrawerType == 3;
    env.letKeyCROpen = s.letKeyCROpen;
    env.countryCode = ClubCountryCode(data);
    env.accessLevel = accessLevel;
    env.today = QDate::currentDate();
    env.pmPos = ReadPmPos(data, s.Pos);
    env.methods = ReadPayMethods(data);
    return env;
}

std::optional<PayClient> PayClientByCardCode(const TData& data, qint64 code) {
    const std::optional<int> member = FindMemberByCardCode(data, code);
    if (!member) return std::nullopt;
    PayClient c = ReadPayClient(data, *member, false);
    // The card can point to a member whose row is gone. Returning nothing then lets callers treat
    // each result as a known client.
    if (!c.known) return std::nullopt;
    return c;
}

std::optional<PayClient> PayClientByQuickSearch(const TData& data, const QString& text) {
    const QString typedText = text.trimmed();
    const QuickSearchResult r = QuickSearchByIDMethod(data, typedText);
    if (!r.member) return std::nullopt;
    // "12a" or "012" find member 12 by its digits, but only the number as typed counts.
    bool ok = false;
    const qint64 typed = typedText.toLongLong(&ok);
    if (!ok || QString::number(typed) != typedText) return std::nullopt;
    PayClient c = ReadPayClient(data, *r.member, false);
    if (!c.known) return std::nullopt;
    return c;
}

// A number of zero or less, or one without a row, gives an empty client with known left unset, so
// test that before using the rest. A company gets no balance, points or birth date.
PayClient ReadPayClient(const TData& data, int number, bool company) {
    PayClient c;
    if (number <= 0) return c;
    if (company) {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT Company, FinAccount, FinDOM FROM Companies WHERE Number = ?"), {number});
        if (!q.next()) return c;
        c.known = true;
        c.company = true;
        c.number = number;
        c.name = q.value(0).toString();
        // One valid account, of either kind, is enough for direct debit. The same rule holds for
        // members below.
        c.mayPayMonthly = IsDutchAccountValid(q.value(1).toString()) || IsBelgianAccountValid(q.value(2).toString());
        return c;
    }
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Name, Interjection, Lastname, Amount, Points, BirthDate, AccountNo, "
                                         "IncassoNo FROM Members WHERE Number = ?"),
                          {number});
    if (!q.next()) return c;
    c.known = true;
    c.number = number;
    c.name = GetFullName(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    c.balance = Money::fromVariant(q.value(3));
    c.points = q.value(4).toInt();
    c.birthDate = q.value(5).toDate();
    c.mayPayMonthly = IsDutchAccountValid(q.value(6).toString()) || IsBelgianAccountValid(q.value(7).toString());
    return c;
}

// All three amounts are taken from one split, the gross one included, so that they belong
// together.
KeyLinkDailyLine SplitDailyLine(KeyLinkDailyLine line) {
    const InclVatSplit split = SplitInclVat(line.inclVat, line.vatPercent);
    line.inclVat = split.incl;
    line.exclVat = split.excl;
    line.vat = split.vat;
    return line;
}

MonthlyDebitAmounts MonthlyDebitSplit(int kind, Money amount, double vatPercent, int qty, Money unitPrice) {
    MonthlyDebitAmounts out;
    // These two kinds carry no VAT: both amounts are equal and the VAT keeps its starting value.
    if (kind == pkClubCardCredit || kind == pkMinuteCard) {
        out.inclVat = out.exclVat = RoundToCents(amount);
        return out;
    }
    // For a reservation the amount passed in is ignored: 3 at 12.50 gives a gross of 37.50
    // whatever it says.
    const Money gross = kind == pkReservation ? RoundToCents(unitPrice * qty) : amount;
    const InclVatSplit split = SplitInclVat(gross, vatPercent);
    out.inclVat = split.incl;
    out.vat = split.vat;
    out.exclVat = split.excl;
    return out;
}

std::vector<KeyLinkDailyLine> OpenKeyLinkQueries(const TData& data, int linkId) {
    std::vector<KeyLinkDailyLine> out;
    // Links to a type that does not exist drop out of this join. Equal links are counted and
    // summed in one row.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Tr.Inscription, It.ID, It.VATPercent, COUNT(It.ID), SUM(It.AmountInclVat2) "
                                         "FROM TrLink Tr, InscrTypes It WHERE Tr.SubscrID = It.ID AND Tr.LinkedTo = ? "
                                         "GROUP BY It.ID, Tr.Inscription, It.VATPercent ORDER BY It.ID"),
                          {linkId});
    while (q.next()) {
        KeyLinkDailyLine l;
        l.inscription = q.value(0).toString();
        l.typeId = q.value(1).toInt();
        l.vatPercent = q.value(2).toDouble();
        l.qty = q.value(3).toInt();
        l.inclVat = Money::fromVariant(q.value(4));
        // The VAT is split over the sum of the row, not per piece: three links of 9.99 are split
        // once as 29.97, so cents are rounded once instead of three times.
        out.push_back(SplitDailyLine(l));
    }
    return out;
}

}  // namespace vd
