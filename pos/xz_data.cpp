#include "pos/xz_data.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "ledger/cash_sessions.h"
#include "ledger/vat_split.h"

#include <QHash>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <functional>

namespace vd {

Money XZData::bruttoIncl() const {
    Money sum;
    for (const XZRow& r : rows) sum += r.incl;
    return sum;
}

Money XZData::nettoIncl() const {
    Money sum;
    for (const XZRow& r : rows)
        if (r.debit.value_or(0) == 1) sum += r.incl;
    return sum;
}

XZSalesDays XZSalesDays::zPeriod(const TData& data, int pos, int upToSalesDay) {
    return period(LastZDayBefore(data, pos, upToSalesDay), upToSalesDay);
}

namespace {
// Cash, the club card and the monthly debit are built-in methods: a club database that has no
// row for one counts it as a row without bookkeeping number, so cash never drops out of "netto".
std::optional<int> fixedMethodWithoutRow(int paymentMethod) {
    if (paymentMethod == pmCLUBCARD) return 0;
    if (paymentMethod == pmCash || paymentMethod == pmMONTHLY) return 1;
    return std::nullopt;
}
}  // namespace

std::optional<int> PaymentMethodDebitFlag(const TData& data, int paymentMethod) {
    QVariant bkNr;
    {
        QSqlQuery m = execSql(data.database(), QStringLiteral("SELECT BkNr FROM PaymentMethods WHERE ID = ?"), {paymentMethod});
        if (!m.next()) return fixedMethodWithoutRow(paymentMethod);
        bkNr = m.value(0);
    }
    if (bkNr.isNull()) return 1;
    if (paymentMethod == pmCLUBCARD) return 0;
    // The bookkeeping numbers as the reports see them: removed ones are not there.
    const QVariant type = scalar(data.database(),
                                 QStringLiteral("SELECT %1 FROM BookedKeepNo WHERE ID = ? AND (Deleted IS NULL OR Deleted = ?)")
                                     .arg(data.dialect().ident(QStringLiteral("Type"))),
                                 {bkNr, false});
    if (!type.isValid()) return 0;
    return 1 - type.toInt();
}

namespace {

std::optional<int> optionalInt(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }
std::optional<bool> optionalBool(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<bool>(v.toBool()); }

// The debit flag of a payment method's row, as PaymentMethodDebitFlag: its bookkeeping number,
// and that number's ID and Type when it is there and not removed.
int methodDebitFlag(int id, const QVariant& bkNr, const QVariant& keepNoId, const QVariant& keepNoType) {
    if (bkNr.isNull()) return 1;
    if (id == pmCLUBCARD) return 0;
    if (keepNoId.isNull()) return 0;
    return 1 - keepNoType.toInt();
}

// Methods 1, 2, 3 and 777 are named by their captions, whatever their rows say.
std::optional<QString> fixedMethodName(int method) {
    switch (method) {
    case 1: return GetCaption(142);
    case 2: return GetCaption(129);
    case 3: return GetCaption(130);
    case 777: return GetCaption(1135);
    default: return std::nullopt;
    }
}

// The names of the staff users and payment methods and the methods' debit flags, read once per
// build (a few small tables) before the rows: reading them while a result is still being read
// would end that result on PostgreSQL.
class Names {
public:
    explicit Names(const TData& data) {
        const Dialect& d = data.dialect();
        {
            QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Number, Name FROM Users"));
            while (q.next()) users_.insert(q.value(0).toInt(), q.value(1).toString());
        }
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT pm.ID, pm.Name, pm.BkNr, k.ID, k.%1 FROM PaymentMethods pm "
                                             "LEFT JOIN BookedKeepNo k ON k.ID = pm.BkNr AND (k.Deleted IS NULL OR k.Deleted = ?)")
                                  .arg(d.ident(QStringLiteral("Type"))),
                              {false});
        while (q.next()) {
            const int id = q.value(0).toInt();
            methods_.insert(id, {q.value(1).toString(), methodDebitFlag(id, q.value(2), q.value(3), q.value(4))});
        }
        {
            QSqlQuery t = execSql(data.database(), QStringLiteral("SELECT %1, Name FROM prodType").arg(d.ident(QStringLiteral("Type"))));
            while (t.next()) productTypes_.insert(t.value(0).toInt(), t.value(1).toString());
        }
        {
            // The catalogue is small beside the lines of a few days: read once, not joined per line.
            QSqlQuery p = execSql(data.database(), QStringLiteral("SELECT ID, %1, Dish FROM Products").arg(d.ident(QStringLiteral("Type"))));
            while (p.next()) products_.insert(p.value(0).toInt(), {optionalInt(p.value(1)), optionalBool(p.value(2))});
        }
        for (int method : {1, 2, 3, 777}) fixed_.insert(method, *fixedMethodName(method));
    }
    void fill(XZRow& r) const {
        r.username = users_.value(r.userId);
        const auto m = methods_.constFind(r.payMethod);
        const auto f = fixed_.constFind(r.payMethod);
        r.pmName = f != fixed_.constEnd() ? *f : m != methods_.constEnd() ? m->name : QString();
        if (m != methods_.constEnd()) r.debit = m->debit;
        else r.debit = fixedMethodWithoutRow(r.payMethod);
    }
    // A product's type and dish flag as stored; none for a product that is not there (any more).
    struct Product {
        std::optional<int> type;
        std::optional<bool> dish;
    };
    const Product* product(int id) const {
        const auto p = products_.constFind(id);
        return p == products_.constEnd() ? nullptr : &*p;
    }
    // The name of a product type; empty for a type without a row.
    QString productTypeName(int type) const { return productTypes_.value(type); }

private:
    struct Method {
        QString name;
        int debit = 0;
    };
    QHash<int, QString> users_;
    QHash<int, Method> methods_;
    QHash<int, QString> fixed_;
    QHash<int, QString> productTypes_;
    QHash<int, Product> products_;
};


