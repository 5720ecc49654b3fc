/*
 * Reads and undoes the reservation rows a contract inscription stores per booking group, and
 * decides which of a member's open reservations an inscription can take over. The contract page is
 * built from the type's rights plus the stored rows of one selected group. Linking runs in three
 * steps: ReadOpenLinkFacts gathers everything from the database, JudgeOpenReservations picks line
 * ids from those facts without any query, and LinkOpenReservations writes the links. The judging
 * depends on the order in which the lines were read.
 */
#include "memberships/inscription_contract.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "memberships/contract_reservations.h"
#include "memberships/entitlement.h"
#include "memberships/memberships_hooks.h"
#include "resources/booking_lines.h"

#include <QHash>

namespace vd {

namespace {

// Keeps NULL apart from 0: in below() an empty limit admits everything, while a limit of 0 admits
// nothing.
std::optional<int> optInt(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }

// Qt numbers Monday 1 to Sunday 7, so the captions run from 957 to 963. An invalid date has day 0
// and would pick caption 956, hence the check.
QString weekdayCaption(const QDate& date) { return date.isValid() ? GetCaption(957 + date.dayOfWeek() - 1) : QString(); }

struct StoredContractRow {
    int resId = 0;
    int lineId = 0;
    int groupId = 0;
    QDate date;
    QTime start;
    int status = 0;
    QString resourceName;
};

// The order by group, date and time matters: ReadContractPage takes the first row of each group as
// its earliest. The left join keeps rows whose resource no longer exists, with an empty name.
std::vector<StoredContractRow> contractRowsOf(const TData& data, int inscriptionId) {
    std::vector<StoredContractRow> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT C.ResID, C.ResDetID, C.GroupID, C.ResDate, C.StartTime, C.Status, R.Name "
                                         "FROM ContractReserv C LEFT JOIN Resourses R ON R.ID = C.ResID "
                                         "WHERE C.InscrID = ? ORDER BY C.GroupID, C.ResDate, C.StartTime"),
                          {inscriptionId});
    while (q.next()) {
        StoredContractRow r;
        r.resId = q.value(0).toInt();
        r.lineId = q.value(1).toInt();
        r.groupId = q.value(2).toInt();
        r.date = q.value(3).toDate();
        r.start = q.value(4).toTime();
        r.status = q.value(5).toInt();
        r.resourceName = q.value(6).toString();
        out.push_back(r);
    }
    return out;
}

// ResID in InscrTypeReserv holds a booking group id here, not a resource id, as the join shows.
// The ordering makes the lowest group id the page's default group.
std::vector<ContractRight> rightsOfType(const TData& data, int typeId) {
    std::vector<ContractRight> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT T.ResID, G.Name, T.Visits, T.VisitsPerMonth, T.VisitsPerWeek, T.VisitsPerDay "
                                         "FROM InscrTypeReserv T LEFT JOIN BookGroupNames G ON G.ID = T.ResID "
                                         "WHERE T.ID = ? ORDER BY T.ResID"),
                          {typeId});
    while (q.next()) {
        ContractRight r;
        r.groupId = q.value(0).toInt();
        r.groupName = q.value(1).toString().left(24);
        r.visits = optInt(q.value(2));
        r.visitsPerMonth = optInt(q.value(3));
        r.visitsPerWeek = optInt(q.value(4));
        r.visitsPerDay = optInt(q.value(5));
        out.push_back(r);
    }
    return out;
}

// A week as (ISO week-year, ISO week): week 10 of one year is not week 10 of the next.
std::pair<int, int> isoWeek(const QDate& d) {
    // weekNumber also fills in the year the week belongs to, which can differ from the calendar
    // year: 30 December 2024 gives (2025, 1) and so shares a week with 2 January 2025.
    int year = 0;
    const int week = d.weekNumber(&year);
    return {year, week};
}

// The count excludes the line being judged, so a limit of 2 passes at counts 0 and 1 and refuses
// at 2.
bool below(const std::optional<int>& limit, int count) { return !limit || count < *limit; }

}  // namespace

