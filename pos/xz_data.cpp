#include "pos/xz_data.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "ledger/cash_sessions.h"

#include <QHash>
#include <QSqlRecord>
#include <algorithm>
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
            Method m;
            const int id = q.value(0).toInt();
            m.name = q.value(1).toString();
            // As PaymentMethodDebitFlag.
            if (q.value(2).isNull()) m.debit = 1;
            else if (id == pmCLUBCARD) m.debit = 0;
            else if (q.value(3).isNull()) m.debit = 0;
            else m.debit = 1 - q.value(4).toInt();
            methods_.insert(id, m);
        }
        // Methods 1, 2, 3 and 777 are named by their captions.
        for (int method : {1, 2, 3, 777}) fixed_.insert(method, fixedMethodName(method));
    }
    void fill(XZRow& r) const {
        r.username = users_.value(r.userId);
        const auto m = methods_.constFind(r.payMethod);
        const auto f = fixed_.constFind(r.payMethod);
        r.pmName = f != fixed_.constEnd() ? *f : m != methods_.constEnd() ? m->name : QString();
        if (m != methods_.constEnd()) r.debit = m->debit;
        else r.debit = fixedMethodWithoutRow(r.payMethod);
    }

private:
    struct Method {
        QString name;
        int debit = 0;
    };
    static QString fixedMethodName(int method) {
        switch (method) {
        case 1: return GetCaption(142);
        case 2: return GetCaption(129);
        case 3: return GetCaption(130);
        default: return GetCaption(1135);
        }
    }
    QHash<int, QString> users_;
    QHash<int, Method> methods_;
    QHash<int, QString> fixed_;
};

std::optional<int> optionalInt(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }
std::optional<bool> optionalBool(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<bool>(v.toBool()); }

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

void appendProductRows(const TData& data, const Names& names, const Where& where, bool byPos, XZData& out) {
    const Dialect& d = data.dialect();
    const QString sql = QStringLiteral(
        "SELECT b.Pos, b.UserID, o.SaleDate, l.ProductName, l.Amount, b.PaymentMethod, l.PriceExclVAT, l.VAT, l.PriceInclVAT, "
        "b.AmountPaid, b.AmountInclVat, o.TakeAway, l.KitchenGroup, p.ID, p.%1, p.Dish, t.Name, b.ID, l.IDN "
        "FROM OrdersList l JOIN Orders o ON o.OrderNo = l.OrderNo JOIN BookedPayments b ON b.SubsOrderNo = o.OrderNo "
        "LEFT JOIN Products p ON p.ID = l.ProductsNo LEFT JOIN prodType t ON t.%1 = p.%1 "
        "WHERE b.%1 = ?%2 AND %3")
                            .arg(d.ident(QStringLiteral("Type")), byPos ? QStringLiteral(" AND b.AmountPaid <> 0") : QString(), where.sql);
    QVariantList params{ptPRODUCT};
    params << where.params;
    // In the order of the payments and their lines, sorted here: the database would sort the
    // whole width of every row.
    std::vector<std::pair<std::pair<qint64, qint64>, XZRow>> found;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        XZRow r;
        r.pos = q.value(0).toInt();
        r.userId = q.value(1).toInt();
        r.selldate = q.value(2).toDate();
        r.type = 0;
        r.prodname = q.value(3).toString();
        r.qty = int(std::nearbyint(q.value(4).toDouble()));
        r.payMethod = q.value(5).toInt();
        names.fill(r);
        // The payment's share of the line; the tiny addend keeps a zero total from dividing by 0.
        const double share = Money::fromVariant(q.value(9)).toDouble() / (Money::fromVariant(q.value(10)).toDouble() + 0.00000000000001);
        r.excl = Money::fromVariant(q.value(6)).times(share);
        r.vat = Money::fromVariant(q.value(7)).times(share);
        r.incl = Money::fromVariant(q.value(8)).times(share);
        r.kitchenGroup = optionalInt(q.value(12));
        const bool productFound = !q.value(13).isNull();
        if (byPos) {
            r.takeAway = q.value(11).toInt() == 1;
            if (productFound) {
                r.prodType = optionalInt(q.value(14));
                r.pTypeName = q.value(16).toString();
            }
        }
        if (productFound) r.dish = optionalBool(q.value(15)).value_or(false);
        found.emplace_back(std::pair{q.value(17).toLongLong(), q.value(18).toLongLong()}, std::move(r));
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.rows.reserve(out.rows.size() + found.size());
    for (auto& f : found) out.rows.push_back(std::move(f.second));
}

