#include "memberships/inscription_validity.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

QString inscriptionValidOnSql(const Dialect& d, const QString& p) {
    return QStringLiteral(
               "%1StartDate <= ? AND ? <= %2 "
               "AND (COALESCE(%1VisitsDone, 0) < COALESCE(%1MaxVisits, 3000) "
               "     OR (COALESCE(%1VisitsDone, 0) = COALESCE(%1MaxVisits, 3000) AND %1LastVisit = ?)) "
               "AND COALESCE(%1Status, 0) <> 2 AND COALESCE(%1Status, 0) <> 3")
        .arg(p, d.addDays(p + QStringLiteral("EndDate"), QStringLiteral("COALESCE(%1BonusDays, 0)").arg(p)));
}

bool HasInscriptions(const TData& data, int clientNumber) {
    return scalar(data.database(), data.dialect().limit(QStringLiteral("SELECT 1 FROM Inscriptions WHERE ClientID = ?"), 1),
                  {clientNumber})
        .isValid();
}

std::optional<int> HasValidInscription(const TData& data, int clientNumber, const QDate& day) {
    const QString sql =
        QStringLiteral("SELECT i.ID, COALESCE(t.Type, i.Type) FROM Inscriptions i "
                       "LEFT JOIN InscrTypes t ON t.ID = i.SubscrID "
                       "WHERE i.ClientID = ? AND %1 ORDER BY i.ClientID, i.SubscrID, i.ID")
            .arg(inscriptionValidOnSql(data.dialect(), QStringLiteral("i.")));
    QSqlQuery q = execSql(data.database(), sql, {clientNumber, day, day, day});
    std::optional<int> any;
    while (q.next()) {
        if (q.value(1).toInt() == 1) return q.value(0).toInt();
        if (!any) any = q.value(0).toInt();
    }
    return any;
}

bool IsInscriptionExpiring(const TData& data, int inscriptionId, const QDate& day) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT MaxVisits, VisitsDone, ExpirDate, EndDate, BonusDays, Restart "
                                         "FROM Inscriptions WHERE ID = ?"),
                          {inscriptionId});
    if (!q.next()) return false;
    if (!q.value(0).isNull()) {
        const int maxVisits = q.value(0).toInt();
        const int done = q.value(1).toInt();
        return maxVisits - 2 <= done && done < maxVisits;
    }
    const QDate expiry = q.value(2).toDate();
    if (!expiry.isValid()) return false;
    const QDate end = q.value(3).toDate().addDays(q.value(4).toInt());
    return expiry <= day && day <= end && !q.value(5).toBool();
}

}  // namespace vd
