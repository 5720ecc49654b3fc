#pragma once
// What the job-against-bare benchmarks share: the clubs they run on (one on SQLite in a
// temporary folder, one on a PostgreSQL database made anew on the server VELDESK_BENCH_PG
// names, VELDESK_BENCH_PG_DATABASE or the benchmark's own default), the guard that turns a
// failed run into a skipped one, and the run that times each job beside the bare statements
// it needs and prints the table of ratios at the end.
#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vd::bench {

struct BenchClub {
    virtual ~BenchClub() = default;
    QString engine;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TData> data;
};

// Runs the body; a database or other failure skips the run with its text.
template <typename F>
void guarded(benchmark::State& state, F&& body) {
    try {
        body();
    } catch (const DbError& e) {
        state.SkipWithError(e.logText().toStdString().c_str());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

struct JobAgainstBare {
    std::string name;  // the table's row, e.g. "check-in by card"
    std::function<void(benchmark::State&, BenchClub&)> job;
    std::function<void(benchmark::State&, BenchClub&)> bare;
    benchmark::TimeUnit unit = benchmark::kMicrosecond;
    int iterations = 0;  // 0: as many as the library wants
    bool manualTime = false;  // the job times itself (SetIterationTime); the bare run always real time
    double goal = 0;  // the highest ratio job / bare the job may take; 0: measured only, no goal
};

struct BenchPlan {
    QString postgresDatabase;                         // default name of the PostgreSQL database
    std::function<std::unique_ptr<BenchClub>()> make;  // a club of the benchmark's own kind
    std::function<void(BenchClub&)> fill;             // the data of one club
    std::vector<JobAgainstBare> runs;
    bool sqliteOnly = false;  // no PostgreSQL club even when VELDESK_BENCH_PG names a server
};

// The benchmark program: opens and fills the clubs, runs every job and its bare reads on each,
// prints the ratios. With VELDESK_BENCH_ROUNDS=n every job and its bare statements run n times,
// interleaved round after round, and the table gives the medians and each round's ratio. The
// exit code of main.
int runJobsAgainstBare(int argc, char** argv, const BenchPlan& plan);

// The number a size variable of the environment gives (a smaller club for a quick run), or
// `byDefault` when it is unset or not a positive number.
qint64 sizeFromEnvironment(const char* variable, qint64 byDefault);

// Reads a query to its end, fetching every value of every row as a job's build does; the number
// of values that are not null, for DoNotOptimize.
int drain(QSqlQuery q);

// A club of type C, for a plan's `make`; a fill and a run body that take the club as that type.
template <typename C>
std::unique_ptr<BenchClub> makeClub() {
    return std::make_unique<C>();
}
template <typename C, typename F>
std::function<void(BenchClub&)> fillAs(F fill) {
    return [fill](BenchClub& c) { fill(static_cast<C&>(c)); };
}
template <typename C, typename F>
std::function<void(benchmark::State&, BenchClub&)> runAs(F body) {
    return [body](benchmark::State& s, BenchClub& c) { body(s, static_cast<C&>(c)); };
}

}  // namespace vd::bench
