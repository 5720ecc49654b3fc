#include "desk/visits.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/db/hook_registry.h"
#include "members/multi_club.h"

namespace vd {

namespace v = tbl::Visits;

namespace {

// What every post of a visit carries: the day's calendar year and month and its ISO week (1 January
// 2027 is in week 53, 31 December 2024 in week 1), and the club's own registration (its ID and
// province), which the visit statistics select on; without a registration those stay as they are.
// A new visit is this club's (club 0); an edited one keeps the club it was stored with, so a
// visit taken over from another club stays that club's when it is corrected here.
void stampDay(const TData& data, QVariantMap& row, bool isNew) {
    const QDate day = valueOf(row, QString(v::VisitDate)).toDate();
    if (isNew) row.insert(QString(v::ClubID), 0);
    row.insert(QString(v::Year), day.isValid() ? QVariant(day.year()) : QVariant());
    row.insert(QString(v::Month), day.isValid() ? QVariant(day.month()) : QVariant());
    row.insert(QString(v::Week), day.isValid() ? QVariant(day.weekNumber()) : QVariant());
    namespace rg = tbl::Registration;
    const Dialect& d = data.dialect();
    QSqlQuery club = execSql(data.database(),
                             QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?").arg(d.ident(rg::ID), d.ident(rg::Province), d.ident(rg::TABLE)),
                             {data.registrationRowId()});
    if (club.next()) {
        row.insert(QString(v::ClubTs), club.value(0));
        row.insert(QString(v::Province), club.value(1));
    }
}

VisitRecord readRecord(const QVariantMap& row) {
    VisitRecord r;
    r.ID = valueOf(row, QString(v::ID)).toInt();
    r.ClientID = valueOf(row, QString(v::ClientID)).toInt();
    r.SubscrID = storedInt(valueOf(row, QString(v::SubscrID)));
    r.VisitDate = storedDate(valueOf(row, QString(v::VisitDate)));
    r.Checkin = storedTime(valueOf(row, QString(v::Checkin)));
    r.LastCheckin = storedTime(valueOf(row, QString(v::LastCheckin)));
    r.CheckOut = storedTime(valueOf(row, QString(v::CheckOut)));
    r.Status = valueOf(row, QString(v::Status)).toInt();
    r.ResID = storedInt(valueOf(row, QString(v::ResID)));
    r.VisitType = valueOf(row, QString(v::VisitType)).toInt();
    r.SubstractedFromFitness = valueOf(row, QString(v::SubstractedFromFitness)).toInt();
    return r;
}

std::vector<VisitRecord> visitsOfDay(const TData& data, int clientId, const QDate& day) {
    const Dialect& d = data.dialect();
    const auto rows = selectRows(data, v::TABLE,
                                 d.ident(v::ClientID) + QStringLiteral(" = ? AND ") + d.ident(v::VisitDate) + QStringLiteral(" = ?"),
                                 {clientId, day},
                                 d.ident(v::SubscrID) + QStringLiteral(", ") + d.ident(v::VisitDate) + QStringLiteral(", ") + d.ident(v::ID));
    std::vector<VisitRecord> out;
    for (const QVariantMap& row : rows) out.push_back(readRecord(row));
    return out;
}

}  // namespace

int minutesSince(const QTime& t, const QDateTime& now) {
    return int(t.secsTo(now.time()) / 60);
}

int insertVisit(TData& data, QVariantMap row) {
    stampDay(data, row, true);
    const QVariant id = insertRow(data, v::TABLE, row);
    if (!id.isValid()) throw DbError(QStringLiteral("The new visit got no ID."));
    data.notifyChanged(v::TABLE);
    return id.toInt();
}

bool updateVisitFields(TData& data, int visitId, const QVariantMap& values) {
    QVariantMap set = values;
    set.remove(QString(v::ID));
    if (set.contains(QString(v::VisitDate))) stampDay(data, set, false);
    if (set.isEmpty()) return readVisit(data, visitId).has_value();
    const int n = updateRows(data, v::TABLE, set, data.dialect().ident(v::ID) + QStringLiteral(" = ?"), {visitId});
    if (n > 0) data.notifyChanged(v::TABLE);
    return n > 0;
}

int FlagMemberVisitsForCopy(TData& data, int memberNumber) {
    const Dialect& d = data.dialect();
    // A visit flagged already (for the central club) keeps its flag.
    const int n = updateRows(data, v::TABLE, {{QString(v::ToUpload), 2}},
                             QStringLiteral("%1 = ? AND COALESCE(%2, 0) = 0").arg(d.ident(v::ClientID), d.ident(v::ToUpload)), {memberNumber});
    if (n > 0) data.notifyChanged(v::TABLE);
    return n;
}

void installVisitUploadHooks(HookRegistry& hooks) {
    hooks.get<MultiClubHooks>().flagVisitsForCopy = [](TData& data, int member) { return FlagMemberVisitsForCopy(data, member); };
}

bool MarkFitnessVisitGivenBack(TData& data, int visitId) {
    const Dialect& d = data.dialect();
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE Visits SET %1 = 1 WHERE %2 = ? AND (%1 IS NULL OR %1 <> 1)")
                              .arg(d.ident(v::SubstractedFromFitness), d.ident(v::ID)),
                          {visitId})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(v::TABLE);
    return n > 0;
}

