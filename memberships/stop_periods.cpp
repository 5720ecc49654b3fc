#include "memberships/stop_periods.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

bool EndStopPeriodAtCheckin(TData& data, int memberNumber, const QDate& day) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const QVariant id = scalar(db, QStringLiteral("SELECT ID FROM StopPeriods WHERE ClientNo = ? AND OnCheckin = true "
                                                  "AND DateFrom <= ? ORDER BY DateFrom DESC, ID DESC"),
                               {memberNumber, day});
    if (!id.isValid()) return false;
    execSql(db, QStringLiteral("UPDATE StopPeriods SET DateUntil = ?, OnCheckin = false WHERE ID = ?"), {day.addDays(-1), id});
    tx.commit();
    data.notifyChanged(QStringLiteral("StopPeriods"));
    return true;
}

}  // namespace vd