// A selection of rows as SQL text with its values.
struct Where {
    QString sql;
    QVariantList params;
};

Where salesDaysWhere(const QString& column, const XZSalesDays& days) {
    Where w{column + QStringLiteral(" > ?"), {days.afterSalesDay}};
    if (days.upToSalesDay > 0) {
        w.sql += QStringLiteral(" AND ") + column + QStringLiteral(" <= ?");
        w.params << days.upToSalesDay;
    }
    return w;
}

// The rows of one point of sale only (`pos` above 0), on the booked payments' Pos. The reads
// below go by the sales days (or the date) asked for, never by the point of sale or the payment
// type: those select a point of sale's whole history, and a planner with sampled statistics may
// take them ("+" keeps their indexes out of the choice).
void addPosFilter(Where& where, int pos) {
    if (pos <= 0) return;
    where.sql += QStringLiteral(" AND +b.Pos = ?");
    where.params << pos;
}

// A row's point of sale: the Z's of its booked payment; the reports by day place a row whose
// sales day was moved at its target (`moved`, the column beside).
QString reportedPos(bool byPos, const QString& moved) {
    return byPos ? QStringLiteral("b.Pos") : QStringLiteral("COALESCE(NULLIF(%1, 0), b.Pos)").arg(moved);
}

// `keep` (when set) picks the lines reported among those `where` selects: the payments are split
// over all their lines first, so that a line kept alone still reports its own share.
void appendProductRows(const TData& data, const Names& names, const Where& where, bool byPos, XZData& out,
                       const Where& keep = {}) {
    const Dialect& d = data.dialect();
    const QString sql = QStringLiteral(
        "SELECT %4, b.UserID, o.SaleDate, l.ProductName, l.Amount, b.PaymentMethod, l.PriceExclVAT, l.VAT, l.PriceInclVAT, "
        "b.AmountPaid, o.TakeAway, l.KitchenGroup, l.ProductsNo, b.ID, l.IDN, %5 "
        "FROM OrdersList l JOIN Orders o ON o.OrderNo = l.OrderNo JOIN BookedPayments b ON b.SubsOrderNo = o.OrderNo "
        "WHERE +b.%1 = ?%2 AND %3")
                            .arg(d.ident(QStringLiteral("Type")), byPos ? QStringLiteral(" AND b.AmountPaid <> 0") : QString(), where.sql,
                                 reportedPos(byPos, QStringLiteral("l.MovedPos")),
                                 keep.sql.isEmpty() ? QStringLiteral("1") : QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(keep.sql));
    QVariantList params = keep.params;
    params << ptPRODUCT;
    params << where.params;
    // In the order of the payments and their lines, sorted here: the database would sort the
    // whole width of every row.
    struct Found {
        std::pair<qint64, qint64> key;  // the payment, its line
        Money paid;
        InclVatSplit line;
        XZRow row;
        bool kept = true;
    };
    std::vector<Found> found;
    // The sale date as text repeats over the rows of a day: it is read as a date once per change.
    QVariant lastDateValue;
    QDate lastDate;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        XZRow r;
        r.pos = q.value(0).toInt();
        r.userId = q.value(1).toInt();
        const QVariant date = q.value(2);
        if (date != lastDateValue) {
            lastDateValue = date;
            lastDate = date.toDate();
        }
        r.selldate = lastDate;
        r.type = 0;
        r.prodname = q.value(3).toString();
        r.qty = int(std::nearbyint(q.value(4).toDouble()));
        r.payMethod = q.value(5).toInt();
        names.fill(r);
        r.kitchenGroup = optionalInt(q.value(11));
        const Names::Product* product = names.product(q.value(12).toInt());
        if (byPos) {
            r.takeAway = q.value(10).toInt() == 1;
            if (product) {
                r.prodType = product->type;
                if (product->type) r.pTypeName = names.productTypeName(*product->type);
            }
        }
        if (product) r.dish = product->dish.value_or(false);
        found.push_back({{q.value(13).toLongLong(), q.value(14).toLongLong()},
                         Money::fromVariant(q.value(9)),
                         {Money::fromVariant(q.value(6)), Money::fromVariant(q.value(7)), Money::fromVariant(q.value(8))},
                         std::move(r),
                         q.value(15).toInt() != 0});
    }
    // Mostly in that order already (the database walks the payments by key): only then is the
    // order of the rows taken as it came; otherwise an index is sorted, not the wide rows.
    std::vector<std::uint32_t> order(found.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = std::uint32_t(i);
    const auto before = [&found](std::uint32_t a, std::uint32_t b) { return found[a].key < found[b].key; };
    if (!std::is_sorted(order.begin(), order.end(), before)) std::stable_sort(order.begin(), order.end(), before);
    // What a payment paid, spread over its sale's lines: the rows of one payment add up to it.
    out.rows.reserve(out.rows.size() + found.size());
    std::vector<InclVatSplit> lines;
    for (std::size_t first = 0; first < order.size();) {
        std::size_t end = first;
        lines.clear();
        const qint64 payment = found[order[first]].key.first;
        while (end < order.size() && found[order[end]].key.first == payment) lines.push_back(found[order[end++]].line);
        const std::vector<InclVatSplit> shares = SplitInclVatLike(found[order[first]].paid, lines);
        for (std::size_t i = first; i < end; ++i) {
            if (!found[order[i]].kept) continue;
            XZRow& row = found[order[i]].row;
            row.excl = shares[i - first].excl;
            row.vat = shares[i - first].vat;
            row.incl = shares[i - first].incl;
            out.rows.push_back(std::move(row));
        }
        first = end;
    }
}

