#include "bench/bench_support.h"
#include "app/logic_hooks.h"

#include "bench/chain_data.h"
#include "core/base/app_paths.h"
#include "core/settings/workstation_settings.h"
#include "pos/payment_methods.h"

#include <QCoreApplication>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vd::bench {

namespace {

std::unique_ptr<BenchClub> openClub(const BenchPlan& plan, const QString& engine, const DatabaseSettings& settings) {
    std::unique_ptr<BenchClub> c = plan.make ? plan.make() : std::make_unique<BenchClub>();
    c->engine = engine;
    c->folder = std::make_unique<QTemporaryDir>();
    const QString dir = c->folder->path();
    // As the program starts: the club holds its fixed payment methods.
    installFixedRows(QStringLiteral("PaymentMethods"), ReserveFixedPayMethods);
    c->data = std::make_unique<TData>();
    installLogicHooks(c->data->hooks());
    c->data->open(dir, dir + QStringLiteral("/Data"), settings);
    plan.fill(*c);
    return c;
}

std::vector<std::unique_ptr<BenchClub>> openClubs(const BenchPlan& plan, const QTemporaryDir& programFolder) {
    setProgramFolder(programFolder.path());
    setIniFilePath(programFolder.path() + QStringLiteral("/VLINI.INI"));
    setRuntimeFolder(programFolder.path());
    std::vector<std::unique_ptr<BenchClub>> clubs;
    clubs.push_back(openClub(plan, QStringLiteral("SQLite"), DatabaseSettings()));
    const QString pg = qEnvironmentVariable("VELDESK_BENCH_PG");
    if (pg.isEmpty() || plan.sqliteOnly) return clubs;
    ChainTarget t;
    t.engine = Engine::PostgreSQL;
    t.conninfo = pg;
    t.database = qEnvironmentVariable("VELDESK_BENCH_PG_DATABASE", plan.postgresDatabase);
    recreatePostgresDatabase(t);
    clubs.push_back(openClub(plan, QStringLiteral("PostgreSQL"), settingsOf(t)));
    return clubs;
}

// Keeps the real times of every finished run by its registered name (one per round).
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) times[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> times;
};

// The middle one of the rounds' times (the lower middle of an even count).
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[(v.size() - 1) / 2];
}

// The name of a run in round `round` of `rounds`: the rounds after the first are told apart.
std::string roundName(const std::string& name, int round) { return round == 0 ? name : name + "/round:" + std::to_string(round + 1); }

const char* unitName(benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kNanosecond: return "ns";
    case benchmark::kMicrosecond: return "us";
    case benchmark::kMillisecond: return "ms";
    case benchmark::kSecond: return "s";
    }
    return "";
}

}  // namespace

qint64 sizeFromEnvironment(const char* variable, qint64 byDefault) {
    bool ok = false;
    const qint64 n = qEnvironmentVariable(variable).toLongLong(&ok);
    return ok && n > 0 ? n : byDefault;
}

int drain(QSqlQuery q) {
    int n = 0;
    const int columns = q.record().count();
    while (q.next())
        for (int i = 0; i < columns; ++i) n += q.value(i).isNull() ? 0 : 1;
    return n;
}

int runJobsAgainstBare(int argc, char** argv, const BenchPlan& plan) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ws() = WorkstationSettings();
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
    // Each job and its bare statements run one after the other, round after round: on a busy
    // machine both see the same load, and the table compares the medians of the rounds.
    const int rounds = int(sizeFromEnvironment("VELDESK_BENCH_ROUNDS", 1));
    for (int round = 0; round < rounds; ++round)
    for (auto& c : clubs) {
        BenchClub* club = c.get();
        const std::string e = club->engine.toStdString();
        for (const JobAgainstBare& run : plan.runs) {
            for (const auto& [kind, body] : {std::pair{"job", run.job}, std::pair{"bare", run.bare}}) {
                auto* b = benchmark::RegisterBenchmark(roundName(e + "/" + run.name + "/" + kind, round).c_str(),
                                                       [body, club](benchmark::State& s) { body(s, *club); });
                b->Unit(run.unit);
                if (run.manualTime && std::string(kind) == "job")
                    b->UseManualTime();
                else
                    b->UseRealTime();
                if (run.iterations > 0) b->Iterations(run.iterations);
            }
        }
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    const auto timesOf = [&collector, rounds](const std::string& name) {
        std::vector<double> all;
        for (int round = 0; round < rounds; ++round) {
            const auto found = collector.times.find(roundName(name, round));
            if (found != collector.times.end()) all.insert(all.end(), found->second.begin(), found->second.end());
        }
        return all;
    };
    std::printf("\n%-12s %-32s %12s %12s %8s %6s %4s %s\n", "engine", "job", "job", "bare", "ratio", "goal", "met",
                rounds > 1 ? "(medians; ratios of the rounds)" : "");
    for (auto& c : clubs) {
        const std::string e = c->engine.toStdString();
        for (const JobAgainstBare& run : plan.runs) {
            const std::vector<double> j = timesOf(e + "/" + run.name + "/job");
            const std::vector<double> b = timesOf(e + "/" + run.name + "/bare");
            if (j.empty() || b.empty() || median(b) <= 0) {
                std::printf("%-12s %-32s failed or filtered out\n", e.c_str(), run.name.c_str());
                continue;
            }
            const double ratio = median(j) / median(b);
            std::printf("%-12s %-32s %9.1f %-2s %9.1f %-2s %8.2f", e.c_str(), run.name.c_str(), median(j), unitName(run.unit), median(b),
                        unitName(run.unit), ratio);
            if (run.goal > 0)
                std::printf(" %6.1f %4s", run.goal, ratio <= run.goal ? "yes" : "no");
            else
                std::printf(" %6s %4s", "-", "-");
            if (rounds > 1 && j.size() == b.size())
                for (std::size_t i = 0; i < j.size(); ++i) std::printf(" %.2f", b[i] > 0 ? j[i] / b[i] : 0.0);
            std::printf("\n");
        }
    }
    std::fflush(stdout);
    clubs.clear();  // the data modules close while the application still exists
    return 0;
}

}  // namespace vd::bench
