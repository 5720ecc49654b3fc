// The bookkeeping-number totals of the sales statistics.
//
// A compute reads in a fixed number of statements whatever the period: one grouped statement
// over the booked payments gives every family but the products, of both sides at once (a
// column per family and side, a key column per kind of number, each family's and side's rows
// chosen by a CASE); the product payments of both sides and, apart, their sales' lines follow
// (by runs of order numbers; with the products' numbers, read once).
//
// The share of a product payment in each line of its sale is the ledger's (PaidShareOfLines,
// ledger/vat_split.h), the share the products page and the VAT breakdown count, so a sale paid
// in parts adds up to the sale on every page.
#include "statistics/sales_bookkeeping.h"

#include "core/base/shared_codes.h"
#include "core/db/row_reader.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/vat_split.h"
#include "statistics/sales_order_runs.h"

#include <algorithm>
#include <unordered_map>

namespace vd {

namespace {

constexpr int kDaySalePayment = 4;           // BookedPayments.Type of a day sale (priced by an inscription type)
constexpr int kClubCardMethod = 2;
constexpr int kMinutesCardMethodsAbove = 10;
constexpr int kMinutesCardMethodType = 1;
constexpr int kRowsBetweenCancelChecks = 256;

constexpr int kCaptionNumber = 462;
constexpr int kCaptionDescription = 217;
constexpr int kCaptionPaid = 171;
constexpr int kCaptionCredit = 1180;
constexpr int kCaptionTotal = 166;
constexpr int kCaptionPaidByMethod = 797;

// A sum of the database: its decimals may be more than money keeps (PostgreSQL's numeric
// division), read as a number.
Money sumOf(const QVariant& v) { return Money::fromDouble(v.toDouble()); }

// The groups of the database that fall on one number of one family, added up as the database
// gives them (a share divided out has more decimals than money keeps) and made money once, so
// the family rounds its one sum, not each group's.
class FamilySums {
public:
    void add(BkNrFamily& family, const QVariant& key, const QVariant& total, const QVariant& excl) {
        if (key.isNull() || total.isNull()) return;
        Sum& s = sums_[{&family, key.toInt()}];
        s.total += total.toDouble();
        if (!excl.isNull()) s.excl += excl.toDouble();
    }
    void store() {
        for (const auto& [where, s] : sums_) {
            BkNrAmounts& a = (*where.first)[where.second];
            a.total += Money::fromDouble(s.total);
            a.excl += Money::fromDouble(s.excl);
        }
        sums_.clear();
    }

private:
    struct Sum {
        double total = 0, excl = 0;
    };
    std::map<std::pair<BkNrFamily*, int>, Sum> sums_;
};

void addTo(BkNrReceived& family, const QVariant& key, const QVariant& total) {
    if (key.isNull() || total.isNull()) return;
    family[key.toInt()] += sumOf(total);
}

void addTo(std::optional<Money>& card, const QVariant& total) {
    if (total.isNull()) return;
    card = card.value_or(Money()) + sumOf(total);
}

// SQL text with its '?' values in order.
struct Sql {
    QString text;
    QVariantList params;
    Sql& operator<<(const QString& t) {
        text += t;
        return *this;
    }
    Sql& operator<<(const SalesSql& s) {
        text += s.text;
        params << s.params;
        return *this;
    }
    Sql& bind(const QString& t, const QVariantList& values) {
        text += t;
        params << values;
        return *this;
    }
};

// A type filter of the panel (only without the day state): " AND <column> = ?" or nothing.
SalesSql typeChoice(const QString& column, int chosen, bool dayState) {
    if (dayState || chosen == kNothingChosen) return {};
    return {QStringLiteral(" AND ") + column + QStringLiteral(" = ?"), {chosen}};
}

// What one read computes: the revenue side, the credit side or both, each choosing its
// payments among those the statement reads by a condition of its own.
struct Sides {
    bool revenue = true;
    bool credit = true;
    bool dayState = false;
    bool quikfit = false;
};

// The condition of a side as a SQL truth ("1 = 1 AND ..."), or false for a side not read.
SalesSql sideChoice(bool read, const SalesSql& more) {
    if (!read) return {QStringLiteral("1 = 0"), {}};
    return {QStringLiteral("1 = 1") + more.text, more.params};
}

// The payments the credit side counts: through a method whose own number is a credit account,
// (BookedKeepNo.Type 1), only what they paid in. bn: that number, left joined.
const QString kCreditPayment = QStringLiteral(" AND bn.Type = 1 AND b.AmountPaid > 0");
const QString kMethodJoins = QStringLiteral(" LEFT JOIN PaymentMethods pm ON pm.ID = b.PaymentMethod LEFT JOIN BookedKeepNo bn ON bn.ID = pm.BkNrBy");

// Every family but the products in one statement over the payments of both sides, grouped by
// the kind of booking and the numbers each family looks up; each family's sums choose its own
// rows.
void readOtherFamilies(const QSqlDatabase& db, const SalesStatFilter& filter, const Sides& sides, BkNrResults& out,
                       const SalesCancelCheck& cancelled) {
    const SalesColumns b = SalesColumns::ofAlias(QStringLiteral("b"));
    // The monthly payments are left out of the revenue only; the rest both sides share.
    const SalesSql where = SalesConditions(filter, sides.dayState, b, kAllSalesConditions & ~kCondMonthly);
    const SalesSql revenue = sideChoice(sides.revenue, SalesConditions(filter, sides.dayState, b, kCondMonthly));
    const SalesSql credit = sideChoice(sides.credit, {kCreditPayment, {}});
    const SalesSql insType = typeChoice(QStringLiteral("i.SubscrID"), filter.inscriptionType, sides.dayState);
    const SalesSql msType = typeChoice(QStringLiteral("m.MShipID"), filter.membershipType, sides.dayState);
    const SalesSql dayType = typeChoice(QStringLiteral("dt.ID"), filter.inscriptionType, sides.dayState);
    // A payment whose price (AmountInclVat) is nothing adds nothing to a family that divides by it.
    const QString priced = QStringLiteral(" AND b.AmountInclVat <> 0");
    const QString exclShare = QStringLiteral("b.AmountPaid * b.AmountExclVat * 1.0 / NULLIF(b.AmountInclVat, 0)");
    const QString periodic = QStringLiteral(" AND (b.PeriodVisit IS NULL OR b.PeriodVisit > 0)");

    Sql s;
    s << QStringLiteral("SELECT b.Type, CASE WHEN b.Type = ? THEN b.BkNr END, "
                        "CASE WHEN b.Type = ? THEN it.BkNr WHEN b.Type = ? THEN mt.BkNr WHEN b.Type = ? THEN dt.BkNr "
                        "WHEN b.Type = ? THEN r.BookKeepNo END, CASE WHEN b.Type = ? THEN it.BookNr3 END, "
                        "CASE WHEN b.ID > 0 THEN pm.BkNrBy END");
    s.params << ptINSCRIPTION << ptINSCRIPTION << ptMEMBERSHIP << kDaySalePayment << ptRESERVATION << ptINSCRIPTION;
    const auto sum = [&s](const SalesSql& side, const Sql& when, const QString& expr) {
        s.bind(QStringLiteral(", SUM(CASE WHEN ") + side.text, side.params);
        s.bind(QStringLiteral(" AND ") + when.text + QStringLiteral(" THEN ") + expr + QStringLiteral(" END)"), when.params);
    };
    const auto pair = [&sum](const SalesSql& side, const Sql& when, const QString& total, const QString& excl) {
        sum(side, when, total);
        sum(side, when, excl);
    };
    // Memberships, day sales and reservations: one pair, told apart by the type.
    Sql kinds;
    kinds.bind(QStringLiteral("((b.Type = ? AND mt.ID IS NOT NULL"), {ptMEMBERSHIP});
    kinds << msType;
    kinds.bind(QStringLiteral(") OR (b.Type = ? AND dt.ID IS NOT NULL"), {kDaySalePayment});
    kinds << dayType;
    kinds.bind(QStringLiteral(") OR (b.Type = ? AND r.ID IS NOT NULL))"), {ptRESERVATION});
    kinds << QStringLiteral(" AND b.AmountPaid <> 0") << priced;
    Sql cards;
    cards.bind(QStringLiteral("b.Type IN (?, ?)"), {cCARD, cMINCARD});
    Sql received;
    received << QStringLiteral("b.ID > 0 AND pm.ID IS NOT NULL");

    // Revenue: inscriptions paid at once, paid in periods (the price's share on the type's
    // BkNr, the second part's on its BookNr3), the other kinds, the cards, money received.
    {
        Sql at;
        at.bind(QStringLiteral("b.Type = ? AND it.ID IS NOT NULL AND b.PeriodVisit = 0 AND b.AmountPaid <> 0"), {ptINSCRIPTION});
        at << priced << insType;
        pair(revenue, at, QStringLiteral("b.AmountPaid"), exclShare);
        Sql one, two;
        one.bind(QStringLiteral("b.Type = ?"), {ptINSCRIPTION});
        one << periodic << QStringLiteral(" AND it.BkNr > 0 AND i.AmountInclVat2 > 0 AND b.AmountPaid <> 0") << priced << insType;
        pair(revenue, one, QStringLiteral("b.AmountPaid * COALESCE(i.PriceInclVat, 0) * 1.0 / NULLIF(i.AmountInclVat2, 0)"),
             QStringLiteral("b.AmountPaid * i.PriceInclVat * 100.0 / NULLIF(100 + i.VATPercent, 0) / NULLIF(i.AmountInclVat2, 0)"));
        two.bind(QStringLiteral("b.Type = ?"), {ptINSCRIPTION});
        two << periodic << QStringLiteral(" AND it.BookNr3 > 0 AND i.AmountInclVat2 <> 0 AND b.AmountExclVat <> 0 AND b.AmountPaid <> 0") << priced
            << insType;
        pair(revenue, two, QStringLiteral("b.AmountPaid * COALESCE(i.AmountInclVat1, 0) * 1.0 / NULLIF(i.AmountInclVat2, 0)"),
             QStringLiteral("b.AmountPaid * i.AmountInclVat1 * 100.0 / NULLIF(100 + i.VAT1, 0) / NULLIF(i.AmountInclVat2, 0)"));
        pair(revenue, kinds, QStringLiteral("b.AmountPaid"), exclShare);
        sum(revenue, cards, QStringLiteral("b.AmountPaid"));
        sum(revenue, received, QStringLiteral("b.AmountPaid"));
    }
    // Credit: every inscription payment on the booking's number, the other kinds, the cards,
    // money received.
    {
        Sql every;
        every.bind(QStringLiteral("b.Type = ? AND it.ID IS NOT NULL"), {ptINSCRIPTION});
        every << priced << insType;
        pair(credit, every, QStringLiteral("b.AmountPaid"), exclShare);
        pair(credit, kinds, QStringLiteral("b.AmountPaid"), exclShare);
        sum(credit, cards, QStringLiteral("b.AmountPaid"));
        sum(credit, received, QStringLiteral("b.AmountPaid"));
    }

    s << QStringLiteral(" FROM BookedPayments b");
    s.bind(QStringLiteral(" LEFT JOIN Inscriptions i ON b.Type = ? AND i.ID = b.SubsOrderNo LEFT JOIN InscrTypes it ON it.ID = i.SubscrID"),
           {ptINSCRIPTION});
    s.bind(QStringLiteral(" LEFT JOIN MemberShips m ON b.Type = ? AND m.ID = b.SubsOrderNo LEFT JOIN MShipsTypes mt ON mt.ID = m.MShipID"),
           {ptMEMBERSHIP});
    s.bind(QStringLiteral(" LEFT JOIN InscrTypes dt ON b.Type = ? AND dt.ID = b.SubsOrderNo"), {kDaySalePayment});
    if (sides.quikfit)
        s.bind(QStringLiteral(" LEFT JOIN ReservDetails rd ON b.Type = ? AND rd.ID = b.SubsOrderNo LEFT JOIN Resourses r ON r.ID = rd.ResID"),
               {ptRESERVATION});
    else
        s.bind(QStringLiteral(" LEFT JOIN Resourses r ON b.Type = ? AND r.ID = b.SubsOrderNo"), {ptRESERVATION});
    s << kMethodJoins;
    // The type is kept out of the choice of index ("+"): the date narrows the payments.
    s.bind(QStringLiteral(" WHERE +b.Type <> ?"), {ptPRODUCT});
    if (!sides.revenue) s << kCreditPayment;
    s << where;
    s << QStringLiteral(" GROUP BY 1, 2, 3, 4, 5");

    QSqlQuery q = execSql(db, s.text, s.params);
    FamilySums sums;
    const auto addSum = [&sums](BkNrFamily& family, const QVariant& key, const QVariant& total, const QVariant& excl) {
        sums.add(family, key, total, excl);
    };
    for (int row = 0; q.next(); ++row) {
        if (row % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
        const int type = q.value(0).toInt();
        const auto kindOf = [type](BkNrSide& side) -> BkNrFamily* {
            return type == ptMEMBERSHIP ? &side.memberships : type == kDaySalePayment ? &side.daySales : type == ptRESERVATION ? &side.reservations : nullptr;
        };
        const auto cardsInto = [type, &q](BkNrSide& side, int c) {
            if (type == cCARD) addTo(side.clubCard, q.value(c));
            if (type == cMINCARD) addTo(side.minutesCard, q.value(c));
        };
        BkNrSide& rev = out.revenue;
        addSum(rev.inscriptions, q.value(1), q.value(5), q.value(6));
        addSum(rev.inscriptionsPart1, q.value(2), q.value(7), q.value(8));
        addSum(rev.inscriptionsPart2, q.value(3), q.value(9), q.value(10));
        if (BkNrFamily* kind = kindOf(rev)) addSum(*kind, q.value(2), q.value(11), q.value(12));
        cardsInto(rev, 13);
        addTo(rev.paidBy, q.value(4), q.value(14));
        BkNrSide& cred = out.credit;
        addSum(cred.inscriptions, q.value(1), q.value(15), q.value(16));
        if (BkNrFamily* kind = kindOf(cred)) addSum(*kind, q.value(2), q.value(17), q.value(18));
        cardsInto(cred, 19);
        addTo(cred.paidBy, q.value(4), q.value(20));
    }
    sums.store();
}

// A money column read exactly and fast: on SQLite, whose amounts are floating, as the whole
// number of the money's own units it rounds to (read faster than a decimal); on PostgreSQL,
// whose amounts are decimals of four places, as it is: the server's rounding of every line's
// two amounts cost it more than a second over the ten years' 1.7 million lines.
struct ExactAmounts {
    bool asUnits = true;
    explicit ExactAmounts(const QSqlDatabase& db) : asUnits(db.driverName() != QLatin1String("QPSQL")) {}
    QString column(const QString& c) const { return asUnits ? QStringLiteral("CAST(ROUND(%1 * %2) AS BIGINT)").arg(c).arg(Money::kScale) : c; }
    Money read(const RowReader& q, int c) const { return asUnits ? Money::fromRaw(q.int64(c)) : q.money(c); }
};

// The product payments of both sides and, apart, the lines of their sales (a sale's lines
// once however many payments paid for it), each payment spread over its sale's lines by the
// ledger (PaidShareOfLines); each side's choice of payments and the revenue's choice of lines
// come as flags, so that one read serves both sides.
void readProductFamilies(const QSqlDatabase& db, const SalesStatFilter& filter, const Sides& sides, BkNrResults& out,
                         const SalesCancelCheck& cancelled) {
    const SalesColumns b = SalesColumns::ofAlias(QStringLiteral("b"));
    // The product families: the user always; the point of sale of the line for the revenue, of
    // the payment for the credit; with the day state the date of the sale.
    SalesColumns columns = b;
    if (sides.dayState) columns.date = QStringLiteral("O.SaleDate");
    columns.pos = QStringLiteral("L.Pos");
    const SalesSql where = SalesConditions(filter, sides.dayState, columns, kAllSalesConditions & ~kCondPos & ~kCondMonthly);
    const SalesSql monthly = SalesConditions(filter, sides.dayState, b, kCondMonthly);
    const SalesSql userAlways = sides.dayState ? SalesConditions(filter, false, b, kCondUser) : SalesSql{};
    // What was put on the basket is revenue when it is paid, not when it is put there; it is
    // money received through the basket's own method. With Quikfit the revenue is the
    // booking's own (readBookedProducts).
    SalesSql sales{QStringLiteral(" AND b.PaymentMethod <> ?") + monthly.text + userAlways.text, QVariantList{kPaymentMethodBasket}};
    sales.params << monthly.params << userAlways.params;
    const SalesSql revenueSales = sideChoice(sides.revenue && !sides.quikfit, sales);
    const SalesSql revenueReceived = sideChoice(sides.revenue, monthly);
    const SalesSql linePos = SalesConditions(filter, sides.dayState, columns, kCondPos);
    const bool anyLineChoice = sides.revenue && !linePos.text.isEmpty();
    SalesSql credit = sideChoice(sides.credit, SalesSql{kCreditPayment, {}});
    if (sides.credit) {
        const SalesSql pos = SalesConditions(filter, false, b, kCondPos);
        credit.text += pos.text;
        credit.params << pos.params;
    }
    const auto flag = [](Sql& s, const SalesSql& when) {
        s.bind(QStringLiteral(", CASE WHEN ") + when.text + QStringLiteral(" THEN 1 ELSE 0 END"), when.params);
    };
    // Several flags in one value (bit `value` when `when` holds): fewer values to fetch.
    const auto bit = [](Sql& s, const SalesSql& when, int value) {
        s.bind(QStringLiteral(" + CASE WHEN ") + when.text + QStringLiteral(" THEN %1 ELSE 0 END").arg(value), when.params);
    };
    constexpr int kSalesBit = 1, kReceivedBit = 2, kCreditBit = 4;
    // The payments of both sides; a payment without a price gives nothing.
    const auto payments = [&](Sql& s) {
        // The sale itself only for its date (the day state): a payment's lines are its sale's,
        // and a sale's lines never outlive it, so a payment without a sale meets no line. Joined
        // always, PostgreSQL looked a year's 230,000 sales up one by one.
        s << QStringLiteral(" FROM BookedPayments b");
        if (sides.dayState) s << QStringLiteral(" JOIN Orders O ON O.OrderNo = b.SubsOrderNo");
        s << kMethodJoins;
        s.bind(QStringLiteral(" WHERE +b.Type = ? AND b.AmountInclVat <> 0"), {ptPRODUCT});
        if (!sides.revenue) s << kCreditPayment;
        s << where;
    };

    const ExactAmounts amounts(db);
    // The products' numbers: the products are few, read once and not joined to every line.
    std::unordered_map<qint64, std::optional<int>> numberOf;
    {
        RowReader q(db, QStringLiteral("SELECT ID, BkNr FROM Products"));
        while (q.next()) numberOf.emplace(q.int64(0), q.isNull(1) ? std::nullopt : std::optional<int>(int(q.int64(1))));
    }

    struct Payment {
        qint64 order = 0;
        Money paid, price;
        std::optional<int> bkNrBy;
        bool sales = false, received = false, credit = false;
    };
    std::vector<Payment> paid;
    {
        Sql s;
        s << QStringLiteral("SELECT b.SubsOrderNo, ") << amounts.column(QStringLiteral("b.AmountPaid")) << QStringLiteral(", ")
          << amounts.column(QStringLiteral("b.AmountInclVat")) << QStringLiteral(", pm.BkNrBy, 0");
        bit(s, revenueSales, kSalesBit);
        bit(s, revenueReceived, kReceivedBit);
        bit(s, credit, kCreditBit);
        payments(s);
        RowReader q(db, s.text, s.params);
        while (q.next()) {
            if (paid.size() % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
            Payment& p = paid.emplace_back();
            p.order = q.int64(0);
            p.paid = amounts.read(q, 1);
            p.price = amounts.read(q, 2);
            if (!q.isNull(3)) p.bkNrBy = int(q.int64(3));
            const int flags = int(q.int64(4));
            p.sales = (flags & kSalesBit) != 0;
            p.received = (flags & kReceivedBit) != 0;
            p.credit = (flags & kCreditBit) != 0;
        }
    }
    struct Line {
        qint64 order = 0, id = 0;
        InclVatSplit split;
        std::optional<int> bkNr;
        bool chosen = true;
    };
    std::vector<Line> lines;
    {
        Sql s;
        s << QStringLiteral("SELECT L.OrderNo, L.IDN, ") << amounts.column(QStringLiteral("L.VAT")) << QStringLiteral(", ")
          << amounts.column(QStringLiteral("L.PriceInclVAT")) << QStringLiteral(", L.ProductsNo");
        if (anyLineChoice) flag(s, {QStringLiteral("1 = 1") + linePos.text, linePos.params});
        // The sales paid mostly come as a few runs of order numbers, read by the order number
        // index in one sweep each (OrderRunsCondition); sales scattered far apart have their
        // lines looked up sale by sale.
        s << QStringLiteral(" FROM OrdersList L WHERE ");
        std::vector<qint64> orders;
        orders.reserve(paid.size());
        for (const Payment& p : paid) orders.push_back(p.order);
        if (const std::optional<SalesSql> runs = OrderRunsCondition(std::move(orders), QStringLiteral("L.OrderNo"))) {
            s << *runs;
        } else {
            s << QStringLiteral("L.OrderNo IN (SELECT b.SubsOrderNo");
            payments(s);
            s << QStringLiteral(")");
        }
        RowReader q(db, s.text, s.params);
        while (q.next()) {
            if (lines.size() % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
            Line& l = lines.emplace_back();
            l.order = q.int64(0);
            l.id = q.int64(1);
            // Only the gross and the VAT of a stored line take part in the spread of a payment.
            l.split.vat = amounts.read(q, 2);
            l.split.incl = amounts.read(q, 3);
            l.split.excl = l.split.incl - l.split.vat;
            if (!q.isNull(4))
                if (const auto it = numberOf.find(q.int64(4)); it != numberOf.end()) l.bkNr = it->second;
            if (anyLineChoice) l.chosen = q.int64(5) == 1;
        }
    }
    // A sale's lines are spread in the order of their numbers (as read they mostly are). The
    // payments are taken in the order of their sales, so that one walk along the lines finds
    // each sale's: the sums are exact, whatever the order they are added in.
    const auto byLine = [](const Line& a, const Line& b) { return std::pair(a.order, a.id) < std::pair(b.order, b.id); };
    if (!std::is_sorted(lines.begin(), lines.end(), byLine)) std::sort(lines.begin(), lines.end(), byLine);
    std::sort(paid.begin(), paid.end(), [](const Payment& a, const Payment& b) { return a.order < b.order; });

    const auto addSale = [](BkNrSide& side, const std::optional<int>& nr, const InclVatSplit& share) {
        if (!nr) return;
        BkNrAmounts& a = side.products[*nr];
        a.total += share.incl;
        a.vat += share.vat;
        a.excl += share.excl;
    };
    std::vector<InclVatSplit> split;
    size_t done = 0;
    auto first = lines.begin();
    for (const Payment& p : paid) {
        if (++done % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
        while (first != lines.end() && first->order < p.order) ++first;
        auto last = first;
        while (last != lines.end() && last->order == p.order) ++last;
        if (first == last) continue;
        split.clear();
        for (auto l = first; l != last; ++l) split.push_back(l->split);
        const std::vector<InclVatSplit> shares = PaidShareOfLines(p.paid, p.price, split);
        const bool byNumber = p.bkNrBy.has_value();
        const int by = p.bkNrBy.value_or(0);
        for (auto l = first; l != last; ++l) {
            const InclVatSplit& share = shares[size_t(l - first)];
            if (l->chosen && p.sales) addSale(out.revenue, l->bkNr, share);
            if (l->chosen && p.received && byNumber) out.revenue.paidByProducts[by] += share.incl;
            if (p.credit) {
                if (!sides.quikfit) addSale(out.credit, l->bkNr, share);
                if (byNumber) out.credit.paidByProducts[by] += share.incl;
            }
        }
    }
}

// Quikfit: the product payments on the booking's own number, as booked.
void readBookedProducts(const QSqlDatabase& db, const SalesStatFilter& filter, const Sides& sides, BkNrResults& out) {
    const SalesColumns b = SalesColumns::ofAlias(QStringLiteral("b"));
    const auto read = [&db](const QString& where, const QVariantList& params, BkNrSide& side) {
        QSqlQuery q = execSql(db, QStringLiteral("SELECT b.BkNr, SUM(b.AmountPaid), SUM(b.AmountExclVat), SUM(b.AmountVAT) ") + where +
                                      QStringLiteral(" GROUP BY b.BkNr"),
                              params);
        while (q.next()) {
            if (q.value(0).isNull() || q.value(1).isNull()) continue;
            BkNrAmounts& a = side.products[q.value(0).toInt()];
            a.total += sumOf(q.value(1));
            a.excl += sumOf(q.value(2));
            a.vat += sumOf(q.value(3));
        }
    };
    if (sides.revenue) {
        const SalesSql booked = SalesConditions(filter, sides.dayState, b, kAllSalesConditions & ~kCondUser);
        const SalesSql user = SalesConditions(filter, false, b, kCondUser);
        read(QStringLiteral("FROM BookedPayments b WHERE +b.Type = ? AND b.PaymentMethod <> ?") + booked.text + user.text,
             QVariantList{ptPRODUCT, kPaymentMethodBasket} + booked.params + user.params, out.revenue);
    }
    if (sides.credit) {
        const SalesSql where = SalesConditions(filter, false, b, kAllSalesConditions & ~kCondMonthly);
        read(QStringLiteral("FROM BookedPayments b") + kMethodJoins + QStringLiteral(" WHERE +b.Type = ?") + kCreditPayment + where.text,
             QVariantList{ptPRODUCT} + where.params, out.credit);
    }
}

void readSides(const QSqlDatabase& db, const SalesStatFilter& filter, const Sides& sides, BkNrResults& results, const SalesCancelCheck& cancelled) {
    BkNrResults read;
    readOtherFamilies(db, filter, sides, read, cancelled);
    readProductFamilies(db, filter, sides, read, cancelled);
    if (sides.quikfit) readBookedProducts(db, filter, sides, read);
    if (sides.revenue) results.revenue = std::move(read.revenue);
    if (sides.credit) results.credit = std::move(read.credit);
}

const BkNrAmounts* find(const BkNrFamily& family, int number) {
    const auto it = family.find(number);
    return it == family.end() ? nullptr : &it->second;
}

}  // namespace

bool BkNrRow::shown() const {
    return !paid.isZero() || !paidNeg.isZero() || !pmPaid.value_or(Money()).isZero() || !pmPaidNeg.value_or(Money()).isZero();
}

BkNrRow CombineBkNrRow(const BookkeepingNumber& number, const BkNrResults& r) {
    BkNrRow row;
    row.id = number.id;
    row.description = number.description;
    row.type = number.type;
    const int n = number.id;
    const BkNrSide& rev = r.revenue;
    const BkNrSide& cred = r.credit;

    if (const BkNrAmounts* a = find(rev.products, n)) {
        row.paid = a->total;
        row.excl = a->excl;
        row.vat = a->vat;
    }
    if (const BkNrAmounts* a = find(cred.products, n)) {
        row.paidNeg = -a->total;
        row.exclNeg = -a->excl;
        row.vatNeg = -a->vat;
    }
    // A booking family: its total, its excl to cents and the VAT as the rounded rest.
    const auto revenue = [&row, n](const BkNrFamily& family) {
        if (const BkNrAmounts* a = find(family, n)) {
            const Money excl = RoundToCents(a->excl);
            row.paid += a->total;
            row.excl += excl;
            row.vat += RoundToCents(a->total - excl);
        }
    };
    const auto credit = [&row, n](const BkNrFamily& family) {
        if (const BkNrAmounts* a = find(family, n)) {
            const Money excl = RoundToCents(a->excl);
            row.paidNeg -= a->total;
            row.exclNeg -= excl;
            row.vatNeg -= RoundToCents(a->total - excl);
        }
    };
    revenue(rev.inscriptions);
    revenue(rev.inscriptionsPart1);
    revenue(rev.inscriptionsPart2);
    credit(cred.inscriptions);
    revenue(rev.memberships);
    credit(cred.memberships);
    revenue(rev.daySales);
    credit(cred.daySales);
    // The cards add to the amount only.
    if (n == r.clubCardBkNr) {
        if (rev.clubCard) row.paid += *rev.clubCard;
        if (cred.clubCard) row.paidNeg -= *cred.clubCard;
    }
    if (n == r.minutesCardBkNr) {
        if (rev.minutesCard) row.paid += *rev.minutesCard;
        if (cred.minutesCard) row.paidNeg -= *cred.minutesCard;
    }
    revenue(rev.reservations);
    credit(cred.reservations);

    row.paidTot = RoundToCents(row.paid + row.paidNeg);
    row.exclTot = RoundToCents(row.excl + row.exclNeg);
    row.vatTot = RoundToCents(row.vat + row.vatNeg);

    const auto received = [n](const BkNrReceived& family, std::optional<Money>& into, int sign) {
        if (const auto it = family.find(n); it != family.end()) into = into.value_or(Money()) + (sign > 0 ? it->second : -it->second);
    };
    received(rev.paidBy, row.pmPaid, 1);
    received(rev.paidByProducts, row.pmPaid, 1);
    received(cred.paidBy, row.pmPaidNeg, -1);
    received(cred.paidByProducts, row.pmPaidNeg, -1);
    row.pmPaidTot = RoundToCents(row.pmPaid.value_or(Money()) + row.pmPaidNeg.value_or(Money()));
    return row;
}

void OpenBkNrQueries(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, BkNrResults& results,
                     const SalesCancelCheck& cancelled, bool quikfit) {
    readSides(db, filter, Sides{true, false, dayState, quikfit}, results, cancelled);
}

void OpenBkNrCreditQueries(const QSqlDatabase& db, const SalesStatFilter& filter, BkNrResults& results, const SalesCancelCheck& cancelled,
                           bool quikfit) {
    readSides(db, filter, Sides{false, true, false, quikfit}, results, cancelled);
}

void OpenBkNrPageQueries(const QSqlDatabase& db, const SalesStatFilter& filter, BkNrResults& results, const SalesCancelCheck& cancelled,
                         bool quikfit) {
    readSides(db, filter, Sides{true, true, false, quikfit}, results, cancelled);
}

void ReadBkNrCardNumbers(const QSqlDatabase& db, BkNrResults& results) {
    QSqlQuery q = execSql(db,
                          QStringLiteral("SELECT (SELECT BkNr FROM PaymentMethods WHERE ID = ?), "
                                         "(SELECT BkNr FROM PaymentMethods WHERE ID > ? AND Type = ? ORDER BY ID LIMIT 1)"),
                          {kClubCardMethod, kMinutesCardMethodsAbove, kMinutesCardMethodType});
    results.clubCardBkNr = results.minutesCardBkNr = 0;
    if (q.next()) {
        results.clubCardBkNr = q.value(0).isNull() ? 0 : q.value(0).toInt();
        results.minutesCardBkNr = q.value(1).isNull() ? 0 : q.value(1).toInt();
    }
}

std::vector<BkNrRow> ShownBkNrRows(const std::vector<BookkeepingNumber>& numbers, const BkNrResults& results) {
    std::vector<BkNrRow> out;
    for (const BookkeepingNumber& n : numbers) {
        BkNrRow row = CombineBkNrRow(n, results);
        if (row.shown()) out.push_back(std::move(row));
    }
    return out;
}

std::vector<BkNrRow> ShownBkNrRows(const QSqlDatabase& db, const BkNrResults& results) {
    return ShownBkNrRows(ListBookkeepingNumbers(db), results);
}

StatPage BookkeepingPage(const std::vector<BkNrRow>& rows) {
    StatPage page;
    page.columns = {
        {QStringLiteral("ID"), kCaptionNumber},
        {QStringLiteral("Description"), kCaptionDescription},
        {QStringLiteral("paid"), kCaptionPaid, true},
        {QStringLiteral("paidNeg"), kCaptionCredit, true},
        {QStringLiteral("PaidTot"), kCaptionTotal, true},
        {QStringLiteral("PMpaid"), kCaptionPaidByMethod, true},
    };
    page.rows.reserve(rows.size());
    for (const BkNrRow& r : rows)
        page.rows.push_back({qint64(r.id), r.description, r.paid, r.paidNeg, r.paidTot, r.pmPaid ? StatValue(*r.pmPaid) : StatValue()});
    return page;
}

}  // namespace vd
