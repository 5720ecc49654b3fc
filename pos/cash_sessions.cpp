#include "pos/cash_sessions.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/table_rows.h"
#include "pos/pos_log.h"

namespace vd {

bool CorrectCashSession(TData& data, int salesDay, int paymentMethod, Money amountPaid) {
    namespace cr = tbl::cashreg;
    if (paymentMethod != pmCash || salesDay <= 0) return false;
    const QString where = data.dialect().ident(cr::SalesDay) + QStringLiteral(" = ?");
    const std::vector<QVariantMap> rows = selectRows(data, cr::TABLE, where, {salesDay});
    if (rows.empty()) return false;
    const Money before = Money::fromVariant(rows.front().value(cr::Registered));
    const Money after = RoundToCents(before - amountPaid);
    updateRows(data, cr::TABLE, {{cr::Registered, after.toVariant()}}, where, {salesDay});
    data.notifyChanged(QString(cr::TABLE));
    qCInfo(lcPos).noquote() << QStringLiteral("cash session %1: takings corrected from %2 to %3 (a cash payment of %4 taken back)")
                                   .arg(salesDay)
                                   .arg(before.toString(), after.toString(), amountPaid.toString());
    return true;
}

}  // namespace vd
