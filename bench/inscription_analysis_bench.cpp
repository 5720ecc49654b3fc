// The inscription analysis of one month on the generated chain itself (CHAIN_DIR on SQLite,
// CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG names; only read): `ComputeInscriptionAnalysis`
// of the chain's last whole month (its grouped reads, the types and group names, the rows worked
// out in memory) beside one GROUP BY of the same rows: the inscriptions by type with the
// conditions' columns, the visits up to the month's end by type and the month's visits by type,
// read to the end; interleaved iteration by iteration on both engines, goal: within 2x. The
// statements of one analysis are counted before the timing and printed: a fixed number whatever
// the number of members or types.
#include "bench/bench_support.h"

#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "statistics/inscription_analysis.h"

#include <benchmark/benchmark.h>
#include <atomic>
#include <cstdio>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    QDate today, first, end;
};

void fill(Club& c) {
    const QDate last = scalar(c.data->database(), QStringLiteral("SELECT MAX(VisitDate) FROM Visits")).toDate();
    if (!last.isValid()) throw std::runtime_error("the chain has no visits: generate it again");
    c.today = last;
    const QDate month = last.addMonths(-1);
    c.first = QDate(month.year(), month.month(), 1);
    c.end = c.first.addMonths(1).addDays(-1);
    for (int g = 0; g < 7; ++g) GetCaption(1320 + g);  // the texts are read once, before any timing
    const qint64 members = scalar(c.data->database(), QStringLiteral("SELECT COUNT(*) FROM Members")).toLongLong();
    const qint64 visits = scalar(c.data->database(), QStringLiteral("SELECT COUNT(*) FROM Visits")).toLongLong();
    c.size = QStringLiteral("%1 members, %2 visits").arg(members).arg(visits);
}

Step analysisJob(Club& c) {
    std::atomic<int> statements{0};
    setStatementObserver([&statements](const QSqlDatabase&, const QString&, const QVariantList&) { ++statements; });
    const auto rows = ComputeInscriptionAnalysis(*c.data, c.first.year(), c.first.month(), c.today);
    setStatementObserver({});
    std::fprintf(stderr, "%s: the analysis of %d-%02d: %zu types in %d statements\n", qPrintable(c.engine), c.first.year(),
                 c.first.month(), rows.size(), statements.load());
    return [&c](Iteration&) {
        benchmark::DoNotOptimize(ComputeInscriptionAnalysis(*c.data, c.first.year(), c.first.month(), c.today));
    };
}

Step analysisBare(Club& c) {
    const QStringList sql = {
        // The inscriptions by type, with what the conditions compare.
        QStringLiteral("SELECT SubscrID, COUNT(*), MIN(StartDate), MAX(EndDate), MAX(LastVisit), SUM(VisitsDone), "
                       "COUNT(DISTINCT ClientID) FROM Inscriptions WHERE StartDate <= ? GROUP BY SubscrID"),
        QStringLiteral("SELECT i.SubscrID, SUM(pv.n) FROM (SELECT SubscrID AS ins, COUNT(*) AS n FROM Visits WHERE VisitDate <= ? "
                       "GROUP BY SubscrID) pv JOIN Inscriptions i ON i.ID = pv.ins GROUP BY i.SubscrID"),
        QStringLiteral("SELECT i.SubscrID, SUM(pv.n) FROM (SELECT SubscrID AS ins, COUNT(*) AS n FROM Visits WHERE VisitDate >= ? "
                       "AND VisitDate <= ? GROUP BY SubscrID) pv JOIN Inscriptions i ON i.ID = pv.ins GROUP BY i.SubscrID"),
    };
    const std::vector<QVariantList> values = {{c.end}, {c.end}, {c.first, c.end}};
    return [&c, sql, values](Iteration&) {
        int n = 0;
        for (int i = 0; i < sql.size(); ++i) n += drain(execSql(c.data->database(), sql[i], values[size_t(i)]));
        benchmark::DoNotOptimize(n);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::Chain;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare analysis{"inscription analysis of a month"};
    analysis.goal = 2;
    analysis.unit = benchmark::kMillisecond;
    analysis.jobStep = stepAs<Club>(analysisJob);
    analysis.bareStep = stepAs<Club>(analysisBare);
    plan.runs.push_back(analysis);
    return runJobsAgainstBare(argc, argv, plan);
}
