// An MT940 statement of 20,000 credit entries read into the debits beside its bare indexed
// updates: per entry the debit confirmed, its booked payment paid and its membership's paid
// amount raised, each by its key, and the statement recorded, in one transaction. Before every
// iteration (untimed) the debits, bookings and memberships are put back open and the statement
// forgotten. The import reads only the statement's debits and what hangs on them, so a club of
// its own is fair.
#include "bench/bench_support.h"
#include "billing/bank_batches.h"
#include "billing/bank_returns_import.h"
#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "tests/billing/return_files.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

const qint64 g_debits = sizeFromEnvironment("VELDESK_BENCH_DEBITS", 20000);
const QDate g_today(2026, 12, 27);

// The statement is built once in fill and imported unchanged in every iteration, which is why
// reset has to put the database back each time.
struct Club : BenchClub {
    QByteArray statement;
};

// The keys are tied together so that everything is reachable by id: debit RecNo, its IDBP and the
// booking's ID are all n, and the booking's SubsOrderNo is the membership's ID, which equals the
// client number.
void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    const int batch = AppendBankBatch(*c.data, {{QStringLiteral("batchDate"), g_today}, {QStringLiteral("Type"), kBatchBank},
                                                {QStringLiteral("generated"), 1}});
    PreparedStatement membership(db, QStringLiteral("INSERT INTO MemberShips (ID, MShipID, ClientID, AmountPaid) VALUES (?, 1, ?, 0)"));
    PreparedStatement booking(db, QStringLiteral("INSERT INTO BookedPayments (ID, Name, PersNo, Date, Type, SubsOrderNo, PaymentStatus, "
                                                 "AmountInclVat, AmountPaid) VALUES (?, 'Instalment', ?, ?, 3, ?, 0, ?, 0)"));
    PreparedStatement debit(db, QStringLiteral("INSERT INTO BankExport (RecNo, BatchID, IDBP, ClientID, Amount, Status, Confirmed, Type) "
                                               "VALUES (?, ?, ?, ?, ?, 0, false, 3)"));
    test::Mt940File file(QStringLiteral("BENCH0001"));
    for (qint64 n = 1; n <= g_debits; ++n) {
        const int client = 1000 + int(n / 2);
        // The remainder is taken before the multiplication, so amounts run from 25.00 to 31.00 in
        // whole steps: n = 8 gives 2600 cents.
        const Money amount = Money::fromCents(2500 + n % 7 * 100);
        // Inserts each membership once. Clients from 1001 on have an even n, but client 1000 has
        // only n = 1, as the loop starts at 1, and needs the extra condition.
        if (n % 2 == 0 || n == 1) membership.exec({client, client});
        booking.exec({int(n), client, g_today, client, amount.toVariant()});
        debit.exec({int(n), batch, int(n), client, amount.toVariant()});
        // The entry carries the same number and amount as the debit just inserted, so every entry
        // has its debit to confirm.
        file.entry(QStringLiteral("C"), int(n), amount);
    }
    tx.commit();
    gatherPlannerStatistics(db, c.data->dialect());
    c.statement = file.bytes();
    c.size = QStringLiteral("own, %1 debits").arg(g_debits);
}

// Everything the statement changes back as it was.
void reset(Club& c) {
    // Job and bare change the same rows, so either one needs this before it runs, whichever ran
    // last. Without it the bare updates of debits and bookings would match no rows, since they
    // skip those already confirmed or paid, while the membership amounts would keep growing.
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, QStringLiteral("UPDATE BankExport SET Status = 0, Confirmed = ?, CloseDate = NULL"), {false});
    execSql(db, QStringLiteral("UPDATE BookedPayments SET PaymentStatus = 0, AmountPaid = 0"));
    execSql(db, QStringLiteral("UPDATE MemberShips SET AmountPaid = 0"));
    execSql(db, QStringLiteral("DELETE FROM ClieOPImports"));
    // Committed while the timer is still paused, so the cost of writing the reset stays out of the
    // measurement.
    tx.commit();
}

Step job(Club& c) {
    return [&c](Iteration& it) {
        it.pause();
        reset(c);
        it.resume();
        ReturnImportOptions options;
        options.today = g_today;
        const ReturnImportResult r = ImportBankReturn(*c.data, ReturnFormat::Mt940, c.statement, options);
        // One batch with every debit counted is required; a partial import would do less work than
        // the bare side and make the ratio look better than it is.
        if (!r.imported() || r.batches.size() != 1 || r.batches[0].count != g_debits) throw std::runtime_error("the statement did not confirm every debit");
    };
}

// Per entry one select and three updates, each a separate statement, so 20,000 entries make 80,000
// statements plus the insert that records the statement. The commit is inside the timed part.
Step bare(Club& c) {
    return [&c](Iteration& it) {
        it.pause();
        reset(c);
        it.resume();
        const QSqlDatabase db = c.data->database();
        Transaction tx(db);
        execSql(db, QStringLiteral("INSERT INTO ClieOPImports (Code) VALUES (?)"), {QStringLiteral(":20:BENCH0001")});
        for (qint64 n = 1; n <= g_debits; ++n) {
            // One read yields all that the three updates need: the booking through the debit's
            // IDBP, and the membership through that booking's SubsOrderNo.
            QSqlQuery q = execSql(db, QStringLiteral("SELECT e.IDBP, e.Amount, b.SubsOrderNo FROM BankExport e JOIN BookedPayments b ON b.ID = e.IDBP "
                                                     "WHERE e.RecNo = ?"),
                                  {int(n)});
            if (!q.next()) throw std::runtime_error("no debit");
            const int bp = q.value(0).toInt();
            const QVariant amount = q.value(1);
            const int membership = q.value(2).toInt();
            execSql(db, QStringLiteral("UPDATE BankExport SET Status = 1, Confirmed = ?, CloseDate = ? WHERE RecNo = ? AND Status <> 1"),
                    {true, g_today, int(n)});
            execSql(db, QStringLiteral("UPDATE BookedPayments SET PaymentStatus = 1, AmountPaid = AmountInclVat WHERE ID = ? AND PaymentStatus = 0"),
                    {bp});
            // Adds instead of setting, because two debits can pay one membership: client 1001 has
            // n = 2 and n = 3, so 27.00 and 28.00 bring it to 55.00.
            execSql(db, QStringLiteral("UPDATE MemberShips SET AmountPaid = AmountPaid + ? WHERE ID = ?"), {amount, membership});
        }
        tx.commit();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_bank_return");
    // The club has to be made as this file's own Club, since fill, job and bare all use its
    // statement member.
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare run{"MT940 statement of 20,000 entries"};
    run.unit = benchmark::kMillisecond;
    run.iterations = 3;
    run.goal = 3;
    run.jobStep = stepAs<Club>(job);
    run.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(run);
    return runJobsAgainstBare(argc, argv, plan);
}
