// A direct-debit batch of 20,000 instalments of 10,000 clients made and written as its ClieOP03
// file, beside its bare reads and writes: the selection with the members, per instalment the
// booking claimed and written, the instalment moved to it and the transaction appended, the batch
// row, then the file's own bare reads and writes. Each run starts from the same unbooked
// instalments (reset outside the timing). The table at the end gives the ratio job / bare.
#include "bench/bench_support.h"
#include "billing/batch_generation.h"
#include "billing/clieop03.h"
#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "platform/private_files.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

const qint64 g_rows = sizeFromEnvironment("VELDESK_BENCH_INSTALMENTS", 20000);
const QDate g_today(2026, 12, 27);

void fill(TData& data) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    execSql(db, "INSERT INTO Registration (ID, Name, CompanyName, IncassoNo, CompanyBankAccount) "
                "VALUES (1, 'Club', 'Sportclub De Brug', '123456789', '123456789')");
    PreparedStatement member(db, QStringLiteral("INSERT INTO Members (Number, Lastname, Name, IDMethod, AccountNo, City, ZipCode, Address) "
                                                "VALUES (?, 'Jansen', 'Jan', ?, '123456789', 'Utrecht', '1234AB', 'Dorpstraat 1')"));
    PreparedStatement row(db, QStringLiteral("INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, ActDate, "
                                             "AmountExclvat, AmountVAT, AmountInclVAT, AmountPaid, Booked) "
                                             "VALUES (3, ?, ?, 'Fitness', ?, ?, ?, 0, ?, 0, ?)"));
    for (qint64 n = 0; n < g_rows; ++n) {
        const int client = 1000 + int(n / 2);
        if (n % 2 == 0) member.exec({client, client + 5000});
        const double amount = 25.0 + double(n % 7);
        row.exec({client, client, int(n % 2), g_today.addDays(-int(n % 2) * 31), amount, amount, false});
    }
    tx.commit();
    gatherPlannerStatistics(db, data.dialect());
}

void reset(const QSqlDatabase& db) {
    Transaction tx(db);
    execSql(db, QStringLiteral("UPDATE MonthlyPayments SET Booked = ?, BPID = NULL, AmountPaid = 0"), {false});
    execSql(db, QStringLiteral("DELETE FROM BookedPayments"));
    execSql(db, QStringLiteral("DELETE FROM BankExport"));
    execSql(db, QStringLiteral("DELETE FROM BankBatch"));
    tx.commit();
}

QString folderOf(BenchClub& club) { return club.folder->path() + QStringLiteral("/out/"); }

BankFileOptions options() {
    BankFileOptions o;
    o.today = g_today;
    o.description = QStringLiteral("Contributie");
    return o;
}

void job(benchmark::State& state, BenchClub& club) {
    for (auto _ : state) {
        state.PauseTiming();
        reset(club.data->database());
        state.ResumeTiming();
        BatchRequest r;
        r.choice = 2;
        r.payUntil = g_today;
        r.today = g_today;
        const BatchResult batch = GenerateBatch(*club.data, r);
        if (batch.transactions != g_rows) state.SkipWithError("the batch left out instalments");
        const BankFileResult f = WriteClieOPFile(*club.data, batch.batchId, 0, options(), folderOf(club));
        if (f.message != 0 || f.record.failed != 0) state.SkipWithError("the file refused debits");
        benchmark::DoNotOptimize(f.record.generatedAmount);
    }
}

