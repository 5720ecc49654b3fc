/*
 * Decides whether a booked activity lies close enough to a member's check-in to give the fitness
 * visit back, and keeps the counter of visits per activity and inscription. The questions and the
 * booking path share inWindow, which finds the recent visit and measures the hours.
 * UpdateActivityVisits locks the inscription, raises the counter and only then looks at the
 * window, all in one transaction. A mark on the visit row keeps a second activity from giving the
 * same visit back again.
 */
#include "desk/fitness_window.h"

#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "desk/visits.h"
#include "memberships/inscriptions.h"

#include <algorithm>

namespace vd {

namespace {

// A check-in at 10:00, now 11:30 and a start at 13:15 give 195 minutes, so 3 hours. Without a
// valid start time only now counts.
int hoursToReference(const VisitRecord& visit, const QTime& startTime, const QDateTime& now) {
    const QDateTime checkin(now.date(), visit.Checkin);
    const QDateTime start(now.date(), startTime);
    const QDateTime reference = startTime.isValid() ? std::max(now, start) : now;
    return int(MinutesBetween(reference, checkin) / 60);
}

bool inWindow(const TData& data, int member, const QDate& resDate, const QTime& startTime, const QDateTime& now,
              std::optional<VisitRecord>* found = nullptr) {
    // A window of 0 or less turns the whole rule off, and a booking of another day never
    // qualifies.
    const int window = ws().SubtractFromFitness;
    if (window <= 0 || resDate != now.date()) return false;
    const std::optional<VisitRecord> visit = FindRecentVisit(data, member, 0, now);
    if (!visit) return false;
    // Filled before the hours are compared, so it can hold a visit although the answer is false;
    // use it only after true.
    if (found) *found = visit;
    // Strictly below: with a window of 3, a distance of 2 hours 59 minutes passes and 3 hours does
    // not.
    return hoursToReference(*visit, startTime, now) < window;
}

int givenBackMark(const TData& data, int visitId) {
    return scalar(data.database(), QStringLiteral("SELECT SubstractedFromFitness FROM Visits WHERE ID = ?"), {visitId}).toInt();
}

}  // namespace

bool IsFitnessVisitCounted(const TData& data, int memberNumber, const QDateTime& now) {
    if (ws().SubtractFromFitness <= 0) return false;
    const std::optional<VisitRecord> visit = FindRecentVisit(data, memberNumber, 0, now);
    return visit && givenBackMark(data, visit->ID) == 1;
}

bool IsNearFitnessCheckin(const TData& data, int memberNumber, const QDate& resDate, const QTime& startTime, const QDateTime& now) {
    return inWindow(data, memberNumber, resDate, startTime, now);
}

bool UpdateActivityVisits(TData& data, int memberNumber, int actId, int inscriptionId, bool applyFitness,
                          const QDate& resDate, const QTime& startTime, const QDateTime& now) {
    namespace a = tbl::ActVisits;
    Transaction tx(data.database());
    // The lock comes before both counters are touched, so the inscription cannot change between
    // them.
    if (!lockInscriptionForChange(data, inscriptionId)) {
        tx.commit();  // nothing written; a caller's transaction goes on
        return false;
    }
    const Dialect& d = data.dialect();
    // Raises an existing counter first, reading NULL as 0; when no row matched, the insert below
    // starts one at 1.
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE ActVisits SET %1 = COALESCE(%1, 0) + 1 WHERE %2 = ? AND %3 = ?")
                              .arg(d.ident(a::VisitsDone), d.ident(a::InscrID), d.ident(a::ActID)),
                          {inscriptionId, actId})
                      .numRowsAffected();
    if (n == 0) insertRow(data, a::TABLE, {{QString(a::ClientID), memberNumber}, {QString(a::InscrID), inscriptionId},
                                           {QString(a::ActID), actId}, {QString(a::VisitsDone), 1}});
    data.notifyChanged(a::TABLE);
    std::optional<VisitRecord> visit;
    // The order matters: the visit is marked only inside the window, and the inscription loses a
    // visit only when the marking succeeded.
    if (applyFitness && inWindow(data, memberNumber, resDate, startTime, now, &visit) && MarkFitnessVisitGivenBack(data, visit->ID))
        addInscriptionVisitsDone(data, inscriptionId, -1);
    tx.commit();
    return true;
}

bool TakeBackActivityVisit(TData& data, int inscriptionId, int actId) {
    // The test for a count above 0 sits in the update itself, so two desks taking back the last
    // visit cannot both succeed.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("UPDATE ActVisits SET VisitsDone = VisitsDone - 1 WHERE InscrID = ? AND ActID = ? AND VisitsDone > 0"),
                          {inscriptionId, actId});
    const bool taken = q.numRowsAffected() == 1;
    if (taken) data.notifyChanged(QStringLiteral("ActVisits"));
    return taken;
}

}  // namespace vd