// Every kind of booked payment besides the sales' own (type 0): inscriptions (1, and 4 sold on a
// key link), memberships, reservations, club-card credit, minutes cards, the part of a payment
// above the amount due kept on its method (10) and the change given back in cash (11). The Z
// of a point of sale reconciles with its booked payments and its till only when every kind
// enters.
const QList<QList<int>> kPaymentRowTypes{{ptINSCRIPTION, 4}, {ptMEMBERSHIP}, {ptRESERVATION}, {cCARD}, {cMINCARD}, {ptOVERPAID}, {ptCHANGEGIVEN}};

// The booked payments of these groups of types with something paid, group after group, each in
// the order of the payments; a part payment reports its own share of the VAT. One statement for
// every group: the sales days' payments are walked once.
void appendPaymentRows(const TData& data, const Names& names, const QList<QList<int>>& groups, const Where& where, XZData& out,
                       bool byPos = true) {
    const Dialect& d = data.dialect();
    const QString type = QStringLiteral("b.") + d.ident(QStringLiteral("Type"));
    QStringList marks;
    QString groupOf = QStringLiteral("CASE");
    QVariantList params;
    for (const QList<int>& group : groups)
        for (int t : group) {
            marks << QStringLiteral("?");
            params << t;
        }
    for (qsizetype g = 0; g < groups.size(); ++g)
        for (int t : groups[g]) groupOf += QStringLiteral(" WHEN %1 = %2 THEN %3").arg(type).arg(t).arg(g);
    groupOf += QStringLiteral(" END");
    params << where.params;
    const QString sql = QStringLiteral(
        "SELECT %6, b.UserID, b.%1, %2, b.Name, b.PaymentMethod, b.AmountExclVat, b.AmountVAT, b.AmountInclVat, b.AmountPaid "
        "FROM BookedPayments b WHERE +%2 IN (%3) AND b.AmountPaid <> 0 AND %4 ORDER BY %5, b.ID")
                            .arg(d.ident(QStringLiteral("Date")), type, marks.join(QStringLiteral(", ")), where.sql, groupOf,
                                 reportedPos(byPos, QStringLiteral("b.MovedPos")));
    QVariant lastDateValue;
    QDate lastDate;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        XZRow r;
        r.pos = q.value(0).toInt();
        r.userId = q.value(1).toInt();
        const QVariant date = q.value(2);
        if (date != lastDateValue) {
            lastDateValue = date;
            lastDate = date.toDate();
        }
        r.selldate = lastDate;
        r.type = q.value(3).toInt();
        r.prodname = q.value(4).toString();
        r.qty = 1;
        r.payMethod = q.value(5).toInt();
        names.fill(r);
        const InclVatSplit split = SplitInclVatLike(Money::fromVariant(q.value(9)),
                                                    {Money::fromVariant(q.value(6)), Money::fromVariant(q.value(7)), Money::fromVariant(q.value(8))});
        r.excl = split.excl;
        r.vat = split.vat;
        r.incl = split.incl;
        out.rows.push_back(std::move(r));
    }
}

}  // namespace

