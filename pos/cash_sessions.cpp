#include "pos/cash_sessions.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "pos/pos_log.h"

namespace vd {

bool CorrectCashSession(TData& data, int salesDay, int paymentMethod, Money amountPaid) {
    namespace cr = tbl::cashreg;
    if (paymentMethod != pmCash || salesDay <= 0) return false;
    // The sales day is the session's own number: one session, locked until the commit so that
    // two desks taking payments back at once both come off its takings.
    const QString where = data.dialect().ident(cr::SalesDay) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    const std::optional<QVariantMap> session = lockStoredRow(data, cr::TABLE, where, {salesDay});
    if (!session) return false;
    const Money before = Money::fromVariant(valueOf(*session, cr::Registered));
    const Money after = RoundToCents(before - amountPaid);
    updateRows(data, cr::TABLE, {{cr::Registered, after.toVariant()}}, where, {salesDay});
    tx.commit();
    data.notifyChanged(QString(cr::TABLE));
    qCInfo(lcPos).noquote() << QStringLiteral("cash session %1: takings corrected from %2 to %3 (a cash payment of %4 taken back)")
                                   .arg(salesDay)
                                   .arg(before.toString(), after.toString(), amountPaid.toString());
    return true;
}

}  // namespace vd
