/*
 * Builds the register's tickets as TicketLayout values: a sale, a basket, a tab, a day visit, a
 * card load, a reservation, an inscription receipt, a table bill and a member's purchases. Nothing
 * is stored or printed here; the code reads the database and the workstation settings and pushes
 * bands, which stand in the layout in the order they are pushed. The usual path is title, column
 * header, detail lines, summary, then VAT and payment blocks, with the texts from the settings at
 * the end. The payment blocks hang on TicketPayState and stay away while its open flag is false.
 * Small helpers in the unnamed namespaces keep the same band alike on different tickets.
 */
#include "pos/ticket_builders.h"

#include "core/base/person_names.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "core/texts/lookups.h"
#include "ledger/orders.h"
#include "ledger/vat_split.h"
#include "pos/restaurant_tickets.h"
#include "pos/todays_purchases.h"

#include <QLocale>
#include <QTime>
#include <cmath>
#include <map>
#include <utility>

namespace vd {

namespace {

// Positive: more than one ten-thousandth of the currency unit.
bool positive(Money m) { return m.raw() > 1; }

QString cap(int n) { return GetCaption(n); }
QString money(Money m) { return FormatMoney(m); }
// An invalid date gives empty text, so a ticket without a booking still has its caption. The date
// follows the default locale, while the time below is fixed to HH:mm.
QString shortDate(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }
QString shortTime(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }
QString quantity(double q) { return TicketQuantityText(q); }
QString mask00(Money m) { return TicketMask00(m); }

// The order of the fields matters: readClub() fills them by position from its SELECT list, and
// since they are all strings a swapped pair would compile and print in the wrong place.
struct Club {
    QString name, address, zip, city, phone, url, vatNo;
};

Club readClub(const TData& data) {
    Club c;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Name, Address, ZipCode, City, Phone, URL, CompanyVatNo FROM Registration "
                                         "WHERE ID = ?"),
                          {data.registrationRowId()});
    // Without a registration row the club stays empty; the title lines are still written, some
    // with just their fixed parts such as "tel. ".
    if (q.next()) {
        c = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
             q.value(4).toString(), q.value(5).toString(), q.value(6).toString()};
    }
    return c;
}

// found tells a missing member from one with empty fields, and identification() uses it to print
// nothing instead of a caption without a number. amount and minutes are the two balances that the
// card ticket chooses between.
struct MemberFacts {
    bool found = false;
    QString fullName;
    QString idMethod;
    Money amount;
    Money minutes;
};

MemberFacts readMember(const TData& data, int number) {
    MemberFacts m;
    if (number <= 0) return m;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Name, Interjection, Lastname, IDMethod, Amount, Minutes FROM Members "
                                         "WHERE Number = ?"),
                          {number});
    if (!q.next()) return m;
    m.found = true;
    m.fullName = GetFullName(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    m.idMethod = q.value(3).toString();
    m.amount = Money::fromVariant(q.value(4));
    m.minutes = Money::fromVariant(q.value(5));
    return m;
}

struct Stamp {
    QDate date;
    QTime time;
};

// Date and time at which a payment was booked. Without an ID or without its row both stay invalid,
// and dateLine() then prints its captions with nothing behind them.
Stamp bookedStamp(const TData& data, int bookedPaymentId) {
    Stamp s;
    if (bookedPaymentId <= 0) return s;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Date, BookTime FROM BookedPayments WHERE ID = ?"),
                          {bookedPaymentId});
    if (q.next()) s = {q.value(0).toDate(), q.value(1).toTime()};
    return s;
}

// A time set in the context wins over the clock, which lets a caller fix what is printed. The
// builders keep the result in a variable, so date and time come from the same moment even around
// midnight.
QDateTime nowOf(const TicketContext& ctx) { return ctx.now.isValid() ? ctx.now : QDateTime::currentDateTime(); }

TicketLayout newTicket(double widthMm = kTicketPageWidthMm) { return NewTicketLayout(widthMm); }

// The club lines of the title band; `oneLineAddress`: address, post code and city on one line
// joined by " , " (the day-visit and tab tickets).
void clubLines(TicketBand& b, const Club& c, bool oneLineAddress, TicketAlign align = TicketAlign::Left) {
    b.lines.push_back(textLine(c.name, align, true));
    if (oneLineAddress) {
        b.lines.push_back(textLine(c.address + QStringLiteral(" , ") + c.zip + QStringLiteral(" , ") + c.city, align));
    } else {
        b.lines.push_back(textLine(c.address, align));
        b.lines.push_back(textLine(c.zip + QLatin1Char(' ') + c.city, align));
    }
    b.lines.push_back(textLine(QStringLiteral("tel. ") + c.phone, align));
    b.lines.push_back(textLine(c.url, align));
    b.lines.push_back(textLine(c.vatNo, align));
    // The ticket's title stays left even when the lines above it are centred.
    b.lines.push_back(textLine(cap(kCapTicketTitle), TicketAlign::Left, true));
    b.lines.push_back(ruleLine());
}

void clientLine(TicketBand& b, const QString& name, const QString& identification) {
    b.lines.push_back(cellsLine({{name, 1}, {identification, 1, TicketAlign::Right}}));
}

QString identification(const MemberFacts& m) {
    return m.found ? cap(kCapTicketNumber) + QStringLiteral(": ") + m.idMethod : QString();
}

void dateLine(TicketBand& b, const QDate& date, const QTime& time) {
    b.lines.push_back(cellsLine({{cap(kCapTicketDate) + QStringLiteral(" :") + QLatin1Char(' ') + shortDate(date), 3},
                                 {cap(kCapTicketTime) + QStringLiteral(" :") + QLatin1Char(' ') + shortTime(time), 2,
                                  TicketAlign::Right}}));
}

void tableWaiterLine(TicketBand& b, const QString& table, const QString& waiter) {
    b.lines.push_back(cellsLine({{cap(kCapTicketTable) + QStringLiteral(" : ") + table, 1},
                                 {cap(kCapTicketWaiter) + QStringLiteral(" : ") + waiter, 1, TicketAlign::Right}}));
}