ContractPageView ReadContractPage(const TData& data, int inscriptionId, int typeId, int currentGroup) {
    ContractPageView v;
    v.rights = rightsOfType(data, typeId);
    // A type without rights gives the default view: no rows are read and no texts are set.
    if (v.rights.empty()) return v;
    v.currentGroup = v.rights.front().groupId;
    // The requested group is honoured only if the type grants it; otherwise the first right stays
    // selected.
    for (const ContractRight& r : v.rights)
        if (r.groupId == currentGroup) v.currentGroup = currentGroup;

    const std::vector<StoredContractRow> rows = inscriptionId > 0 ? contractRowsOf(data, inscriptionId) : std::vector<StoredContractRow>{};
    QHash<int, QString> firstLocation;
    for (const StoredContractRow& r : rows) {
        // Done before the group filter below, so that the other groups get their location too.
        if (!firstLocation.contains(r.groupId)) firstLocation.insert(r.groupId, r.resourceName.left(24));
        if (r.groupId != v.currentGroup) continue;
        ContractRow row;
        row.resId = r.resId;
        row.lineId = r.lineId;
        row.date = r.date;
        row.start = r.start;
        row.status = r.status;
        row.weekday = weekdayCaption(r.date);
        row.statusText = r.status == 1 ? QStringLiteral("OK") : GetCaption(kCaptionNotBooked);
        row.location = r.resourceName.left(32);
        (r.status == 0 ? v.notBooked : v.booked)++;
        v.rows.push_back(row);
    }
    // The groups' locations are shown only while the current group has contract rows.
    if (!v.rows.empty())
        for (ContractRight& r : v.rights) r.location = firstLocation.value(r.groupId);
    v.bookedText = QString::number(v.booked) + QStringLiteral(" OK");
    v.notBookedText = QString::number(v.notBooked) + QLatin1Char(' ') + GetCaption(kCaptionNotBooked);
    // Booking is offered only while the group has no rows at all; even a single row that is not
    // booked switches the page to unbooking.
    v.bookVisible = v.rows.empty();
    v.unbookVisible = !v.rows.empty();
    return v;
}

// Gives the name of the lowest-numbered group without a contract row, whatever the status of the
// rows present. A group whose name is missing still returns a filled optional holding an empty
// string, so callers must test the optional and not the text.
std::optional<QString> ContractGroupMissing(const TData& data, int inscriptionId, int typeId) {
    const bool contract = scalar(data.database(), QStringLiteral("SELECT Contract FROM InscrTypes WHERE ID = ?"), {typeId}).toBool();
    if (!contract) return std::nullopt;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT G.Name FROM InscrTypeReserv T LEFT JOIN BookGroupNames G ON G.ID = T.ResID "
                                         "WHERE T.ID = ? AND NOT EXISTS (SELECT 1 FROM ContractReserv C "
                                         "WHERE C.InscrID = ? AND C.GroupID = T.ResID) ORDER BY T.ResID"),
                          {typeId, inscriptionId});
    if (q.next()) return q.value(0).toString();
    return std::nullopt;
}

ContractUnbookResult UnbookContractGroup(TData& data, int inscriptionId, int groupId, int memberNumber, const QDateTime& now) {
    ContractUnbookResult out;
    Transaction tx(data.database());
    // The group's rows are held first: a second desk undoing the same group waits, then finds
    // them gone and cancels nothing.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ResID, ResDate, StartTime, Status, ResDetID FROM ContractReserv "
                                         "WHERE InscrID = ? AND GroupID = ? ORDER BY ResDate, StartTime") +
                              data.dialect().lockRows(),
                          {inscriptionId, groupId});
    struct Slot {
        int resId;
        QDate date;
        QTime start;
        int lineId;
    };
    // The slots are copied and the query finished before the hook runs, so no result set is open
    // while it works on the same database.
    std::vector<Slot> booked;
    while (q.next())
        if (q.value(3).toInt() == 1) booked.push_back({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toTime(), q.value(4).toInt()});
    q.finish();
    if (!booked.empty()) {
        // Looked up only when a slot is booked, so a group with only unbooked rows can be removed
        // without a registered hook.
        const auto& unbook = requireHook(data.hooks().get<MembershipsHooks>().unbookContractSlot, "unbookContractSlot");
        for (const Slot& s : booked)
            if (unbook(data, memberNumber, s.resId, s.date, s.start, s.lineId, now)) ++out.linesCancelled;
    }
    // Removes the unbooked rows as well, and also those whose cancellation returned false, so
    // rowsDeleted can exceed linesCancelled. It shares the transaction with the cancellations.
    out.rowsDeleted = DeleteContractReservationsOfGroup(data, inscriptionId, groupId);
    tx.commit();
    return out;
}

