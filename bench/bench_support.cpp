/*
 * Makes the clubs that a benchmark program measures on, times a job beside its bare counterpart on
 * them and prints how many times longer the job takes. runJobsAgainstBare opens a SQLite club and,
 * when the environment names a server, a PostgreSQL one; it then registers the plan's runs with
 * Google Benchmark and lets the library time them. The Collector catches the times under the
 * registered names, and the closing table looks them up by building the same names again, so
 * registration and table must agree on them. Clubs and plan have to outlive the timing, since the
 * registered functions hold pointers into both. A database made for the run goes away with its
 * club.
 */
#include "bench/bench_support.h"

#include "app/logic_hooks.h"

#include "bench/chain_data.h"
#include "core/base/app_paths.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/return_reasons.h"
#include "pos/payment_methods.h"

#include <QCoreApplication>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace vd::bench {

namespace {

// The steady clock does not jump when the system time is set, so the difference of two readings is
// a true duration.
std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The database the generated chain is in on the PostgreSQL server (scripts/generate-chain's
// CHAIN_PG_DATABASE).
QString chainDatabase() { return qEnvironmentVariable("CHAIN_PG_DATABASE", QStringLiteral("veldesk_chain")); }

// A copy of the chain database under a name of this run. CREATE DATABASE ... TEMPLATE fails
// while anyone is connected to the template: it is tried again for a while.
QString copyChainDatabase(const QString& conninfo) {
    // Twelve characters of a fresh UUID keep two runs on one server apart, and the name of 23
    // characters stays well below PostgreSQL's limit for identifiers.
    const QString copy = QStringLiteral("bench_copy_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    const Dialect d(Engine::PostgreSQL);
    onPostgresServer(conninfo, [&](QSqlDatabase& db) {
        // Attempts 0 to 60 with two seconds between them: about two minutes of waiting before the
        // last error is passed on. Any DbError is retried, so a wrong template name also takes
        // that long to show.
        for (int attempt = 0;; ++attempt) {
            try {
                execSql(db, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(d.ident(copy), d.ident(chainDatabase())));
                return;
            } catch (const DbError&) {
                if (attempt >= 60) throw;
                QThread::sleep(2);
            }
        }
    });
    return copy;
}

// FORCE ends sessions still connected to the database, which would otherwise make the drop fail;
// IF EXISTS lets a database that is already gone pass without an error.
void dropDatabase(const QString& conninfo, const QString& database) {
    onPostgresServer(conninfo, [&](QSqlDatabase& db) {
        execSql(db, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Dialect(Engine::PostgreSQL).ident(database)));
    });
}

// The SQLite data folder of the chain (CHAIN_DIR's Data), or a copy of its database in `into`.
QString chainDataFolder(bool copy, const QString& into) {
    const QString chain = qEnvironmentVariable("CHAIN_DIR");
    if (chain.isEmpty()) throw std::runtime_error("this benchmark runs on the generated chain: set CHAIN_DIR (see scripts/bench)");
    const QString data = QDir(chain).filePath(QStringLiteral("Data"));
    if (!QFileInfo::exists(data + QStringLiteral("/club.db")))
        throw std::runtime_error("no chain in " + chain.toStdString() + " (scripts/generate-chain makes one)");
    // Without a copy the caller works on the chain's own files, so a benchmark that writes has to
    // ask for the copy.
    if (!copy) return data;
    const QString target = into + QStringLiteral("/Data");
    QDir().mkpath(target);
    // Transactions committed but not yet checkpointed are in the -wal file alone, so a copy
    // without it could miss the newest rows. It may be absent, and is then passed over. The -shm
    // file is left behind because SQLite rebuilds it.
    for (const char* file : {"club.db", "club.db-wal"}) {
        const QString from = data + QLatin1Char('/') + QLatin1String(file);
        if (!QFileInfo::exists(from)) continue;
        const QString to = target + QLatin1Char('/') + QLatin1String(file);
        if (!QFile::copy(from, to)) throw std::runtime_error("the chain cannot be copied from " + from.toStdString());
        // The copy on the disk before anything is timed: the system would otherwise write its
        // gigabytes back while the first side runs, and charge that side's commits for it.
        QFile copied(to);
        if (copied.open(QIODevice::ReadWrite)) {
            ::fsync(copied.handle());
            copied.close();
        }
    }
    return target;
}

// Settings come by value because the database name is replaced here for the chain or its copy. The
// order matters: the data is in place before the module opens it, the hooks are installed before
// the opening, and plan.fill gets a club that is already open. plan.make lets a benchmark supply a
// type derived from BenchClub with fields of its own.
std::unique_ptr<BenchClub> openClub(const BenchPlan& plan, const QString& engine, DatabaseSettings settings, const QString& server) {
    std::unique_ptr<BenchClub> c = plan.make ? plan.make() : std::make_unique<BenchClub>();
    c->engine = engine;
    c->folder = std::make_unique<QTemporaryDir>();
    const QString dir = c->folder->path();
    QString dataFolder = dir + QStringLiteral("/Data");
    if (plan.data != ClubData::OwnFill) {
        if (settings.engine == Engine::SQLite) {
            dataFolder = chainDataFolder(plan.data == ClubData::ChainCopy, dir);
        } else if (plan.data == ClubData::ChainCopy) {
            settings.database = copyChainDatabase(server);
            // Noted at once, before the opening and the fill: if either throws, the club's
            // destructor still drops the copy.
            c->copiedDatabase = settings.database;
            c->copiedServer = server;
        } else {
            // The chain itself, not a copy: copiedDatabase stays empty, so the destructor leaves
            // this database alone.
            settings.database = chainDatabase();
        }
    }
    // As the program starts: the club holds its fixed payment methods.
    installFixedRows(QStringLiteral("PaymentMethods"), ReserveFixedPayMethods);
    installFixedRows(QStringLiteral("CommentsGroups"), EnsureCommentGroups);
    c->data = std::make_unique<TData>();
    installLogicHooks(c->data->hooks());
    c->data->open(dir, dataFolder, settings);
    if (plan.fill) plan.fill(*c);
    // A fill may have set its own description of the size; the members are counted only when it
    // has not.
    if (c->size.isEmpty()) {
        const qint64 members = scalar(c->data->database(), QStringLiteral("SELECT COUNT(*) FROM Members")).toLongLong();
        c->size = plan.data == ClubData::OwnFill ? QStringLiteral("own, %1 members").arg(members) : QStringLiteral("%1 members").arg(members);
    }
    return c;
}

// The program, ini and runtime paths are pointed at the temporary folder first, so that opening a
// club works with those paths and not with the ones of an installed program. SQLite is opened in
// each case; PostgreSQL follows only when VELDESK_BENCH_PG is set and the plan allows it.
std::vector<std::unique_ptr<BenchClub>> openClubs(const BenchPlan& plan, const QTemporaryDir& programFolder) {
    setProgramFolder(programFolder.path());
    setIniFilePath(programFolder.path() + QStringLiteral("/VLINI.INI"));
    setRuntimeFolder(programFolder.path());
    std::vector<std::unique_ptr<BenchClub>> clubs;
    clubs.push_back(openClub(plan, QStringLiteral("SQLite"), DatabaseSettings(), QString()));
    const QString pg = qEnvironmentVariable("VELDESK_BENCH_PG");
    if (pg.isEmpty() || plan.sqliteOnly) return clubs;
    ChainTarget t;
    t.engine = Engine::PostgreSQL;
    t.conninfo = pg;
    // This name counts for a club with its own fill only; for the chain or a copy of it openClub
    // puts another in its place.
    t.database = qEnvironmentVariable("VELDESK_BENCH_PG_DATABASE", plan.postgresDatabase);
    // The check has to come before recreatePostgresDatabase, which would replace the database of
    // that name and its contents.
    if (plan.data == ClubData::OwnFill) {
        // A fill of its own starts from a database made anew: never the chain's.
        if (t.database.isEmpty() || t.database == chainDatabase())
            throw std::runtime_error("the benchmark's own database would be the chain's: " + t.database.toStdString());
        recreatePostgresDatabase(t);
    }
    clubs.push_back(openClub(plan, QStringLiteral("PostgreSQL"), settingsOf(t), pg));
    if (plan.data == ClubData::OwnFill) {
        // Made for this run: dropped with the club, as a copy of the chain is.
        clubs.back()->copiedDatabase = t.database;
        clubs.back()->copiedServer = pg;
    }
    return clubs;
}

// The middle one of the times (the lower middle of an even count).
double median(std::vector<double> v) {
    // Four times 4, 1, 3, 2 sort to 1, 2, 3, 4 and index (4 - 1) / 2 = 1 gives 2. An empty list
    // gives 0, which the table takes as a run that failed. The vector is a copy because sorting
    // reorders it.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[(v.size() - 1) / 2];
}

// The factor from seconds to the unit: 0.0125 s times 1e3 is 12.5 ms. The return after the switch
// serves a value outside the enumeration.
double perSecond(benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kNanosecond: return 1e9;
    case benchmark::kMicrosecond: return 1e6;
    case benchmark::kMillisecond: return 1e3;
    case benchmark::kSecond: return 1;
    }
    return 1;
}

// Keeps the times of every finished run by its registered name (one per round): of a whole
// run its real time per iteration, of an interleaved pair the medians of its two sides.
class Collector : public benchmark::ConsoleReporter {
public:
    // Called by the library as runs finish. Aggregate rows (mean, deviation) and runs that ended
    // in an error are left out, so a failed side has no entry and the table can tell. The key is
    // function_name, the name as registered: the full printed name also carries suffixes for
    // iterations and time type, and would not be found again.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            // The two counters are what marks an interleaved pair; runPair sets them under exactly
            // these names.
            const auto job = r.counters.find("job_s"), bare = r.counters.find("bare_s");
            if (job != r.counters.end() && bare != r.counters.end()) {
                pairs[r.run_name.function_name].push_back({job->second.value, bare->second.value});
            } else {
                times[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> times;                       // in the run's unit
    std::map<std::string, std::vector<std::pair<double, double>>> pairs;    // seconds
};

// The name of a run in round `round`: the rounds after the first are told apart.
std::string roundName(const std::string& name, int round) { return round == 0 ? name : name + "/round:" + std::to_string(round + 1); }

// Both steps must be given; run.job and run.bare are then not used for this entry.
bool interleaved(const JobAgainstBare& run) { return run.jobStep && run.bareStep; }

// One interleaved pair: each iteration the job and the bare side, the order changing every
// iteration, each timed on its own; the iteration's time is the two together, and the medians
// of each side go into the run's counters.
void runPair(benchmark::State& state, BenchClub& club, const JobAgainstBare& run) {
    guarded(state, [&] {
        // The steps are made once per call, before the loop, so what they prepare is not timed.
        // The library may call runPair several times while it looks for an iteration count.
        const Step job = run.jobStep(club);
        const Step bare = run.bareStep(club);
        std::vector<double> jobTimes, bareTimes;
        jobTimes.reserve(std::size_t(state.max_iterations));
        bareTimes.reserve(std::size_t(state.max_iterations));
        // One Iteration per side, kept across the loop so that each side's index keeps counting
        // from one iteration to the next.
        Iteration jobIteration, bareIteration;
        qint64 k = 0;
        for (auto _ : state) {
            double j = 0, b = 0;
            // Iteration 0 runs job then bare, iteration 1 bare then job, and so on: what the first
            // side leaves in the caches helps each side about equally often.
            if (k++ % 2 == 0) {
                j = jobIteration.run(job);
                b = bareIteration.run(bare);
            } else {
                b = bareIteration.run(bare);
                j = jobIteration.run(job);
            }
            jobTimes.push_back(j);
            bareTimes.push_back(b);
            // Needs UseManualTime, which the registration sets. The library sees the sum of both
            // sides and uses it to decide how many iterations are enough.
            state.SetIterationTime(j + b);
        }
        state.counters["job_s"] = benchmark::Counter(median(jobTimes));
        state.counters["bare_s"] = benchmark::Counter(median(bareTimes));
        const double bareMedian = median(bareTimes);
        state.counters["ratio"] = benchmark::Counter(bareMedian > 0 ? median(jobTimes) / bareMedian : 0);
    });
}

}  // namespace

// The drop is attempted inside a try because an exception leaving a destructor ends the program;
// the message names the database so that it can be dropped by hand. The temporary folder is a
// member and goes after this body, when the connection is closed.
BenchClub::~BenchClub() {
    data.reset();  // the connection closes before its database goes
    if (copiedDatabase.isEmpty()) return;
    try {
        dropDatabase(copiedServer, copiedDatabase);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the database %s made for the run was not dropped: %s\n", qPrintable(copiedDatabase), e.what());
    }
}

// A pausedAt_ other than 0 means paused. Calls go in pairs: a second pause before a resume moves
// the start forward, and the stretch before it counts as work.
void Iteration::pause() { pausedAt_ = nowNs(); }

// Does nothing when no pause is open, which lets run call it after each step without asking.
void Iteration::resume() {
    if (pausedAt_ == 0) return;
    paused_ += double(nowNs() - pausedAt_) * 1e-9;
    pausedAt_ = 0;
}

// Times one step and returns seconds: 10 ms between start and end with 4 ms paused gives 0.006.
// The state of the previous step is cleared first. A manual_ of 0 or more replaces the measured
// time, so -1 stands for "none given".
double Iteration::run(const std::function<void(Iteration&)>& step) {
    ++index_;
    manual_ = -1;
    paused_ = 0;
    pausedAt_ = 0;
    const std::int64_t start = nowNs();
    step(*this);
    const std::int64_t end = nowNs();
    resume();  // a step that ends paused
    if (manual_ >= 0) return manual_;
    // A pause still open is closed after the end was read, so the paused time can come out
    // slightly longer than the step itself; the maximum keeps that from giving a negative time.
    return std::max(0.0, double(end - start) * 1e-9 - paused_);
}

const char* unitName(benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kNanosecond: return "ns";
    case benchmark::kMicrosecond: return "us";
    case benchmark::kMillisecond: return "ms";
    case benchmark::kSecond: return "s";
    }
    return "";
}

std::string programName(const char* argv0) { return QFileInfo(QString::fromLocal8Bit(argv0)).fileName().toStdString(); }

// Appends one line of ten tab-separated columns without a header, so that several programs can
// write to one file. When the variable is unset nothing is written, and a file that cannot be
// opened costs a message but not the run.
void appendResultRow(const ResultRow& row) {
    const QString path = qEnvironmentVariable("VELDESK_BENCH_RESULTS");
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        std::fprintf(stderr, "the results file %s cannot be written\n", qPrintable(path));
        return;
    }
    // The goal is tested on the unrounded ratio: with goal 2, a ratio of 2.004 is written as 2.00
    // and still gets "no". A goal of 0 or less means there is none and gives "-" in both columns.
    const double ratio = row.bareTime > 0 ? row.jobTime / row.bareTime : 0;
    const QString line = QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t%10\n")
                             .arg(QString::fromStdString(row.program), QString::fromStdString(row.engine), QString::fromStdString(row.size),
                                  QString::fromStdString(row.job), QString::number(row.jobTime, 'f', 1), QString::number(row.bareTime, 'f', 1),
                                  QString::fromStdString(row.unit), QString::number(ratio, 'f', 2))
                             .arg(row.goal > 0 ? QString::number(row.goal, 'f', 1) : QStringLiteral("-"),
                                  row.goal > 0 ? (ratio <= row.goal ? QStringLiteral("yes") : QStringLiteral("no")) : QStringLiteral("-"));
    f.write(line.toUtf8());
}

