// A member's reservation overview on a copy of the generated chain: ReadClientOverview (his
// lines newest first with the resource, the booking group's name and every text the list
// shows, in one statement) for the member with the most booking lines, brought to 3,000 lines
// by the fill, beside the bare join of his lines with their resources in the same order, on
// SQLite and PostgreSQL, interleaved iteration by iteration. The goal is at most 2.
#include "bench/bench_support.h"

#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "reservations/client_overview.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kLines = 3000;

struct Club : BenchClub {
    int member = 0;
    bool lights = false;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    c.member = scalar(db, QStringLiteral("SELECT CliNum FROM ReservDetails WHERE CliType = 0 AND CliNum > 0 GROUP BY CliNum "
                                         "ORDER BY COUNT(*) DESC, CliNum LIMIT 1"))
                   .toInt();
    const int have = scalar(db, QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0 AND CliNum = ?"), {c.member}).toInt();
    if (have < kLines) {
        Transaction tx(db);
        // Other members' lines become his, so that his list spans the chain's resources and days.
        execSql(db, QStringLiteral("UPDATE ReservDetails SET CliNum = ? WHERE ID IN (SELECT ID FROM (SELECT ID FROM ReservDetails "
                                   "WHERE CliType = 0 AND CliNum <> ? ORDER BY ID LIMIT ?) T)"),
                {c.member, c.member, kLines - have});
        tx.commit();
    }
    gatherPlannerStatistics(db, c.data->dialect());
    c.lights = OverviewHasLightRelays(*c.data);
    const int lines = scalar(db, QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0 AND CliNum = ?"), {c.member}).toInt();
    c.size = QStringLiteral("%1 lines").arg(lines);
}

Step overviewJob(Club& c) {
    return [&c](Iteration&) {
        benchmark::DoNotOptimize(ReadClientOverview(*c.data, {OverviewClientKind::Member, c.member}, c.lights).size());
    };
}

// The member's lines joined with their resources, newest first: what any list of them reads.
Step joinBare(Club& c) {
    auto reads = std::make_shared<BareReads>();
    reads->add(c.data->database(),
               QStringLiteral("SELECT O.*, R.Name, R.IDBook FROM ReservDetails O JOIN Resourses R ON R.ID = O.ResID "
                              "WHERE O.CliType = 0 AND O.CliNum = ? ORDER BY O.resDate DESC, O.StartTime DESC"),
               {c.member});
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare overview{"member's reservation overview"};
    overview.goal = 2;
    overview.jobStep = stepAs<Club>(overviewJob);
    overview.bareStep = stepAs<Club>(joinBare);
    plan.runs.push_back(overview);
    return runJobsAgainstBare(argc, argv, plan);
}
