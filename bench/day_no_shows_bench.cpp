// Three months of no-shows on a copy of the generated chain (ReadNoShows: the members with two
// or more missed bookings and their lines, in one statement that counts each member's lines in
// a window over the range) beside the bare GROUP BY that counts the no-shows per member, on SQLite and
// PostgreSQL, interleaved iteration by iteration. The fill gives the past lines a session state
// (a few never confirmed or not done, the rest done) and gathers the statistics. The goal is at
// most 2.
#include "bench/bench_support.h"

#include "core/base/shared_codes.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "reservations/day_no_shows.h"
#include "reservations/noshow_penalties.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    QDate today;
    QDate from;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    // The chain books three weeks ahead of its last day.
    c.today = storedDate(scalar(db, QStringLiteral("SELECT MAX(resDate) FROM ReservDetails"))).addDays(-21);
    c.from = DefaultNoShowsFrom(c.today);
    // The codes are the program's own constants, written into the statement so that both engines
    // type the CASE as the integer column.
    execSql(db, QStringLiteral("UPDATE ReservDetails SET ExtStatus = CASE WHEN ID % 23 = 0 THEN %1 WHEN ID % 37 = 0 THEN %2 ELSE %3 END "
                               "WHERE resDate < ?")
                    .arg(vsNOTCONFIRMED)
                    .arg(vsNOTDONE)
                    .arg(vsDONE),
            {c.today});
    gatherPlannerStatistics(db, c.data->dialect());
    const int lines = int(ReadNoShows(*c.data, c.from, c.today, 2).size());
    c.size = QStringLiteral("%1 no-show lines listed").arg(lines);
}

Step job(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(ReadNoShows(*c.data, c.from, c.today, 2).size()); };
}

// The count per member alone, as the original list's first query made it.
Step bare(Club& c) {
    auto reads = std::make_shared<BareReads>();
    reads->add(c.data->database(),
               QStringLiteral("SELECT COUNT(*) AS Cnt, CliNum FROM ReservDetails WHERE resDate >= ? AND resDate < ? AND CliType = 0 "
                              "AND CliNum > 0 AND ExtStatus IN (?, ?) AND COALESCE(Refunded, ?) = ? AND ") +
                   MissedLineStatusCondition(QStringLiteral("Status")) + QStringLiteral(" GROUP BY CliNum"),
               QVariantList{c.from, c.today, vsNOTCONFIRMED, vsNOTDONE, false, false} + MissedLineStatusValues());
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare noShows{"three months of no-shows"};
    noShows.goal = 2;
    noShows.jobStep = stepAs<Club>(job);
    noShows.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(noShows);
    return runJobsAgainstBare(argc, argv, plan);
}