// The column captions; the text columns (quantity, description) left, the amounts right.
TicketBand columnHeader(std::vector<int> captions, std::vector<int> widths) {
    // captions and widths go together by index, so widths needs at least as many entries as
    // captions. The detail lines use the same widths, which is what puts amounts under their
    // captions; change both together.
    TicketBand b{QStringLiteral("columns"), {}};
    std::vector<TicketCell> cells;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const bool text = captions[i] == kCapTicketQuantity || captions[i] == kCapTicketDescription ||
                          captions[i] == kCapTicketReservation;
        // The quantity of the reservation line is its last column, under the amounts.
        const bool right = !text || i + 1 == captions.size();
        // On the reservation ticket the quantity stands last and so goes right; on the sale ticket
        // it is first and goes left.
        cells.push_back({cap(captions[i]), widths[i], right ? TicketAlign::Right : TicketAlign::Left});
    }
    b.lines.push_back(cellsLine(std::move(cells)));
    b.lines.push_back(ruleLine());
    return b;
}

// One VAT row per percentage: excluding, the percentage, VAT, including.
struct VatSum {
    // Filled by position elsewhere as excluding, VAT, including, so the order must stay; the
    // printed row puts the percentage between the first two.
    Money excl, vat, incl;
};

// The map sorts by percentage, so rows print from the lowest rate up, say 0, 9, 21, whatever the
// order of the lines. An empty map still gives the caption row.
TicketBand vatBand(const std::map<double, VatSum>& sums) {
    TicketBand b{QStringLiteral("vat"), {}};
    b.lines.push_back(cellsLine({{cap(kCapTicketExclVat), 1, TicketAlign::Right},
                                 {cap(kCapTicketVatPercent), 1, TicketAlign::Right},
                                 {cap(kCapTicketVat), 1, TicketAlign::Right},
                                 {cap(kCapTicketInclVat), 1, TicketAlign::Right}}));
    for (const auto& [percent, s] : sums)
        b.lines.push_back(cellsLine({{money(s.excl), 1, TicketAlign::Right},
                                     {FormatMoney(percent), 1, TicketAlign::Right},
                                     {money(s.vat), 1, TicketAlign::Right},
                                     {money(s.incl), 1, TicketAlign::Right}}));
    return b;
}

void addPaidBy(TicketLayout& t, const TicketPayState& pay) {
    if (!pay.open) return;
    TicketBand b{QStringLiteral("paidBy"), {textLine(cap(kCapTicketPaidBy), TicketAlign::Left, true)}};
    // Names and amounts are parallel lists. With three names and two amounts the third row prints
    // with an empty amount instead of reading past the end.
    for (qsizetype i = 0; i < pay.payLineNames.size(); ++i)
        b.lines.push_back(cellsLine({{pay.payLineNames.at(i), 2},
                                     {i < pay.payLineAmounts.size() ? pay.payLineAmounts.at(i) : QString(), 1,
                                      TicketAlign::Right}}));
    t.bands.push_back(std::move(b));
}

// The member is read when the ticket is built, so the balance shown is the one stored at that
// moment, after any booking already written.
void addClubCard(TicketLayout& t, const TData& data, const TicketPayState& pay, int memberNo) {
    if (!pay.open || !pay.clubCardUsed) return;
    const MemberFacts m = readMember(data, memberNo);
    t.bands.push_back({QStringLiteral("clubCard"),
                       {cellsLine({{cap(kCapTicketClubCard), 2}, {money(m.amount), 1, TicketAlign::Right}})}});
}

QString changeLine(const TicketPayState& pay) {
    // The sign is turned for print: a changeGiven of 5.00 is formatted from -5.00.
    return cap(kCapTicketChange) + QString(6, QLatin1Char(' ')) + money(-pay.changeGiven) + QLatin1Char(' ') +
           cap(kCapTicketCash);
}

// The standard ticket's two lines: change and received (`givenFirst`: received, then change), or
// the overpayment.
void addChange(TicketLayout& t, const TicketPayState& pay, bool givenFirst = false) {
    if (!pay.open) return;
    TicketBand b{QStringLiteral("change"), {}};
    // positive() wants more than one ten-thousandth, so a rest of 0.0001 counts as no change.
    // Change goes before overpayment: when both are set, the overpayment lines are left out.
    if (positive(pay.changeGiven)) {
        b.lines.push_back(textLine(changeLine(pay)));
        b.lines.push_back(textLine(cap(kCapTicketGiven) + QString(6, QLatin1Char(' ')) + money(pay.received) +
                                   QLatin1Char(' ') + cap(kCapTicketCash)));
        // Relies on the two lines pushed just above standing at 0 and 1; a line added before them
        // would break the swap.
        if (givenFirst) std::swap(b.lines[0], b.lines[1]);
    } else if (positive(pay.overpaid)) {
        b.lines.push_back(textLine(cap(kCapTicketOverpaidLine) + QStringLiteral("  ") + money(pay.overpaid)));
        b.lines.push_back(textLine(pay.overpaidRowName + QStringLiteral("  ") + money(pay.overpaid)));
    } else {
        return;
    }
    t.bands.push_back(std::move(b));
}

// The other tickets' change block: the first line only, when change was given.
void addChangeLineOnly(TicketLayout& t, const TicketPayState& pay) {
    if (!pay.open || !positive(pay.changeGiven)) return;
    t.bands.push_back({QStringLiteral("change"), {textLine(changeLine(pay))}});
}

void addTexts(TicketLayout& t) {
    // An empty text keeps its line, so the band has three lines on each ticket.
    t.bands.push_back({QStringLiteral("texts"),
                       {textLine(ws().TicketText1), textLine(ws().TicketText2), textLine(ws().TicketText3)}});
}

// The total comes in as text because the tickets format it differently: the sale ticket with
// FormatMoney, the basket, tab and table tickets with two plain decimals.
TicketBand summaryBand(const QString& totalText) {
    TicketBand b{QStringLiteral("summary"), {ruleLine(true)}};
    TicketLine total = cellsLine({{cap(kCapTicketTotal), 2}, {totalText, 1, TicketAlign::Right}}, true);
    total.totalFont = true;
    b.lines.push_back(total);
    b.lines.push_back(ruleLine(true));
    return b;
}

}  // namespace

