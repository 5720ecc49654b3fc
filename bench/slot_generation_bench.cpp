// Saving a weekly schedule of seven occurrences (one a day) for an activity with a one-year
// period: the schedule rows and 365 atoms renewed in one transaction, beside the bare SQL of the
// same job (the empty atoms deleted, then one prepared insert per atom). Saved "on" the period's
// first day, so that every atom is made again each time.
#include "core/base/app_paths.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "resources/slot_generation.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vd;

namespace {

constexpr int kActivity = 1;
const QDate kFirst(2026, 1, 1);
const QDate kLast(2026, 12, 31);

struct ScheduleClub {
    QTemporaryDir dir;
    TData data;
    std::vector<ScheduleOccurrence> week;
    ScheduleClub() {
        setProgramFolder(dir.path());
        setIniFilePath(dir.path() + "/VLINI.INI");
        data.open(dir.path(), dir.path() + "/Data", DatabaseSettings());
        execSql(data.database(),
                "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, IsActivity, Startdate, EndDate) VALUES (?, 'Spinning', 1, 20, ?, ?, ?)",
                {kActivity, true, kFirst, kLast});
        for (int wd = 0; wd < 7; ++wd) week.push_back({wd, QTime(9 + wd, 0), QTime(10 + wd, 0)});
    }
};

ScheduleClub& club() {
    static ScheduleClub c;
    return c;
}

void BM_SaveWeeklySchedule(benchmark::State& state) {
    ScheduleClub& c = club();
    for (auto _ : state) benchmark::DoNotOptimize(SaveWeeklySchedule(c.data, kActivity, c.week, kFirst));
}
BENCHMARK(BM_SaveWeeklySchedule)->Unit(benchmark::kMillisecond);

void BM_SaveWeeklyScheduleBareSql(benchmark::State& state) {
    ScheduleClub& c = club();
    const QSqlDatabase db = c.data.database();
    for (auto _ : state) {
        Transaction tx(db);
        execSql(db, "DELETE FROM Reservations WHERE ResID = ? AND QtyBooked = 0 AND resDate >= ?", {kActivity, kFirst});
        PreparedStatement insert(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, "
                                     "LaunchStatus, IBlocked) VALUES (?, ?, ?, ?, 20, 0, 0, 0, ?)");
        for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
            const ScheduleOccurrence& o = c.week[d.dayOfWeek() - 1];
            insert.exec({kActivity, d, o.start.toString("HH:mm:ss"), o.end.toString("HH:mm:ss"), false});
        }
        tx.commit();
    }
}
BENCHMARK(BM_SaveWeeklyScheduleBareSql)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
