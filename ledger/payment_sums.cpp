#include "ledger/payment_sums.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QSqlQuery>
#include <QStringList>

namespace vd {

Money SumBookedPayments(const TData& data, int paymentMethod, int paymentType, const QDate& date) {
    const QString method = paymentMethod < 4 ? QStringLiteral(" AND PaymentMethod = ?") : QStringLiteral(" AND PaymentMethod > ?");
    return Money::fromVariant(scalar(data.database(),
                                     QStringLiteral("SELECT SUM(AmountPaid) FROM BookedPayments WHERE \"date\" = ? AND Type = ?") + method,
                                     {date, paymentType, paymentMethod}));
}

std::vector<Money> SumBookedPaymentsInPeriods(const QSqlDatabase& db, const std::vector<std::pair<QDate, QDate>>& periods) {
    std::vector<Money> out(periods.size());
    if (periods.empty()) return out;
    // A part per period, each a range along the date index.
    QStringList parts;
    QVariantList params;
    for (size_t i = 0; i < periods.size(); ++i) {
        parts << QStringLiteral("SELECT %1, SUM(AmountPaid) FROM BookedPayments WHERE \"date\" >= ? AND \"date\" <= ?").arg(i);
        params << periods[i].first << periods[i].second;
    }
    QSqlQuery q = execSql(db, parts.join(QStringLiteral(" UNION ALL ")), params);
    while (q.next()) {
        const qsizetype i = q.value(0).toLongLong();
        if (i >= 0 && i < qsizetype(out.size())) out[size_t(i)] = Money::fromVariant(q.value(1));
    }
    return out;
}

}  // namespace vd