// Copies what the tickets need from the payment screen, so the builders work without the screen
// itself. Setting open is what switches on the payment blocks.
TicketPayState TicketPayStateOf(const PaymentScreen& s) {
    TicketPayState p;
    p.open = true;
    p.clientKnown = s.ClientKnown;
    p.company = s.Company;
    p.companyNumber = s.Company ? s.ClientNo : 0;
    p.received = s.Received;
    p.overpaid = s.Overpaid;
    const PayMethodInfo* m = s.method(s.LastPayMethod);
    p.overpaidRowName = PaymentMethodListName(s.LastPayMethod, m ? m->name : QString()) + QLatin1Char(' ') +
                        GetCaption(kCapTicketOverpaid);
    p.changeGiven = s.ChangeGiven;
    p.payLineNames = s.PayLineNames;
    p.payLineAmounts = s.PayLineAmounts;
    p.clubCardUsed = s.ClubCardUsed;
    p.qty = s.Qty;
    return p;
}

// The waiter printed is the register's user, or the current user when none is given. The remaining
// fields keep their defaults for the caller to set, such as the table text.
TicketContext StandardTicketContext(int currentMember, const QString& registerUserName) {
    TicketContext c;
    c.currentMember = currentMember;
    c.userName = CurrentUser().Name;
    c.waiterName = registerUserName.isEmpty() ? c.userName : registerUserName;
    return c;
}

// Reads by position: the query must deliver Amount, ProductName, Price, PriceInclVAT, VATproc,
// PriceExclVAT and VAT in that order. A further column belongs at the end of the SELECT list, or
// the indexes here no longer fit.
TabTicketLine SaleTicketLineOf(const QSqlQuery& q) {
    TabTicketLine l;
    l.qty = q.value(0).toDouble();
    l.productName = q.value(1).toString();
    l.price = Money::fromVariant(q.value(2));
    l.priceInclVat = Money::fromVariant(q.value(3));
    l.vatPercent = q.value(4).toDouble();
    l.priceExclVat = Money::fromVariant(q.value(5));
    l.vat = Money::fromVariant(q.value(6));
    return l;
}

// No order gives nullopt; an order without lines gives rows whose lines are empty.
// BuildSaleTicket() and BuildSaleTicketOf() turn both into an empty layout.
std::optional<SaleTicketRows> ReadSaleTicketRows(const TData& data, int orderNo) {
    QSqlQuery order = execSql(data.database(),
                              QStringLiteral("SELECT PersNo, SaleDate, AmountInclVAT FROM Orders WHERE OrderNo = ?"), {orderNo});
    if (!order.next()) return std::nullopt;
    SaleTicketRows rows;
    rows.persNo = order.value(0).toInt();
    rows.saleDate = order.value(1).toDate();
    rows.total = Money::fromVariant(order.value(2));
    QSqlQuery lines = execSql(data.database(),
                              QStringLiteral("SELECT Amount, ProductName, Price, PriceInclVAT, VATproc, PriceExclVAT, VAT "
                                             "FROM OrdersList WHERE OrderNo = ? ORDER BY IDN"),
                              {orderNo});
    while (lines.next()) rows.lines.push_back(SaleTicketLineOf(lines));
    // Sorting by ID downwards makes the first row the newest booking when an order has several.
    // Without any, bookTime stays invalid and prints as empty text.
    QSqlQuery bp = execSql(data.database(),
                           QStringLiteral("SELECT BookTime FROM BookedPayments WHERE Type = ? AND SubsOrderNo = ? ORDER BY ID DESC"),
                           {0, orderNo});
    if (bp.next()) rows.bookTime = bp.value(0).toTime();
    return rows;
}

TicketLayout BuildSaleTicket(const TData& data, int orderNo, const TicketPayState& pay, const TicketContext& ctx) {
    const std::optional<SaleTicketRows> rows = ReadSaleTicketRows(data, orderNo);
    return rows ? BuildSaleTicketOf(data, *rows, pay, ctx) : TicketLayout{};
}

// Works from rows already read, so a caller can adjust them first, for example drop the VAT block
// through vatSummary. The total printed is the one in the rows, not a sum over the lines.
TicketLayout BuildSaleTicketOf(const TData& data, const SaleTicketRows& rows, const TicketPayState& pay,
                               const TicketContext& ctx) {
    if (rows.lines.empty()) return {};
    TicketBand detail{QStringLiteral("detail"), {}};
    std::map<double, VatSum> vat;
    // On a terminal server the ticket goes out as text: its amounts are left-aligned there.
    const TicketAlign amounts = ws().Terminalserver ? TicketAlign::Left : TicketAlign::Right;
    for (const TabTicketLine& l : rows.lines) {
        detail.lines.push_back(cellsLine({{quantity(l.qty), 2},
                                          {l.productName, 5},
                                          {money(l.price), 2, amounts},
                                          {money(l.priceInclVat), 2, amounts}}));
        // operator[] starts a new percentage from zero. Lines of 12.10 and 24.20 at 21 percent
        // give one row: 30.00 excluding, 6.30 VAT, 36.30 including.
        VatSum& s = vat[l.vatPercent];
        s.excl += l.priceExclVat;
        s.vat += l.vat;
        s.incl += l.priceInclVat;
    }

    TicketLayout t = newTicket();
    TicketBand title{QStringLiteral("title"), {}};
    clubLines(title, readClub(data), false);
    // Who bought: the order's member while the change of payment method reprints it; else the
    // current member, unless the open payment screen does not know its client.
    MemberFacts client;
    if (ctx.changeOfMethodOpen)
        client = readMember(data, rows.persNo);
    else if (!pay.open || pay.clientKnown)
        client = readMember(data, ctx.currentMember);
    clientLine(title, client.fullName, identification(client));
    dateLine(title, rows.saleDate, rows.bookTime);
    tableWaiterLine(title, ctx.tableText, ctx.waiterName);
    title.lines.push_back(ruleLine());
    t.bands.push_back(std::move(title));
    t.bands.push_back(columnHeader({kCapTicketQuantity, kCapTicketDescription, kCapTicketPrice, kCapTicketSubtotal}, {2, 5, 2, 2}));
    t.bands.push_back(std::move(detail));
    t.bands.push_back(summaryBand(money(rows.total)));
    if (rows.vatSummary) t.bands.push_back(vatBand(vat));
    addPaidBy(t, pay);
    // The card balance is that of the order's member when the order has one; a persNo of 0 falls
    // back to the current member.
    addClubCard(t, data, pay, rows.persNo > 0 ? rows.persNo : ctx.currentMember);
    addChange(t, pay, rows.givenBeforeChange);
    addTexts(t);
    return t;
}

