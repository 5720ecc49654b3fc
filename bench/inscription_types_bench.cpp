// The inscription type list and the type picker on a club of its own with 200 types, beside the
// bare SQL of the same read: both read every type in one statement. The types are the club's
// own catalogue, not its history, so a club of its own is fair. On SQLite and, when
// VELDESK_BENCH_PG names a server, on PostgreSQL; job and bare interleaved per iteration.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "memberships/inscription_types.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

void fill(BenchClub& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, "INSERT INTO clubs (ID, Name) VALUES (2, 'North'), (3, 'South')");
    for (int i = 0; i < 200; ++i)
        execSql(db, "INSERT INTO InscrTypes (Name, CODE, Active, Deleted, ClubID, AmountInclVat2) VALUES (?, ?, ?, ?, ?, ?)",
                {QString("Type %1").arg(i, 3, 10, QChar('0')), QString("T%1").arg(i), i % 5 != 0, i % 17 == 0, i % 3, 20.0 + i});
    tx.commit();
    c.size = QStringLiteral("200 types");
}

Step typeList(BenchClub& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(listInscriptionTypes(*c.data, {false, std::nullopt, 2})); };
}

Step typePicker(BenchClub& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(pickableInscriptionTypes(*c.data)); };
}

Step bare(BenchClub& c) {
    return [&c](Iteration&) {
        QSqlQuery q = execSql(c.data->database(), "SELECT t.ID, t.Name, t.AmountInclVat2, t.CODE, c.Name, t.Active FROM InscrTypes t "
                                                  "LEFT JOIN clubs c ON c.ID = t.ClubID WHERE t.Deleted = ? ORDER BY t.Name",
                              {false});
        int n = 0;
        while (q.next()) ++n;
        benchmark::DoNotOptimize(n);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_types_bench");
    plan.fill = fill;
    JobAgainstBare list{"inscription type list"};
    list.jobStep = typeList;
    list.bareStep = bare;
    plan.runs.push_back(list);
    JobAgainstBare picker{"inscription type picker"};
    picker.jobStep = typePicker;
    picker.bareStep = bare;
    plan.runs.push_back(picker);
    return runJobsAgainstBare(argc, argv, plan);
}
