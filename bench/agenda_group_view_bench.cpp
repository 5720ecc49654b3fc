// The group-activities view of the agenda-mode planner, whole, over a week of all activity
// groups: two groups of 6 activities, each with 12 schedule entries a day, 1,008 entries, and on
// the rebuilt week two booking lines on every slot. Built (BuildGroupActivitiesView on a week
// without rows or slots: the groups, activities and schedules read, each entry's agenda row and
// slot made and linked in one transaction, the texts read) beside the bare inserts of the same
// rows and slots; rebuilt (the same call on the built week: only read, texts with their lines,
// coach rows and relays) beside the bare SELECTs of what it reads. On a new club of its own on
// SQLite, and on PostgreSQL on the server VELDESK_BENCH_PG names (veldesk_agenda_group_view_bench).
// Goals: at most 3 for both. Job and bare run interleaved, iteration by iteration.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "reservations/agenda_group_view.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kGroups = 2;
constexpr int kActivities = 12;  // 6 a group
constexpr int kEntriesADay = 12;
constexpr int kUser = 1;
const QDate kMonday(2026, 3, 2);
const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0));

struct Club : BenchClub {};

GroupActivitiesRequest weekOfAllGroups() {
    GroupActivitiesRequest r;
    r.plannerDate = kMonday.addDays(2);
    r.mode = AgendaDaysMode::SevenDays;
    r.today = kMonday;
    r.user = kUser;
    r.now = kNow;
    return r;
}

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    for (int g = 1; g <= kGroups; ++g)
        execSql(db, "INSERT INTO BookGroupNames (ID, Name, AgendaMode, ResActGroups) VALUES (?, ?, ?, ?)",
                {g, QStringLiteral("Group %1").arg(g), true, true});
    for (int a = 1; a <= kActivities; ++a) {
        execSql(db,
                "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, IsActivity, Active, Startdate, EndDate, minutes, OrderNo) "
                "VALUES (?, ?, ?, 12, ?, ?, ?, ?, 0, ?)",
                {a, QStringLiteral("Activity %1").arg(a), 1 + (a - 1) % kGroups, true, true, kMonday.addDays(-30), kMonday.addDays(60), a});
        for (int w = 0; w < 7; ++w)
            for (int e = 0; e < kEntriesADay; ++e)
                execSql(db, "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime) VALUES (?, ?, ?, ?)",
                        {a, w, QTime(8 + e, 0).toString("HH:mm:ss"), QTime(9 + e, 0).toString("HH:mm:ss")});
    }
    tx.commit();
    c.size = QStringLiteral("%1 schedule entries").arg(kActivities * 7 * kEntriesADay);
}

void clearWeek(const QSqlDatabase& db) {
    Transaction tx(db);
    execSql(db, "DELETE FROM ReservDetails WHERE resDate >= ? AND resDate <= ?", {kMonday, kMonday.addDays(6)});
    execSql(db, "DELETE FROM ResAgenda WHERE \"date\" >= ? AND \"date\" <= ?", {kMonday, kMonday.addDays(6)});
    execSql(db, "DELETE FROM Reservations WHERE resDate >= ? AND resDate <= ?", {kMonday, kMonday.addDays(6)});
    tx.commit();
}

Step build(Club& c) {
    return [&c](Iteration& it) {
        it.pause();
        clearWeek(c.data->database());
        it.resume();
        benchmark::DoNotOptimize(BuildGroupActivitiesView(*c.data, weekOfAllGroups()).items.size());
    };
}

// The same rows and slots by one prepared insert each, in one transaction.
Step bareInserts(Club& c) {
    const QSqlDatabase db = c.data->database();
    auto slot = std::make_shared<PreparedStatement>(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, "
                                                        "Status, LaunchStatus, IBlocked, AgendaID) VALUES (?, ?, ?, ?, 12, 0, 0, 0, ?, ?)");
    auto row = std::make_shared<PreparedStatement>(
        db, "INSERT INTO ResAgenda (ResID, \"date\", StartTime, EndTime, GroupID, Created, LastModified, CreatedBy, ModifiedBy, "
            "NotModifyDuration, Color, FontColor, TrackColor, captionFontColor, CaptionText, AtomID) "
            "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)");
    return [db, slot, row](Iteration& it) {
        it.pause();
        clearWeek(db);
        it.resume();
        Transaction tx(db);
        int n = 0;
        for (int a = 1; a <= kActivities; ++a)
            for (int d = 0; d < 7; ++d)
                for (int e = 0; e < kEntriesADay; ++e) {
                    const QString start = QTime(8 + e, 0).toString("HH:mm:ss"), end = QTime(9 + e, 0).toString("HH:mm:ss");
                    slot->exec({a, kMonday.addDays(d), start, end, false, ++n});
                    row->exec({a, kMonday.addDays(d), start, end, kNow, kNow, kUser, kUser, false, kAgendaResFree,
                               kAgendaResScheduleCaption, start + QLatin1Char('-') + end, n});
                }
        tx.commit();
    };
}