// Unset, unreadable, zero and negative values all give the default: "20k" and "-5" are treated as
// if nothing was set. A default of 0 therefore lets the caller see that no usable value was given.
qint64 sizeFromEnvironment(const char* variable, qint64 byDefault) {
    bool ok = false;
    const qint64 n = qEnvironmentVariable(variable).toLongLong(&ok);
    return ok && n > 0 ? n : byDefault;
}

// Fetches each column of each row, so that the cost of reading the values is in the time and not
// just that of stepping. The result counts the values that are not null: two rows of three columns
// with one null give 5.
int drain(QSqlQuery q) {
    int n = 0;
    const int columns = q.record().count();
    while (q.next())
        for (int i = 0; i < columns; ++i) n += q.value(i).isNull() ? 0 : 1;
    return n;
}

// Takes the caller's query by reference and finishes it: the result is released while the
// statement stays prepared, ready to be executed again. BareReads::run relies on this.
int drainRows(QSqlQuery& q) {
    int n = 0;
    const int columns = q.record().count();
    while (q.next())
        for (int i = 0; i < columns; ++i) n += q.value(i).isNull() ? 0 : 1;
    q.finish();
    return n;
}

// Returns 1 when a club cannot be made and 0 otherwise, also when single jobs failed; those are
// named in the table.
int runJobsAgainstBare(int argc, char** argv, const BenchPlan& plan) {
    // A program whose jobs need the widgets made its own application object first.
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance()) app.emplace(argc, argv);
    const std::string program = programName(argv[0]);
    benchmark::Initialize(&argc, argv);
    ws() = WorkstationSettings();
    // Declared before the clubs, so it is destroyed after them on each way out, the early returns
    // included.
    const QTemporaryDir programFolder;
    std::vector<std::unique_ptr<BenchClub>> clubs;
    try {
        clubs = openClubs(plan, programFolder);
    } catch (const DbError& e) {
        std::fprintf(stderr, "the club cannot be made: %s\n", qPrintable(e.logText()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the club cannot be made: %s\n", e.what());
        return 1;
    }
    // An interleaved pair runs once (VELDESK_BENCH_ROUNDS times when set); a pair of whole runs
    // three times by default, job first, then bare first, then job first again: on a busy
    // machine both see the same load, and the table compares the medians of the rounds.
    const qint64 roundsSet = sizeFromEnvironment("VELDESK_BENCH_ROUNDS", 0);
    // With the variable at 5 each run gets 5 rounds; without it an interleaved pair gets 1 and a
    // pair of whole runs 3.
    const auto roundsOf = [roundsSet](const JobAgainstBare& run) { return int(roundsSet > 0 ? roundsSet : interleaved(run) ? 1 : 3); };
    int rounds = 1;
    for (const JobAgainstBare& run : plan.runs) rounds = std::max(rounds, roundsOf(run));
    // The library runs benchmarks in the order they are registered. With the rounds outermost, a
    // job's second round comes after the first round of all the others, so a short burst of load
    // does not hit all its rounds.
    for (int round = 0; round < rounds; ++round)
    for (auto& c : clubs) {
        BenchClub* club = c.get();
        const std::string e = club->engine.toStdString();
        for (const JobAgainstBare& run : plan.runs) {
            if (round >= roundsOf(run)) continue;
            if (interleaved(run)) {
                // Points into plan.runs, which outlives the loop; the lambda runs much later,
                // inside RunSpecifiedBenchmarks.
                const JobAgainstBare* r = &run;
                auto* b = benchmark::RegisterBenchmark(roundName(e + "/" + run.name + "/interleaved", round).c_str(),
                                                       [r, club](benchmark::State& s) { runPair(s, *club, *r); });
                b->Unit(run.unit)->UseManualTime();
                // With no count given the library chooses the number of iterations itself.
                if (run.iterations > 0) b->Iterations(run.iterations);
                continue;
            }
            std::vector<std::pair<const char*, std::function<void(benchmark::State&, BenchClub&)>>> sides{{"job", run.job}, {"bare", run.bare}};
            if (round % 2 == 1) std::swap(sides[0], sides[1]);
            for (const auto& [kind, body] : sides) {
                // A copy for the lambda: a structured binding cannot be captured in C++17, and
                // sides is gone long before the function runs.
                auto fn = body;
                auto* b = benchmark::RegisterBenchmark(roundName(e + "/" + run.name + "/" + kind, round).c_str(),
                                                       [fn, club](benchmark::State& s) { fn(s, *club); });
                b->Unit(run.unit);
                // A job with manualTime must report its own time for each iteration. The bare side
                // is taken by the clock in any case; wall time rather than CPU time, because
                // waiting for the disk or the server is part of the cost.
                if (run.manualTime && std::string(kind) == "job")
                    b->UseManualTime();
                else
                    b->UseRealTime();
                if (run.iterations > 0) b->Iterations(run.iterations);
                if (run.threads > 1) b->Threads(run.threads);
            }
        }
    }
    Collector collector;
    // Until here benchmarks were only registered; the timing happens in this call.
    benchmark::RunSpecifiedBenchmarks(&collector);

    // The job's and the bare side's time of each round, in the run's unit.
    const auto roundsTimes = [&collector](const JobAgainstBare& run, const std::string& e, int rounds) {
        std::vector<double> j, b;
        // Needed for the pairs alone, which are kept in seconds; the whole runs were stored in the
        // run's unit already.
        const double scale = perSecond(run.unit);
        for (int round = 0; round < rounds; ++round) {
            if (interleaved(run)) {
                const auto found = collector.pairs.find(roundName(e + "/" + run.name + "/interleaved", round));
                if (found == collector.pairs.end()) continue;
                for (const auto& [job, bare] : found->second) {
                    j.push_back(job * scale);
                    b.push_back(bare * scale);
                }
                continue;
            }
            const auto job = collector.times.find(roundName(e + "/" + run.name + "/job", round));
            const auto bare = collector.times.find(roundName(e + "/" + run.name + "/bare", round));
            // A round that lacks one side, through an error or a filter, is dropped whole, so that
            // j[i] and b[i] keep belonging to the same round.
            if (job == collector.times.end() || bare == collector.times.end()) continue;
            j.insert(j.end(), job->second.begin(), job->second.end());
            b.insert(b.end(), bare->second.begin(), bare->second.end());
        }
        return std::pair{j, b};
    };
    std::printf("\n%-12s %-16s %-32s %12s %12s %8s %6s %4s %s\n", "engine", "size", "job", "job", "bare", "ratio", "goal", "met",
                rounds > 1 ? "(medians; ratios of the rounds)" : "(medians of the iterations where interleaved)");
    for (auto& c : clubs) {
        const std::string e = c->engine.toStdString();
        const std::string size = c->size.toStdString();
        for (const JobAgainstBare& run : plan.runs) {
            const auto [j, b] = roundsTimes(run, e, roundsOf(run));
            // Also keeps the division below from a bare median of zero.
            if (j.empty() || b.empty() || median(b) <= 0) {
                std::printf("%-12s %-16s %-32s failed or filtered out\n", e.c_str(), size.c_str(), run.name.c_str());
                continue;
            }
            // The ratio of the medians, not the median of the ratios. Job times 30, 50, 40 against
            // bare 20, 20, 40 give 40 / 20 = 2.00, while the rounds printed behind it read 1.50,
            // 2.50 and 1.00.
            const double ratio = median(j) / median(b);
            std::printf("%-12s %-16s %-32s %9.1f %-2s %9.1f %-2s %8.2f", e.c_str(), size.c_str(), run.name.c_str(), median(j),
                        unitName(run.unit), median(b), unitName(run.unit), ratio);
            if (run.goal > 0)
                std::printf(" %6.1f %4s", run.goal, ratio <= run.goal ? "yes" : "no");
            else
                std::printf(" %6s %4s", "-", "-");
            if (j.size() > 1 && j.size() == b.size())
                for (std::size_t i = 0; i < j.size(); ++i) std::printf(" %.2f", b[i] > 0 ? j[i] / b[i] : 0.0);
            std::printf("\n");
            appendResultRow({program, e, size, run.name, median(j), median(b), unitName(run.unit), run.goal});
        }
    }
    std::fflush(stdout);
    clubs.clear();  // the data modules close while the application still exists
    return 0;
}

bool agendaBenchOnChain() { return qEnvironmentVariableIntValue("VELDESK_BENCH_AGENDA_CHAIN") == 1; }

int agendaBenchYears() { return int(sizeFromEnvironment("VELDESK_BENCH_AGENDA_YEARS", 10)); }

// On the chain the club already holds its data, so nothing is generated. Otherwise the agenda
// fields are set on top of the size for members only; by default that asks for 50,000 members and
// 100,000 agenda items a year over 10 years.
void fillAgendaBenchClub(TData& data, const QDate& today) {
    if (agendaBenchOnChain()) return;
    ChainSize size = ChainSize::membersOnly(int(sizeFromEnvironment("VELDESK_BENCH_MEMBERS", 50000)));
    size.catalogueProductsPerMember = 0.06;
    size.years = agendaBenchYears();
    size.agendaData = true;
    size.agendaItemsPerYear = int(sizeFromEnvironment("VELDESK_BENCH_AGENDA_ITEMS", 100000));
    generateChain(data, size, today, {});
}

// Prepares the statement once, so that run pays for binding, executing and reading but not for
// preparing. Forward-only is set before the statement runs, as Qt requires, and spares it from
// caching rows. The two lists are matched by index, so both grow only after the prepare succeeded.
void BareReads::add(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    auto q = std::make_unique<QSqlQuery>(db);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) throw std::runtime_error(q->lastError().text().toStdString());
    queries_.push_back(std::move(q));
    values_.push_back(params);
}

// Runs the queries in the order they were added, binding their values by position, and returns the
// number of non-null values read over all of them. It can be called again and again, because
// drainRows finishes each query before its next execution.
int BareReads::run() {
    int n = 0;
    for (size_t k = 0; k < queries_.size(); ++k) {
        QSqlQuery& q = *queries_[k];
        const QVariantList& values = values_[k];
        for (int i = 0; i < int(values.size()); ++i) q.bindValue(i, values.at(i));
        if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
        n += drainRows(q);
    }
    return n;
}

}  // namespace vd::bench
