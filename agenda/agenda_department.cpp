#include "agenda/agenda_department.h"

#include "agenda/agenda_view_reads.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <map>

namespace vd {

namespace {

constexpr int kStaffParticipant = 4;  // AgendaParticipants.PartType of a staff user
constexpr int kSlotPixels = 24;
constexpr int kHeaderPixels = 80;

const QString kDateRange = QStringLiteral(" AND A.\"date\" >= ? AND A.\"date\" <= ?");
const QString kOrder = QStringLiteral(" ORDER BY A.\"date\", A.StartTime, A.ID");

// "?, ?, ..." for the users, and their numbers as values.
QString marks(size_t n) { return QStringList(int(n), QStringLiteral("?")).join(QStringLiteral(", ")); }

// The rows of every user's view from `from` to `to`, by user. Appointments mode: his
// appointments (with their participant flag), his work hours, the appointments of others that
// have him as staff. Work-hours mode: his work hours serve as his own rows and as the background
// blocks at once.
std::map<int, AgendaViewRows> readRows(TData& data, const std::vector<int>& users, const QDate& from, const QDate& to,
                                       bool workHoursMode) {
    std::map<int, AgendaViewRows> out;
    if (users.empty()) return out;
    const QSqlDatabase& db = data.database();
    QVariantList byUser;
    for (const int u : users) byUser << u;
    const QString in = marks(users.size());
    const QString columns = QLatin1String(kAgendaItemColumns);

    if (!workHoursMode) {
        QSqlQuery q = execSql(db,
                              // A count per item, through the participants' AgendaID index: an EXISTS
                              // would let PostgreSQL read all participants once for the many items.
                              QStringLiteral("SELECT %1, (SELECT COUNT(*) FROM AgendaParticipants P WHERE P.AgendaID = A.ID) "
                                             "FROM Agenda A WHERE A.UserID IN (%2)")
                                      .arg(columns, in) +
                                  kDateRange + kOrder,
                              byUser + QVariantList{from, to});
        while (q.next()) {
            AgendaItemRow r = AgendaItemRowAt(q);
            r.hasParticipants = q.value(kAgendaItemColumnCount).toInt() != 0;
            out[r.UserID].own.push_back(std::move(r));
        }
    }
    {
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT %1, A.bAllowRes FROM AgendaWorkHours A WHERE A.UserID IN (%2)").arg(columns, in) +
                                  kDateRange + kOrder,
                              byUser + QVariantList{from, to});
        while (q.next()) {
            AgendaItemRow r = AgendaItemRowAt(q);
            r.AllowRes = q.value(kAgendaItemColumnCount).toBool();
            AgendaViewRows& rows = out[r.UserID];
            if (workHoursMode) rows.own.push_back(r);
            rows.workHours.push_back(std::move(r));
        }
    }
    // Others' appointments with one of the users as staff: found from the view's days (the
    // appointments' day index), each item's staff looked up through the participants' AgendaID
    // index; never from the users' participations, which grow with the years. So the
    // participants' (PartType, PartID) index is kept out (PartType + 0, PartID + 0), and on
    // PostgreSQL the look-up is a lateral one that it cannot turn into a hash join over all
    // participants (OFFSET 0 keeps it from flattening it into a plain join again).
    {
        const QString staff = QStringLiteral("P.AgendaID = A.ID AND P.PartType + 0 = ? AND P.PartID + 0 IN (%1) AND P.PartID <> A.UserID").arg(in);
        const QString join = data.dialect().isPostgres()
                                 ? QStringLiteral("CROSS JOIN LATERAL (SELECT P.PartID, P.ID FROM AgendaParticipants P WHERE %1 OFFSET 0) AP ").arg(staff)
                                 : QStringLiteral("JOIN AgendaParticipants P ON %1 ").arg(staff);
        const QString part = data.dialect().isPostgres() ? QStringLiteral("AP") : QStringLiteral("P");
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT %1, U.Name, %2.PartID, %2.ID FROM Agenda A %3"
                                             "LEFT JOIN Users U ON U.Number = A.UserID WHERE A.\"date\" >= ? AND A.\"date\" <= ?")
                                      .arg(columns, part, join) +
                                  QStringLiteral(" ORDER BY A.\"date\", A.StartTime, A.ID, %1.PartID, %1.ID").arg(part),
                              QVariantList{kStaffParticipant} + byUser + QVariantList{from, to});
        int lastItem = 0, lastUser = 0;
        while (q.next()) {
            AgendaItemRow r = AgendaItemRowAt(q);
            const int user = q.value(kAgendaItemColumnCount + 1).toInt();
            // A user on an item twice shows it once, with his first participation.
            if (r.ID == lastItem && user == lastUser) continue;
            lastItem = r.ID;
            lastUser = user;
            r.ownerName = q.value(kAgendaItemColumnCount).toString();
            r.participationId = q.value(kAgendaItemColumnCount + 2).toInt();
            out[user].others.push_back(std::move(r));
        }
    }
    return out;
}

}  // namespace

