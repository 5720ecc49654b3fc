// The inscription that entitles a member, as the desk asks it at every check-in, beside the bare
// indexed read of that member's inscriptions, on 50,000 members with 200,000 inscriptions (four
// each over ten years) made for the run: a temporary SQLite database, and a PostgreSQL database
// made anew on the server VELDESK_BENCH_PG names ("host=... port=... user=... dbname=...";
// VELDESK_BENCH_PG_DATABASE, default veldesk_inscription_bench). The table at the end gives the
// times and the ratio job / bare.
#include "bench/chain_data.h"

#include "core/base/app_paths.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscription_validity.h"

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

constexpr int kMembers = 50000;
constexpr int kPerMember = 4;
constexpr int kTypes = 8;

struct Club {
    QString engine;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TData> data;
    QDate today = QDate::currentDate();
};
std::vector<std::unique_ptr<Club>> g_clubs;
std::map<std::string, double> g_microseconds;

int memberFor(qint64 i) { return int((quint64(i) * 7919ULL) % quint64(kMembers)) + 1; }

// Four one-year inscriptions per member, one after the other, the last ending within the coming
// year; every other type counts visits; what has ended is closed. Written 250 rows a statement.
void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    for (int t = 1; t <= kTypes; ++t)
        execSql(db, QStringLiteral("INSERT INTO InscrTypes (ID, Type, Name, MaxResDays) VALUES (?, ?, ?, ?)"),
                {t, t % 3, QStringLiteral("Type %1").arg(t), t * 2});
    constexpr int kBatch = 250;
    const QString head = QStringLiteral("INSERT INTO Inscriptions (ClientID, SubscrID, Type, StartDate, EndDate, ExpirDate, "
                                        "MaxVisits, VisitsDone, Status, BonusDays) VALUES ");
    QStringList marks;
    for (int r = 0; r < kBatch; ++r) marks << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    PreparedStatement batch(db, head + marks.join(QStringLiteral(", ")));
    QVariantList values;
    for (int m = 1; m <= kMembers; ++m) {
        QDate start = c.today.addDays(-(4 * 365) + (m * 37) % 365);
        for (int k = 0; k < kPerMember; ++k) {
            const int t = 1 + (m + k) % kTypes;
            const QDate end = start.addYears(1).addDays(-1);
            const QVariant maxVisits = t % 2 ? QVariant(100) : QVariant();
            values << m << t << t % 3 << start << end << end.addDays(-30) << maxVisits << (m + k) % 120
                   << (end < c.today ? 2 : 1) << (k % 2 ? 7 : 0);
            start = end.addDays(1);
            if (values.size() == kBatch * 10) {
                batch.exec(values);
                values.clear();
            }
        }
    }
    static_assert(kMembers * kPerMember % kBatch == 0, "whole batches only");
    tx.commit();
    gatherPlannerStatistics(db, c.data->dialect());
}

void openClubs() {
    auto lite = std::make_unique<Club>();
    lite->engine = QStringLiteral("SQLite");
    lite->folder = std::make_unique<QTemporaryDir>();
    const QString dir = lite->folder->path();
    setProgramFolder(dir);
    setIniFilePath(dir + QStringLiteral("/VLINI.INI"));
    setRuntimeFolder(dir);
    lite->data = std::make_unique<TData>();
    lite->data->open(dir, dir + QStringLiteral("/Data"), DatabaseSettings());
    fill(*lite);
    g_clubs.push_back(std::move(lite));

    const QString pg = qEnvironmentVariable("VELDESK_BENCH_PG");
    if (pg.isEmpty()) return;
    ChainTarget t;
    t.engine = Engine::PostgreSQL;
    t.conninfo = pg;
    t.database = qEnvironmentVariable("VELDESK_BENCH_PG_DATABASE", QStringLiteral("veldesk_inscription_bench"));
    recreatePostgresDatabase(t);
    auto c = std::make_unique<Club>();
    c->engine = QStringLiteral("PostgreSQL");
    c->folder = std::make_unique<QTemporaryDir>();
    c->data = std::make_unique<TData>();
    c->data->open(c->folder->path(), c->folder->path() + QStringLiteral("/Data"), settingsOf(t));
    fill(*c);
    g_clubs.push_back(std::move(c));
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

void job(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        qint64 i = 0;
        for (auto _ : state) benchmark::DoNotOptimize(HasValidInscription(*c.data, memberFor(++i), c.today));
    });
}

// The member's rows through the index of his list (ClientID, StartDate), on a statement prepared
// once, each row read with the columns the rule looks at; nothing decided.
void bare(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        QSqlQuery q(c.data->database());
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT ID, Type, SubscrID, ClientID, StartDate, EndDate, ExpirDate, MaxVisits, VisitsDone, "
                                      "BonusDays, Status, Restart FROM Inscriptions WHERE ClientID = ? ORDER BY ClientID, StartDate")))
            throw std::runtime_error(q.lastError().text().toStdString());
        qint64 i = 0;
        for (auto _ : state) {
            q.bindValue(0, memberFor(++i));
            if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
            int rows = 0;
            while (q.next()) {
                for (int k = 0; k < 12; ++k) benchmark::DoNotOptimize(q.value(k));
                ++rows;
            }
            if (rows != kPerMember) throw std::runtime_error("the member's inscriptions were not all read");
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
        std::fprintf(stderr, "the inscriptions cannot be made: %s\n", e.what());
        g_clubs.clear();
        return 1;
    }
    for (auto& c : g_clubs) {
        Club* club = c.get();
        const std::string e = club->engine.toStdString();
        benchmark::RegisterBenchmark((e + "/valid inscription/job").c_str(), [club](benchmark::State& s) { job(s, *club); })
            ->Unit(benchmark::kMicrosecond)->UseRealTime();
        benchmark::RegisterBenchmark((e + "/valid inscription/bare").c_str(), [club](benchmark::State& s) { bare(s, *club); })
            ->Unit(benchmark::kMicrosecond)->UseRealTime();
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\n%-12s %-24s %10s %10s %8s\n", "engine", "job", "job us", "bare us", "ratio");
    for (auto& c : g_clubs) {
        const std::string e = c->engine.toStdString();
        const auto j = g_microseconds.find(e + "/valid inscription/job/real_time");
        const auto b = g_microseconds.find(e + "/valid inscription/bare/real_time");
        if (j == g_microseconds.end() || b == g_microseconds.end() || b->second <= 0) {
            std::printf("%-12s %-24s failed or filtered out\n", e.c_str(), "valid inscription");
            continue;
        }
        std::printf("%-12s %-24s %10.1f %10.1f %8.2f\n", e.c_str(), "valid inscription", j->second, b->second, j->second / b->second);
    }
    std::fflush(stdout);
    g_clubs.clear();  // the data modules close while the application still exists
    return 0;
}
