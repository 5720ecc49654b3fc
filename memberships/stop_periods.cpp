#include "memberships/stop_periods.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

namespace {

// Ends the first stop the statement finds: its last stopped day is the one before `day`, or
// `day` itself when it began on that day, and it waits for no check-in any more.
bool endFirstStop(TData& data, const QString& sql, const QVariantList& params, const QDate& day) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    QSqlQuery q = execSql(db, sql, params);
    if (!q.next()) {
        tx.commit();
        return false;
    }
    const QVariant id = q.value(0);
    // A stop that began only today keeps today: it was not begun to be undone the same day.
    const QDate until = q.value(1).toDate() < day ? day.addDays(-1) : day;
    q.finish();
    execSql(db, QStringLiteral("UPDATE StopPeriods SET DateUntil = ?, OnCheckin = false WHERE ID = ?"), {until, id});
    tx.commit();
    data.notifyChanged(QStringLiteral("StopPeriods"));
    return true;
}

}  // namespace

bool EndStopPeriodAtCheckin(TData& data, int memberNumber, const QDate& day) {
    return endFirstStop(data,
                        QStringLiteral("SELECT ID, DateFrom FROM StopPeriods WHERE ClientNo = ? AND OnCheckin = true "
                                       "AND DateFrom <= ? ORDER BY DateFrom DESC, ID DESC"),
                        {memberNumber, day}, day);
}

bool EndActiveStopPeriod(TData& data, int memberNumber, const QDate& day) {
    return endFirstStop(data,
                        QStringLiteral("SELECT ID, DateFrom FROM StopPeriods WHERE ClientNo = ? AND DateFrom <= ? "
                                       "AND (OnCheckin = true OR DateUntil >= ?) ORDER BY DateFrom DESC, ID DESC"),
                        {memberNumber, day, day}, day);
}

bool IsStopPeriodListed(const QDate& dateFrom, const QDate& dateUntil, const QDate& today, bool showAll) {
    if (showAll || !dateUntil.isValid()) return true;
    const int year = today.year();
    const bool begunLongAgo = !dateFrom.isValid() || (dateFrom.year() < year && dateFrom.daysTo(today) + 1 > 90);
    const bool endedLongAgo = dateUntil.year() < year && dateUntil.daysTo(today) + 1 > 60;
    return !(begunLongAgo && endedLongAgo);
}

}  // namespace vd
