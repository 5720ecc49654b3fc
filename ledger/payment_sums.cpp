#include "ledger/payment_sums.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

Money SumBookedPayments(const TData& data, int paymentMethod, int paymentType, const QDate& date) {
    const QString method = paymentMethod < 4 ? QStringLiteral(" AND PaymentMethod = ?") : QStringLiteral(" AND PaymentMethod > ?");
    return Money::fromVariant(scalar(data.database(),
                                     QStringLiteral("SELECT SUM(AmountPaid) FROM BookedPayments WHERE \"date\" = ? AND Type = ?") + method,
                                     {date, paymentType, paymentMethod}));
}

}  // namespace vd
