#include "ledger/loyalty_points.h"

#include "ledger/dues.h"
#include "ledger/ledger_hooks.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "ledger/client_numbers.h"

#include <QDateTime>

namespace vd {

namespace {

struct Threshold {
    int months = 0;
    int points = 0;
};

// The threshold rows in their fixed order, rising months.
std::vector<Threshold> readThresholds(const TData& data) {
    namespace dp = tbl::DaysPoints;
    std::vector<Threshold> out;
    for (const QVariantMap& r : selectRows(data, dp::TABLE, QString(), {}, data.dialect().ident(dp::Months)))
        out.push_back({valueOf(r, dp::Months).toInt(), valueOf(r, dp::Points).toInt()});
    return out;
}

}  // namespace

bool AddPointsHistory(TData& data, int clientId, int pointsType, int change, int number, const QString& reason,
                      int days) {
    namespace p = tbl::Points;
    Transaction tx(data.database());
    int after = 0;
    // A member's total is raised in the database first (the row stays locked until the commit),
    // so the history's before and after chain even when desks give points at once. A company
    // keeps no total: its history chains from the sum of its earlier rows.
    if (requireHook(ledgerHooks(data).addMemberPoints, "addMemberPoints")(data, clientId, change)) {
        after = scalar(data.database(), QStringLiteral("SELECT Points FROM Members WHERE Number = ?"), {clientId}).toInt();
    } else if (IsCompanyClient(clientId)) {
        claimInTransaction(data, QStringLiteral("Points:%1").arg(clientId));
        after = scalar(data.database(), QStringLiteral("SELECT COALESCE(SUM(Change), 0) FROM Points WHERE ClientID = ?"), {clientId})
                    .toInt() +
                change;
    } else {
        tx.commit();  // no such client: the raise matched no row, and a caller's transaction goes on
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    QVariantMap row{
        {p::ClientID, clientId},
        {p::Date, now.date()},
        {p::Time, now.time()},
        {p::Type, pointsType},
        {p::Number, number},
        {p::Reason, reason.left(60)},
        {p::before, after - change},
        {p::Change, change},
        {p::after, after},
    };
    if (days > 0) row.insert(p::days, days);
    insertRow(data, p::TABLE, row);
    data.notifyChanged(QString(p::TABLE));
    tx.commit();
    return true;
}

bool DurationPointsInUse(const TData& data, const WorkstationSettings& settings) {
    if (settings.pointsRate <= 0) return false;
    for (const Threshold& t : readThresholds(data))
        if (t.points > 0) return true;
    return false;
}

int AwardMembershipDurationPoints(TData& data, int memberNumber, const WorkstationSettings& settings) {
    namespace mb = tbl::Members;
    namespace p = tbl::Points;
    if (!DurationPointsInUse(data, settings)) return 0;
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    // The member row stays locked from the check to the award's commit: two desks renewing the
    // same member at once give the award once (the second sees the first's history row).
    const std::optional<QVariantMap> member = lockStoredRow(data, mb::TABLE, d.ident(mb::Number) + QStringLiteral(" = ?"), {memberNumber});
    if (!member) {
        tx.commit();  // nothing written; a caller's transaction goes on
        return 0;
    }
    const int months = valueOf(*member, mb::Days).toInt() / 30;
    const std::vector<Threshold> rows = readThresholds(data);
    int given = 0;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (it->points == 0 || it->months > months) continue;
        const QVariant before = scalar(data.database(),
                                       QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?")
                                           .arg(d.ident(p::TABLE), d.ident(p::ClientID), d.ident(p::Type), d.ident(p::days)),
                                       {memberNumber, kPointsDuration, it->months});
        if (before.toInt() > 0) break;
        // The reason reads "<caption 2139> <months> <caption 104>".
        const QString reason = QStringLiteral("%1 %2 %3").arg(GetCaption(2139)).arg(it->months).arg(GetCaption(104));
        if (AddPointsHistory(data, memberNumber, kPointsDuration, it->points, 0, reason, it->months)) given = it->points;
        break;
    }
    tx.commit();
    return given;
}

int AddReservationPoints(TData& data, int bookingLineId, const WorkstationSettings& settings) {
    if (settings.pointsConfirmres <= 0) return 0;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT D.CliNum, D.resDate, D.StartTime, R.Name FROM ReservDetails D "
                                         "LEFT JOIN Resourses R ON R.ID = D.ResID WHERE D.ID = ?"),
                          {bookingLineId});
    if (!q.next()) return 0;
    const int member = q.value(0).toInt();
    const QVariant day = q.value(1);
    const QVariant start = q.value(2);
    const QDate d = day.typeId() == QMetaType::QDate ? day.toDate() : QDate::fromString(day.toString().left(10), Qt::ISODate);
    const QTime t = start.typeId() == QMetaType::QTime ? start.toTime() : QTime::fromString(start.toString().left(8), Qt::ISODate);
    const QString reason = q.value(3).toString() + QLatin1Char(' ') + d.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
                           t.toString(QStringLiteral("HH:mm"));
    return AddPointsHistory(data, member, kPointsReservation, settings.pointsConfirmres, bookingLineId, reason) ? settings.pointsConfirmres : 0;
}

}  // namespace vd
