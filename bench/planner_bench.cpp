// The planner's day build beside the bare reads it needs, on a day of 40 resources from 07:00
// to 23:00 at 30 minutes (1,280 cells) over 5,000,000 booking lines (VELDESK_BENCH_PLANNER_LINES
// makes it smaller for a quick run), on a temporary SQLite database. The table at the end gives
// the times and the ratio build / bare.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "reservations/planner_grid.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kResources = 40;
constexpr int kSlots = 32;  // 07:00 .. 22:30
const QDate g_today = QDate::currentDate();

qint64 lineCount() { return sizeFromEnvironment("VELDESK_BENCH_PLANNER_LINES", 5000000); }

void fill(TData& data) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, BlueColor) VALUES (1, 'Courts', '00:30:00', ?, ?, ?, ?, ?)",
            {true, false, false, false, true});
    for (int r = 1; r <= kResources; ++r)
        execSql(db, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo) "
                    "VALUES (?, 1, ?, 4, '07:00:00', '23:00:00', 0, ?, ?, ?, ?, ?)",
                {r, QStringLiteral("Court %1").arg(r), true, true, false, false, r});
    for (int u = 1; u <= 20; ++u) execSql(db, "INSERT INTO Users (Number, Name, Color) VALUES (?, ?, ?)", {u, QStringLiteral("Coach %1").arg(u), 100 + u});
    // Atoms of as many days back as the lines need, 4 lines per atom; today's atoms all exist.
    const qint64 lines = lineCount();
    const qint64 atomsNeeded = lines / 4 + 1;
    const int days = int(atomsNeeded / (kResources * kSlots)) + 1;
    PreparedStatement atom(db, QStringLiteral("INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, UserID, LaunchStatus) "
                                              "VALUES (?, ?, ?, ?, ?, 4, 3, 0, ?, 0)"));
    PreparedStatement line(db, QStringLiteral("INSERT INTO ReservDetails (AtomID, ResID, resDate, CliType, CliNum, QtyBooked, Status, ExtStatus) "
                                              "VALUES (?, ?, ?, 0, ?, 1, ?, 0)"));
    qint64 written = 0;
    int id = 0;
    for (int d = 0; d < days && written < lines; ++d) {
        const QDate date = g_today.addDays(-d);
        for (int r = 1; r <= kResources; ++r)
            for (int s = 0; s < kSlots; ++s) {
                const QString start = QTime(7, 0).addSecs(1800 * s).toString(QStringLiteral("HH:mm:ss"));
                const QString end = QTime(7, 30).addSecs(1800 * s).toString(QStringLiteral("HH:mm:ss"));
                atom.exec({++id, r, date, start, end, s % 5 == 0 ? QVariant(1 + s % 20) : QVariant(0)});
                for (int k = 0; k < 4 && written < lines; ++k, ++written) line.exec({id, r, date, id % 50000 + k, k == 3 ? 2 : 0});
            }
    }
    tx.commit();
    execSql(db, "ANALYZE");
}

void build(benchmark::State& state, BenchClub& club) {
    const PlannerAtomWrites writes = standardPlannerAtomWrites();
    PlannerOptions o;
    o.date = g_today;
    o.now = QDateTime(g_today, QTime(6, 0));
    for (auto _ : state) {
        PlannerGrid g;
        g.build(*club.data, o, writes);
        benchmark::DoNotOptimize(g.rows().size());
    }
}

// The same reads, bare: resources, atoms of the day, the lines' places by atom, coaches, relays.
void bare(benchmark::State& state, BenchClub& club) {
    const QSqlDatabase db = club.data->database();
    QVariantList ids{g_today};
    QStringList marks;
    for (int r = 1; r <= kResources; ++r) {
        ids << r;
        marks << QStringLiteral("?");
    }
    const QString atoms = QStringLiteral("SELECT ResID, StartTime, ID, QtyBooked, Status, UserID, IBlocked, CBlocked FROM Reservations WHERE resDate = ? AND ResID IN (%1)")
                              .arg(marks.join(QLatin1Char(',')));
    for (auto _ : state) {
        int n = 0;
        n += drain(execSql(db, QStringLiteral("SELECT ID, MaxQty, StartTime, EndTime FROM Resourses ORDER BY IDBook, minutes, OrderNo, Name")));
        n += drain(execSql(db, atoms, ids));
        n += drain(execSql(db, QStringLiteral("SELECT AtomID, SUM(QtyBooked) FROM ReservDetails WHERE resDate = ? AND Status <> 2 AND Status <> 6 GROUP BY AtomID"), {g_today}));
        n += drain(execSql(db, QStringLiteral("SELECT Number, Color FROM Users WHERE Color > ?"), {0}));
        n += drain(execSql(db, QStringLiteral("SELECT IDAct, Active FROM TCPIPRelay WHERE IDAct > ?"), {0}));
        n += drain(execSql(db, QStringLiteral("SELECT IDAct, Status FROM LightConfig WHERE IDAct IS NOT NULL")));
        benchmark::DoNotOptimize(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.sqliteOnly = true;
    plan.fill = [](BenchClub& c) { fill(*c.data); };
    plan.runs.push_back({"planner day", build, bare, benchmark::kMicrosecond, 0});
    return runJobsAgainstBare(argc, argv, plan);
}