// The week built once, with two lines on every slot.
void builtWeekWithLines(Club& c) {
    const QSqlDatabase db = c.data->database();
    clearWeek(db);
    BuildGroupActivitiesView(*c.data, weekOfAllGroups());
    Transaction tx(db);
    for (int k = 0; k < 2; ++k)
        execSql(db,
                "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, QtyBooked, Cliname, Status, CliType, CliNum, Bookdate, BookTime) "
                "SELECT ID, ResID, resDate, StartTime, 1, 'Client', 0, 0, ?, resDate, StartTime FROM Reservations "
                "WHERE resDate >= ? AND resDate <= ? AND AgendaID IS NOT NULL",
                {100 + k, kMonday, kMonday.addDays(6)});
    tx.commit();
}

Step rebuild(Club& c) {
    return [&c](Iteration& it) {
        if (it.index() == 0) {
            it.pause();
            builtWeekWithLines(c);
            it.resume();
        }
        benchmark::DoNotOptimize(BuildGroupActivitiesView(*c.data, weekOfAllGroups()).items.size());
    };
}

// What the view reads, each as one plain statement.
Step bareSelects(Club& c) {
    const QSqlDatabase db = c.data->database();
    const QDate last = kMonday.addDays(6);
    auto reads = std::make_shared<BareReads>();
    reads->add(db, "SELECT ID, Name FROM BookGroupNames WHERE AgendaMode = ? AND ResActGroups = ?", {true, true});
    reads->add(db, "SELECT Dt FROM holidays WHERE Dt >= ? AND Dt <= ?", {kMonday, last});
    reads->add(db,
               "SELECT R.ID, R.IDBook, R.Name, R.Active, R.Startdate, R.EndDate, R.MaxQty, S.Weekday, S.StartTime, S.EndTime "
               "FROM Resourses R JOIN ResActShedule S ON S.resID = R.ID WHERE R.IDBook >= ? AND R.IDBook <= ?",
               {1, kGroups});
    reads->add(db, "SELECT ID, ResID, \"date\", StartTime, AtomID FROM ResAgenda WHERE ResID >= ? AND ResID <= ? AND \"date\" >= ? AND \"date\" <= ?",
               {1, kActivities, kMonday, last});
    reads->add(db,
               "SELECT ID, AgendaID FROM Reservations WHERE ResID >= ? AND ResID <= ? AND resDate >= ? AND resDate <= ? AND AgendaID IS NOT NULL",
               {1, kActivities, kMonday, last});
    reads->add(db,
               "SELECT R.ID, R.Status, L.ID, L.Cliname, L.QtyBooked, L.Status, L.CliType FROM Reservations R "
               "LEFT JOIN ReservDetails L ON L.AtomID = R.ID WHERE R.ResID >= ? AND R.ResID <= ? AND R.resDate >= ? AND R.resDate <= ?",
               {1, kActivities, kMonday, last});
    reads->add(db, "SELECT AtomID FROM TCPIPRelay WHERE Active = 1 AND AtomID > 0", {});
    reads->add(db,
               "SELECT C.AgendaID, U.Color FROM ResAgendaCoach C JOIN ResAgenda A ON A.ID = C.AgendaID LEFT JOIN Users U ON U.Number = C.PartID "
               "WHERE A.\"date\" >= ? AND A.\"date\" <= ?",
               {kMonday, last});
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_agenda_group_view_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare built{"week of all activity groups viewed, built"};
    built.unit = benchmark::kMillisecond;
    built.goal = 3;
    built.jobStep = stepAs<Club>(build);
    built.bareStep = stepAs<Club>(bareInserts);
    plan.runs.push_back(built);
    JobAgainstBare rebuilt{"week of all activity groups viewed, rebuilt"};
    rebuilt.unit = benchmark::kMillisecond;
    rebuilt.goal = 3;
    rebuilt.jobStep = stepAs<Club>(rebuild);
    rebuilt.bareStep = stepAs<Club>(bareSelects);
    plan.runs.push_back(rebuilt);
    return runJobsAgainstBare(argc, argv, plan);
}
