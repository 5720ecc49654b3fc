/*
 * Puts register sales and penalties on a key's tab, picks the screen for the tab key, and prepares
 * a tab's payment and kitchen ticket. A sale is priced, turned into TabLineValues and stored
 * through AddTabLines. For payment, ReadTabToPay takes a snapshot of the lines, and
 * TabPaymentSession builds screen and order from that snapshot without reading the tab again.
 * Kitchen printing runs from the stored lines and marks them only after the sink has accepted the
 * ticket.
 */
#include "pos/open_tabs.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "desk/reader_codes.h"
#include "ledger/table_orders.h"
#include "ledger/vat_split.h"
#include "pos/register_sale.h"

#include <QSqlQuery>

namespace vd {

std::vector<TabLineValues> TabLinesOfSale(const std::vector<OrderLineInput>& priced, int pos, int waiterId) {
    std::vector<TabLineValues> out;
    out.reserve(priced.size());
    for (const OrderLineInput& l : priced) {
        if (l.ProductsNo <= 0) continue;  // the discount line and lines of no product
        if (l.Amount == 0) continue;      // a quantity that is no number: the row is not written
        TabLineValues v;
        v.productsNo = l.ProductsNo;
        v.productName = l.ProductName;
        v.amount = l.Amount;
        // The total is rounded first, and unit price and VAT split are derived from it. Three
        // pieces for 10.00 get a unit price of 3.33, so the total must be kept and not rebuilt as
        // 3 x 3.33.
        v.priceInclVat = RoundToCents(l.PriceInclVAT);
        // The unit price the line was charged at: the grid's amount over its quantity.
        v.price = l.Amount != 0 ? RoundToCents(Money::fromDouble(v.priceInclVat.toDouble() / l.Amount)) : v.priceInclVat;
        const InclVatSplit split = SplitInclVat(v.priceInclVat, l.VATproc);
        v.priceExclVat = split.excl;
        v.vat = split.vat;
        v.vatProc = l.VATproc;
        v.dish = l.Dish;
        v.pos = pos;
        v.waiterId = waiterId;
        out.push_back(v);
    }
    return out;
}

std::vector<int> MoveSaleLinesToTab(TData& data, const RegisterSale& sale, int idLink, int pos) {
    if (!sale.lines || sale.lines->empty()) return {};
    const std::vector<OrderLineInput> priced = PriceOrderLines(*sale.lines, RegisterOrderPricing(data, sale, false));
    return AddTabLines(data, idLink, TabLinesOfSale(priced, pos, sale.userNo));
}

// productsNo is left at its default here; when the tab is paid, parkedOf passes a line without a
// product on as -1.
TabLineValues PenaltyLine(Money amount, double vatPercent, int pos, int userNo) {
    TabLineValues v;
    v.productName = GetCaption(kCapPenalty);
    v.amount = 1;
    v.priceInclVat = RoundToCents(amount);
    v.price = v.priceInclVat;
    const InclVatSplit split = SplitInclVat(v.priceInclVat, vatPercent);
    v.priceExclVat = split.excl;
    v.vat = split.vat;
    v.vatProc = vatPercent;
    v.pos = pos;
    v.waiterId = userNo;
    return v;
}

int AddPenaltyLine(TData& data, int idLink, Money amount, double vatPercent, int pos, int userNo) {
    const std::vector<int> ids = AddTabLines(data, idLink, {PenaltyLine(amount, vatPercent, pos, userNo)});
    return ids.empty() ? 0 : ids.front();
}

// The values are assigned by position: the key's `state` lands in lockState. The target fields are
// all int, so a changed order in TabKeyState would still compile and mix them up.
TabKeyState TabKeyStateOf(const MegalockKey& key) { return {key.battery, key.state, key.group, key.locker}; }

// 158 warns and 159 does not; nor does the 255 a fresh TabKeyState starts with.
bool BatteryLow(int battery) { return battery < 159; }

// Only this bit counts: states 2, 3 and 6 are closed, while 0, 1 and 4 are open.
bool LockClosed(int lockState) { return (lockState & 2) != 0; }

// An open tab refuses whatever the lock or group. With a closed lock, the setting "4" lets only
// group 4 through, and text such as "abc" counts as 0 and lets only group 0 through.
bool CheckoutAllowed(bool tabEmpty, bool lockClosed, const QString& notCheckLock, int group) {
    if (!tabEmpty) return false;
    if (!lockClosed) return true;
    bool ok = false;
    int allowed = notCheckLock.trimmed().toInt(&ok);
    if (!ok) allowed = 0;
    return allowed == group;
}

int KeyLinkGroupSize(const TData& data, int idLink) {
    const std::optional<KeyLinkRow> link = FindKeyLink(data, idLink);
    if (!link) return 0;
    if (link->linkedTo == 0) return 1;
    // The link's own row carries the same LinkedTo, so it is counted too.
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM TrLink WHERE LinkedTo = ?"), {link->linkedTo}).toInt();
}

std::vector<KeyLinkRow> KeyLinksInUse(const TData& data) {
    std::vector<KeyLinkRow> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT IDLink FROM TrLink ORDER BY TrNo, IDLink"));
    std::vector<int> ids;
    while (q.next()) ids.push_back(q.value(0).toInt());
    // The numbers are collected before the links are looked up one by one; a link removed in
    // between is skipped.
    for (int id : ids)
        if (auto link = FindKeyLink(data, id)) out.push_back(*link);
    return out;
}

TabKeyChoice ChooseTabScreen(const TData& data, bool crCheckin, int currentMember, const QString& keyCode) {
    TabKeyChoice c;
    if (crCheckin) {
        c.route = TabKeyRoute::KeyList;
        // MIN gives NULL when the member has no link, and the choice then falls to the first key
        // in use. `keyCode` plays no part on this path.
        if (currentMember > 0) {
            const QVariant id = scalar(data.database(),
                                       QStringLiteral("SELECT MIN(IDLink) FROM TrLink WHERE ClientID = ?"), {currentMember});
            if (!id.isNull()) c.link = FindKeyLink(data, id.toInt());
        }
        if (!c.link) {
            const std::vector<KeyLinkRow> links = KeyLinksInUse(data);
            if (!links.empty()) c.link = links.front();
        }
        return c;
    }
    const QString code = keyCode.trimmed();
    if (code.isEmpty() || code == QLatin1String("0")) {
        c.route = TabKeyRoute::NoKey;
        c.caption = kCapNoKeyRead;
        return c;
    }
    c.link = FindKeyLinkByTrNo(data, code);
    if (!c.link) {
        c.route = TabKeyRoute::NotLinked;
        c.caption = kCapKeyNotLinked;
        return c;
    }
    c.route = TabKeyRoute::ClientTab;
    return c;
}

// Without any link there is no key to take back, so an empty key list closes without a question.
int KeyListCloseMessage(bool currentTabEmpty, bool anyLink) { return currentTabEmpty && anyLink ? kMsgTakeKeyBack : 0; }

std::optional<TabToPay> ReadTabToPay(const TData& data, int idLink, bool group) {
    const std::optional<KeyLinkRow> link = FindKeyLink(data, idLink);
    if (!link) return std::nullopt;
    TabToPay t;
    t.link = *link;
    t.group = group;
    // With `group` on, the lines are those of the whole group, though `link` remains the one asked
    // for; the total is summed from this same list.
    t.lines = ReadTabLines(data, idLink, group);
    t.total = TabTotal(t.lines);
    return t;
}

namespace {

// lineId ties the order line to its tab line.
ParkedLine parkedOf(const TabLine& l) {
    ParkedLine p;
    p.lineId = l.id;
    p.ProductsNo = l.values.productsNo > 0 ? l.values.productsNo : -1;
    p.ProductName = l.values.productName;
    p.Amount = l.values.amount;
    p.PriceExclVAT = l.values.priceExclVat;
    p.VAT = l.values.vat;
    p.PriceInclVAT = l.values.priceInclVat;
    p.Price = l.values.price;
    p.VATproc = l.values.vatProc;
    p.Dish = l.values.dish;
    return p;
}

}  // namespace

PaymentSession TabPaymentSession(TData& data, const PaymentSetUp& setUp, const TabToPay& tab, PaymentContext context) {
    const bool member = tab.link.values.clientId > 0;
    PaymentScreen screen = PaymentScreen::CreateForTab(setUp.env, FormatMoney(tab.total), pkProducts, member,
                                                       tab.link.values.name, setUp.client);
    screen.TabPayment = true;
    std::vector<ParkedLine> lines;
    std::vector<int> ids;
    for (const TabLine& l : tab.lines) {
        lines.push_back(parkedOf(l));
        ids.push_back(l.id);
    }
    const int client = tab.link.values.clientId > 0 ? tab.link.values.clientId : 0;
    const QString name = tab.link.values.name;
    // A link without a member is paid as member 0, under the link's name.
    context.memberNumber = client;
    // The order of exactly the lines shown, which the booking's transaction takes off the tab:
    // a line paid or deleted at another desk meanwhile refuses the whole payment.
    context.writeOrder = [lines, ids, client, name](TData& d, int paymentMethod, int salesDay) {
        ParkedOrder order;
        order.client = client;
        order.payerName = name;
        order.paymentMethod = paymentMethod;
        order.salesDay = salesDay;
        order.lines = lines;
        // The claim is handed over as a callback so that WriteTabOrder can run it as part of
        // writing the order. Lines and ids are captured by value, because the booking may come
        // after `tab` has gone.
        order.claimLines = [ids](TData& dd) { return ClaimTabLines(dd, ids); };
        return WriteTabOrder(d, order).OrderNo;
    };
    PaymentSession s{std::move(screen), std::make_unique<PaymentService>(data, std::move(context))};
    // An amount the caller has already set in the context is kept; only a zero is replaced by the
    // screen's own.
    if (s.service->context().origAmount.isZero()) s.service->context().origAmount = s.screen.OrigAmount;
    // The hooks go on the session's screen, since the local `screen` has been moved from.
    s.screen.setHooks(s.service->hooks());
    return s;
}

std::vector<TabTicketLine> TabTicketLines(const std::vector<TabLine>& lines) {
    std::vector<TabTicketLine> out;
    for (const TabLine& l : lines)
        out.push_back({l.values.amount, l.values.productName, l.values.price, l.values.priceInclVat, l.values.priceExclVat,
                       l.values.vat, l.values.vatProc});
    return out;
}

bool TabNeedsKitchenTicket(const std::vector<TabLine>& lines, bool printDishes, int kitchenPrinter) {
    if (!printDishes || kitchenPrinter == -1) return false;
    // One unprinted dish is enough; drinks and dishes already marked printed do not make a ticket
    // due.
    for (const TabLine& l : lines)
        if (l.values.dish && !l.printed) return true;
    return false;
}

// Tab lines are copied into TableLine so that the restaurant's ticket builder can be used for
// them. The `dish` and `printed` flags must come along, as they decide what is still to be
// printed.
RestaurantTicket TabKitchenTicket(const std::vector<TabLine>& lines, const QDateTime& now) {
    std::vector<TableLine> asTable;
    asTable.reserve(lines.size());
    for (const TabLine& l : lines) {
        TableLine t;
        t.id = l.id;
        t.productsNo = l.values.productsNo;
        t.productName = l.values.productName;
        t.amount = l.values.amount;
        t.priceInclVat = l.values.priceInclVat;
        t.price = l.values.price;
        t.dish = l.values.dish;
        t.printed = l.printed;
        asTable.push_back(t);
    }
    return BuildKitchenTicket(asTable, TicketLineSource::Table, {QString(), QString(), now});
}

int PrintTabKitchenTicket(TData& data, int idLink, bool printDishes, int kitchenPrinter, const TicketSink& sink,
                          const QDateTime& now) {
    // Without a sink nothing is marked, so the dishes stay due for a later call.
    if (!sink) return 0;
    const std::vector<TabLine> lines = ReadTabLines(data, idLink);
    if (!TabNeedsKitchenTicket(lines, printDishes, kitchenPrinter)) return 0;
    const RestaurantTicket t = TabKitchenTicket(lines, now);
    // A ticket the sink refuses returns before the marking, which leaves its dishes due again.
    if (t.layout.isEmpty() || !sink(t.layout)) return 0;
    // Only the lines on the ticket are marked, not everything read from the tab.
    MarkTabLinesPrinted(data, t.lineIds);
    return int(t.lineIds.size());
}

}  // namespace vd
