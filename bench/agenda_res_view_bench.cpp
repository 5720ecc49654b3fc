// The per-group view of the agenda-mode planner, whole, over one day of a group of 20 rooms open
// 07:00–22:00 at 30-minute rows, each with 12 agenda spans of an hour (240 rows, 480 slots), two
// booking lines on every span's first slot and a coach on every span (BuildAgendaResView: the
// group, the holidays, the resources, the rows of all of them, their slots, the first slots'
// lines and the coach rows, in a fixed number of statements, counted and printed once) beside the
// bare SELECTs of what it reads. On a new club of its own on SQLite, and on PostgreSQL on the
// server VELDESK_BENCH_PG names (veldesk_agenda_res_view_bench). Goal: at most 3.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "reservations/agenda_res_view.h"
#include "reservations/agenda_rows.h"

#include <benchmark/benchmark.h>

#include <QSet>
#include <cstdio>
#include <memory>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kGroup = 1;
constexpr int kRooms = 20;
constexpr int kSpans = 12;
constexpr int kUser = 1;
const QDate kDay(2026, 3, 3);
const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0));

struct Club : BenchClub {};

void fill(Club& c) {
    TData& data = *c.data;
    const QSqlDatabase db = data.database();
    {
        Transaction tx(db);
        execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, AgendaMode, ResActGroups) VALUES (?, 'Rooms', '00:30:00', ?, ?)",
                {kGroup, true, false});
        for (int r = 1; r <= kRooms; ++r)
            execSql(db,
                    "INSERT INTO Resourses (ID, IDBook, Name, OrderNo, minutes, Visible, IsActivity, StartTime, EndTime, MaxQty, Active) "
                    "VALUES (?, ?, ?, ?, 0, ?, ?, '07:00:00', '22:00:00', 12, ?)",
                    {r, kGroup, QStringLiteral("Room %1").arg(r), r, true, false, true});
        execSql(db, "INSERT INTO Users (Number, Name, Color) VALUES (31, 'Coach', 255)");
        tx.commit();
    }
    for (int r = 1; r <= kRooms; ++r)
        for (int s = 0; s < kSpans; ++s) {
            AgendaResItem it;
            it.resId = r;
            it.capacity = 12;
            it.date = kDay;
            it.start = QTime(8 + s, 0);
            it.end = QTime(9 + s, 0);
            it.dbKey = QString::number(r * 100 + s);
            SaveAgendaResItem(data, it, AgendaSaveMode::Plain, QTime(0, 30), kUser, kNow);
        }
    Transaction tx(db);
    for (int k = 0; k < 2; ++k)
        execSql(db,
                "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, QtyBooked, Cliname, Status, CliType, CliNum, Bookdate, BookTime) "
                "SELECT R.ID, R.ResID, R.resDate, R.StartTime, 2, 'Client', 0, 0, ?, R.resDate, R.StartTime FROM Reservations R "
                "JOIN ResAgenda A ON A.ID = R.AgendaID AND A.StartTime = R.StartTime",
                {100 + k});
    execSql(db, "INSERT INTO ResAgendaCoach (AgendaID, PartType, PartID, ResDate) SELECT ID, 4, 31, \"date\" FROM ResAgenda");
    tx.commit();
    c.size = QStringLiteral("%1 rooms, %2 spans").arg(kRooms).arg(kRooms * kSpans);
}

Step build(Club& c) {
    // The statements of one build, counted once.
    int statements = 0;
    setStatementObserver([&](const QSqlDatabase&, const QString&, const QVariantList&) { ++statements; });
    const AgendaResView once = BuildAgendaResView(*c.data, {kDay, kGroup});
    setStatementObserver({});
    static QSet<QString> told;
    if (!told.contains(c.engine)) std::printf("%s: %d statements for %zu columns and %zu items\n", qPrintable(c.engine), statements, once.columns.columns.size(),
                once.items.size());
    told.insert(c.engine);
    return [&c](Iteration&) { benchmark::DoNotOptimize(BuildAgendaResView(*c.data, {kDay, kGroup}).items.size()); };
}

// What the view reads, each as one plain statement.
Step bareSelects(Club& c) {
    const QSqlDatabase db = c.data->database();
    auto reads = std::make_shared<BareReads>();
    reads->add(db, "SELECT Name, Tick FROM BookGroupNames WHERE ID = ?", {kGroup});
    reads->add(db, "SELECT Dt FROM holidays WHERE Dt >= ? AND Dt <= ?", {kDay, kDay});
    reads->add(db, "SELECT ID, Name, IsActivity, Visible, StartTime, EndTime, MaxQty FROM Resourses WHERE IDBook = ?", {kGroup});
    reads->add(db,
               "SELECT ID, ResID, StartTime, EndTime, Blocked, Color, FontColor, captionFontColor, TrackColor, DBkey, Description "
               "FROM ResAgenda WHERE ResID >= ? AND ResID <= ? AND \"date\" = ?",
               {1, kRooms, kDay});
    reads->add(db, "SELECT ID, AgendaID FROM Reservations WHERE ResID >= ? AND ResID <= ? AND resDate = ? AND AgendaID IS NOT NULL",
               {1, kRooms, kDay});
    reads->add(db,
               "SELECT L.AtomID, L.Cliname, L.QtyBooked, L.Status, L.CliType FROM ReservDetails L JOIN Reservations R ON R.ID = L.AtomID "
               "WHERE R.ResID >= ? AND R.ResID <= ? AND R.resDate = ?",
               {1, kRooms, kDay});
    reads->add(db,
               "SELECT C.AgendaID, U.Number, U.Color FROM ResAgendaCoach C LEFT JOIN Users U ON U.Number = C.PartID WHERE C.ResDate = ?",
               {kDay});
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_agenda_res_view_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare day{"day of 20 resources in the per-group view"};
    day.unit = benchmark::kMicrosecond;
    day.goal = 3;
    day.jobStep = stepAs<Club>(build);
    day.bareStep = stepAs<Club>(bareSelects);
    plan.runs.push_back(day);
    return runJobsAgainstBare(argc, argv, plan);
}