AgendaTimeScale DepartmentTimeScale(const UserRecord& user, const DepartmentHours& hours) {
    QTime start = user.AstartTime.isValid() ? user.AstartTime : QTime(kAgendaDefaultStartHour, 0);
    QTime end = user.AEndTime.isValid() ? user.AEndTime : QTime(kAgendaDefaultEndHour, 0);
    if (hours.on) {
        if (hours.from.isValid() && hours.from > start) start = hours.from;
        if (hours.to.isValid() && hours.to < end) end = hours.to;
    }
    AgendaTimeScale s = AgendaTimeScaleOf(user.MinutesStep, start, end);
    s.lastSlot = std::max(s.lastSlot, s.firstSlot + 1);
    return s;
}

int DepartmentPlannerHeight(const AgendaTimeScale& scale) { return (scale.lastSlot - scale.firstSlot + 1) * kSlotPixels + kHeaderPixels; }

DepartmentUsers ReadDepartmentUsers(TData& data, int department) {
    DepartmentUsers out;
    std::vector<UserRecord> all = listUsers(data, 1, department);
    const size_t keep = std::min(all.size(), size_t(kDepartmentMaxPlanners));
    out.notShown = int(all.size() - keep);
    out.shown.assign(std::make_move_iterator(all.end() - std::ptrdiff_t(keep)), std::make_move_iterator(all.end()));
    return out;
}

std::vector<PlannerItem> DepartmentPlannerItems(const AgendaView& view, AgendaViewRows rows, int minutesStep, bool workHoursMode) {
    // The agenda page's appointments-mode items (own, blocks, others), without coached slots;
    // in work-hours mode the own rows are work hours and carry no mark.
    AgendaViewRows& shown = rows;
    shown.coached.clear();
    if (workHoursMode)
        for (AgendaItemRow& r : shown.own) r.hasParticipants = false;
    return AgendaPlannerItems(view, shown, minutesStep, false, false);
}

std::vector<DepartmentPlannerLoad> LoadDepartmentPlanners(TData& data, const std::vector<UserRecord>& users, AgendaViewMode mode,
                                                          const QDate& date, bool workHoursMode, const QDate& today,
                                                          const DepartmentHours& hours) {
    std::vector<DepartmentPlannerLoad> out;
    out.reserve(users.size());
    std::vector<int> numbers;
    // One view for all; each planner's title begins with a blank and its user's name.
    const AgendaView view = MakeAgendaView(mode, date, QString(), workHoursMode, today);
    for (const UserRecord& u : users) {
        DepartmentPlannerLoad load;
        load.user = u;
        load.scale = DepartmentTimeScale(u, hours);
        load.height = DepartmentPlannerHeight(load.scale);
        load.view = view;
        load.view.title = QLatin1Char(' ') + u.Name + view.title.mid(1);
        numbers.push_back(u.Number);
        out.push_back(std::move(load));
    }
    if (mode == AgendaViewMode::Month || out.empty()) return out;
    // Every planner shows the same days.
    std::map<int, AgendaViewRows> rows = readRows(data, numbers, view.start, view.last, workHoursMode);
    for (DepartmentPlannerLoad& load : out) {
        const auto it = rows.find(load.user.Number);
        if (it != rows.end()) load.items = DepartmentPlannerItems(load.view, std::move(it->second), load.user.MinutesStep, workHoursMode);
    }
    return out;
}

}  // namespace vd
