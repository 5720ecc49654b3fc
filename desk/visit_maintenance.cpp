#include "desk/visit_maintenance.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "desk/fitness_window.h"
#include "desk/key_links.h"
#include "desk/visits.h"
#include "members/edit_access_log.h"
#include "memberships/inscriptions.h"

#include <QLocale>

namespace vd {

namespace {

int activityCount(const TData& data, int inscriptionId, int bookGroup) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT VisitsDone FROM ActVisits WHERE InscrID = ? AND ActID = ?"),
                          {inscriptionId, bookGroup});
    return q.next() ? q.value(0).toInt() : -1;
}

// The activity's limit as stored now, inside the writing transaction with the inscription locked:
// the count the dialog read may be out of date, and two desks adding at once must not both pass.
bool atActivityLimit(TData& data, int inscriptionId, const ActivityLine& line) {
    if (line.bookGroup <= 0) return false;
    lockInscriptionForChange(data, inscriptionId);
    return std::max(0, activityCount(data, inscriptionId, line.bookGroup)) >= line.limit;
}

}  // namespace

std::vector<ActivityLine> ReadActivityVisits(const TData& data, int inscriptionId) {
    std::vector<ActivityLine> out;
    QSqlQuery ins = execSql(data.database(), QStringLiteral("SELECT VisitsDone, SubscrID FROM Inscriptions WHERE ID = ?"), {inscriptionId});
    if (!ins.next()) return out;
    const int visitsDone = ins.value(0).toInt();
    const int type = ins.value(1).toInt();
    ins = QSqlQuery();
    ActivityLine general;
    general.name = GetCaption(267);
    out.push_back(general);
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT r.ResID, r.Visits, g.Name, a.VisitsDone FROM InscrTypeReserv r "
                                         "LEFT JOIN BookGroupNames g ON g.ID = r.ResID "
                                         "LEFT JOIN ActVisits a ON a.InscrID = ? AND a.ActID = r.ResID "
                                         "WHERE r.ID = ? ORDER BY r.ResID"),
                          {inscriptionId, type});
    int total = 0;
    while (q.next() && out.size() < 50) {
        ActivityLine line;
        line.bookGroup = q.value(0).toInt();
        line.limit = q.value(1).isNull() ? 10000 : q.value(1).toInt();
        line.name = q.value(2).toString();
        line.count = q.value(3).toInt();
        total += line.count;
        out.push_back(line);
    }
    out.front().count = std::max(0, visitsDone - total);
    return out;
}

int AddActivityVisit(TData& data, int memberNumber, int inscriptionId, const ActivityLine& line, const InscriptionVisitHooks& hooks,
                     const QDateTime& now) {
    if (line.bookGroup > 0 && line.count >= line.limit) return 113;
    Transaction tx(data.database());
    InscriptionVisit visit;
    visit.memberNumber = memberNumber;
    visit.inscriptionId = inscriptionId;
    visit.visitType = 4;
    visit.visitDate = now.date();
    visit.now = now;
    const InscriptionVisitResult r = RegisterInscriptionVisit(data, visit, hooks);
    if (!r.registered) return -1;
    if (atActivityLimit(data, inscriptionId, line)) return 113;  // the guard takes the visit back
    if (line.bookGroup > 0) UpdateActivityVisits(data, memberNumber, line.bookGroup, inscriptionId, false, QDate(), QTime(), now);
    tx.commit();
    return 0;
}

std::vector<VisitCandidate> RemovalCandidates(const TData& data, int memberNumber, int inscriptionId, const ActivityLine& line) {
    QSqlQuery q = line.bookGroup == 0
                      ? execSql(data.database(),
                                QStringLiteral("SELECT v.ID, v.VisitDate, v.Checkin, v.Inscription, COALESCE(v.ResID, 0) FROM Visits v "
                                               "WHERE v.ClientID = ? AND v.SubscrID = ? AND COALESCE(v.ResID, 0) = 0 ORDER BY v.ID"),
                                {memberNumber, inscriptionId})
                      : execSql(data.database(),
                                QStringLiteral("SELECT v.ID, v.VisitDate, v.Checkin, R.Name, v.ResID FROM Visits v, Resourses R "
                                               "WHERE v.ClientID = ? AND v.SubscrID = ? AND v.ResID = R.ID AND R.IDBook = ? ORDER BY v.ID"),
                                {memberNumber, inscriptionId, line.bookGroup});
    std::vector<VisitCandidate> out;
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toTime(), q.value(3).toString(), q.value(4).toInt()});
    return out;
}

bool RemoveActivityVisit(TData& data, int memberNumber, int inscriptionId, const ActivityLine& line, const VisitCandidate& visit) {
    if (line.count <= 0) return false;
    Transaction tx(data.database());
    if (line.bookGroup > 0 && !TakeBackActivityVisit(data, inscriptionId, line.bookGroup)) return false;
    if (!deleteInscriptionVisit(data, visit.visitId, memberNumber, inscriptionId)) return false;  // the guard rolls the counter back
    addInscriptionVisitsDone(data, inscriptionId, -1);
    const QString what = line.bookGroup == 0 || visit.resId == 0 ? GetCaption(267) : visit.name;
    LogEditAccess(data, memberNumber,
                  GetMessageText(337).arg(QLocale().toString(visit.visitDate, QLocale::ShortFormat),
                                          visit.checkin.toString(QStringLiteral("HH:mm")), what));
    tx.commit();
    data.notifyChanged(QStringLiteral("Inscriptions"));
    return true;
}

int MoveActivityVisit(TData& data, int memberNumber, int inscriptionId, const ActivityLine& from, const ActivityLine& to,
                      const QDateTime& now) {
    if (from.bookGroup == to.bookGroup || from.count <= 0) return -1;
    if (to.bookGroup > 0 && to.count >= to.limit) return 113;
    Transaction tx(data.database());
    if (atActivityLimit(data, inscriptionId, to)) return 113;
    if (from.bookGroup > 0 && !TakeBackActivityVisit(data, inscriptionId, from.bookGroup)) return -1;
    if (to.bookGroup > 0) UpdateActivityVisits(data, memberNumber, to.bookGroup, inscriptionId, false, QDate(), QTime(), now);
    tx.commit();
    return 0;
}

std::vector<std::pair<int, int>> KeyLinksByGroup(const TData& data, const QDate& today) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT GroupNo, COUNT(GroupNo) FROM TrLink WHERE Linkdate = ? AND GroupNo > 0 GROUP BY GroupNo ORDER BY GroupNo"),
                          {today});
    std::vector<std::pair<int, int>> out;
    while (q.next()) out.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    return out;
}

std::vector<std::pair<QString, QString>> OpenedTransponders(const TData& data, const QDate& today) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT DISTINCT t.TrNo, t.Name FROM TrLink t WHERE t.Linkdate = ? AND EXISTS "
                                         "(SELECT 1 FROM ClientList c WHERE %1) ORDER BY t.TrNo")
                              .arg(KeyLinkOpenTabCondition(QStringLiteral("t.IDLink"), QStringLiteral("CAST(t.IDLink AS TEXT)"))),
                          {today});
    std::vector<std::pair<QString, QString>> out;
    while (q.next()) out.emplace_back(q.value(0).toString(), q.value(1).toString());
    return out;
}

}  // namespace vd