// Accepts lines greedily in the given order, each one using up room for those after it. With
// visitsPerDay 1 and two lines of one group on the same day, the first is taken and the second
// refused.
std::vector<int> JudgeOpenReservations(const OpenLinkFacts& f) {
    std::vector<int> out;
    // Points into f.lines, which stays unchanged for the whole call.
    std::vector<const OpenReservation*> taken;
    for (const OpenReservation& l : f.lines) {
        if (l.subscrId > 0 || l.inscrType > 0 || l.extStatus == vsNOTDONE) continue;
        if (f.stopDays.contains(l.date)) continue;
        if (l.group == 0) continue;
        // A line in an event group skips limits, rights and windows, yet joins taken and so counts
        // towards the overall limits of later lines.
        bool can = f.eventGroups.contains(l.group);
        if (!can) {
            const auto right = f.rights.find(l.group);
            const std::pair<int, int> week = isoWeek(l.date);
            // inWeek counts taken lines of every group; the other four count only this line's
            // group.
            int inWeek = 0, inGroup = 0, groupMonth = 0, groupWeek = 0, groupDay = 0;
            for (const OpenReservation* t : taken) {
                const bool sameWeek = isoWeek(t->date) == week;
                if (sameWeek) ++inWeek;
                if (t->group != l.group) continue;
                ++inGroup;
                if (t->date.year() == l.date.year() && t->date.month() == l.date.month()) ++groupMonth;
                if (sameWeek) ++groupWeek;
                if (t->date == l.date) ++groupDay;
            }
            // The test against end() must stay ahead of the uses of right->second, since a group
            // without a right has no entry to read.
            can = below(f.maxVisitsPerWeek, inWeek) && below(f.maxVisits, int(taken.size())) && right != f.rights.end() &&
                  below(right->second.visits, inGroup) && below(right->second.visitsPerMonth, groupMonth) &&
                  below(right->second.visitsPerWeek, groupWeek) && below(right->second.visitsPerDay, groupDay) &&
                  InsideScheduleWindows(f.windows, l.date, l.start);
        }
        if (!can) continue;
        taken.push_back(&l);
        out.push_back(l.lineId);
    }
    return out;
}

OpenLinkFacts ReadOpenLinkFacts(const TData& data, int memberNumber, const InscriptionRecord& row,
                                const std::vector<InscriptionWindow>& windows) {
    OpenLinkFacts f;
    f.maxVisits = row.MaxVisits;
    f.maxVisitsPerWeek = row.MaxVisitsPerWeek;
    f.windows = windows;
    // Without both dates no line is read, so judging these facts selects nothing.
    if (!row.StartDate.isValid() || !row.EndDate.isValid()) return f;
    // Both end dates are included. COALESCE is needed because a NULL status compared by NOT IN
    // would drop the row. The sort gives earlier reservations first claim on the limits, with the
    // id settling ties.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT D.ID, D.ResID, G.ID, D.SubscrID, D.InscrType, D.Status, D.ExtStatus, D.resDate, D.StartTime "
                                         "FROM ReservDetails D LEFT JOIN Resourses R ON R.ID = D.ResID "
                                         "LEFT JOIN BookGroupNames G ON G.ID = R.IDBook "
                                         "WHERE D.CliType = 0 AND D.CliNum = ? AND D.resDate >= ? AND D.resDate <= ? "
                                         "AND COALESCE(D.Status, 0) NOT IN (?, ?, ?, ?) "
                                         "ORDER BY D.resDate, D.StartTime, D.ID"),
                          {memberNumber, row.StartDate, row.EndDate, srCANCELED, srREPLACED, srCAME, srCAMEINSCR});
    while (q.next()) {
        OpenReservation l;
        l.lineId = q.value(0).toInt();
        l.resId = q.value(1).toInt();
        // NULL becomes 0 when the resource has no booking group, and the judging skips such lines.
        l.group = q.value(2).toInt();
        l.subscrId = q.value(3).toInt();
        l.inscrType = q.value(4).toInt();
        l.status = q.value(5).toInt();
        l.extStatus = q.value(6).toInt();
        l.date = q.value(7).toDate();
        l.start = q.value(8).toTime();
        f.lines.push_back(l);
    }
    q.finish();
    if (f.lines.empty()) return f;
    QSet<int> groups;
    for (const OpenReservation& l : f.lines) {
        if (l.group) groups.insert(l.group);
        // A date already found in a stop period is not looked up again for further lines on that
        // day.
        if (!f.stopDays.contains(l.date) && IsInStopPeriod(data, memberNumber, l.date)) f.stopDays.insert(l.date);
    }
    QSqlQuery g = execSql(data.database(), QStringLiteral("SELECT ID FROM BookGroupNames WHERE SubscrRes = ?"), {true});
    while (g.next())
        if (groups.contains(g.value(0).toInt())) f.eventGroups.insert(g.value(0).toInt());
    // SubscrID of the inscription row is the type's id, the key under which its rights are stored.
    for (const ContractRight& r : rightsOfType(data, row.SubscrID))
        f.rights[r.groupId] = GroupLimits{r.visits, r.visitsPerMonth, r.visitsPerWeek, r.visitsPerDay};
    return f;
}

// A line that cannot be linked is passed over and the rest continue, so a result below
// lineIds.size() means some were not linked. The loop opens no transaction of its own.
int LinkOpenReservations(TData& data, int inscriptionId, const std::vector<int>& lineIds) {
    int linked = 0;
    for (int id : lineIds)
        if (LinkOpenLineToInscription(data, id, inscriptionId)) ++linked;
    return linked;
}

}  // namespace vd
