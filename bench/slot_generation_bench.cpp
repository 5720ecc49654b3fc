// Saving a weekly schedule of seven occurrences (one a day) for an activity with a one-year
// period: the schedule rows and 365 atoms renewed in one transaction, beside the bare SQL of the
// same job (the empty atoms deleted, then one prepared insert per atom). Saved "on" the period's
// first day, so that every atom is made again each time. On SQLite in a temporary folder, and on
// a PostgreSQL database made anew on the server VELDESK_BENCH_PG names (veldesk_slot_bench).
#include "bench/chain_data.h"
#include "core/base/app_paths.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "resources/slot_generation.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace vd;

namespace {

constexpr int kActivity = 1;
const QDate kFirst(2026, 1, 1);
const QDate kLast(2026, 12, 31);

struct ScheduleClub {
    QTemporaryDir dir;
    TData data;
    std::vector<ScheduleOccurrence> week;
    explicit ScheduleClub(const DatabaseSettings& settings) {
        data.open(dir.path(), dir.path() + "/Data", settings);
        execSql(data.database(),
                "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, IsActivity, Startdate, EndDate) VALUES (?, 'Spinning', 1, 20, ?, ?, ?)",
                {kActivity, true, kFirst, kLast});
        for (int wd = 0; wd < 7; ++wd) week.push_back({wd, QTime(9 + wd, 0), QTime(10 + wd, 0)});
    }
};

std::vector<std::unique_ptr<ScheduleClub>> g_clubs;

void saveWeeklySchedule(benchmark::State& state, ScheduleClub* c) {
    for (auto _ : state) benchmark::DoNotOptimize(SaveWeeklySchedule(c->data, kActivity, c->week, kFirst));
}

void bareInserts(benchmark::State& state, ScheduleClub* c) {
    const QSqlDatabase db = c->data.database();
    for (auto _ : state) {
        Transaction tx(db);
        execSql(db, "DELETE FROM Reservations WHERE ResID = ? AND QtyBooked = 0 AND resDate >= ?", {kActivity, kFirst});
        PreparedStatement insert(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, "
                                     "LaunchStatus, IBlocked) VALUES (?, ?, ?, ?, 20, 0, 0, 0, ?)");
        for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
            const ScheduleOccurrence& o = c->week[d.dayOfWeek() - 1];
            insert.exec({kActivity, d, o.start.toString("HH:mm:ss"), o.end.toString("HH:mm:ss"), false});
        }
        tx.commit();
    }
}

void registerClub(const std::string& engine, const DatabaseSettings& settings) {
    g_clubs.push_back(std::make_unique<ScheduleClub>(settings));
    ScheduleClub* c = g_clubs.back().get();
    benchmark::RegisterBenchmark((engine + "/save weekly schedule/job").c_str(), saveWeeklySchedule, c)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((engine + "/save weekly schedule/bare").c_str(), bareInserts, c)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    setProgramFolder(home.path());
    setIniFilePath(home.path() + "/VLINI.INI");
    registerClub("SQLite", DatabaseSettings());
    const QString pg = qEnvironmentVariable("VELDESK_BENCH_PG");
    if (!pg.isEmpty()) {
        const vd::bench::ChainTarget target{Engine::PostgreSQL, QString(), pg, QStringLiteral("veldesk_slot_bench")};
        vd::bench::recreatePostgresDatabase(target);
        registerClub("PostgreSQL", vd::bench::settingsOf(target));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_clubs.clear();
    return 0;
}
