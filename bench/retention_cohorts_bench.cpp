// The retention window's cohort, duration and average pages, each computed for the twelve months
// that end with the current one, on the generated chain itself (CHAIN_DIR on SQLite,
// CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG names; nothing is written), beside the bare
// grouped read of Inscriptions per client (first start, last end, count), interleaved iteration
// by iteration, goal 2. Before any timing each page runs once with its statements counted: a page
// that reads more than its fixed few (one per member, cohort or month) fails the run.
#include "bench/bench_support.h"

#include "core/db/sql.h"
#include "statistics/retention_cohorts.h"
#include "statistics/retention_duration.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    QDate today = QDate::currentDate();
    RetentionPeriod period = DefaultRetentionPeriod(QDate::currentDate());
};

using Page = std::function<std::optional<ScratchRows>(Club&)>;

struct PageRun {
    const char* name;
    Page page;
    size_t statements;  // what the page reads, whatever the size of the club
};

const std::vector<PageRun>& pages() {
    static const std::vector<PageRun> all{
        {"retention: new members (RetMemb)", [](Club& c) { return ComputeRetMemb(*c.data, c.period, c.today); }, 2},
        {"retention: cohorts looked back at (Retention)", [](Club& c) { return ComputeRetention(*c.data, c.period); }, 1},
        {"retention: duration (ValidTotal)", [](Club& c) { return ComputeValidTotal(*c.data, c.period); }, 1},
        {"retention: duration per type (ValidMonthIns)",
         [](Club& c) { return ComputeValidPerInscrType(*c.data, c.period, QStringLiteral("ValidMonthIns")); }, 2},
        {"retention: average length (AVGTotal)", [](Club& c) { return ComputeAvgTotal(*c.data, c.period); }, 1},
        {"retention: length per type (AVGMonthlns)",
         [](Club& c) { return ComputeAvgPerInscrType(*c.data, c.period, QStringLiteral("AVGMonthlns"), c.today); }, 2},
    };
    return all;
}

void fill(Club& c) {
    for (const PageRun& p : pages()) {
        size_t seen = 0;
        setStatementObserver([&seen](const QSqlDatabase&, const QString&, const QVariantList&) { ++seen; });
        const std::optional<ScratchRows> rows = p.page(c);
        setStatementObserver({});
        std::fprintf(stderr, "%s on %s: %zu statements, %zu rows\n", p.name, qPrintable(c.engine), seen, rows ? rows->rows.size() : 0);
        if (!rows || seen > p.statements) throw std::runtime_error(std::string(p.name) + ": more statements than its fixed few");
    }
}

StepMaker pageJob(const Page& page) {
    return stepAs<Club>([page](Club& c) -> Step {
        return [&c, page](Iteration&) { benchmark::DoNotOptimize(page(c)); };
    });
}

// The bare side: one grouped read of Inscriptions per client (first start, last end, count).
StepMaker bareGroupBy() {
    return stepAs<Club>([](Club& c) -> Step {
        return [&c](Iteration&) {
            benchmark::DoNotOptimize(drain(execSql(c.data->database(),
                                                   QStringLiteral("SELECT ClientID, MIN(StartDate), MAX(EndDate), COUNT(*) "
                                                                  "FROM Inscriptions GROUP BY ClientID"))));
        };
    });
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_retention_cohorts_bench");
    plan.data = ClubData::Chain;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    for (const PageRun& p : pages()) {
        JobAgainstBare run{p.name};
        run.jobStep = pageJob(p.page);
        run.bareStep = bareGroupBy();
        run.goal = 2;
        run.unit = benchmark::kMillisecond;
        plan.runs.push_back(run);
    }
    return runJobsAgainstBare(argc, argv, plan);
}
