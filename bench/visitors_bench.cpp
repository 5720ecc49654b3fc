// The Visitors page's statistics (by age zone and by hour of entry) over ten years of 1,000,000
// visits of 50,000 members, beside the bare GROUP BY of the same figures, on a temporary SQLite
// database and, when VELDESK_BENCH_PG names a server, on a PostgreSQL database made anew
// (VELDESK_BENCH_PG_DATABASE, default veldesk_visitors_bench). The table at the end gives the
// times and the ratio job / bare.
#include "bench/chain_data.h"

#include "core/base/app_paths.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/visitors.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club {
    QString engine;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TData> data;
    QDate today = QDate::currentDate();
};
std::vector<std::unique_ptr<Club>> g_clubs;
std::map<std::string, double> g_microseconds;

// Only the members and their visits matter here.
ChainSize visitsChain() {
    ChainSize s;
    s.members = 50000;
    s.visitsPerMember = 20;
    s.inscriptionsPerMember = 1;
    s.instalmentsPerInscription = 1;
    s.membershipsPerMember = 0;
    s.bookedPaymentsPerMember = 0;
    s.bookingLinesPerMember = 0;
    s.minuteCardRowsPerMember = 0;
    return s;
}

std::unique_ptr<Club> makeClub(const QString& engine, const DatabaseSettings& settings) {
    auto c = std::make_unique<Club>();
    c->engine = engine;
    c->folder = std::make_unique<QTemporaryDir>();
    const QString dir = c->folder->path();
    c->data = std::make_unique<TData>();
    c->data->open(dir, dir + QStringLiteral("/Data"), settings);
    generateChain(*c->data, visitsChain(), c->today);
    // The check-in stamps the age and hour zones of a visit; the chain leaves them to us.
    const QSqlDatabase db = c->data->database();
    execSql(db, QStringLiteral("UPDATE Visits SET AgeZone = CASE WHEN Age IS NULL OR Age >= 100 THEN 10 ELSE Age / 10 END, "
                               "TimeZone = 7 + ID % 14"));
    gatherPlannerStatistics(db, c->data->dialect());
    return c;
}

void openClubs() {
    const QTemporaryDir programFolder;
    setProgramFolder(programFolder.path());
    setIniFilePath(programFolder.path() + QStringLiteral("/VLINI.INI"));
    setRuntimeFolder(programFolder.path());
    g_clubs.push_back(makeClub(QStringLiteral("SQLite"), DatabaseSettings()));
    const QString pg = qEnvironmentVariable("VELDESK_BENCH_PG");
    if (pg.isEmpty()) return;
    ChainTarget t;
    t.engine = Engine::PostgreSQL;
    t.conninfo = pg;
    t.database = qEnvironmentVariable("VELDESK_BENCH_PG_DATABASE", QStringLiteral("veldesk_visitors_bench"));
    recreatePostgresDatabase(t);
    g_clubs.push_back(makeClub(QStringLiteral("PostgreSQL"), settingsOf(t)));
}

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

StatisticsFilter wholeHistory(const Club& c, StatisticsView view) {
    StatisticsFilter f;
    f.view = view;
    f.today = false;
    f.from = c.today.addYears(-11);
    f.until = c.today;
    return f;
}

void job(benchmark::State& state, Club& c, StatisticsView view) {
    guarded(state, [&] {
        const StatisticsFilter f = wholeHistory(c, view);
        for (auto _ : state) benchmark::DoNotOptimize(VisitStatistics(*c.data, f, 1, c.today));
    });
}

// The same figures by a GROUP BY prepared once, read to its end; nothing labelled.
void bare(benchmark::State& state, Club& c, StatisticsView view) {
    guarded(state, [&] {
        const QString zone = view == StatisticsView::Hour ? QStringLiteral("TimeZone") : QStringLiteral("AgeZone");
        QSqlQuery q(c.data->database());
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT %1, COUNT(ClientID), SUM(Gender), AVG(Age) FROM Visits "
                                      "WHERE VisitDate >= ? AND VisitDate <= ? GROUP BY %1").arg(zone)))
            throw std::runtime_error(q.lastError().text().toStdString());
        const StatisticsFilter f = wholeHistory(c, view);
        for (auto _ : state) {
            q.bindValue(0, f.from);
            q.bindValue(1, f.until);
            if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
            while (q.next()) benchmark::DoNotOptimize(q.value(1));
            q.finish();
        }
    });
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) g_microseconds[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ws() = WorkstationSettings();
    try {
        openClubs();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the club cannot be made: %s\n", e.what());
        g_clubs.clear();
        return 1;
    }
    const std::pair<const char*, StatisticsView> views[] = {{"by age zone", StatisticsView::AgeZone}, {"by hour", StatisticsView::Hour}};
    for (auto& c : g_clubs) {
        Club* club = c.get();
        const std::string e = club->engine.toStdString();
        for (const auto& [name, view] : views) {
            const StatisticsView v = view;
            benchmark::RegisterBenchmark((e + "/" + name + "/job").c_str(), [club, v](benchmark::State& s) { job(s, *club, v); })
                ->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark((e + "/" + name + "/bare").c_str(), [club, v](benchmark::State& s) { bare(s, *club, v); })
                ->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\n%-12s %-14s %10s %10s %8s\n", "engine", "statistics", "job ms", "bare ms", "ratio");
    for (auto& c : g_clubs) {
        const std::string e = c->engine.toStdString();
        for (const auto& [name, view] : views) {
            const auto j = g_microseconds.find(e + "/" + name + "/job/real_time");
            const auto b = g_microseconds.find(e + "/" + name + "/bare/real_time");
            if (j == g_microseconds.end() || b == g_microseconds.end() || b->second <= 0) {
                std::printf("%-12s %-14s failed or filtered out\n", e.c_str(), name);
                continue;
            }
            std::printf("%-12s %-14s %10.1f %10.1f %8.2f\n", e.c_str(), name, j->second, b->second, j->second / b->second);
        }
    }
    std::fflush(stdout);
    g_clubs.clear();
    return 0;
}
