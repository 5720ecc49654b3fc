// The Visitors page's statistics (by age zone and by hour of entry) over the ten years of visits
// of a copy of the generated chain (3,000,000 visits at 50,000 members), beside the bare GROUP BY
// of the same figures, on SQLite and PostgreSQL, the two interleaved iteration by iteration. The
// table at the end gives the times and the ratio job / bare.
#include "bench/bench_support.h"

#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "desk/visitors.h"

#include <QSqlError>
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    QDate today = QDate::currentDate();
};

void fill(Club& c) {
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

Step job(Club& c, StatisticsView view) {
    return [&c, f = wholeHistory(c, view)](Iteration&) { benchmark::DoNotOptimize(VisitStatistics(*c.data, f, 1, c.today)); };
}

// The same figures by a GROUP BY prepared once, read to its end; nothing labelled.
Step bare(Club& c, StatisticsView view) {
    const QString zone = view == StatisticsView::Hour ? QStringLiteral("TimeZone") : QStringLiteral("AgeZone");
    auto q = std::make_shared<QSqlQuery>(c.data->database());
    q->setForwardOnly(true);
    if (!q->prepare(QStringLiteral("SELECT %1, COUNT(ClientID), SUM(Gender), AVG(Age) FROM Visits "
                                   "WHERE VisitDate >= ? AND VisitDate <= ? GROUP BY %1").arg(zone)))
        throw std::runtime_error(q->lastError().text().toStdString());
    return [q, f = wholeHistory(c, view)](Iteration&) {
        q->bindValue(0, f.from);
        q->bindValue(1, f.until);
        if (!q->exec()) throw std::runtime_error(q->lastError().text().toStdString());
        while (q->next()) benchmark::DoNotOptimize(q->value(1));
        q->finish();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    const std::pair<const char*, StatisticsView> views[] = {{"by age zone", StatisticsView::AgeZone}, {"by hour", StatisticsView::Hour}};
    for (const auto& [name, view] : views) {
        const StatisticsView v = view;
        JobAgainstBare run{name};
        run.unit = benchmark::kMillisecond;
        run.jobStep = stepAs<Club>([v](Club& c) { return job(c, v); });
        run.bareStep = stepAs<Club>([v](Club& c) { return bare(c, v); });
        plan.runs.push_back(run);
    }
    return runJobsAgainstBare(argc, argv, plan);
}
