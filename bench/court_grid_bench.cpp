// The court grid's day build beside the bare reads it needs: one racket group of 24 courts on
// four panels, 08:00 to 22:00 hourly, over 2,000,000 booking lines of earlier days and today
// (VELDESK_BENCH_COURT_LINES makes it smaller for a quick run), on a temporary SQLite database.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "reservations/court_grid.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kCourts = 24;
constexpr int kSlots = 14;  // 08:00 .. 21:00
const QDate g_today = QDate::currentDate();

qint64 lineCount() { return sizeFromEnvironment("VELDESK_BENCH_COURT_LINES", 2000000); }

void fill(TData& data) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    execSql(db, "INSERT INTO RacketGroups (ID, Name, Color) VALUES (1, 'Squash', 255)");
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Racket) VALUES (1, 'Squash', '01:00:00', ?, ?)", {true, true});
    for (int c = 1; c <= kCourts; ++c)
        execSql(db, "INSERT INTO Resourses (ID, IDBook, Number, Name, MaxQty, StartTime, EndTime, Active, Visible, IsActivity, RacketGroup, Panel) "
                    "VALUES (?, 1, ?, ?, 4, '08:00:00', '22:00:00', ?, ?, ?, 1, ?)",
                {c, c, QStringLiteral("Court %1").arg(c), true, true, false, 1 + (c - 1) % 4});
    execSql(db, "INSERT INTO RStatuses (ID, Name, UseColor, Color, CharCode, ID1) VALUES (19, 'Limited', ?, 100, 'L', 19)", {true});
    for (int i = 1; i <= 200; ++i) execSql(db, "INSERT INTO Inscriptions (ID, ClientID, MaxVisits) VALUES (?, ?, ?)", {i, i, i % 2 ? QVariant(10) : QVariant()});
    const qint64 lines = lineCount();
    const int days = int(lines / 4 / (kCourts * kSlots)) + 1;
    PreparedStatement atom(db, QStringLiteral("INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus) "
                                              "VALUES (?, ?, ?, ?, ?, 4, 3, 0, 0)"));
    PreparedStatement line(db, QStringLiteral("INSERT INTO ReservDetails (AtomID, ResID, resDate, CliType, CliNum, QtyBooked, Status, ExtStatus, SubscrID, Cliname) "
                                              "VALUES (?, ?, ?, ?, ?, 1, ?, 0, ?, 'Player')"));
    qint64 written = 0;
    int id = 0;
    for (int d = 0; d < days && written < lines; ++d) {
        const QDate date = g_today.addDays(-d);
        for (int c = 1; c <= kCourts; ++c)
            for (int s = 0; s < kSlots; ++s) {
                atom.exec({++id, c, date, QTime(8 + s, 0).toString(QStringLiteral("HH:mm:ss")), QTime(9 + s, 0).toString(QStringLiteral("HH:mm:ss"))});
                for (int k = 0; k < 4 && written < lines; ++k, ++written)
                    line.exec({id, c, date, k == 2 ? 2 : 0, id % 50000 + k, k == 3 ? 2 : 0, k == 0 ? QVariant(1 + id % 200) : QVariant(0)});
            }
    }
    tx.commit();
    execSql(db, "ANALYZE");
}

CourtGridOptions options() {
    CourtGridOptions o;
    o.groupId = 1;
    o.date = g_today;
    o.now = QDateTime(g_today, QTime(7, 0));
    return o;
}

void build(benchmark::State& state, BenchClub& club) {
    for (auto _ : state) {
        CourtGrid g;
        g.build(*club.data, options());
        benchmark::DoNotOptimize(g.panels().size());
    }
}

// The same reads, bare: per panel its courts, its slots of the day and their shown lines.
void bare(benchmark::State& state, BenchClub& club) {
    const QSqlDatabase db = club.data->database();
    for (auto _ : state) {
        int n = 0;
        for (int p = 1; p <= 4; ++p) {
            n += drain(execSql(db, QStringLiteral("SELECT ID, Number, Name, StartTime, EndTime FROM Resourses WHERE RacketGroup = ? AND Panel = ?"), {1, p}));
            n += drain(execSql(db, QStringLiteral("SELECT A.ID, A.ResID, A.StartTime, A.Status, A.RStatus FROM Reservations A JOIN Resourses R ON R.ID = A.ResID "
                                                  "WHERE R.RacketGroup = ? AND R.Panel = ? AND A.resDate = ?"),
                               {1, p, g_today}));
            n += drain(execSql(db, QStringLiteral("SELECT D.AtomID, D.CliType, D.SubscrID, D.Status, D.ExtStatus, D.Price, D.Cliname, I.MaxVisits FROM ReservDetails D "
                                                  "JOIN Reservations A ON A.ID = D.AtomID JOIN Resourses R ON R.ID = A.ResID "
                                                  "LEFT JOIN Inscriptions I ON I.ID = D.SubscrID WHERE R.RacketGroup = ? AND R.Panel = ? AND A.resDate = ? AND D.Status <> 2"),
                               {1, p, g_today}));
        }
        benchmark::DoNotOptimize(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.sqliteOnly = true;
    plan.fill = [](BenchClub& c) { fill(*c.data); };
    plan.runs.push_back({"court grid day", build, bare, benchmark::kMicrosecond, 0});
    return runJobsAgainstBare(argc, argv, plan);
}
