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
                              QStringLiteral("SELECT %1, CASE WHEN EXISTS (SELECT 1 FROM AgendaParticipants P WHERE P.AgendaID = A.ID) "
                                             "THEN 1 ELSE 0 END FROM Agenda A WHERE A.UserID IN (%2)")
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
    // appointments' day index) and each joined through the participants' AgendaID index, never
    // from the users' participations, which grow with the years (PartType + 0 keeps the
    // participants' (PartType, PartID) index out of it).
    {
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT %1, U.Name, AP.PartID, AP.ID FROM Agenda A "
                                             "JOIN AgendaParticipants AP ON AP.AgendaID = A.ID "
                                             "LEFT JOIN Users U ON U.Number = A.UserID "
                                             "WHERE A.\"date\" >= ? AND A.\"date\" <= ? AND AP.PartType + 0 = ? AND AP.PartID IN (%2) "
                                             "AND A.UserID <> AP.PartID")
                                      .arg(columns, in) +
                                  QStringLiteral(" ORDER BY A.\"date\", A.StartTime, A.ID, AP.PartID, AP.ID"),
                              QVariantList{from, to, kStaffParticipant} + byUser);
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

std::vector<PlannerItem> DepartmentPlannerItems(const AgendaView& view, const AgendaViewRows& rows, int minutesStep,
                                                bool workHoursMode) {
    // The agenda page's appointments-mode items (own, blocks, others), without coached slots;
    // in work-hours mode the own rows are work hours and carry no mark.
    AgendaViewRows shown = rows;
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
    for (const UserRecord& u : users) {
        DepartmentPlannerLoad load;
        load.user = u;
        load.scale = DepartmentTimeScale(u, hours);
        load.height = DepartmentPlannerHeight(load.scale);
        load.view = MakeAgendaView(mode, date, u.Name, workHoursMode, today);
        numbers.push_back(u.Number);
        out.push_back(std::move(load));
    }
    if (mode == AgendaViewMode::Month || out.empty()) return out;
    // Every planner shows the same days.
    const std::map<int, AgendaViewRows> rows = readRows(data, numbers, out.front().view.start, out.front().view.last, workHoursMode);
    for (DepartmentPlannerLoad& load : out) {
        const auto it = rows.find(load.user.Number);
        if (it != rows.end()) load.items = DepartmentPlannerItems(load.view, it->second, load.user.MinutesStep, workHoursMode);
    }
    return out;
}

}  // namespace vd
