#include "memberships/stop_periods.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

bool EndStopPeriodAtCheckin(TData& data, int memberNumber, const QDate& day) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, DateFrom FROM StopPeriods WHERE ClientNo = ? AND OnCheckin = true "
                                             "AND DateFrom <= ? ORDER BY DateFrom DESC, ID DESC"),
                          {memberNumber, day});
    if (!q.next()) return false;
    const QVariant id = q.value(0);
    // A stop that began only today keeps today: it was not begun to be undone the same day.
    const QDate until = q.value(1).toDate() < day ? day.addDays(-1) : day;
    q.finish();
    execSql(db, QStringLiteral("UPDATE StopPeriods SET DateUntil = ?, OnCheckin = false WHERE ID = ?"), {until, id});
    tx.commit();
    data.notifyChanged(QStringLiteral("StopPeriods"));
    return true;
}

}  // namespace vd