namespace {

// The selection of a by-POS build: one sales day is the paying payments'; a period the order
// lines' own, which are their orders' (an order and its lines move to another sales day
// together): the orders are bound by it too, so the planner can never reach them through the
// whole history of orders.
Where productLinesWhere(const XZSalesDays& days, int pos) {
    Where lines = days.oneDay ? Where{QStringLiteral("b.Salesday = ?"), {days.upToSalesDay}} : salesDaysWhere(QStringLiteral("l.SalesDay"), days);
    if (!days.oneDay) {
        const Where orders = salesDaysWhere(QStringLiteral("o.SalesDay"), days);
        lines.sql += QStringLiteral(" AND ") + orders.sql;
        lines.params << orders.params;
    }
    addPosFilter(lines, pos);
    return lines;
}

Where paymentsWhere(const XZSalesDays& days, int pos) {
    Where payments = days.oneDay ? Where{QStringLiteral("b.Salesday = ?"), {days.upToSalesDay}} : salesDaysWhere(QStringLiteral("b.Salesday"), days);
    addPosFilter(payments, pos);
    return payments;
}

}  // namespace

XZData BuildXReportDataByPos(const TData& data, const XZSalesDays& days, int pos) {
    XZData out;
    const Names names(data);
    appendProductRows(data, names, productLinesWhere(days, pos), true, out);
    appendPaymentRows(data, names, kPaymentRowTypes, paymentsWhere(days, pos), out);
    return out;
}

namespace {

// "?, ?, ..." for the ids, their count raised to a power of two by repeating the last one: the
// statement's text then takes a few forms only, each kept once prepared.
QString inList(const QList<int>& ids, QVariantList& params) {
    if (ids.isEmpty()) return QStringLiteral("NULL");  // matches no row
    qsizetype n = 1;
    while (n < ids.size()) n *= 2;
    for (qsizetype i = 0; i < n; ++i) params << ids[std::min(i, ids.size() - 1)];
    return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", "));
}

// One group of the Z's rows: the keys its tickets group and select by.
struct ZGroupKey {
    int pos, userId, payMethod, type;
    int takeAway;   // -1 for a payment row
    int productNo;  // -1 for a payment row
    auto operator<=>(const ZGroupKey&) const = default;
};

}  // namespace