namespace {

// The title of a basket's or a tab's ticket and its column header: the club, the client shown as
// `clientName` with the member's identification, the booked payment's date and time, the table
// and waiter.
void addPaymentTitle(TicketLayout& t, const TData& data, bool oneLineAddress, const QString& clientName,
                     const MemberFacts& member, int bookedPaymentId, const TicketContext& ctx) {
    // Adds two bands, title and column header, so the caller has to push its detail band next.
    TicketBand title{QStringLiteral("title"), {}};
    clubLines(title, readClub(data), oneLineAddress);
    clientLine(title, clientName, identification(member));
    const Stamp stamp = bookedStamp(data, bookedPaymentId);
    dateLine(title, stamp.date, stamp.time);
    tableWaiterLine(title, ctx.tableText, ctx.waiterName);
    title.lines.push_back(ruleLine());
    t.bands.push_back(std::move(title));
    t.bands.push_back(columnHeader({kCapTicketQuantity, kCapTicketDescription, kCapTicketPrice, kCapTicketSubtotal}, {2, 5, 2, 2}));
}

}  // namespace

TicketLayout BuildBasketTicket(const TData& data, const std::vector<BasketTicketLine>& lines, int bookedPaymentId,
                               const QString& clientName, bool tablesScreenOpen, const TicketPayState& pay,
                               const TicketContext& ctx) {
    if (lines.empty()) return {};
    TicketLayout t = newTicket();
    // With an unknown client the current member is not read, so no identification prints. The
    // given client name still does, unless the tables screen is open, which blanks it as well.
    const MemberFacts member = pay.clientKnown ? readMember(data, ctx.currentMember) : MemberFacts{};
    addPaymentTitle(t, data, false, tablesScreenOpen && !pay.clientKnown ? QString() : clientName, member, bookedPaymentId, ctx);
    TicketBand detail{QStringLiteral("detail"), {}};
    Money total;
    for (const BasketTicketLine& l : lines) {
        // The price column holds the line's amount without VAT here; the tab ticket shows the
        // product price in that place.
        detail.lines.push_back(cellsLine({{quantity(l.qty), 2},
                                          {l.productName, 5},
                                          {money(l.priceExclVat), 2, TicketAlign::Right},
                                          {money(l.priceInclVat), 2, TicketAlign::Right}}));
        total += l.priceInclVat;
    }
    t.bands.push_back(std::move(detail));
    t.bands.push_back(summaryBand(mask00(total)));
    addClubCard(t, data, pay, ctx.currentMember);
    addChangeLineOnly(t, pay);
    addTexts(t);
    return t;
}

TicketLayout BuildTabTicket(const TData& data, const std::vector<TabTicketLine>& lines, int bookedPaymentId,
                            const TicketPayState& pay, const TicketContext& ctx) {
    if (lines.empty()) return {};
    TicketLayout t = newTicket();
    const MemberFacts member = pay.clientKnown ? readMember(data, ctx.currentMember) : MemberFacts{};
    addPaymentTitle(t, data, true, member.fullName, member, bookedPaymentId, ctx);
    TicketBand detail{QStringLiteral("detail"), {}};
    Money total;
    std::map<double, VatSum> vat;
    for (const TabTicketLine& l : lines) {
        detail.lines.push_back(cellsLine({{quantity(l.qty), 2},
                                          {l.productName, 5},
                                          {money(l.price), 2, TicketAlign::Right},
                                          {money(l.priceInclVat), 2, TicketAlign::Right}}));
        total += l.priceInclVat;
        VatSum& sum = vat[l.vatPercent];
        sum.excl += l.priceExclVat;
        sum.vat += l.vat;
        sum.incl += l.priceInclVat;
    }
    t.bands.push_back(std::move(detail));
    t.bands.push_back(summaryBand(mask00(total)));
    t.bands.push_back(vatBand(vat));
    addPaidBy(t, pay);
    addClubCard(t, data, pay, ctx.currentMember);
    addChangeLineOnly(t, pay);
    addTexts(t);
    return t;
}

TicketLayout BuildDayVisitTicket(const TData& data, const std::vector<KeyLinkDailyLine>& lines, const TicketPayState& pay,
                                 const TicketContext& ctx) {
    if (lines.empty()) return {};
    TicketLayout t = newTicket(kTicketNarrowWidthMm);
    TicketBand title{QStringLiteral("title"), {}};
    clubLines(title, readClub(data), true, TicketAlign::Center);
    // No booked payment is passed in to take the time from, so the ticket uses the present moment
    // or the one in the context.
    const QDateTime now = nowOf(ctx);
    dateLine(title, now.date(), now.time());
    tableWaiterLine(title, ctx.tableText, ctx.userName);
    title.lines.push_back(ruleLine());
    t.bands.push_back(std::move(title));
    t.bands.push_back(columnHeader({kCapTicketQuantity, kCapTicketDescription, kCapTicketVat, kCapTicketAmount}, {2, 5, 2, 2}));
    TicketBand detail{QStringLiteral("detail"), {}};
    Money totalVat, total;
    // The VAT per percentage is split from the gross the way each line's VAT is, so the summary
    // adds up to the lines above it.
    std::map<double, Money> gross;
    for (const KeyLinkDailyLine& l : lines) {
        detail.lines.push_back(cellsLine({{QString::number(l.qty), 2},
                                          {l.inscription, 5},
                                          {money(l.vat), 2, TicketAlign::Right},
                                          {money(l.inclVat), 2, TicketAlign::Right}}));
        totalVat += l.vat;
        total += l.inclVat;
        // Collects the amounts including VAT per rate; the split into excluding and VAT follows
        // after the loop, once for each rate.
        gross[l.vatPercent] += l.inclVat;
    }
    t.bands.push_back(std::move(detail));
    TicketBand summary{QStringLiteral("summary"), {ruleLine(true)}};
    // The width 7 spans the quantity and description columns (2 + 5), so the VAT total and the
    // amount total stand under their own columns.
    TicketLine totals = cellsLine({{cap(kCapTicketTotal), 7}, {mask00(totalVat), 2, TicketAlign::Right},
                                   {mask00(total), 2, TicketAlign::Right}}, true);
    totals.totalFont = true;
    summary.lines.push_back(totals);
    summary.lines.push_back(ruleLine(true));
    t.bands.push_back(std::move(summary));
    std::map<double, VatSum> vat;
    for (const auto& [percent, incl] : gross) {
        const InclVatSplit split = SplitInclVat(incl, percent);
        vat[percent] = {split.excl, split.vat, incl};
    }
    t.bands.push_back(vatBand(vat));
    addPaidBy(t, pay);
    addChangeLineOnly(t, pay);
    addTexts(t);
    return t;
}

