#include "desk/visit_overview.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "memberships/inscription_validity.h"

#include <QHash>
#include <QSqlQuery>

namespace vd {

VisitPeriod VisitOverviewPeriod(bool allInscriptions, const QDate& inscriptionStart, const QDate& inscriptionEnd, const QDate& today) {
    if (allInscriptions) return {QDate(today.year(), 1, 1), today};
    return {inscriptionStart, inscriptionEnd};
}

namespace {

QString statusCaption(int status) {
    static const int captions[] = {100, 97, 98, 99};
    return status >= 0 && status <= 3 ? GetCaption(captions[status]) : QString();
}

QString visitTypeCaption(int type) {
    static const int captions[] = {41, 571, 567, 1316, 1317};
    return type >= 0 && type <= 4 ? GetCaption(captions[type]) : QString();
}


}  // namespace

std::vector<VisitOverviewRow> ReadVisitOverview(const TData& data, const VisitOverviewFilter& f, bool multiClub) {
    QString sql = QStringLiteral(
        "SELECT v.ID, v.VisitDate, v.Checkin, v.CheckOut, v.Status, v.SubscrID, v.Inscription, v.ResID, v.VisitType, v.ClubID, "
        "r.Name FROM Visits v LEFT JOIN Resourses r ON r.ID = v.ResID "
        "WHERE v.ClientID = ? AND v.VisitDate >= ? AND v.VisitDate <= ?");
    QVariantList params{f.memberNumber, f.from, f.until};
    const bool byClub = multiClub && f.ownClubId > 0 && f.clubKey > 0;
    if (byClub) {
        sql += QStringLiteral(" AND COALESCE(v.ClubID, 0) = ?");
        params << (f.clubKey == f.ownClubId ? 0 : f.clubKey);
    }
    if (f.inscriptionId) {
        sql += QStringLiteral(" AND v.SubscrID = ?");
        params << *f.inscriptionId;
    }
    sql += QStringLiteral(" ORDER BY v.VisitDate DESC, v.ID DESC");
    QHash<int, QString> clubs;
    if (multiClub && f.ownClubId > 0) {
        QSqlQuery c = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM clubs"));
        while (c.next()) clubs.insert(c.value(0).toInt(), c.value(1).toString());
    }
    std::vector<VisitOverviewRow> out;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        VisitOverviewRow r;
        r.id = q.value(0).toInt();
        r.visitDate = q.value(1).toDate();
        r.checkin = q.value(2).toTime();
        r.checkout = q.value(3).toTime();
        r.status = q.value(4).toInt();
        r.subscrId = q.value(5).toInt();
        r.inscription = q.value(6).toString();
        r.resId = q.value(7).toInt();
        r.visitType = q.value(8).toInt();
        r.clubId = q.value(9).toInt();
        r.activity = q.value(10).toString();
        out.push_back(r);
    }
    // The texts once the rows are read: a caption may be read from the same connection.
    for (VisitOverviewRow& r : out) {
        if (r.status > 3) continue;
        r.statusStr = statusCaption(r.status);
        r.visitTypeStr = visitTypeCaption(r.visitType);
        if (multiClub && f.ownClubId > 0) r.clubName = clubs.value(r.clubId);
    }
    return out;
}

QString VisitCountLine(size_t rows) { return QString::number(rows) + QLatin1Char(' ') + GetCaption(kCapVisitsWord); }

std::vector<MonthlyActivityLine> ReadMonthlyActivities(const TData& data, int memberNumber, int inscriptionId, int year, int month) {
    std::vector<MonthlyActivityLine> out;
    const QDate first(year, month, 1);
    if (!first.isValid()) return out;
    const QDate last = first.addMonths(1).addDays(-1);
    // The member's booking lines of the month on the inscription, not cancelled, per group.
    QHash<int, int> doneByGroup;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT re.IDBook, COUNT(r.ID) FROM ReservDetails r JOIN Resourses re ON re.ID = r.ResID "
                                         "WHERE r.CliNum = ? AND r.SubscrID = ? AND r.resDate >= ? AND r.resDate <= ? "
                                         "AND COALESCE(r.Status, 0) <> ? GROUP BY re.IDBook"),
                          {memberNumber, inscriptionId, first, last, srCANCELED});
    while (q.next()) doneByGroup.insert(q.value(0).toInt(), q.value(1).toInt());
    const bool fitness = IsFitnessInscription(data, inscriptionId);
    if (fitness) out.push_back({GetCaption(kCapGeneralLine), QStringLiteral("   "), QStringLiteral("   "), QString()});
    int total = 0;
    QSqlQuery a = execSql(data.database(),
                          QStringLiteral("SELECT a.ResID, a.VisitsPerMonth, g.Name FROM InscrTypeReserv a "
                                         "JOIN Inscriptions i ON i.SubscrID = a.ID LEFT JOIN BookGroupNames g ON g.ID = a.ResID "
                                         "WHERE i.ID = ? ORDER BY a.ResID"),
                          {inscriptionId});
    while (a.next()) {
        MonthlyActivityLine line;
        line.name = a.value(2).toString();
        const int perMonth = a.value(1).toInt();
        line.perMonth = a.value(1).isNull() ? QString() : QString::number(perMonth);
        line.done = QStringLiteral(" ");
        int done = 0;
        const auto it = doneByGroup.constFind(a.value(0).toInt());
        if (it != doneByGroup.constEnd()) {
            done = it.value();
            line.done = QString::number(done);
            total += done;
        }
        if (perMonth > 0) line.left = QString::number(std::max(0, perMonth - done));
        out.push_back(line);
    }
    if (fitness) {
        const int visits = scalar(data.database(),
                                  QStringLiteral("SELECT COUNT(ID) FROM Visits WHERE ClientID = ? AND SubscrID = ? AND VisitDate >= ? AND VisitDate <= ?"),
                                  {memberNumber, inscriptionId, first, last})
                               .toInt();
        out.front().done = QString::number(std::max(0, visits - total));
    }
    return out;
}

std::vector<VisitPassRow> ReadVisitPasses(const TData& data, int visitId) {
    std::vector<VisitPassRow> out;
    const QString general = GetCaption(kCapGeneralLine);
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT d.VTime, d.ResID, r.Name FROM VisitDetails d LEFT JOIN Resourses r ON r.ID = d.ResID "
                                         "WHERE d.VisitID = ? ORDER BY d.ID"),
                          {visitId});
    while (q.next()) out.push_back({q.value(0).toTime(), q.value(1).toInt() > 0 ? q.value(2).toString() : general});
    return out;
}

}  // namespace vd