void ClaimMemberVisits(const TData& data, int memberNumber) {
    claimInTransaction(data, QStringLiteral("Visits:member:%1").arg(memberNumber));
}

int LatestVisitOfDay(const TData& data, int clientId, const QDate& day) {
    const Dialect& d = data.dialect();
    return scalar(data.database(),
                  QStringLiteral("SELECT MAX(%1) FROM Visits WHERE %2 = ? AND %3 = ?").arg(d.ident(v::ID), d.ident(v::ClientID), d.ident(v::VisitDate)),
                  {clientId, day})
        .toInt();
}

std::optional<VisitRecord> readVisit(const TData& data, int visitId) {
    const auto rows = selectRows(data, v::TABLE, data.dialect().ident(v::ID) + QStringLiteral(" = ?"), {visitId});
    if (rows.empty()) return std::nullopt;
    return readRecord(rows.front());
}

std::optional<VisitRecord> FindRecentVisit(const TData& data, int clientId, int hours, const QDateTime& now) {
    const int h = hours > 0 ? hours : ws().VisitDuration;
    for (const VisitRecord& r : visitsOfDay(data, clientId, now.date()))
        if (r.Checkin.isValid() && minutesSince(r.Checkin, now) <= 60 * h) return r;
    return std::nullopt;
}

bool HasRecentVisit(const TData& data, int clientId, int hours, const QDateTime& now) {
    return FindRecentVisit(data, clientId, hours, now).has_value();
}

std::optional<VisitRecord> FindRecentVisitForResource(const TData& data, int clientId, int resId, const QDateTime& now) {
    for (const VisitRecord& r : visitsOfDay(data, clientId, now.date()))
        if (r.ResID.value_or(0) == resId && r.Checkin.isValid() && minutesSince(r.Checkin, now) <= 60 * ws().VisitDuration)
            return r;
    return std::nullopt;
}

bool deleteInscriptionVisit(TData& data, int visitId, int memberNumber, int inscriptionId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("DELETE FROM Visits WHERE ID = ? AND ClientID = ? AND SubscrID = ?"),
                          {visitId, memberNumber, inscriptionId});
    const bool deleted = q.numRowsAffected() == 1;
    if (deleted) data.notifyChanged(QStringLiteral("Visits"));
    return deleted;
}

int RemoveDuplicateVisits(TData& data) {
    // A visit without an inscription or a type may have copies (empty counts as equal there, as
    // GROUP BY groups them); one without a day or a check-in time is never taken for a copy. The
    // plain equalities on the day and time let the engine find a group's visits by the client's
    // day index.
    const auto same = [](const char* column) {
        return QStringLiteral("(v.%1 = g.%1 OR (v.%1 IS NULL AND g.%1 IS NULL))").arg(QLatin1String(column));
    };
    const QString copies =
        QStringLiteral("SELECT v.ID FROM Visits v JOIN ("
                       "SELECT ClientID, VisitDate, Checkin, SubscrID, VisitType, MIN(ID) AS FirstID FROM Visits "
                       "WHERE ClientID > 0 GROUP BY ClientID, VisitDate, Checkin, SubscrID, VisitType HAVING COUNT(*) > 1) g "
                       "ON v.ClientID = g.ClientID AND v.VisitDate = g.VisitDate AND v.Checkin = g.Checkin AND %1 AND %2 "
                       "AND v.ID > g.FirstID "
                       "WHERE NOT EXISTS (SELECT 1 FROM TrLink t WHERE t.VisitID = v.ID) "
                       "AND NOT EXISTS (SELECT 1 FROM VisitDetails d WHERE d.VisitID = v.ID)")
            .arg(same("SubscrID"), same("VisitType"));
    const int n = execSql(data.database(), QStringLiteral("DELETE FROM Visits WHERE ID IN (%1)").arg(copies)).numRowsAffected();
    if (n > 0) data.notifyChanged(QString(v::TABLE));
    return n;
}

}  // namespace vd
