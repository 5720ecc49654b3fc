// The payment schedule of a new inscription: building its 12 rows, and building and writing
// them in their transaction beside a bare transaction of the same 12 INSERTs, on a new club of
// its own on SQLite and, when VELDESK_BENCH_PG names a server, on PostgreSQL (the job writes a
// new inscription's rows and reads none of the club's history: a club of its own is fair). Both
// sides commit every iteration; they run interleaved, iteration by iteration.
#include "bench/bench_support.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "memberships/first_payment.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {


NewInscriptionPayments sale(int id) {
    NewInscriptionPayments in;
    InscriptionRecord& ins = in.inscription;
    ins.ID = id;
    ins.Type = 1;
    ins.ClientID = 47;
    ins.StartDate = QDate(2026, 2, 1);
    ins.EndDate = QDate(2027, 1, 31);
    ins.StartPayDate = ins.StartDate;
    ins.PriceInclVat = Money::fromUnits(600);
    ins.AmountInclVat2 = ins.PriceInclVat;
    ins.VATPercent = 21;
    in.type.ID = 3;
    in.type.Name = QStringLiteral("Fitness");
    in.type.MaxPeriod = 12;
    in.type.PaymentPeriod = 1;
    in.type.BkNr = 8000;
    in.today = QDate(2026, 1, 20);
    return in;
}

void BM_BuildSchedule(benchmark::State& state) {
    ScheduleInput in;
    const NewInscriptionPayments s = sale(1);
    in.inscription = s.inscription;
    in.type = s.type;
    for (auto _ : state) benchmark::DoNotOptimize(BuildPaymentSchedule(in));
}

Step writeSchedule(BenchClub& club) {
    return [&club](Iteration& it) {
        const InscriptionTotalsWriter noTotals;
        const PaymentsWritten w = SaveNewInscriptionPayments(*club.data, sale(int(it.index()) + 1), noTotals);
        if (w.paymentRows != 12) throw std::runtime_error("not 12 rows");
    };
}

Step bareInsert(BenchClub& club) {
    QSqlDatabase db = club.data->database();
    auto q = std::make_shared<QSqlQuery>(db);
    if (!q->prepare(QStringLiteral("INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, "
                                   "ActDate, AmountExclvat, AmountVAT, AmountInclVAT, Booked, DateAfter, AmountPaid, "
                                   "BkNr, ClubTS, Province) VALUES (1, ?, 47, 'Fitness', ?, ?, 41.32, 8.68, 50, false, "
                                   "false, 0, 8000, 0, 0)")))
        throw std::runtime_error(q->lastError().text().toStdString());
    return [db, q](Iteration& it) mutable {
        if (!db.transaction()) throw std::runtime_error("BEGIN failed");
        for (int i = 0; i < 12; ++i) {
            q->bindValue(0, 1000000 + int(it.index()));
            q->bindValue(1, i + 1);
            q->bindValue(2, QDate(2026, 2, 1).addMonths(i));
            if (!q->exec()) throw std::runtime_error(q->lastError().text().toStdString());
        }
        if (!db.commit()) throw std::runtime_error("COMMIT failed");
    };
}

}  // namespace

int main(int argc, char** argv) {
    // Building the rows alone, without the database.
    benchmark::RegisterBenchmark("BuildSchedule12", BM_BuildSchedule);
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_schedule_bench");
    JobAgainstBare run{"payment schedule of 12 rows"};
    run.jobStep = writeSchedule;
    run.bareStep = bareInsert;
    plan.runs.push_back(run);
    return runJobsAgainstBare(argc, argv, plan);
}
