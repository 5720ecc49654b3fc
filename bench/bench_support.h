#pragma once
// What the job-against-bare benchmarks share: the clubs they run on (their own fill on SQLite in
// a temporary folder and on a PostgreSQL database made anew on the server VELDESK_BENCH_PG names,
// VELDESK_BENCH_PG_DATABASE or the benchmark's own default; or the generated chain, CHAIN_DIR on
// SQLite and CHAIN_PG_DATABASE on that server, or a copy of it), the guard that turns a failed
// run into a skipped one, and the run that times each job beside the bare statements it needs,
// interleaved, and prints the table of ratios at the end (and appends its rows to the file
// VELDESK_BENCH_RESULTS names, for scripts/bench's one table).
#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vd::bench {

struct BenchClub {
    virtual ~BenchClub();
    QString engine;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TData> data;
    // The size column of the table; the fill may set it, else it is the club's member count.
    QString size;
    // A PostgreSQL database made for this club (a copy of the chain, or its own), dropped with it.
    QString copiedDatabase, copiedServer;
};

// One iteration of one side of an interleaved pair, as its step sees it.
class Iteration {
public:
    qint64 index() const { return index_; }  // 0, 1, 2, ... counted for each side
    // Leave a stretch of the step out of its time (a clean-up, a take-back of what it wrote).
    void pause();
    void resume();
    // A step that times itself (up to a pulse, say) gives its own time in seconds.
    void setTime(double seconds) { manual_ = seconds; }

    // Runs one step and gives its time in seconds (the runner's part).
    double run(const std::function<void(Iteration&)>& step);

private:
    qint64 index_ = -1;
    double manual_ = -1;
    double paused_ = 0;
    std::int64_t pausedAt_ = 0;
};
// One iteration of a side; what it needs made once (statements prepared, keys read) its maker
// makes, untimed, before the first iteration.
using Step = std::function<void(Iteration&)>;
using StepMaker = std::function<Step(BenchClub&)>;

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

// A job and its bare statements. Given as steps (jobStep, bareStep), the two run in ONE registered
// benchmark that, each iteration, runs the job and the bare side one after the other, the order
// changing every iteration, each timed on its own: the machine's noise falls on both, and the
// table compares the medians of the iterations' times. Given as whole runs (job, bare: each its
// own `for (auto _ : state)` loop), they run as separate benchmarks in rounds of job then bare,
// then bare then job (VELDESK_BENCH_ROUNDS, 3 by default), and the table compares the medians of
// the rounds: interleaved by the run only, so steps are the better form.
struct JobAgainstBare {
    std::string name;  // the table's row, e.g. "check-in by card"
    std::function<void(benchmark::State&, BenchClub&)> job;
    std::function<void(benchmark::State&, BenchClub&)> bare;
    benchmark::TimeUnit unit = benchmark::kMicrosecond;
    int iterations = 0;  // 0: as many as the library wants
    bool manualTime = false;  // the whole-run job times itself (SetIterationTime); a step uses Iteration::setTime
    double goal = 0;  // the highest ratio job / bare the job may take; 0: measured only, no goal
    StepMaker jobStep;   // with bareStep: interleaved per iteration (job and bare then unused)
    StepMaker bareStep;
    // Whole runs only: each side on this many threads at once. (Last: the programs that fill the
    // fields above by position keep their meaning.)
    int threads = 1;
};

// Which data a plan runs on.
enum class ClubData {
    OwnFill,    // a new empty club that the plan's fill fills
    Chain,      // the generated chain itself (read only: neither fill nor runs may write)
    ChainCopy,  // a copy of the generated chain, dropped at the end; the fill adds to it
};

struct BenchPlan {
    QString postgresDatabase;                         // default name of the PostgreSQL database
    std::function<std::unique_ptr<BenchClub>()> make;  // a club of the benchmark's own kind
    std::function<void(BenchClub&)> fill;             // the data of one club
    std::vector<JobAgainstBare> runs;
    bool sqliteOnly = false;  // no PostgreSQL club even when VELDESK_BENCH_PG names a server
    ClubData data = ClubData::OwnFill;
};

// The benchmark program: opens and fills the clubs, runs every job and its bare reads on each,
// prints the ratios. With VELDESK_BENCH_ROUNDS=n every pair runs n times, round after round, and
// the table gives the medians and each round's ratio. The exit code of main.
int runJobsAgainstBare(int argc, char** argv, const BenchPlan& plan);

// One row of the table of every benchmark: appended, tab-separated, to the file that
// VELDESK_BENCH_RESULTS names (nothing when it is unset). Times in `unit`; goal 0: none.
struct ResultRow {
    std::string program, engine, size, job;
    double jobTime = 0, bareTime = 0;
    std::string unit;
    double goal = 0;
};
void appendResultRow(const ResultRow& row);
// The name of this program (argv[0] without its folder), for a row.
std::string programName(const char* argv0);
// The short name of a time unit ("us").
const char* unitName(benchmark::TimeUnit unit);

// The number a size variable of the environment gives (a smaller club for a quick run), or
// `byDefault` when it is unset or not a positive number.
qint64 sizeFromEnvironment(const char* variable, qint64 byDefault);

// Reads a query to its end, fetching every value of every row as a job's build does; the number
// of values that are not null, for DoNotOptimize.
int drain(QSqlQuery q);
// The same for a query that stays (a prepared statement's), finished after.
int drainRows(QSqlQuery& q);

// Bare SQL: statements prepared once on the connection and run again with new values, read with
// nothing in between; what the job would cost if it sent only what it must.
class Bare {
public:
    explicit Bare(QSqlDatabase db) : db_(std::move(db)) {}
    // Runs the statement (prepared on its first use) with the values; throws on an error.
    QSqlQuery& run(const QString& sql, const QVariantList& values);
    // The first column of the first row, null when there is none.
    QVariant value(const QString& sql, const QVariantList& values);
    // A statement without values, not kept.
    void direct(const QString& sql);

private:
    QSqlDatabase db_;
    std::map<QString, std::unique_ptr<QSqlQuery>> statements_;
};

// The bare side of a job that reads: its statements, each prepared once with its values, run
// one after the other and their rows fetched with nothing else.
class BareReads {
public:
    void add(const QSqlDatabase& db, const QString& sql, const QVariantList& params);
    // Runs every statement; the values fetched that are not null, for DoNotOptimize.
    int run();

private:
    std::vector<std::unique_ptr<QSqlQuery>> queries_;
    std::vector<QVariantList> values_;
};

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
// A step maker that takes the club as type C: `make(C&)` returns the Step.
template <typename C, typename F>
StepMaker stepAs(F make) {
    return [make](BenchClub& c) -> Step { return make(static_cast<C&>(c)); };
}

// The club of the agenda programs: with VELDESK_BENCH_AGENDA_CHAIN=1 they run on the chain that
// CHAIN_DIR / CHAIN_PG_DATABASE name (one made with `veldesk_generate_chain --agenda`), else each
// fills its own: VELDESK_BENCH_MEMBERS members (50,000) with the chain's agenda over
// VELDESK_BENCH_AGENDA_YEARS years (10) of VELDESK_BENCH_AGENDA_ITEMS appointments a year (100,000).
bool agendaBenchOnChain();
int agendaBenchYears();
// Fills a new club as the agenda programs' own (nothing on the chain).
void fillAgendaBenchClub(TData& data, const QDate& today);

}  // namespace vd::bench
