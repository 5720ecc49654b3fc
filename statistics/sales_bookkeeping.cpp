// The bookkeeping-number totals of the sales statistics.
//
// Each side reads in a fixed number of statements: one grouped statement over the booked
// payments that gives every family but the products at once (a column pair per family, a key
// column per kind of number, each family's own rows chosen by a CASE), and the product
// payments with, apart, the lines of their sales. A product payment's share of each line is
// the ledger's (PaidShareOfLines), the same share the products page and the VAT breakdown
// count, so a sale paid in parts adds up to the sale on every page.
#include "statistics/sales_bookkeeping.h"

#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/vat_split.h"

#include <algorithm>

namespace vd {

namespace {

constexpr int kDaySalePayment = 4;           // BookedPayments.Type of a day sale (priced by an inscription type)
constexpr int kCreditBookkeepingNumber = 1;  // BookedKeepNo.Type of a credit account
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

void addTo(BkNrFamily& family, const QVariant& key, const QVariant& total, const QVariant& excl) {
    if (key.isNull() || total.isNull()) return;
    BkNrAmounts& a = family[key.toInt()];
    a.total += sumOf(total);
    if (!excl.isNull()) a.excl += sumOf(excl);
}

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

// Which of the grouped statement's families a side reads.
struct OtherFamilies {
    bool credit = false;
    bool dayState = false;
    bool quikfit = false;
    SalesSql where;  // the side's shared conditions on b
};

// Every family but the products in one statement over the payments of the side, grouped by
// the kind of booking and the numbers each family looks up.
void readOtherFamilies(const QSqlDatabase& db, const SalesStatFilter& filter, const OtherFamilies& side, BkNrSide& out,
                       const SalesCancelCheck& cancelled) {
    const SalesSql insType = typeChoice(QStringLiteral("i.SubscrID"), filter.inscriptionType, side.dayState);
    const SalesSql msType = typeChoice(QStringLiteral("m.MShipID"), filter.membershipType, side.dayState);
    const SalesSql dayType = typeChoice(QStringLiteral("dt.ID"), filter.inscriptionType, side.dayState);
    // A payment whose price (AmountInclVat) is nothing adds nothing to a family that divides by it.
    const QString priced = QStringLiteral(" AND b.AmountInclVat <> 0");
    const QString paid = side.credit ? QString() : QStringLiteral(" AND b.AmountPaid <> 0");
    const QString exclShare = QStringLiteral("b.AmountPaid * b.AmountExclVat * 1.0 / NULLIF(b.AmountInclVat, 0)");
    const QString periodic = QStringLiteral(" AND (b.PeriodVisit IS NULL OR b.PeriodVisit > 0)");

    Sql s;
    s << QStringLiteral("SELECT b.Type, CASE WHEN b.Type = ? THEN b.BkNr END, "
                        "CASE WHEN b.Type = ? THEN it.BkNr WHEN b.Type = ? THEN mt.BkNr WHEN b.Type = ? THEN dt.BkNr "
                        "WHEN b.Type = ? THEN r.BookKeepNo END, CASE WHEN b.Type = ? THEN it.BookNr3 END, "
                        "CASE WHEN b.ID > 0 THEN pm.BkNrBy END");
    s.params << ptINSCRIPTION << ptINSCRIPTION << ptMEMBERSHIP << kDaySalePayment << ptRESERVATION << ptINSCRIPTION;
    const auto pair = [&s](const Sql& when, const QString& total, const QString& excl) {
        for (const QString& expr : {total, excl})
            s.bind(QStringLiteral(", SUM(CASE WHEN ") + when.text + QStringLiteral(" THEN ") + expr + QStringLiteral(" END)"), when.params);
    };
    // Inscriptions paid at once (credit side: every inscription payment).
    Sql at;
    at.bind(QStringLiteral("b.Type = ? AND it.ID IS NOT NULL"), {ptINSCRIPTION});
    if (!side.credit) at << QStringLiteral(" AND b.PeriodVisit = 0");
    at << paid << priced << insType;
    pair(at, QStringLiteral("b.AmountPaid"), exclShare);
    if (!side.credit) {
        // Paid in periods: the price's share on the type's BkNr, the second part's on its BookNr3.
        Sql one, two;
        one.bind(QStringLiteral("b.Type = ?"), {ptINSCRIPTION});
        one << periodic << QStringLiteral(" AND it.BkNr > 0 AND i.AmountInclVat2 > 0") << priced << paid << insType;
        pair(one, QStringLiteral("b.AmountPaid * COALESCE(i.PriceInclVat, 0) * 1.0 / NULLIF(i.AmountInclVat2, 0)"),
             QStringLiteral("b.AmountPaid * i.PriceInclVat * 100.0 / NULLIF(100 + i.VATPercent, 0) / NULLIF(i.AmountInclVat2, 0)"));
        two.bind(QStringLiteral("b.Type = ?"), {ptINSCRIPTION});
        two << periodic << QStringLiteral(" AND it.BookNr3 > 0 AND i.AmountInclVat2 <> 0 AND b.AmountExclVat <> 0") << priced << paid << insType;
        pair(two, QStringLiteral("b.AmountPaid * COALESCE(i.AmountInclVat1, 0) * 1.0 / NULLIF(i.AmountInclVat2, 0)"),
             QStringLiteral("b.AmountPaid * i.AmountInclVat1 * 100.0 / NULLIF(100 + i.VAT1, 0) / NULLIF(i.AmountInclVat2, 0)"));
    }
    // Memberships, day sales and reservations: one pair, told apart by the type.
    Sql kinds;
    kinds.bind(QStringLiteral("((b.Type = ? AND mt.ID IS NOT NULL"), {ptMEMBERSHIP});
    kinds << msType;
    kinds.bind(QStringLiteral(") OR (b.Type = ? AND dt.ID IS NOT NULL"), {kDaySalePayment});
    kinds << dayType;
    kinds.bind(QStringLiteral(") OR (b.Type = ? AND r.ID IS NOT NULL))"), {ptRESERVATION});
    kinds << QStringLiteral(" AND b.AmountPaid <> 0") << priced;
    pair(kinds, QStringLiteral("b.AmountPaid"), exclShare);
    s.bind(QStringLiteral(", SUM(CASE WHEN b.Type IN (?, ?) THEN b.AmountPaid END)"), {cCARD, cMINCARD});
    s << QStringLiteral(", SUM(CASE WHEN b.ID > 0 AND pm.ID IS NOT NULL THEN b.AmountPaid END)");

    s << QStringLiteral(" FROM BookedPayments b");
    s.bind(QStringLiteral(" LEFT JOIN Inscriptions i ON b.Type = ? AND i.ID = b.SubsOrderNo LEFT JOIN InscrTypes it ON it.ID = i.SubscrID"),
           {ptINSCRIPTION});
    s.bind(QStringLiteral(" LEFT JOIN MemberShips m ON b.Type = ? AND m.ID = b.SubsOrderNo LEFT JOIN MShipsTypes mt ON mt.ID = m.MShipID"),
           {ptMEMBERSHIP});
    s.bind(QStringLiteral(" LEFT JOIN InscrTypes dt ON b.Type = ? AND dt.ID = b.SubsOrderNo"), {kDaySalePayment});
    if (side.quikfit)
        s.bind(QStringLiteral(" LEFT JOIN ReservDetails rd ON b.Type = ? AND rd.ID = b.SubsOrderNo LEFT JOIN Resourses r ON r.ID = rd.ResID"),
               {ptRESERVATION});
    else
        s.bind(QStringLiteral(" LEFT JOIN Resourses r ON b.Type = ? AND r.ID = b.SubsOrderNo"), {ptRESERVATION});
    if (side.credit)
        s.bind(QStringLiteral(" JOIN PaymentMethods pm ON pm.ID = b.PaymentMethod JOIN BookedKeepNo bn ON bn.ID = pm.BkNrBy AND bn.Type = ?"),
               {kCreditBookkeepingNumber});
    else
        s << QStringLiteral(" LEFT JOIN PaymentMethods pm ON pm.ID = b.PaymentMethod");
    // The type is kept out of the choice of index ("+"): the date narrows the payments.
    s.bind(QStringLiteral(" WHERE +b.Type <> ?"), {ptPRODUCT});
    if (side.credit) s << QStringLiteral(" AND b.AmountPaid > 0");
    s << side.where;
    s << QStringLiteral(" GROUP BY 1, 2, 3, 4, 5");

    QSqlQuery q = execSql(db, s.text, s.params);
    for (int row = 0; q.next(); ++row) {
        if (row % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
        const int type = q.value(0).toInt();
        int c = 5;
        addTo(out.inscriptions, q.value(1), q.value(c), q.value(c + 1));
        c += 2;
        if (!side.credit) {
            addTo(out.inscriptionsPart1, q.value(2), q.value(c), q.value(c + 1));
            addTo(out.inscriptionsPart2, q.value(3), q.value(c + 2), q.value(c + 3));
            c += 4;
        }
        BkNrFamily* kind = type == ptMEMBERSHIP ? &out.memberships : type == kDaySalePayment ? &out.daySales
                         : type == ptRESERVATION ? &out.reservations : nullptr;
        if (kind) addTo(*kind, q.value(2), q.value(c), q.value(c + 1));
        c += 2;
        if (type == cCARD) addTo(out.clubCard, q.value(c));
        if (type == cMINCARD) addTo(out.minutesCard, q.value(c));
        ++c;
        addTo(out.paidBy, q.value(4), q.value(c));
    }
}

// The product payments of a side and their sales' lines.
struct ProductFamilies {
    QString from;            // "FROM BookedPayments b JOIN Orders O ... WHERE ...", choosing the payments
    QVariantList params;
    SalesSql sales;          // on top: the payments that add revenue to the products' numbers
    SalesSql received;       // on top: the payments that add money received to their methods' numbers
    SalesSql lineChoice;     // on top: the lines whose shares count
};

void readProductFamilies(const QSqlDatabase& db, const ProductFamilies& side, BkNrSide& out, const SalesCancelCheck& cancelled) {
    struct Payment {
        qint64 order = 0;
        Money paid, price;
        QVariant bkNrBy;
        bool sales = false, received = false;
    };
    std::vector<Payment> payments;
    {
        QVariantList params = side.sales.params;
        params << side.received.params << side.params;
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT b.SubsOrderNo, b.AmountPaid, b.AmountInclVat, pm.BkNrBy, CASE WHEN 1 = 1%1 THEN 1 ELSE 0 END, "
                                             "CASE WHEN 1 = 1%2 THEN 1 ELSE 0 END ")
                                      .arg(side.sales.text, side.received.text) +
                                  side.from,
                              params);
        while (q.next()) {
            if (payments.size() % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
            Payment& p = payments.emplace_back();
            p.order = q.value(0).toLongLong();
            p.paid = Money::fromVariant(q.value(1));
            p.price = Money::fromVariant(q.value(2));
            p.bkNrBy = q.value(3);
            p.sales = q.value(4).toInt() == 1;
            p.received = q.value(5).toInt() == 1 && !p.bkNrBy.isNull();
        }
    }

    struct Line {
        qint64 order = 0, id = 0;
        InclVatSplit split;
        QVariant bkNr;
        bool chosen = false;
    };
    std::vector<Line> lines;
    {
        QVariantList params = side.lineChoice.params;
        params << side.params;
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT L.OrderNo, L.IDN, L.VAT, L.PriceInclVAT, P.BkNr, CASE WHEN 1 = 1%1 THEN 1 ELSE 0 END "
                                             "FROM OrdersList L LEFT JOIN Products P ON P.ID = L.ProductsNo "
                                             "WHERE L.OrderNo IN (SELECT b.SubsOrderNo ")
                                      .arg(side.lineChoice.text) +
                                  side.from + QLatin1Char(')'),
                              params);
        while (q.next()) {
            if (lines.size() % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
            Line& l = lines.emplace_back();
            l.order = q.value(0).toLongLong();
            l.id = q.value(1).toLongLong();
            // Only the gross and the VAT of a stored line take part in the spread of a payment.
            l.split.vat = Money::fromVariant(q.value(2));
            l.split.incl = Money::fromVariant(q.value(3));
            l.split.excl = l.split.incl - l.split.vat;
            l.bkNr = q.value(4);
            l.chosen = q.value(5).toInt() == 1;
        }
    }
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return std::pair(a.order, a.id) < std::pair(b.order, b.id); });

    std::vector<InclVatSplit> split;
    size_t done = 0;
    for (const Payment& p : payments) {
        if (++done % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
        if (!p.sales && !p.received) continue;
        const auto first = std::lower_bound(lines.begin(), lines.end(), p.order, [](const Line& l, qint64 o) { return l.order < o; });
        auto last = first;
        while (last != lines.end() && last->order == p.order) ++last;
        if (first == last) continue;
        split.clear();
        for (auto l = first; l != last; ++l) split.push_back(l->split);
        const std::vector<InclVatSplit> shares = PaidShareOfLines(p.paid, p.price, split);
        for (auto l = first; l != last; ++l) {
            if (!l->chosen) continue;
            const InclVatSplit& share = shares[size_t(l - first)];
            if (p.sales && !l->bkNr.isNull()) {
                BkNrAmounts& a = out.products[l->bkNr.toInt()];
                a.total += share.incl;
                a.excl += share.excl;
                a.vat += share.vat;
            }
            if (p.received) out.paidByProducts[p.bkNrBy.toInt()] += share.incl;
        }
    }
}

