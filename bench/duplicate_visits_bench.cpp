// The once-only removal of visits stored twice over every visit of a copy of the generated chain
// (3.0 million visits at 50,000 members; CHAIN_DIR copied on SQLite, CHAIN_PG_DATABASE copied on
// the server VELDESK_BENCH_PG names), beside the bare GROUP BY it cannot do without: the member
// visits grouped by client, day, check-in, inscription and type, the groups of more than one read
// to the end. Before the runs, untimed, the copy loses the copies it had; before each iteration,
// untimed, every hundredth member visit is stored once more (what the job then deletes). The goal
// is at most 2.
#include "bench/bench_support.h"

#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "desk/visits.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    qint64 lastOriginal = 0;
    qint64 copies = 0;
};

// The copies of this iteration, made anew: those of the one before go first.
void storeCopies(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, QStringLiteral("DELETE FROM Visits WHERE ID > ?"), {c.lastOriginal});
    c.copies = execSql(db,
                       QStringLiteral("INSERT INTO Visits (ClientID, VisitDate, Checkin, SubscrID, VisitType) "
                                      "SELECT ClientID, VisitDate, Checkin, SubscrID, VisitType FROM Visits "
                                      "WHERE ClientID > 0 AND ID % 100 = 0 AND ID <= ?"),
                       {c.lastOriginal})
                   .numRowsAffected();
    tx.commit();
}

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    {
        Transaction tx(db);
        RemoveDuplicateVisits(*c.data);
        tx.commit();
    }
    c.lastOriginal = scalar(db, QStringLiteral("SELECT MAX(ID) FROM Visits")).toLongLong();
    storeCopies(c);
    gatherPlannerStatistics(db, c.data->dialect());
    const qint64 visits = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Visits")).toLongLong();
    c.size = QStringLiteral("copy of the chain, %1 visits, %2 copies").arg(visits).arg(c.copies);
}

Step job(Club& c) {
    return [&c](Iteration& it) {
        it.pause();
        storeCopies(c);
        it.resume();
        Transaction tx(c.data->database());
        const int removed = RemoveDuplicateVisits(*c.data);
        tx.commit();
        if (removed != c.copies) throw std::runtime_error("not every copy was removed");
    };
}

Step bare(Club& c) {
    return [&c](Iteration& it) {
        it.pause();
        storeCopies(c);
        it.resume();
        const int values = drain(execSql(c.data->database(),
                                         QStringLiteral("SELECT ClientID, VisitDate, Checkin, SubscrID, VisitType, COUNT(*) FROM Visits "
                                                        "WHERE ClientID > 0 GROUP BY ClientID, VisitDate, Checkin, SubscrID, VisitType "
                                                        "HAVING COUNT(*) > 1")));
        benchmark::DoNotOptimize(values);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.postgresDatabase = QStringLiteral("veldesk_duplicate_visits_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare removal{"removal of visits stored twice"};
    removal.goal = 2;
    removal.unit = benchmark::kMillisecond;
    removal.iterations = 3;
    removal.jobStep = stepAs<Club>(job);
    removal.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(removal);
    return runJobsAgainstBare(argc, argv, plan);
}
