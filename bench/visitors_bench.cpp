// The Visitors page's statistics (by age zone and by hour of entry) over ten years of 1,000,000
// visits of 50,000 members, beside the bare GROUP BY of the same figures, on a temporary SQLite
// database and, when VELDESK_BENCH_PG names a server, on a PostgreSQL database made anew
// (VELDESK_BENCH_PG_DATABASE, default veldesk_visitors_bench). The table at the end gives the
// times and the ratio job / bare.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "desk/visitors.h"

#include <QSqlError>
#include <benchmark/benchmark.h>

#include <utility>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    QDate today = QDate::currentDate();
};

// Only the members and their visits matter here.
ChainSize visitsChain() {
    ChainSize s = ChainSize::membersOnly(50000);
    s.visitsPerMember = 20;
    return s;
}

void fill(Club& c) {
    generateChain(*c.data, visitsChain(), c.today);
    // The check-in stamps the age and hour zones of a visit; the chain leaves them to us.
    const QSqlDatabase db = c.data->database();
    execSql(db, QStringLiteral("UPDATE Visits SET AgeZone = CASE WHEN Age IS NULL OR Age >= 100 THEN 10 ELSE Age / 10 END, "
                               "TimeZone = 7 + ID % 14"));
    gatherPlannerStatistics(db, c.data->dialect());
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

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_visitors_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    const std::pair<const char*, StatisticsView> views[] = {{"by age zone", StatisticsView::AgeZone}, {"by hour", StatisticsView::Hour}};
    for (const auto& [name, view] : views) {
        const StatisticsView v = view;
        plan.runs.push_back({name, runAs<Club>([v](benchmark::State& s, Club& c) { job(s, c, v); }),
                             runAs<Club>([v](benchmark::State& s, Club& c) { bare(s, c, v); }), benchmark::kMillisecond, 0});
    }
    return runJobsAgainstBare(argc, argv, plan);
}
