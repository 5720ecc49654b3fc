// The minutes-card history of the member with the most MinuteCard rows on the generated chain
// (ReadMinuteCardHistory: his rows newest first in one statement on his index, read into the
// window's rows) beside the bare select of the same rows in the same order, on SQLite and
// PostgreSQL, interleaved iteration by iteration. The chain is only read. The goal is at most 2.
#include "bench/bench_support.h"

#include "core/db/sql.h"
#include "ledger/minute_cards.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    int member = 0;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    c.member = scalar(db, QStringLiteral("SELECT ClientID FROM MinuteCard GROUP BY ClientID ORDER BY COUNT(*) DESC, ClientID LIMIT 1")).toInt();
    const int rows = scalar(db, QStringLiteral("SELECT COUNT(*) FROM MinuteCard WHERE ClientID = ?"), {c.member}).toInt();
    c.size = QStringLiteral("%1 rows").arg(rows);
}

Step historyJob(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(ReadMinuteCardHistory(*c.data, c.member).size()); };
}

Step historyBare(Club& c) {
    auto reads = std::make_shared<BareReads>();
    reads->add(c.data->database(), MinuteCardHistorySql(), {c.member});
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::Chain;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare history{"member's minutes-card history"};
    history.goal = 2;
    history.jobStep = stepAs<Club>(historyJob);
    history.bareStep = stepAs<Club>(historyBare);
    plan.runs.push_back(history);
    return runJobsAgainstBare(argc, argv, plan);
}