void bare(benchmark::State& state, BenchClub& club) {
    const QSqlDatabase db = club.data->database();
    makePrivateFolders(folderOf(club));
    const QString path = folderOf(club) + QStringLiteral("bare.1");
    for (auto _ : state) {
        state.PauseTiming();
        reset(db);
        state.ResumeTiming();
        Transaction tx(db);
        execSql(db, QStringLiteral("INSERT INTO BankBatch (batchDate, generated, Deleted, Type) VALUES (?, 0, ?, 0)"), {g_today, false});
        const int batch = scalar(db, QStringLiteral("SELECT MAX(BatchID) FROM BankBatch")).toInt();
        PreparedStatement claim(db, QStringLiteral("UPDATE MonthlyPayments SET Booked = ? WHERE ID = ? AND Booked = ?"));
        PreparedStatement read(db, QStringLiteral("SELECT * FROM MonthlyPayments WHERE ID = ?"));
        PreparedStatement book(db, QStringLiteral("INSERT INTO BookedPayments (PersNo, Position, Date, Type, SubsOrderNo, Name, PaymentStatus, "
                                                  "PaymentMethod, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, UserID, Pos, BookTime, "
                                                  "BkNr, PeriodVisit, Invoice, BatchID) VALUES (?, 1, ?, 3, ?, ?, 0, 3, ?, 0, ?, 0, 1, 1, ?, 0, 1, 0, ?)"));
        PreparedStatement move(db, QStringLiteral("UPDATE MonthlyPayments SET BPID = ?, AmountPaid = AmountPaid + ? WHERE ID = ?"));
        PreparedStatement debit(db, QStringLiteral("INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, CliAccount, Name, City, ZIP, ADDRESS, "
                                                   "Actdate, PName, Status, Type, Batchdate, ClubAccount, Incasso, IncassoS, ClubTS, "
                                                   "Province, PVis, ClubVAT, CliVAT, Notify) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 3, ?, '123456789', '', '', 0, 0, 1, '', '', ?)"));
        QSqlQuery q = execSql(db, QStringLiteral("SELECT mp.ID, mp.ClientID, mp.Name, mp.ActDate, mp.AmountInclVAT, mp.AmountPaid, "
                                                 "m.AccountNo, m.Lastname, m.City, m.ZipCode, m.Address FROM MonthlyPayments mp "
                                                 "LEFT JOIN Members m ON m.Number = mp.ClientID WHERE mp.ActDate <= ? AND mp.Booked = ? "
                                                 "AND mp.AmountInclVAT > 0.001 ORDER BY mp.ClientID, mp.ID"),
                              {g_today, false});
        std::vector<QVariantList> rows;
        while (q.next()) {
            QVariantList v;
            for (int c = 0; c < 11; ++c) v.append(q.value(c));
            rows.push_back(std::move(v));
        }
        double total = 0;
        for (const QVariantList& v : rows) {
            claim.exec({true, v[0], false});
            QSqlQuery& stored = read.exec({v[0]});
            while (stored.next()) benchmark::DoNotOptimize(stored.value(0));
            const double open = v[4].toDouble() - v[5].toDouble();
            const QVariant id = book.exec({v[1], v[3], v[1], v[2], open, open, QTime::currentTime(), batch}).lastInsertId();
            move.exec({id, open, v[0]});
            debit.exec({batch, id, v[1], open, v[6], v[7], v[8], v[9], v[10], v[3], v[2], g_today, false});
            total += open;
        }
        execSql(db, QStringLiteral("UPDATE BankBatch SET Transactions = ?, TotalAmount = ? WHERE BatchID = ?"),
                {int(rows.size()), total, batch});
        tx.commit();
        // The file's own bare reads and writes.
        QByteArray bytes;
        QSqlQuery e = execSql(db, QStringLiteral("SELECT e.RecNo, e.BatchID, e.Status, e.Type, e.ClientID, e.CliAccount, "
                                                 "e.Incasso, e.Amount, e.Name, e.City, e.ZIP, e.ADDRESS, e.Actdate, e.PName, "
                                                 "m.IDMethod FROM BankExport e LEFT JOIN Members m ON m.Number = e.ClientID "
                                                 "WHERE e.BatchID = ? ORDER BY e.RecNo"),
                              {batch});
        int n = 0;
        while (e.next()) {
            for (int c = 0; c < 15; ++c) n += e.value(c).isNull() ? 0 : 1;
            bytes += QByteArray(260, 'x');
        }
        writeFileAtomically(path, bytes);
        Transaction tx2(db);
        execSql(db, QStringLiteral("UPDATE BankBatch SET TransFailed = 0, AmountGener = ?, generated = 1, Batchname = ? WHERE BatchID = ?"),
                {total, QStringLiteral("bare.1"), batch});
        tx2.commit();
        benchmark::DoNotOptimize(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_batch_generation");
    plan.fill = [](BenchClub& c) { fill(*c.data); };
    plan.runs.push_back({"batch of 20,000 instalments with its file", job, bare, benchmark::kMillisecond, 3});
    return runJobsAgainstBare(argc, argv, plan);
}
