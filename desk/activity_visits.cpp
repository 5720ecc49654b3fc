#include "desk/activity_visits.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "desk/fitness_window.h"
#include "desk/visits.h"
#include "members/edit_access_log.h"
#include "memberships/inscriptions.h"

#include <QLocale>
#include <QSqlQuery>

namespace vd {

namespace {
constexpr int kCapGeneral = 267;
}

std::vector<ActivityVisitLine> ReadActivityVisitLines(const TData& data, int inscriptionId) {
    std::vector<ActivityVisitLine> lines;
    const QString general = GetCaption(kCapGeneral);
    lines.push_back({general, 0, kActivityNoLimit, 0});
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT a.ResID, a.Visits, g.Name, "
                                         "(SELECT COALESCE(SUM(c.VisitsDone), 0) FROM ActVisits c WHERE c.InscrID = i.ID AND c.ActID = a.ResID) "
                                         "FROM Inscriptions i JOIN InscrTypeReserv a ON a.ID = i.SubscrID "
                                         "LEFT JOIN BookGroupNames g ON g.ID = a.ResID WHERE i.ID = ? ORDER BY a.ResID"),
                          {inscriptionId});
    int activities = 0;
    while (q.next() && int(lines.size()) < kMaxActivityLines) {
        ActivityVisitLine l;
        l.bookGroup = q.value(0).toInt();
        l.limit = q.value(1).isNull() ? kActivityNoLimit : q.value(1).toInt();
        l.name = q.value(2).toString();
        l.count = q.value(3).toInt();
        activities += l.count;
        lines.push_back(l);
    }
    const int done = scalar(data.database(), QStringLiteral("SELECT VisitsDone FROM Inscriptions WHERE ID = ?"), {inscriptionId}).toInt();
    lines.front().count = std::max(0, done - activities);
    return lines;
}

ActivityVisitStep AddActivityVisit(TData& data, int memberNumber, int inscriptionId, ActivityVisitLine& line,
                                   const InscriptionVisitHooks& hooks, const QDateTime& now) {
    ActivityVisitStep out;
    Transaction tx(data.database());
    if (line.bookGroup > 0 && ActivityVisitsDone(data, inscriptionId, line.bookGroup) >= line.limit) {
        out.message = kMsgActivityAtLimit;
        return out;
    }
    InscriptionVisit iv;
    iv.memberNumber = memberNumber;
    iv.inscriptionId = inscriptionId;
    iv.visitType = kVisitStaff;
    iv.visitDate = now.date();
    iv.now = now;
    const InscriptionVisitResult r = RegisterInscriptionVisit(data, iv, hooks);
    if (!r.registered) {
        tx.commit();  // refused: nothing written
        return out;
    }
    if (line.bookGroup > 0) UpdateActivityVisits(data, memberNumber, line.bookGroup, inscriptionId, false, QDate(), QTime());
    tx.commit();
    ++line.count;
    out.done = true;
    return out;
}

std::vector<VisitCandidate> ActivityVisitCandidates(const TData& data, int memberNumber, int inscriptionId, int bookGroup) {
    std::vector<VisitCandidate> out;
    const QString general = GetCaption(kCapGeneral);
    QSqlQuery q = bookGroup > 0
                      ? execSql(data.database(),
                                QStringLiteral("SELECT v.ID, v.VisitDate, v.Checkin, r.Name FROM Visits v JOIN Resourses r ON r.ID = v.ResID "
                                               "WHERE v.ClientID = ? AND v.SubscrID = ? AND r.IDBook = ? ORDER BY v.ID"),
                                {memberNumber, inscriptionId, bookGroup})
                      : execSql(data.database(),
                                QStringLiteral("SELECT v.ID, v.VisitDate, v.Checkin, NULL FROM Visits v "
                                               "WHERE v.ClientID = ? AND v.SubscrID = ? AND COALESCE(v.ResID, 0) = 0 ORDER BY v.ID"),
                                {memberNumber, inscriptionId});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toTime(), bookGroup > 0 ? q.value(3).toString() : general});
    return out;
}

bool RemoveActivityVisit(TData& data, int memberNumber, int inscriptionId, ActivityVisitLine& line, const VisitCandidate& visit,
                         const TUser& user) {
    if (line.count <= 0) return false;
    const QString text = GetMessageText(kMsgVisitRemoved)
                             .arg(QLocale::system().toString(visit.date, QLocale::ShortFormat),
                                  QLocale::system().toString(visit.checkin, QLocale::ShortFormat), visit.name);
    Transaction tx(data.database());
    // The counters go down only with the visit row they stand for.
    if (!lockInscriptionForChange(data, inscriptionId)) return false;
    if (line.bookGroup > 0 && !LowerActivityVisits(data, inscriptionId, line.bookGroup)) return false;
    if (!deleteVisitRow(data, visit.visitId)) return false;
    addInscriptionVisitsDone(data, inscriptionId, -1);
    LogEditAccess(data, memberNumber, text, user);
    tx.commit();
    --line.count;
    return true;
}

ActivityVisitStep MoveActivityVisit(TData& data, int memberNumber, int inscriptionId, ActivityVisitLine& from, ActivityVisitLine& to) {
    ActivityVisitStep out;
    if (&from == &to || from.bookGroup == to.bookGroup || from.count <= 0) return out;
    Transaction tx(data.database());
    if (to.bookGroup > 0 && ActivityVisitsDone(data, inscriptionId, to.bookGroup) >= to.limit) {
        out.message = kMsgActivityAtLimit;
        return out;
    }
    if (from.bookGroup > 0 && !LowerActivityVisits(data, inscriptionId, from.bookGroup)) return out;
    if (to.bookGroup > 0) UpdateActivityVisits(data, memberNumber, to.bookGroup, inscriptionId, false, QDate(), QTime());
    tx.commit();
    from.count = from.bookGroup > 0 ? ActivityVisitsDone(data, inscriptionId, from.bookGroup) : from.count - 1;
    to.count = to.bookGroup > 0 ? ActivityVisitsDone(data, inscriptionId, to.bookGroup) : to.count + 1;
    out.done = true;
    return out;
}

}  // namespace vd
