// The ClieOP03 file of a batch of 20,000 debits of 10,000 clients (two instalments each, grouped
// per client) beside its bare reads and writes: the batch's rows with the members' numbers, a
// file of the same size written and renamed into place, the batch row updated. The table at the
// end gives the times and the ratio file / bare. The file reads the batch's own rows and their
// members, nothing of the club's history, so a club of its own with the batch is fair.
#include "bench/bank_file_bare.h"
#include "billing/bank_batches.h"
#include "billing/clieop03.h"
#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "platform/private_files.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

const qint64 g_debits = sizeFromEnvironment("VELDESK_BENCH_DEBITS", 20000);
const QDate g_today(2026, 12, 27);
int g_batch = 0;

void fill(TData& data) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    execSql(db, "INSERT INTO Registration (ID, Name, CompanyName, IncassoNo, CompanyBankAccount) "
                "VALUES (1, 'Club', 'Sportclub De Brug', '123456789', 'NL91ABNA0417164300')");
    g_batch = AppendBankBatch(data, {{QStringLiteral("batchDate"), g_today}, {QStringLiteral("Type"), kBatchBank}});
    PreparedStatement member(db, QStringLiteral("INSERT INTO Members (Number, Lastname, Name, IDMethod) VALUES (?, 'Jansen', 'Jan', ?)"));
    PreparedStatement debit(db, QStringLiteral("INSERT INTO BankExport (BatchID, ClientID, Amount, CliAccount, Name, City, Actdate, "
                                               "PName, Status, Type) VALUES (?, ?, ?, '417164300', 'Jansen J', 'Utrecht', ?, "
                                               "'Fitness', 0, 1)"));
    for (qint64 n = 0; n < g_debits; ++n) {
        const int client = 1000 + int(n / 2);
        if (n % 2 == 0) member.exec({client, client + 5000});
        debit.exec({g_batch, client, 25.0 + double(n % 7), g_today.addDays(int(n % 2) * 31)});
    }
    tx.commit();
    gatherPlannerStatistics(db, data.dialect());
}

QString folderOf(BenchClub& club) { return club.folder->path() + QStringLiteral("/out/"); }

void file(benchmark::State& state, BenchClub& club) {
    BankFileOptions options;
    options.today = g_today;
    options.description = QStringLiteral("Contributie");
    options.grouping = true;
    options.paymentCaption = QStringLiteral("Payment");
    for (auto _ : state) {
        const BankFileResult r =
            WriteBatchBankFile(*club.data, g_batch, kBankFileClieOp03, 0, options, folderOf(club), folderOf(club));
        if (r.message != 0 || r.record.failed != 0) state.SkipWithError("the file refused debits");
        benchmark::DoNotOptimize(r.record.generatedAmount);
    }
}

void bare(benchmark::State& state, BenchClub& club) {
    bareBankFile(state, club, folderOf(club), g_batch, 130);  // five records for every second row
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_clieop03");
    plan.fill = [](BenchClub& c) { fill(*c.data); };
    plan.runs.push_back({"ClieOP03 file of 20,000 debits", file, bare, benchmark::kMillisecond, 0});
    return runJobsAgainstBare(argc, argv, plan);
}
