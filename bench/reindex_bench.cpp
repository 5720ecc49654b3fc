// The reindex at start: Play over the index list of the whole catalogue (`playIndexList`: a
// table's existence and lock, its indexes as the database lists them, each rebuilt while the
// table stays in use) on a club filled by the chain's generator, beside the bare rebuild of the
// same indexes (the same REINDEX statements, their names read once, sent one after the other),
// on SQLite and PostgreSQL, interleaved iteration by iteration. The goal is 1.2: the walk's own
// reads must stay small beside the rebuilds.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/db/reindex.h"
#include "core/db/sql.h"

#include <QDate>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

const qint64 g_members = sizeFromEnvironment("VELDESK_BENCH_MEMBERS", 50000);

struct Club : BenchClub {
    QStringList rebuilds;  // the bare side's statements
    int listed = 0;
};

void fill(Club& c) {
    ChainSize size = ChainSize::membersOnly(int(g_members));
    size.bookedPaymentsPerMember = 4;
    size.visitsPerMember = 10;
    generateChain(*c.data, size, QDate::currentDate(), {});
    QSqlDatabase db = c.data->database();
    const Dialect& d = c.data->dialect();
    c.listed = makeIndexList(db, d, c.data->catalogue());
    // The same indexes by the names the database holds them under.
    for (const IndexListRow& r : indexListFromCatalogue(c.data->catalogue(), d)) {
        const TableDef* t = c.data->catalogue().table(r.table, false);
        const IndexDef* ix = t ? t->index(r.indName) : nullptr;
        if (!ix) continue;
        QSqlQuery q = execSql(db, d.tableIndexesQuery(), {d.storedTableName(t->name)});
        const QString own = QStringLiteral("ix_") + t->name.toLower() + QLatin1Char('_') + ix->name.toLower();
        while (q.next())
            if (ix->primaryKey ? q.value(2).toBool() : q.value(0).toString().compare(own, Qt::CaseInsensitive) == 0) {
                c.rebuilds << d.rebuildIndex(q.value(0).toString());
                break;
            }
    }
    if (c.rebuilds.size() < c.listed * 9 / 10) throw std::runtime_error("the database lacks indexes of the list");
    c.size = QStringLiteral("%1 members, %2 indexes").arg(g_members).arg(c.rebuilds.size());
}

Step playJob(Club& c) {
    return [&c](Iteration&) {
        const ReindexRun run = playIndexList(c.data->database(), c.data->dialect(), c.data->catalogue());
        if (run.rebuilt != int(c.rebuilds.size())) throw std::runtime_error("the walk left indexes out");
        benchmark::DoNotOptimize(run.rebuilt);
    };
}

Step playBare(Club& c) {
    return [&c](Iteration&) {
        Bare bare(c.data->database());
        for (const QString& sql : c.rebuilds) bare.direct(sql);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_reindex");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.data = ClubData::OwnFill;
    JobAgainstBare play{"reindex Play over the whole index list"};
    play.unit = benchmark::kMillisecond;
    play.goal = 1.2;
    play.jobStep = stepAs<Club>(playJob);
    play.bareStep = stepAs<Club>(playBare);
    plan.runs.push_back(play);
    return runJobsAgainstBare(argc, argv, plan);
}
