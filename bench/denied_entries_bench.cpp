// The refused entries of a month on the Visitors page (DeniedEntries: the refusals of the period
// with the member's name and identification method, one joined statement) beside the bare joined
// SELECT of the same rows, prepared once and read to its end, on a copy of the generated chain on
// SQLite and PostgreSQL. The copy gets ten years of refusals, one for every twentieth visit (a
// tenth of them from cards of no member), so the month is read out of the whole history through
// the date index. Goal 2.
#include "bench/bench_support.h"

#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "desk/visitors.h"

#include <QSqlError>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    QDate until;
    QDate from;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    {
        Transaction tx(db);
        execSql(db, QStringLiteral("INSERT INTO Denied (ClientID, VisitDate, VisitTime, Reason) "
                                   "SELECT CASE WHEN ID % 200 = 0 THEN 900000000 + ID ELSE ClientID END, VisitDate, Checkin, ? "
                                   "FROM Visits WHERE ID % 20 = 0"),
                {QStringLiteral("No valid inscription")});
        tx.commit();
    }
    gatherPlannerStatistics(db, c.data->dialect());
    c.until = storedDate(scalar(db, QStringLiteral("SELECT MAX(VisitDate) FROM Denied")));
    if (!c.until.isValid()) c.until = QDate::currentDate();
    c.from = c.until.addMonths(-1).addDays(1);
    const qint64 all = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Denied")).toLongLong();
    const qint64 month = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Denied WHERE VisitDate >= ? AND VisitDate < ?"),
                                {c.from, c.until.addDays(1)})
                             .toLongLong();
    c.size = QStringLiteral("chain copy, %1 refusals, %2 in the month").arg(all).arg(month);
}

Step job(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(DeniedEntries(*c.data, c.from, c.until)); };
}

Step bare(Club& c) {
    auto q = std::make_shared<QSqlQuery>(c.data->database());
    q->setForwardOnly(true);
    if (!q->prepare(QStringLiteral(
            "SELECT d.ID, d.ClientID, d.VisitDate, d.VisitTime, d.Reason, m.Number, m.Name, m.Interjection, m.Lastname, m.IDMethod "
            "FROM Denied d LEFT JOIN Members m ON m.Number = d.ClientID WHERE d.VisitDate >= ? AND d.VisitDate < ? "
            "ORDER BY d.VisitDate, d.VisitTime, d.ID")))
        throw std::runtime_error(q->lastError().text().toStdString());
    return [q, &c](Iteration&) {
        q->bindValue(0, c.from);
        q->bindValue(1, c.until.addDays(1));
        if (!q->exec()) throw std::runtime_error(q->lastError().text().toStdString());
        benchmark::DoNotOptimize(drainRows(*q));
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare run{"refused entries of a month"};
    run.goal = 2;
    run.jobStep = stepAs<Club>(job);
    run.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(run);
    return runJobsAgainstBare(argc, argv, plan);
}
