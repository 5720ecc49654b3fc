// The one-time dating of undated payment rows over every instalment of a copy of the generated
// chain (116,000 inscriptions, 1.16 million instalments; CHAIN_DIR copied on SQLite, CHAIN_PG_DATABASE
// copied on the server VELDESK_BENCH_PG names), beside the bare updates it cannot do without: the
// mark claimed and, chunk by chunk, one UPDATE giving each row of 2,000 inscriptions its date, on
// lists made before the timing. The copy's rows are first made open and its types monthly over ten
// months, so that every instalment gets a date; before each iteration, untimed, every row loses
// its date again and the mark is cleared. The goal is at most 3.
#include "bench/bench_support.h"

#include "core/db/dialect.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "memberships/payment_row_dating.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr size_t kInscriptionsPerChunk = 2000;

struct Club : BenchClub {
    qint64 instalments = 0;
};

void undate(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, QStringLiteral("UPDATE MonthlyPayments SET ActDate = NULL WHERE Type = 1"));
    execSql(db, QStringLiteral("UPDATE Registration SET Corr2 = ?"), {false});
    tx.commit();
}

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    {
        Transaction tx(db);
        execSql(db, QStringLiteral("UPDATE InscrTypes SET PaymentPeriod = 1, MaxPeriod = 10, PeriodUnits = 0"));
        execSql(db, QStringLiteral("UPDATE MonthlyPayments SET Booked = ?, AmountPaid = 0, Invoice = NULL WHERE Type = 1"), {false});
        tx.commit();
    }
    undate(c);
    gatherPlannerStatistics(db, c.data->dialect());
    c.instalments = scalar(db, QStringLiteral("SELECT COUNT(*) FROM MonthlyPayments WHERE Type = 1")).toLongLong();
    c.size = QStringLiteral("%1 instalments").arg(c.instalments);
}

Step job(Club& c) {
    return [&c](Iteration& it) {
        it.pause();
        undate(c);
        it.resume();
        const PaymentRowDatingRun run = RunPaymentRowDating(*c.data, 5);
        if (run.dated != c.instalments) throw std::runtime_error("not every instalment was dated");
    };
}

// The dates the job gives, read once after a run of it, in its chunks of inscriptions.
std::vector<QString> datedChunks(Club& c) {
    undate(c);
    RunPaymentRowDating(*c.data, 5);
    QSqlQuery q = execSql(c.data->database(), QStringLiteral("SELECT ID, OrderNoSubscrID, ActDate FROM MonthlyPayments WHERE Type = 1 "
                                                             "ORDER BY OrderNoSubscrID, PeriodVisit, ID"));
    std::vector<QString> chunks;
    std::vector<std::pair<int, QDate>> rows;
    int lastIns = -1;
    size_t inscriptions = 0;
    while (q.next()) {
        const int ins = q.value(1).toInt();
        if (ins != lastIns) {
            lastIns = ins;
            if (++inscriptions > kInscriptionsPerChunk) {
                chunks.push_back(Dialect::numberDateListValue(rows));
                rows.clear();
                inscriptions = 1;
            }
        }
        rows.emplace_back(q.value(0).toInt(), q.value(2).toDate());
    }
    if (!rows.empty()) chunks.push_back(Dialect::numberDateListValue(rows));
    return chunks;
}

Step bare(Club& c) {
    auto chunks = std::make_shared<std::vector<QString>>(datedChunks(c));
    const QString update = QStringLiteral("UPDATE MonthlyPayments SET ActDate = v.d, DateAfter = false FROM %1 v WHERE MonthlyPayments.ID = v.n")
                               .arg(c.data->dialect().numberDateList());
    return [&c, chunks, update](Iteration& it) {
        it.pause();
        undate(c);
        it.resume();
        const QSqlDatabase db = c.data->database();
        Transaction tx(db);
        execSql(db, QStringLiteral("UPDATE Registration SET Corr2 = ? WHERE COALESCE(Corr2, false) = false"), {true});
        qint64 n = 0;
        for (const QString& list : *chunks) n += execSql(db, update, {list}).numRowsAffected();
        tx.commit();
        if (n != c.instalments) throw std::runtime_error("not every instalment was written");
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.postgresDatabase = QStringLiteral("veldesk_payment_row_dating_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare dating{"dating of undated instalments"};
    dating.goal = 3;
    dating.unit = benchmark::kMillisecond;
    dating.iterations = 3;
    dating.jobStep = stepAs<Club>(job);
    dating.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(dating);
    return runJobsAgainstBare(argc, argv, plan);
}
