// The contract rows added by the repair of contract reservations (AddMissingContractReservations:
// one INSERT ... SELECT over every booking line, each kept only when its contract row is missing)
// beside the bare INSERT ... SELECT of the same rows into an empty table, on a club of its own
// with VELDESK_BENCH_CONTRACT_LINES booking lines (5,000,000), a fifth of its members on
// contract inscriptions, on SQLite and PostgreSQL, interleaved iteration by iteration. Each
// iteration starts from an empty ContractReserv (emptied untimed), so both sides write every
// row. The goal is at most 2.
#include "bench/bench_support.h"

#include "core/base/shared_codes.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "memberships/contract_reservations.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    int rows = 0;  // the contract rows a run adds
};

// Members with one inscription each (every fifth on the contract type), ten courts in two booking
// groups, and the lines spread over three years, four start times and the courts; two thirds of
// them on the member's inscription, every seventh cancelled.
void fill(Club& c) {
    const qint64 lines = sizeFromEnvironment("VELDESK_BENCH_CONTRACT_LINES", 5000000);
    const qint64 members = std::max<qint64>(10, lines / 100);
    const QSqlDatabase db = c.data->database();
    const Dialect& d = c.data->dialect();
    const QString time = d.isPostgres() ? QStringLiteral("CAST(%1 AS TIME)") : QStringLiteral("%1");
    Transaction tx(db);
    execSql(db, QStringLiteral("INSERT INTO InscrTypes (ID, Name, Contract) VALUES (3, 'Contract', ?), (4, 'Fitness', ?)"), {true, false});
    for (int r = 1; r <= 10; ++r)
        execSql(db, QStringLiteral("INSERT INTO Resourses (ID, Name, IDBook) VALUES (?, ?, ?)"),
                {r, QStringLiteral("Court %1").arg(r), r <= 5 ? 1 : 2});
    execSql(db, QStringLiteral("INSERT INTO Inscriptions (ID, ClientID, SubscrID, Status) "
                               "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                               "SELECT x, x, CASE WHEN x % 5 = 0 THEN 3 ELSE 4 END, 1 FROM n"),
            {members});
    execSql(db, QStringLiteral("INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, SubscrID) "
                               "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                               "SELECT 0, x % 10 + 1, %1, CASE x % 4 WHEN 0 THEN %2 WHEN 1 THEN %3 WHEN 2 THEN %4 ELSE %5 END, "
                               "0, x % ? + 1, 1, CASE WHEN x % 7 = 0 THEN %6 ELSE %7 END, CASE WHEN x % 3 = 0 THEN 0 ELSE x % ? + 1 END FROM n")
                    .arg(d.addDays(QStringLiteral("'2024-01-01'"), QStringLiteral("(x / 7) % 1095")),
                         time.arg(QStringLiteral("'09:00:00'")), time.arg(QStringLiteral("'10:00:00'")),
                         time.arg(QStringLiteral("'19:00:00'")), time.arg(QStringLiteral("'20:00:00'")))
                    .arg(srCANCELED)
                    .arg(srRESERVEDINSCR),
            {lines - 1, members, members});
    tx.commit();
    gatherPlannerStatistics(db, d);
    c.rows = AddMissingContractReservations(*c.data);
    if (c.rows <= 0) throw std::runtime_error("the fill made no contract line without its row");
    c.size = QStringLiteral("%1 lines, %2 rows added").arg(lines).arg(c.rows);
}

void emptyContracts(Club& c, Iteration& it) {
    it.pause();
    execSql(c.data->database(), QStringLiteral("DELETE FROM ContractReserv"));
    it.resume();
}

Step job(Club& c) {
    return [&c](Iteration& it) {
        emptyContracts(c, it);
        if (AddMissingContractReservations(*c.data) != c.rows) throw std::runtime_error("the repair added another number of rows");
    };
}

// The same rows written into the empty table with nothing checked.
Step bare(Club& c) {
    return [&c](Iteration& it) {
        emptyContracts(c, it);
        QSqlQuery q = execSql(c.data->database(),
                              QStringLiteral("INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) "
                                             "SELECT D.SubscrID, MIN(D.ResID), R.IDBook, D.resDate, D.StartTime, 1 "
                                             "FROM ReservDetails D JOIN Inscriptions I ON I.ID = D.SubscrID "
                                             "JOIN InscrTypes T ON T.ID = I.SubscrID JOIN Resourses R ON R.ID = D.ResID "
                                             "WHERE D.SubscrID > 0 AND T.Contract = ? AND D.Status NOT IN (?, ?) "
                                             "GROUP BY D.SubscrID, R.IDBook, D.resDate, D.StartTime"),
                              {true, srCANCELED, srREPLACED});
        if (q.numRowsAffected() != c.rows) throw std::runtime_error("the bare insert wrote another number of rows");
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_contract_repair");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare pass{"missing contract rows of every booking line"};
    pass.goal = 2;
    pass.unit = benchmark::kMillisecond;
    pass.jobStep = stepAs<Club>(job);
    pass.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(pass);
    return runJobsAgainstBare(argc, argv, plan);
}
