#include "pos/xz_data.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/lookups.h"
#include "pos/cash_sessions.h"

#include <QHash>
#include <QSqlRecord>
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

std::optional<int> PaymentMethodDebitFlag(const TData& data, int paymentMethod) {
    QVariant bkNr;
    {
        QSqlQuery m = execSql(data.database(), QStringLiteral("SELECT BkNr FROM PaymentMethods WHERE ID = ?"), {paymentMethod});
        if (!m.next()) return std::nullopt;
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

// The names and flags the rows repeat, looked up once per build.
class Lookups {
public:
    explicit Lookups(const TData& data) : data_(data) {}
    const QString& user(int number) {
        auto it = users_.find(number);
        if (it == users_.end()) it = users_.insert(number, GetUserNameByNumber(data_, number));
        return *it;
    }
    const QString& method(int number) {
        auto it = methods_.find(number);
        if (it == methods_.end()) it = methods_.insert(number, GetPayMethodName(data_, number));
        return *it;
    }
    std::optional<int> debit(int number) {
        auto it = debits_.find(number);
        if (it == debits_.end()) it = debits_.insert(number, PaymentMethodDebitFlag(data_, number));
        return *it;
    }

private:
    const TData& data_;
    QHash<int, QString> users_;
    QHash<int, QString> methods_;
    QHash<int, std::optional<int>> debits_;
};

// The result rows read to the end first: the look-ups of names run their own statements, which
// would end a result still being read on PostgreSQL.
std::vector<QVariantList> readAll(QSqlQuery q) {
    std::vector<QVariantList> rows;
    const int n = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row << q.value(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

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

void appendProductRows(const TData& data, Lookups& names, const Where& where, bool byPos, XZData& out) {
    const Dialect& d = data.dialect();
    const QString sql = QStringLiteral(
        "SELECT b.Pos, b.UserID, o.SaleDate, l.ProductName, l.Amount, b.PaymentMethod, l.PriceExclVAT, l.VAT, l.PriceInclVAT, "
        "b.AmountPaid, b.AmountInclVat, o.TakeAway, l.KitchenGroup, p.ID, p.%1, p.Dish, t.Name "
        "FROM OrdersList l JOIN Orders o ON o.OrderNo = l.OrderNo JOIN BookedPayments b ON b.SubsOrderNo = o.OrderNo "
        "LEFT JOIN Products p ON p.ID = l.ProductsNo LEFT JOIN prodType t ON t.%1 = p.%1 "
        "WHERE b.%1 = ?%2 AND %3 ORDER BY b.ID, l.IDN")
                            .arg(d.ident(QStringLiteral("Type")), byPos ? QStringLiteral(" AND b.AmountPaid <> 0") : QString(), where.sql);
    QVariantList params{ptPRODUCT};
    params << where.params;
    for (const QVariantList& q : readAll(execSql(data.database(), sql, params))) {
        XZRow r;
        r.pos = q[0].toInt();
        r.userId = q[1].toInt();
        r.selldate = q[2].toDate();
        r.type = 0;
        r.username = names.user(r.userId);
        r.prodname = q[3].toString();
        r.qty = int(std::nearbyint(q[4].toDouble()));
        r.payMethod = q[5].toInt();
        r.pmName = names.method(r.payMethod);
        // The payment's share of the line; the tiny addend keeps a zero total from dividing by 0.
        const double share = Money::fromVariant(q[9]).toDouble() / (Money::fromVariant(q[10]).toDouble() + 0.00000000000001);
        r.excl = Money::fromVariant(q[6]).times(share);
        r.vat = Money::fromVariant(q[7]).times(share);
        r.incl = Money::fromVariant(q[8]).times(share);
        r.kitchenGroup = optionalInt(q[12]);
        const bool productFound = !q[13].isNull();
        if (byPos) {
            r.takeAway = q[11].toInt() == 1;
            if (productFound) {
                r.prodType = optionalInt(q[14]);
                r.pTypeName = q[16].toString();
            }
        }
        if (productFound) r.dish = optionalBool(q[15]).value_or(false);
        r.debit = names.debit(r.payMethod);
        out.rows.push_back(std::move(r));
    }
}

// How a payment row reports its amounts.
enum class PaymentAmounts { AsStored, OwnShareOfVat };

void appendPaymentRows(const TData& data, Lookups& names, const QList<int>& types, const Where& where, PaymentAmounts amounts,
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
        "SELECT Pos, UserID, %1, %2, Name, PaymentMethod, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid FROM BookedPayments "
        "WHERE %2 IN (%3) AND AmountPaid <> 0 AND %4 ORDER BY ID")
                            .arg(d.ident(QStringLiteral("Date")), d.ident(QStringLiteral("Type")), marks.join(QStringLiteral(", ")), where.sql);
    for (const QVariantList& q : readAll(execSql(data.database(), sql, params))) {
        XZRow r;
        r.pos = q[0].toInt();
        r.userId = q[1].toInt();
        r.selldate = q[2].toDate();
        r.type = q[3].toInt();
        r.username = names.user(r.userId);
        r.prodname = q[4].toString();
        r.qty = 1;
        r.payMethod = q[5].toInt();
        r.pmName = names.method(r.payMethod);
        const Money excl = Money::fromVariant(q[6]);
        const Money vat = Money::fromVariant(q[7]);
        const Money inclVat = Money::fromVariant(q[8]);
        r.incl = Money::fromVariant(q[9]);
        if (amounts == PaymentAmounts::AsStored) {
            r.excl = excl;
            r.vat = vat;
        } else {
            // A part payment reports its own part of the VAT.
            r.excl = inclVat > Money() ? RoundToCents(excl.times(r.incl.toDouble() / inclVat.toDouble())) : excl;
            r.vat = RoundToCents(r.incl - r.excl);
        }
        r.debit = names.debit(r.payMethod);
        out.rows.push_back(std::move(r));
    }
}

}  // namespace

XZData BuildXReportDataByPos(const TData& data, const XZSalesDays& days) {
    XZData out;
    Lookups names(data);
    // One sales day is the paying payments'; a period the order lines' own.
    appendProductRows(data, names, days.oneDay ? Where{QStringLiteral("b.Salesday = ?"), {days.upToSalesDay}} : salesDaysWhere(QStringLiteral("l.SalesDay"), days),
                      true, out);
    const Where payments = days.oneDay ? Where{QStringLiteral("Salesday = ?"), {days.upToSalesDay}} : salesDaysWhere(QStringLiteral("Salesday"), days);
    for (const QList<int>& types : {QList<int>{ptINSCRIPTION, 4}, QList<int>{ptMEMBERSHIP}, QList<int>{ptRESERVATION}, QList<int>{cCARD}})
        appendPaymentRows(data, names, types, payments, PaymentAmounts::AsStored, out);
    return out;
}

XZData BuildXReportDataByDay(const TData& data, int salesDay, const QDate& saleDate) {
    XZData out;
    Lookups names(data);
    const QString date = data.dialect().ident(QStringLiteral("Date"));
    appendProductRows(data, names, salesDay != 0 ? Where{QStringLiteral("b.Salesday = ?"), {salesDay}} : Where{QStringLiteral("o.SaleDate = ?"), {saleDate}},
                      false, out);
    const Where payments = salesDay != 0 ? Where{QStringLiteral("Salesday = ?"), {salesDay}} : Where{date + QStringLiteral(" = ?"), {saleDate}};
    appendPaymentRows(data, names, {cCARD}, payments, PaymentAmounts::AsStored, out);
    appendPaymentRows(data, names, {cMINCARD}, payments, PaymentAmounts::AsStored, out);
    appendPaymentRows(data, names, {ptRESERVATION}, payments, PaymentAmounts::OwnShareOfVat, out);
    appendPaymentRows(data, names, {ptMEMBERSHIP}, payments, PaymentAmounts::OwnShareOfVat, out);
    appendPaymentRows(data, names, {ptINSCRIPTION, 4}, payments, PaymentAmounts::OwnShareOfVat, out);
    return out;
}

}  // namespace vd