namespace {
// The new balance prints as the stored number itself (80, 80.5), not as money.
QString plainNumber(const Money& value) {
    // Up to 15 significant digits without trailing zeros or group separators: 80.00 gives 80 and
    // 1234.50 gives 1234.5, with the locale's decimal mark.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value.toDouble(), 'g', 15);
}
}  // namespace

// Must run after the load has been written, as the member's stored balance is taken as the new
// one. The old balance is worked back from it: 80 stored and 50 loaded print 30 before and 80
// after. A missing member or payment does not stop the ticket.
TicketLayout BuildClubCardTicket(const TData& data, int memberNo, const QString& loadedText, bool moneyCard,
                                 int bookedPaymentId, const TicketPayState& pay, const TicketContext& ctx) {
    TicketLayout t = newTicket();
    TicketBand title{QStringLiteral("title"), {}};
    clubLines(title, readClub(data), false);
    const MemberFacts m = readMember(data, memberNo);
    clientLine(title, m.fullName, identification(m));
    const Stamp stamp = bookedStamp(data, bookedPaymentId);
    dateLine(title, stamp.date, stamp.time);
    tableWaiterLine(title, ctx.tableText, ctx.userName);
    title.lines.push_back(ruleLine());
    t.bands.push_back(std::move(title));

    bool ok = false;
    const Money loaded = Money::fromString(loadedText.trimmed(), &ok);
    // One function serves both cards: the flag picks the balance here and the captions below.
    const Money balance = moneyCard ? m.amount : m.minutes;
    TicketBand amounts{QStringLiteral("amounts"), {}};
    amounts.lines.push_back(cellsLine({{cap(moneyCard ? kCapClubCardLoaded : kCapMinutesLoaded), 2},
                                       {loadedText + QLatin1Char(' '), 1, TicketAlign::Right}}));
    amounts.lines.push_back(cellsLine({{cap(moneyCard ? kCapClubCardBefore : kCapMinutesBefore), 2},
                                       {FormatMoneyEuroSuffix((balance - loaded).toDouble()), 1, TicketAlign::Right}}));
    TicketLine after = cellsLine({{cap(moneyCard ? kCapClubCardAfter : kCapMinutesAfter), 2},
                                  {plainNumber(balance), 1, TicketAlign::Right}}, true);
    after.totalFont = true;
    amounts.lines.push_back(after);
    t.bands.push_back(std::move(amounts));
    addPaidBy(t, pay);
    addTexts(t);
    return t;
}

TicketLayout BuildClientReservationTicket(const TData& data, int resId, const QString& amountText, int bookingLineId,
                                          int bookedPaymentId, const TicketPayState& pay, const TicketContext& ctx) {
    QSqlQuery res = execSql(data.database(), QStringLiteral("SELECT Name, VatPercent FROM Resourses WHERE ID = ?"), {resId});
    // An unknown resource ends the ticket before the title is built, since the name and the VAT
    // rate come from this row.
    if (!res.next()) return {};
    const QString resource = res.value(0).toString();
    const double percent = res.value(1).toDouble();

    TicketLayout t = newTicket(kTicketNarrowWidthMm);
    TicketBand title{QStringLiteral("title"), {}};
    clubLines(title, readClub(data), false);
    QString name, ident;
    QSqlQuery line = execSql(data.database(), QStringLiteral("SELECT CliType, CliNum, Cliname FROM ReservDetails WHERE ID = ?"),
                             {bookingLineId});
    if (line.next()) {
        // Type 0 means that CliNum is a member number, and name and identification come from the
        // member. For other types just the name stored on the line is used. Without a booking line
        // both parts stay empty.
        if (line.value(0).toInt() == 0) {
            const MemberFacts m = readMember(data, line.value(1).toInt());
            name = m.fullName;
            ident = identification(m);
        } else {
            name = line.value(2).toString();
        }
    }
    clientLine(title, name, ident);
    const Stamp stamp = bookedStamp(data, bookedPaymentId);
    dateLine(title, stamp.date, stamp.time);
    tableWaiterLine(title, ctx.tableText, ctx.userName);
    title.lines.push_back(ruleLine());
    t.bands.push_back(std::move(title));
    t.bands.push_back(columnHeader({kCapTicketReservation, kCapTicketSubtotal, kCapTicketExclVat, kCapTicketVat, kCapTicketQuantity},
                                   {3, 2, 2, 2, 1}));
    const Money amount = Money::fromString(amountText.trimmed());
    // The VAT taken out of the amount.
    const Money excl = RoundToCents(amount.times(1.0 / (percent / 100.0 + 1.0)));
    TicketLine l = cellsLine({{resource, 3},
                              {amountText, 2, TicketAlign::Right},
                              {money(excl), 2, TicketAlign::Right},
                              {money(amount - excl), 2, TicketAlign::Right},
                              {QString::number(pay.qty), 1, TicketAlign::Right}});
    // The single line is its own total, hence the total font here and a summary with just a rule.
    l.totalFont = true;
    t.bands.push_back({QStringLiteral("detail"), {l}});
    t.bands.push_back({QStringLiteral("summary"), {ruleLine(true)}});
    addPaidBy(t, pay);
    addChangeLineOnly(t, pay);
    addTexts(t);
    return t;
}

