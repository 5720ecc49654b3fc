// The DOM80, AvtaleGiro, LSV+ and Debit Direct files of a batch of 20,000 rows, each beside its
// bare reads and writes: the batch's rows with the members' numbers, a file of the same size
// written and renamed into place, the batch row updated. DOM80 counts at most 9,999 debits a
// file: its batch is 19,998 rows of 9,999 clients, two instalments each, gathered per client.
// The table at the end gives the times and the ratio file / bare.
#include "bench/bank_file_bare.h"
#include "billing/bank_batches.h"
#include "billing/clieop03.h"
#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "ledger/account_checks.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

// The run titles in main are fixed text, so they describe the data only at the default of 20000.
// The DOM80 batch grows with this count too: 20,002 would give it 10,000 clients, one above the
// format's limit.
const qint64 g_debits = sizeFromEnvironment("VELDESK_BENCH_DEBITS", 20000);
const QDate g_today(2026, 12, 27);
// Batch ids, written by fill. The jobs take their addresses, because main builds the jobs while
// these are still 0 and fill is only stored in the plan.
int g_dom80 = 0, g_lsv = 0, g_kid = 0;

void fill(TData& data) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    execSql(db, "INSERT INTO Registration (ID, Name, CompanyName, CompanyAddress, CompanyZip, CompanyCity, "
                "CompanyBankAccount, InstCode, RegNo, DOMID, CustomerUnitID, IBAN, LSVRefType, LSVRefNr9, "
                "ESRPartyNumber, DDAccountNo) VALUES (1, 'Club', 'Sportklubb Fjord', 'Bryggen 1', '5003', 'Bergen', "
                "'001-0000001-77', '001', 'REG7', '86011117947', '12345678', 'CH9300762011623852957', 'A', "
                "'123456789', '010012345', '412345')");
    // Three batches serve four runs: the AvtaleGiro and Debit Direct files are both written from
    // g_kid.
    g_dom80 = AppendBankBatch(data, {{QStringLiteral("batchDate"), g_today}, {QStringLiteral("Type"), kBatchBank}});
    g_lsv = AppendBankBatch(data, {{QStringLiteral("batchDate"), g_today}, {QStringLiteral("Type"), kBatchBank}});
    g_kid = AppendBankBatch(data, {{QStringLiteral("batchDate"), g_today}, {QStringLiteral("Type"), kBatchDebitDirect}});
    PreparedStatement member(db, QStringLiteral("INSERT INTO Members (Number, Lastname, Name, IDMethod) VALUES (?, 'Berg', 'Ane', ?)"));
    PreparedStatement debit(db, QStringLiteral("INSERT INTO BankExport (BatchID, ClientID, Amount, CliAccount, Incasso, Name, "
                                               "City, ZIP, ADDRESS, Actdate, PName, Status, Type) VALUES (?, ?, ?, '123456789', ?, "
                                               "'Berg Ane', 'Bergen', '5003', 'Strandgaten 2', ?, 'Trening', 0, ?)"));
    for (qint64 n = 0; n < g_debits; ++n) {
        // Two consecutive rows share a client: n = 0 and 1 give 1000, n = 19,999 gives 10,999. The
        // member is inserted on the even row, ahead of its debits.
        const int client = 1000 + int(n / 2);
        if (n % 2 == 0) member.exec({client, client + 5000});
        const double amount = 25.0 + double(n % 7);
        // The second instalment falls 31 days after the first, on 2027-01-27, so a client's two
        // debits differ in due date.
        const QDate due = g_today.addDays(int(n % 2) * 31);
        // Leaves out the last pair of rows: with 20,000 debits n stops at 19,997, which gives
        // 19,998 rows for clients 1000 to 10,998, exactly 9,999 of them.
        if (n < (g_debits / 2) * 2 - 2) debit.exec({g_dom80, client, amount, QStringLiteral("063012345610"), due, 0});
        debit.exec({g_lsv, client, amount, QStringLiteral("8123"), due, 1});
        // The account text is built from client + 5000, the same number stored as the member's
        // IDMethod, so client 1000 gets 6000 with its check digit.
        debit.exec({g_kid, client, amount, AppendKidCheckDigit(QString::number(client + 5000)), due, 1});
    }
    tx.commit();
    gatherPlannerStatistics(db, data.dialect());
}

// The trailing slash matters: bareBankFile appends its file name directly to this text.
QString folderOf(BenchClub& club) { return club.folder->path() + QStringLiteral("/out/"); }

// The batch pointer is captured and read only when the job runs, after fill has set the id; a
// copied int would stay 0.
std::function<void(benchmark::State&, BenchClub&)> fileJob(int bankFile, const int* batch) {
    return [bankFile, batch](benchmark::State& state, BenchClub& club) {
        BankFileOptions options;
        options.description = QStringLiteral("Lid");
        options.dueDate = g_today.addDays(10);
        int day = 0;
        for (auto _ : state) {
            options.today = g_today.addDays(day++);  // a day's Debit Direct files number at most 99
            const BankFileResult r =
                WriteBatchBankFile(*club.data, *batch, bankFile, 0, options, folderOf(club), folderOf(club));
            // A file that leaves debits out does less work than the bare side, so its time must
            // not count as a result.
            if (r.message != 0 || r.record.failed != 0) state.SkipWithError("the file refused debits");
            benchmark::DoNotOptimize(r.record.generatedAmount);
        }
    };
}

std::function<void(benchmark::State&, BenchClub&)> bareJob(const int* batch, int bytesPerRow) {
    return [batch, bytesPerRow](benchmark::State& state, BenchClub& club) {
        bareBankFile(state, club, folderOf(club), *batch, bytesPerRow);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_bank_files");
    plan.fill = [](BenchClub& c) { fill(*c.data); };
    plan.runs.push_back({"DOM80 file of 19,998 rows (9,999 debits)", fileJob(kBankFileDom80, &g_dom80),
                         bareJob(&g_dom80, 65), benchmark::kMillisecond, 0, false, 2.0});
    plan.runs.push_back({"AvtaleGiro file of 20,000 debits", fileJob(kBankFileAvtaleGiro, &g_kid), bareJob(&g_kid, 246),
                         benchmark::kMillisecond, 0, false, 2.0});
    plan.runs.push_back({"LSV+ file of 20,000 debits", fileJob(kBankFileSwiss, &g_lsv), bareJob(&g_lsv, 588),
                         benchmark::kMillisecond, 0, false, 2.0});
    // Passes the same file kind as the LSV+ run; only the batch, created with kBatchDebitDirect
    // instead of kBatchBank, sets the two apart. At 702 bytes a row the bare file comes to about
    // 14 MB.
    plan.runs.push_back({"Debit Direct file of 20,000 debits", fileJob(kBankFileSwiss, &g_kid), bareJob(&g_kid, 702),
                         benchmark::kMillisecond, 0, false, 2.0});
    return runJobsAgainstBare(argc, argv, plan);
}