XZData BuildZReportData(const TData& data, const XZSalesDays& days, int pos) {
    const Dialect& d = data.dialect();
    const QString type = QStringLiteral("b.") + d.ident(QStringLiteral("Type"));
    const Where lines = productLinesWhere(days, pos);
    const Where payments = paymentsWhere(days, pos);
    QStringList marks;
    QVariantList params{ptPRODUCT};
    params << lines.params;
    for (const QList<int>& group : kPaymentRowTypes)
        for (int t : group) {
            marks << QStringLiteral("?");
            params << t;
        }
    params << payments.params;
    // The sales' lines with their paying payment, then the other payments, in one statement:
    // only the numbers the sums need (names are read below, once per group; the point of sale
    // only when the rows are of every one).
    const QString posColumn = pos > 0 ? QString() : QStringLiteral(", b.Pos");
    const QString sql = QStringLiteral(
        "SELECT 0, b.UserID, b.PaymentMethod, b.AmountPaid, l.VAT, l.PriceInclVAT, o.TakeAway, l.ProductsNo, b.ID, l.IDN%5 "
        "FROM OrdersList l JOIN Orders o ON o.OrderNo = l.OrderNo JOIN BookedPayments b ON b.SubsOrderNo = o.OrderNo "
        "WHERE +%1 = ? AND b.AmountPaid <> 0 AND %2 "
        "UNION ALL SELECT %1, b.UserID, b.PaymentMethod, b.AmountPaid, b.AmountVAT, b.AmountInclVat, NULL, NULL, NULL, NULL%5 "
        "FROM BookedPayments b WHERE +%1 IN (%3) AND b.AmountPaid <> 0 AND %4")
                            .arg(type, lines.sql, marks.join(QStringLiteral(", ")), payments.sql, posColumn);

    std::map<ZGroupKey, std::size_t> index;
    std::vector<ZGroupKey> keys;
    std::vector<InclVatSplit> sums;
    // Rows of one group mostly come one after the other (the lines of a payment).
    std::size_t last = 0;
    const auto groupOf = [&](const ZGroupKey& key) {
        if (!keys.empty() && keys[last] == key) return last;
        const auto [it, fresh] = index.try_emplace(key, keys.size());
        if (fresh) {
            keys.push_back(key);
            sums.emplace_back();
        }
        return last = it->second;
    };
    const auto add = [&sums](std::size_t group, const InclVatSplit& s) {
        sums[group].excl += s.excl;
        sums[group].vat += s.vat;
        sums[group].incl += s.incl;
    };
    struct Line {
        std::pair<qint64, qint64> key;  // the payment, its line
        Money paid;
        InclVatSplit line;
        std::size_t group;
    };
    std::vector<Line> found;
    {
        QSqlQuery q = execSql(data.database(), sql, params);
        while (q.next()) {
            const int rowType = q.value(0).toInt();
            // The split's part without VAT is not read: the ledger's split of a share takes the
            // stored gross and VAT only.
            InclVatSplit stored;
            stored.vat = Money::fromVariant(q.value(4));
            stored.incl = Money::fromVariant(q.value(5));
            stored.excl = stored.incl - stored.vat;
            ZGroupKey key{pos > 0 ? pos : q.value(10).toInt(), q.value(1).toInt(), q.value(2).toInt(), rowType, -1, -1};
            if (rowType == ptPRODUCT) {
                key.takeAway = q.value(6).toInt() == 1 ? 1 : 0;
                key.productNo = q.value(7).toInt();
                found.push_back({{q.value(8).toLongLong(), q.value(9).toLongLong()}, Money::fromVariant(q.value(3)), stored, groupOf(key)});
            } else {
                // A part payment reports its own share of the VAT, as each payment row does.
                add(groupOf(key), SplitInclVatLike(Money::fromVariant(q.value(3)), stored));
            }
        }
    }
    // What a payment paid, spread over its sale's lines in their order, as the row builds do:
    // the shares are rounded per line, so they are summed only after the split.
    std::sort(found.begin(), found.end(), [](const Line& a, const Line& b) { return a.key < b.key; });
    std::vector<InclVatSplit> paidLines;
    for (std::size_t first = 0; first < found.size();) {
        std::size_t end = first;
        paidLines.clear();
        while (end < found.size() && found[end].key.first == found[first].key.first) paidLines.push_back(found[end++].line);
        const std::vector<InclVatSplit> shares = SplitInclVatLike(found[first].paid, paidLines);
        for (std::size_t i = first; i < end; ++i) add(found[i].group, shares[i - first]);
        first = end;
    }

    XZData out;
    if (keys.empty()) return out;
    // The names of what the groups have: their users, payment methods (with the debit flag) and
    // products (with their type and its name), in one statement.
    QList<int> users, methods, products;
    for (const ZGroupKey& k : keys) {
        users << k.userId;
        methods << k.payMethod;
        if (k.productNo >= 0) products << k.productNo;
    }
    for (QList<int>* ids : {&users, &methods, &products}) {
        std::sort(ids->begin(), ids->end());
        ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    }
    QVariantList nameParams;
    QString names = QStringLiteral("SELECT 0, Number, Name, NULL, NULL, NULL FROM Users WHERE Number IN (%1)").arg(inList(users, nameParams));
    nameParams << false;
    names += QStringLiteral(" UNION ALL SELECT 1, pm.ID, pm.Name, pm.BkNr, k.ID, k.%1 FROM PaymentMethods pm "
                            "LEFT JOIN BookedKeepNo k ON k.ID = pm.BkNr AND (k.Deleted IS NULL OR k.Deleted = ?) WHERE pm.ID IN (%2)")
                 .arg(d.ident(QStringLiteral("Type")), inList(methods, nameParams));
    if (!products.isEmpty())
        names += QStringLiteral(" UNION ALL SELECT 2, p.ID, t.Name, p.%1, NULL, NULL FROM Products p LEFT JOIN prodType t ON t.%1 = p.%1 "
                                "WHERE p.ID IN (%2)")
                     .arg(d.ident(QStringLiteral("Type")), inList(products, nameParams));
    QHash<int, QString> userNames;
    struct Method {
        QString name;
        int debit = 0;
    };
    QHash<int, Method> methodRows;
    struct Product {
        std::optional<int> type;
        QString typeName;
    };
    QHash<int, Product> productRows;
    {
        QSqlQuery q = execSql(data.database(), names, nameParams);
        while (q.next()) {
            const int id = q.value(1).toInt();
            switch (q.value(0).toInt()) {
            case 0: userNames.insert(id, q.value(2).toString()); break;
            case 1: methodRows.insert(id, {q.value(2).toString(), methodDebitFlag(id, q.value(3), q.value(4), q.value(5))}); break;
            default: productRows.insert(id, {optionalInt(q.value(3)), q.value(2).toString()}); break;
            }
        }
    }
    out.rows.reserve(keys.size());
    for (std::size_t g = 0; g < keys.size(); ++g) {
        const ZGroupKey& k = keys[g];
        XZRow r;
        r.pos = k.pos;
        r.userId = k.userId;
        r.type = k.type;
        r.username = userNames.value(k.userId);
        r.payMethod = k.payMethod;
        const auto m = methodRows.constFind(k.payMethod);
        r.pmName = fixedMethodName(k.payMethod).value_or(m != methodRows.constEnd() ? m->name : QString());
        r.debit = m != methodRows.constEnd() ? std::optional<int>(m->debit) : fixedMethodWithoutRow(k.payMethod);
        if (k.type == ptPRODUCT) {
            r.takeAway = k.takeAway == 1;
            const auto p = productRows.constFind(k.productNo);
            if (p != productRows.constEnd() && p->type) {
                r.prodType = p->type;
                r.pTypeName = p->typeName;
            }
        }
        r.excl = sums[g].excl;
        r.vat = sums[g].vat;
        r.incl = sums[g].incl;
        out.rows.push_back(std::move(r));
    }
    return out;
}