// Quikfit: the product payments on the booking's own number, as booked.
void readBookedProducts(const QSqlDatabase& db, const QString& where, const QVariantList& params, BkNrSide& out) {
    QSqlQuery q = execSql(db, QStringLiteral("SELECT b.BkNr, SUM(b.AmountPaid), SUM(b.AmountExclVat), SUM(b.AmountVAT) ") + where +
                                  QStringLiteral(" GROUP BY b.BkNr"),
                          params);
    while (q.next()) {
        if (q.value(0).isNull() || q.value(1).isNull()) continue;
        BkNrAmounts& a = out.products[q.value(0).toInt()];
        a.total += sumOf(q.value(1));
        a.excl += sumOf(q.value(2));
        a.vat += sumOf(q.value(3));
    }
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
    BkNrSide side;
    const SalesColumns b = SalesColumns::ofAlias(QStringLiteral("b"));
    OtherFamilies others;
    others.dayState = dayState;
    others.quikfit = quikfit;
    others.where = SalesConditions(filter, dayState, b);
    readOtherFamilies(db, filter, others, side, cancelled);

    // The product families: the user always; the point of sale of the line; with the day
    // state the date of the sale.
    SalesColumns productColumns = b;
    if (dayState) productColumns.date = QStringLiteral("O.SaleDate");
    productColumns.pos = QStringLiteral("L.Pos");
    const SalesSql where = SalesConditions(filter, dayState, productColumns, kAllSalesConditions & ~kCondPos);
    const SalesSql userAlways = dayState ? SalesConditions(filter, false, b, kCondUser) : SalesSql{};
    ProductFamilies products;
    products.from = QStringLiteral("FROM BookedPayments b JOIN Orders O ON O.OrderNo = b.SubsOrderNo "
                                   "LEFT JOIN PaymentMethods pm ON pm.ID = b.PaymentMethod WHERE +b.Type = ?") +
                    where.text;
    products.params = QVariantList{ptPRODUCT} + where.params;
    // What was put on the basket is revenue when it is paid, not when it is put there; it is
    // money received through the basket's own method.
    if (quikfit) {
        products.sales = {QStringLiteral(" AND 1 = 0"), {}};
    } else {
        products.sales = {QStringLiteral(" AND b.PaymentMethod <> ?") + userAlways.text, QVariantList{kPaymentMethodBasket} + userAlways.params};
    }
    products.received = {QStringLiteral(" AND b.ID > 0"), {}};
    products.lineChoice = SalesConditions(filter, dayState, productColumns, kCondPos);
    readProductFamilies(db, products, side, cancelled);
    if (quikfit) {
        const SalesSql booked = SalesConditions(filter, dayState, b, kAllSalesConditions & ~kCondUser);
        const SalesSql user = SalesConditions(filter, false, b, kCondUser);
        QVariantList params{ptPRODUCT, kPaymentMethodBasket};
        params << booked.params << user.params;
        readBookedProducts(db, QStringLiteral("FROM BookedPayments b WHERE +b.Type = ? AND b.PaymentMethod <> ?") + booked.text + user.text, params,
                           side);
    }
    results.revenue = std::move(side);
}