// Splits one payment over the rates of its inscription type. A selector above 0 uses the two
// period amounts, 0 the two advance payments; a negative selector or a zero amount gives no rows.
// The type's amounts only set the proportion; what is divided is the amount paid.
std::vector<InscriptionVatRow> InscriptionVatRows(const InscriptionTypeVat& type, int selector, Money amount) {
    if (amount.isZero() || selector < 0) return {};
    const bool period = selector > 0;
    const Money a1 = period ? type.amountInclVat : type.advancedPayment;
    const Money a2 = period ? type.amountInclVat1 : type.advancedPayment1;
    const double p1 = period ? type.vatPercent : type.vat3;
    const double p2 = period ? type.vat2 : type.vat4;
    // Each part's VAT is taken out in whole cents, so the grouped rows add up to what they print.
    auto row = [](Money incl, double rate) {
        InscriptionVatRow r;
        r.incl = incl;
        r.vatPercent = rate;
        const InclVatSplit split = SplitInclVat(incl, rate);
        r.excl = split.excl;
        // Taken as the difference, so excluding plus VAT equals the including amount of the row.
        r.vat = incl - r.excl;
        return r;
    };
    const bool has1 = positive(a1), has2 = positive(a2);
    if (has1 && has2) {
        // Share of the first part. With type amounts 60 and 40 the ratio is 0.6, and a payment of
        // 50 becomes 30 at the first rate and 20 at the second.
        const double ratio = a1.toDouble() / (a1 + a2).toDouble();
        return {row(RoundToCents(amount.times(ratio)), p1), row(RoundToCents(amount - amount.times(ratio)), p2)};
    }
    // With one part filled in, the whole payment goes to its rate, even when it differs from the
    // type's amount. With none there is no rate to use and no row.
    if (has1) return {row(amount, p1)};
    if (has2) return {row(amount, p2)};
    return {};
}

// Makes one row per percentage, lowest first. Rows of 30 and 20 at the same rate come out as one
// of 50, whether they stem from two parts of a type or from two payments.
std::vector<InscriptionVatRow> GroupVatRows(const std::vector<InscriptionVatRow>& rows) {
    std::map<double, InscriptionVatRow> groups;
    for (const InscriptionVatRow& r : rows) {
        InscriptionVatRow& g = groups[r.vatPercent];
        g.vatPercent = r.vatPercent;
        g.incl += r.incl;
        g.excl += r.excl;
        g.vat += r.vat;
    }
    std::vector<InscriptionVatRow> out;
    for (const auto& [p, g] : groups) out.push_back(g);
    return out;
}

// Pairs the selector that InscriptionVatRows() expects with the amount paid. IDs without a row are
// skipped, so the result can be shorter than the input and must not be matched to it by position.
std::vector<std::pair<int, Money>> MonthlyPaidParts(const TData& data, const std::vector<int>& monthlyPaymentIds) {
    std::vector<std::pair<int, Money>> out;
    for (int id : monthlyPaymentIds) {
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT PeriodVisit, LastPaid FROM MonthlyPayments WHERE ID = ?"), {id});
        if (q.next()) out.emplace_back(q.value(0).toInt(), Money::fromVariant(q.value(1)));
    }
    return out;
}

// Gives the same kind of pairs for one booked payment, so a reprint can go through the same VAT
// split.
std::vector<std::pair<int, Money>> BookedPaymentPaidParts(const TData& data, int bookedPaymentId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT PeriodVisit, AmountPaid FROM BookedPayments WHERE ID = ?"),
                          {bookedPaymentId});
    if (!q.next()) return {};
    return {{q.value(0).toInt(), Money::fromVariant(q.value(1))}};
}

TicketLayout BuildInscriptionReceipt(const TData& data, const InscriptionReceiptInput& in, const TicketPayState& pay,
                                     const TicketContext& ctx) {
    TicketLayout t = newTicket(kTicketNarrowWidthMm);
    TicketBand title{QStringLiteral("title"), {}};
    clubLines(title, readClub(data), false);
    // A company number without a row leaves the client line empty. Outside an open company payment
    // the current member is printed.
    if (pay.open && pay.company) {
        QSqlQuery c = execSql(data.database(), QStringLiteral("SELECT ID, Company FROM Companies WHERE Number = ?"),
                              {pay.companyNumber});
        QString name, ident;
        if (c.next()) {
            ident = cap(kCapTicketCompanyId) + QStringLiteral(": ") + c.value(0).toString();
            name = c.value(1).toString();
        }
        clientLine(title, name, ident);
    } else {
        const MemberFacts m = readMember(data, ctx.currentMember);
        clientLine(title, m.fullName, identification(m));
    }
    const Stamp stamp = bookedStamp(data, in.bookedPaymentId);
    dateLine(title, stamp.date, stamp.time);
    // This receipt names no table, so the waiter gets a line of its own instead of going through
    // tableWaiterLine().
    title.lines.push_back(textLine(cap(kCapTicketWaiter) + QStringLiteral(" : ") + ctx.userName));
    title.lines.push_back(ruleLine());
    t.bands.push_back(std::move(title));
    t.bands.push_back(columnHeader({kCapTicketDescription, kCapTicketSubtotal}, {3, 1}));

    // The type: its name for the line, its VAT parts for the summary.
    QString typeName;
    bool typeFound = false;
    std::vector<InscriptionVatRow> vatRows;
    const Money amount = Money::fromString(in.amountText.trimmed());
    if (in.membership) {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT T.Name, T.VATPercent FROM MemberShips M JOIN MShipsTypes T ON T.ID = M.MShipID "
                                             "WHERE M.ID = ?"),
                              {in.membershipId});
        if (q.next()) {
            typeFound = true;
            typeName = q.value(0).toString();
            const double p = q.value(1).toDouble();
            // A membership type is read with a single rate, so the whole amount makes one row and
            // no grouping is needed.
            InscriptionVatRow r;
            r.incl = amount;
            r.vatPercent = p;
            const InclVatSplit split = SplitInclVat(amount, p);
            r.excl = split.excl;
            r.vat = split.vat;
            vatRows.push_back(r);
        }
    } else {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT T.Name, T.AmountInclVAT, T.VATPercent, T.AmountInclVat1, T.VAT2, "
                                             "T.AdvancedPayment, T.VAT3, T.AdvancedPayment1, T.VAT4 "
                                             "FROM Inscriptions I JOIN InscrTypes T ON T.ID = I.SubscrID WHERE I.ID = ?"),
                              {in.inscriptionId});
        if (q.next()) {
            typeFound = true;
            typeName = q.value(0).toString();
            InscriptionTypeVat v;
            v.amountInclVat = Money::fromVariant(q.value(1));
            v.vatPercent = q.value(2).toDouble();
            v.amountInclVat1 = Money::fromVariant(q.value(3));
            v.vat2 = q.value(4).toDouble();
            v.advancedPayment = Money::fromVariant(q.value(5));
            v.vat3 = q.value(6).toDouble();
            v.advancedPayment1 = Money::fromVariant(q.value(7));
            v.vat4 = q.value(8).toDouble();
            // Each paid part is split by its own selector, so an advance payment and a period paid
            // together can use different rates of the type.
            for (const auto& [selector, paid] : in.paidParts) {
                const auto rows = InscriptionVatRows(v, selector, paid);
                vatRows.insert(vatRows.end(), rows.begin(), rows.end());
            }
            // Needed for the VAT band below, which assigns per percentage instead of adding: of
            // two ungrouped rows at 21 percent only the last would remain there.
            vatRows = GroupVatRows(vatRows);
        }
    }
    t.bands.push_back({QStringLiteral("detail"),
                       {cellsLine({{typeName, 3}, {in.amountText, 1, TicketAlign::Right}})}});
    t.bands.push_back({QStringLiteral("summary"), {ruleLine(true)}});
    // An inscription's band prints its captions even without rows; a membership whose type is
    // gone prints none.
    if (typeFound || !in.membership) {
        std::map<double, VatSum> sums;
        for (const InscriptionVatRow& r : vatRows) sums[r.vatPercent] = {r.excl, r.vat, r.incl};
        t.bands.push_back(vatBand(sums));
    }
    addPaidBy(t, pay);
    addClubCard(t, data, pay, ctx.currentMember);
    addChangeLineOnly(t, pay);
    addTexts(t);
    return t;
}