// How a payment row reports its amounts.
enum class PaymentAmounts { AsStored, OwnShareOfVat };

void appendPaymentRows(const TData& data, const Names& names, const QList<int>& types, const Where& where, PaymentAmounts amounts,
                       XZData& out) {
    const Dialect& d = data.dialect();
    QStringList marks;
    QVariantList params;
    for (int t : types) {
        marks << QStringLiteral("?");
        params << t;
    }
    params << where.params;
    const QString sql = QStringLiteral(
        "SELECT b.Pos, b.UserID, b.%1, b.%2, b.Name, b.PaymentMethod, b.AmountExclVat, b.AmountVAT, b.AmountInclVat, b.AmountPaid "
        "FROM BookedPayments b WHERE b.%2 IN (%3) AND b.AmountPaid <> 0 AND %4 ORDER BY b.ID")
                            .arg(d.ident(QStringLiteral("Date")), d.ident(QStringLiteral("Type")), marks.join(QStringLiteral(", ")), where.sql);
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        XZRow r;
        r.pos = q.value(0).toInt();
        r.userId = q.value(1).toInt();
        r.selldate = q.value(2).toDate();
        r.type = q.value(3).toInt();
        r.prodname = q.value(4).toString();
        r.qty = 1;
        r.payMethod = q.value(5).toInt();
        names.fill(r);
        const Money excl = Money::fromVariant(q.value(6));
        const Money vat = Money::fromVariant(q.value(7));
        const Money inclVat = Money::fromVariant(q.value(8));
        r.incl = Money::fromVariant(q.value(9));
        if (amounts == PaymentAmounts::AsStored) {
            r.excl = excl;
            r.vat = vat;
        } else {
            // A part payment reports its own part of the VAT.
            r.excl = inclVat > Money() ? RoundToCents(excl.times(r.incl.toDouble() / inclVat.toDouble())) : excl;
            r.vat = RoundToCents(r.incl - r.excl);
        }
        out.rows.push_back(std::move(r));
    }
}

}  // namespace

XZData BuildXReportDataByPos(const TData& data, const XZSalesDays& days) {
    XZData out;
    const Names names(data);
    // One sales day is the paying payments'; a period the order lines' own.
    appendProductRows(data, names, days.oneDay ? Where{QStringLiteral("b.Salesday = ?"), {days.upToSalesDay}} : salesDaysWhere(QStringLiteral("l.SalesDay"), days),
                      true, out);
    const Where payments = days.oneDay ? Where{QStringLiteral("b.Salesday = ?"), {days.upToSalesDay}} : salesDaysWhere(QStringLiteral("b.Salesday"), days);
    for (const QList<int>& types : {QList<int>{ptINSCRIPTION, 4}, QList<int>{ptMEMBERSHIP}, QList<int>{ptRESERVATION}, QList<int>{cCARD}})
        appendPaymentRows(data, names, types, payments, PaymentAmounts::AsStored, out);
    return out;
}

XZData BuildXReportDataByDay(const TData& data, int salesDay, const QDate& saleDate) {
    XZData out;
    const Names names(data);
    const QString date = QStringLiteral("b.") + data.dialect().ident(QStringLiteral("Date"));
    appendProductRows(data, names, salesDay != 0 ? Where{QStringLiteral("b.Salesday = ?"), {salesDay}} : Where{QStringLiteral("o.SaleDate = ?"), {saleDate}},
                      false, out);
    const Where payments = salesDay != 0 ? Where{QStringLiteral("b.Salesday = ?"), {salesDay}} : Where{date + QStringLiteral(" = ?"), {saleDate}};
    appendPaymentRows(data, names, {cCARD}, payments, PaymentAmounts::AsStored, out);
    appendPaymentRows(data, names, {cMINCARD}, payments, PaymentAmounts::AsStored, out);
    appendPaymentRows(data, names, {ptRESERVATION}, payments, PaymentAmounts::OwnShareOfVat, out);
    appendPaymentRows(data, names, {ptMEMBERSHIP}, payments, PaymentAmounts::OwnShareOfVat, out);
    appendPaymentRows(data, names, {ptINSCRIPTION, 4}, payments, PaymentAmounts::OwnShareOfVat, out);
    return out;
}

}  // namespace vd
