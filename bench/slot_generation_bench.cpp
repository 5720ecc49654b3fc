// Saving a weekly schedule of seven occurrences (one a day) for an activity with a one-year
// period: the schedule rows and 365 atoms renewed in one transaction, beside the bare SQL of the
// same job (the empty atoms deleted, then one prepared insert per atom, committed). Saved "on" the
// period's first day, so that every atom is made again each time. On a new club of its own on
// SQLite, and on PostgreSQL on the server VELDESK_BENCH_PG names (veldesk_slot_bench): the job
// writes one activity's year and reads nothing of the club's history, so a club of its own is
// fair. Job and bare run interleaved, iteration by iteration.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "resources/slot_generation.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kActivity = 1;
const QDate kFirst(2026, 1, 1);
const QDate kLast(2026, 12, 31);

struct Club : BenchClub {
    std::vector<ScheduleOccurrence> week;
};

void fill(Club& c) {
    execSql(c.data->database(),
            "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, IsActivity, Startdate, EndDate) VALUES (?, 'Spinning', 1, 20, ?, ?, ?)",
            {kActivity, true, kFirst, kLast});
    for (int wd = 0; wd < 7; ++wd) c.week.push_back({wd, QTime(9 + wd, 0), QTime(10 + wd, 0)});
}

Step save(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(SaveWeeklySchedule(*c.data, kActivity, c.week, kFirst)); };
}

Step bareInserts(Club& c) {
    const QSqlDatabase db = c.data->database();
    auto insert = std::make_shared<PreparedStatement>(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, "
                                                          "LaunchStatus, IBlocked) VALUES (?, ?, ?, ?, 20, 0, 0, 0, ?)");
    auto clear = std::make_shared<PreparedStatement>(db, "DELETE FROM Reservations WHERE ResID = ? AND QtyBooked = 0 AND resDate >= ?");
    return [&c, db, insert, clear](Iteration&) {
        Transaction tx(db);
        clear->exec({kActivity, kFirst});
        for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
            const ScheduleOccurrence& o = c.week[d.dayOfWeek() - 1];
            insert->exec({kActivity, d, o.start.toString("HH:mm:ss"), o.end.toString("HH:mm:ss"), false});
        }
        tx.commit();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_slot_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare run{"save weekly schedule"};
    run.unit = benchmark::kMillisecond;
    run.jobStep = stepAs<Club>(save);
    run.bareStep = stepAs<Club>(bareInserts);
    plan.runs.push_back(run);
    return runJobsAgainstBare(argc, argv, plan);
}