// The table bill shares the cash ticket's bands.
TicketLayout BuildTableCheck(const TData& data, const std::vector<TableLine>& tableLines,
                             const TableBillInput& input, const TicketPayState& pay, const TicketContext& ctx) {
    std::map<int, const TableBillSelection*> selected;
    // Holds pointers into input.selected, which stays alive for the whole call. When a line ID
    // occurs twice, the later entry wins.
    for (const TableBillSelection& s : input.selected) selected[s.lineId] = &s;
    TicketBand detail{QStringLiteral("detail"), {}};
    Money total;
    for (const TableLine& l : tableLines) {
        // A line without a price stays off the bill.
        if (l.price.isZero()) continue;
        double qty = l.amount;
        Money amount = l.priceInclVat;
        if (input.selection) {
            const auto it = selected.find(l.id);
            if (it == selected.end() || it->second->quantity <= 0) continue;
            // The quantity is set first, since the fallback amount is worked out from it: 3 of a
            // line priced 2.50 make 7.50.
            qty = it->second->quantity;
            // Without an amount of its own the part is priced at the line's unit price.
            amount = it->second->amount.isZero() ? RoundToCents(l.price.times(qty)) : it->second->amount;
        }
        detail.lines.push_back(cellsLine({{quantity(qty), 2},
                                          {l.productName, 5},
                                          {money(l.price), 2, TicketAlign::Right},
                                          {mask00(amount), 2, TicketAlign::Right}}));
        total += amount;
    }
    // Also covers a table with just unpriced lines and a selection that matches nothing. The test
    // comes before the title, so no club or member is read in vain.
    if (detail.lines.empty()) return {};

    TicketLayout t = newTicket();
    TicketBand title{QStringLiteral("title"), {}};
    clubLines(title, readClub(data), false);
    const MemberFacts client = pay.open && pay.clientKnown ? readMember(data, ctx.currentMember) : MemberFacts{};
    clientLine(title, client.found ? cap(378) + QStringLiteral(": ") + client.fullName : QString(), identification(client));
    const Stamp stamp = bookedStamp(data, input.bookedPaymentId);
    dateLine(title, stamp.date, stamp.time);
    tableWaiterLine(title, input.tableName, ctx.waiterName);
    title.lines.push_back(ruleLine());
    t.bands.push_back(std::move(title));
    t.bands.push_back(columnHeader({kCapTicketQuantity, kCapTicketDescription, kCapTicketPrice, kCapTicketSubtotal}, {2, 5, 2, 2}));
    t.bands.push_back(std::move(detail));
    t.bands.push_back(summaryBand(mask00(total)));
    // A bill for a selection has no VAT block: the VAT amounts summed here belong to whole lines,
    // not to the picked quantity.
    if (!input.selection) {
        // Every line of the table, the ones without a price too.
        std::map<double, VatSum> vat;
        for (const TableLine& l : tableLines) {
            VatSum& s = vat[l.vatPercent];
            s.excl += l.priceExclVat;
            s.vat += l.vat;
            s.incl += l.priceInclVat;
        }
        if (!vat.empty()) t.bands.push_back(vatBand(vat));
    }
    addPaidBy(t, pay);
    addClubCard(t, data, pay, ctx.currentMember);
    addChangeLineOnly(t, pay);
    addTexts(t);
    return t;
}

// Each ticket here starts from this, through newTicket(). The height is the same for all; the
// width tells narrow tickets from standard ones. An empty font setting gives Arial and a size of 0
// or less gives 10, while the total font is passed on as set.
TicketLayout NewTicketLayout(double widthMm) {
    TicketLayout t;
    t.pageWidthMm = widthMm;
    t.pageHeightMm = kTicketPageHeightMm;
    t.fontFamily = ws().TicketFont.isEmpty() ? QStringLiteral("Arial") : ws().TicketFont;
    t.fontSize = ws().TicketFontSize > 0 ? ws().TicketFontSize : 10;
    t.totalFontFamily = ws().TicketFont1;
    t.totalFontSize = ws().TicketFontSize1;
    return t;
}