XZData BuildXReportDataByDay(const TData& data, int salesDay, const QDate& saleDate) {
    XZData out;
    const Names names(data);
    const QString date = QStringLiteral("b.") + data.dialect().ident(QStringLiteral("Date"));
    if (salesDay == 0) {
        appendProductRows(data, names, Where{QStringLiteral("o.SaleDate = ?"), {saleDate}}, false, out);
        appendPaymentRows(data, names, kPaymentRowTypes, Where{date + QStringLiteral(" = ?"), {saleDate}}, out, false);
        return out;
    }
    // The day's own rows, and the rows moved to it: a session's sales are moved to the target's
    // day of the session's date, so they are among the rows of that date's moved sessions (read
    // through their sales days, then picked by MovedSalesDay).
    const Where days{QStringLiteral("(b.Salesday = ? OR b.Salesday IN (SELECT c.SalesDay FROM cashreg c WHERE c.Moved = ? AND "
                                    "c.DateIn = (SELECT t.DateIn FROM cashreg t WHERE t.SalesDay = ?)))"),
                     {salesDay, 1, salesDay}};
    appendProductRows(data, names, days, false, out, Where{QStringLiteral("b.Salesday = ? OR l.MovedSalesDay = ?"), {salesDay, salesDay}});
    Where payments = days;
    payments.sql += QStringLiteral(" AND (b.Salesday = ? OR b.MovedSalesDay = ?)");
    payments.params << salesDay << salesDay;
    appendPaymentRows(data, names, kPaymentRowTypes, payments, out, false);
    return out;
}

}  // namespace vd
