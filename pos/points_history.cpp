/*
 * Appends a row to a client's points history and keeps a member's total in step with it. The
 * balance before the change is read first, then the row is inserted and the total raised, with one
 * transaction around these steps.
 */
#include "pos/points_history.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "members/member_store.h"

#include <QTime>

namespace vd {

int AddPointsHistory(TData& data, int clientId, int pointsType, int points, int referenceNumber, const QString& reason,
                     int validityDays) {
    namespace p = tbl::Points;
    namespace m = tbl::Members;
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    const QVariant total = scalar(data.database(),
                                  QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(d.ident(m::Points), d.ident(m::TABLE), d.ident(m::Number)),
                                  {clientId});
    const bool member = total.isValid();
    int before = total.toInt();
    // A client without a members row has no stored total, so its earlier changes are summed.
    // Changes of 50 and -20 give 30; adding 10 then stores 30, 10 and 40. COALESCE turns the sum
    // of no rows into 0.
    if (!member) {
        before = scalar(data.database(),
                        QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE %3 = ?")
                            .arg(d.ident(p::Change), d.ident(p::TABLE), d.ident(p::ClientID)),
                        {clientId})
                     .toInt();
    }
    // The time is rebuilt from hour, minute and second to drop the milliseconds.
    const QTime now = QTime::currentTime();
    QVariantMap row{
        {p::ClientID, clientId},
        {p::Date, QDate::currentDate()},
        {p::Time, QTime(now.hour(), now.minute(), now.second())},
        {p::Type, pointsType},
        {p::Number, referenceNumber},
        {p::Reason, reason.left(60)},
        {p::before, before},
        {p::Change, points},
        {p::after, before + points},
    };
    // Zero or a negative number of days leaves the column out of the insert.
    if (validityDays > 0) row.insert(p::days, validityDays);
    const int id = insertRow(data, p::TABLE, row).toInt();
    if (member) MemberStore(data).addPoints(clientId, points);
    data.notifyChanged(QString(p::TABLE));
    tx.commit();
    return id;
}

}  // namespace vd