QString TicketQuantityText(double q) {
    // The tolerance absorbs floating-point noise: 2.0000000001 prints as 2, while 1.5 prints as
    // 1.50.
    if (std::fabs(q - std::round(q)) < 1e-9) return QString::number(qint64(std::llround(q)));
    return QString::number(q, 'f', 2);
}

// Two decimals with a point and no group separator, whatever the locale: 1234.5 gives 1234.50.
QString TicketMask00(Money m) { return QString::number(RoundToCents(m).toDouble(), 'f', 2); }

// --- the reprint of a booked payment and the ticket of a member's purchases

TicketLayout BuildInscriptionReceiptOfPayment(const TData& data, int bookedPaymentId, const TicketContext& ctx) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Type, SubsOrderNo, AmountPaid FROM BookedPayments WHERE ID = ?"),
                          {bookedPaymentId});
    if (!q.next()) return {};
    // SubsOrderNo is read as a membership or an inscription ID depending on the type, so payments
    // of other types give an empty layout instead of a lookup with a foreign number.
    const int type = q.value(0).toInt();
    if (type != ptINSCRIPTION && type != ptMEMBERSHIP) return {};
    InscriptionReceiptInput in;
    in.membership = type == ptMEMBERSHIP;
    (in.membership ? in.membershipId : in.inscriptionId) = q.value(1).toInt();
    in.amountText = money(Money::fromVariant(q.value(2)));
    // Ends this result before the next queries run on the same connection; the values needed have
    // been copied out by then.
    q.finish();
    in.paidParts = BookedPaymentPaidParts(data, bookedPaymentId);
    in.bookedPaymentId = bookedPaymentId;
    return BuildInscriptionReceipt(data, in, TicketPayState{}, ctx);
}

TicketLayout BuildTodaysPurchasesTicket(const TData& data, int memberNo, const std::vector<TodaysPurchase>& rows,
                                        const TicketContext& ctx) {
    if (rows.empty()) return {};
    TicketLayout t = newTicket();
    const Club club = readClub(data);
    const MemberFacts member = readMember(data, memberNo);
    TicketBand title{QStringLiteral("title"), {}};
    // Written out instead of calling clubLines(), because the order differs: the web address comes
    // after the VAT number, and the ticket title below date and member.
    title.lines.push_back(textLine(club.name, TicketAlign::Left, true));
    title.lines.push_back(textLine(club.address));
    title.lines.push_back(textLine(club.zip + QLatin1Char(' ') + club.city));
    title.lines.push_back(textLine(QStringLiteral("tel. ") + club.phone));
    title.lines.push_back(textLine(club.vatNo));
    title.lines.push_back(textLine(club.url));
    const QDateTime now = nowOf(ctx);
    dateLine(title, now.date(), now.time());
    title.lines.push_back(textLine(identification(member)));
    title.lines.push_back(textLine(member.fullName));
    title.lines.push_back(textLine(cap(kCapTicketTitle), TicketAlign::Left, true));
    // The first row that knows the balance from before wins: rows with none, 40.00 and 35.00 give
    // 40.00. When no row has it, the current balance is printed.
    Money before = member.amount;
    for (const TodaysPurchase& r : rows)
        if (r.ccBefore) {
            before = *r.ccBefore;
            break;
        }
    title.lines.push_back(textLine(cap(kCapTodayBalanceBefore) + QLatin1Char(' ') + money(before)));
    title.lines.push_back(ruleLine());
    t.bands.push_back(std::move(title));
    // On a terminal server the ticket goes out as text: the price column and its header stand
    // left in their column, as the sale ticket's amounts do.
    const TicketAlign prices = ws().Terminalserver ? TicketAlign::Left : TicketAlign::Right;
    TicketBand header = columnHeader({kCapTicketQuantity, kCapTicketDescription, kCapTicketPrice}, {2, 6, 3});
    // Works because columnHeader() puts the cells in its first line and the rule in the second,
    // with the price as the last cell.
    header.lines.front().cells.back().align = prices;
    t.bands.push_back(std::move(header));

    // A group header for each order and each payment of it: a sale paid in parts shows each
    // part's method under its own header.
    TicketBand detail{QStringLiteral("detail"), {}};
    // Rows of the same payment must stand next to each other, as a header is written at each
    // change of ID: 7, 7, 8 give two headers, 7, 8, 7 would give three. Starting at -1 lets a
    // first row with ID 0 open its group too.
    int group = -1;
    for (const TodaysPurchase& r : rows) {
        if (r.bookedPaymentId != group) {
            group = r.bookedPaymentId;
            detail.lines.push_back(cellsLine({{cap(kCapTodayOrder) + QLatin1Char(' ') + QString::number(r.orderNo), 2},
                                              {r.payMethodName, 2}}, true));
            detail.lines.push_back(cellsLine({{shortDate(r.date) + QLatin1Char(' ') + shortTime(r.bookTime), 2},
                                              {r.userName, 2}}));
        }
        detail.lines.push_back(cellsLine({{quantity(r.amount), 2},
                                          {r.productName, 6},
                                          {money(r.partPrice), 3, prices}}));
    }
    t.bands.push_back(std::move(detail));

    TicketBand summary{QStringLiteral("summary"), {ruleLine(true)}};
    Money total;
    for (const TodaysPurchase& r : rows) total += r.partPrice;
    // The empty cell is 8 wide like quantity and description together (2 + 6), which puts the
    // total below the prices.
    summary.lines.push_back(cellsLine({{QString(), 8}, {mask00(total), 3, TicketAlign::Right}}, true));
    summary.lines.push_back(textLine(cap(kCapTodayBalance) + QLatin1Char(' ') + money(member.amount)));
    // A balance of -12.50 prints as 12.50 to pay. Otherwise an empty line is pushed, so the band
    // has the same number of lines either way.
    TicketLine toPay = member.amount.raw() < 0 ? textLine(cap(kCapTodayToPay) + QLatin1Char(' ') + money(-member.amount))
                                               : TicketLine{};
    toPay.totalFont = true;
    summary.lines.push_back(toPay);
    t.bands.push_back(std::move(summary));
    addTexts(t);
    return t;
}

}  // namespace vd