void OpenBkNrCreditQueries(const QSqlDatabase& db, const SalesStatFilter& filter, BkNrResults& results, const SalesCancelCheck& cancelled,
                           bool quikfit) {
    BkNrSide side;
    const SalesColumns b = SalesColumns::ofAlias(QStringLiteral("b"));
    const SalesSql where = SalesConditions(filter, false, b, kAllSalesConditions & ~kCondMonthly);
    OtherFamilies others;
    others.credit = true;
    others.quikfit = quikfit;
    others.where = where;
    readOtherFamilies(db, filter, others, side, cancelled);

    const QString credit = QStringLiteral(" JOIN PaymentMethods pm ON pm.ID = b.PaymentMethod JOIN BookedKeepNo bn ON bn.ID = pm.BkNrBy AND bn.Type = ?");
    ProductFamilies products;
    products.from = QStringLiteral("FROM BookedPayments b JOIN Orders O ON O.OrderNo = b.SubsOrderNo") + credit +
                    QStringLiteral(" WHERE +b.Type = ? AND b.AmountPaid > 0") + where.text;
    products.params = QVariantList{kCreditBookkeepingNumber, ptPRODUCT} + where.params;
    products.sales = quikfit ? SalesSql{QStringLiteral(" AND 1 = 0"), {}} : SalesSql{};
    products.received = {QStringLiteral(" AND b.ID > 0"), {}};
    readProductFamilies(db, products, side, cancelled);
    if (quikfit)
        readBookedProducts(db, QStringLiteral("FROM BookedPayments b") + credit + QStringLiteral(" WHERE +b.Type = ? AND b.AmountPaid > 0") + where.text,
                           QVariantList{kCreditBookkeepingNumber, ptPRODUCT} + where.params, side);
    results.credit = std::move(side);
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

std::vector<BookkeepingNumber> ReadBookkeepingNumbers(const QSqlDatabase& db) {
    std::vector<BookkeepingNumber> out;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, Description, Type FROM BookedKeepNo WHERE Deleted IS NULL OR Deleted = ? ORDER BY ID"),
                          {false});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
    return out;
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
    return ShownBkNrRows(ReadBookkeepingNumbers(db), results);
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
