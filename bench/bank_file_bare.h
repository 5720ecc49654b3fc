#pragma once
// The bare work under a bank file of a batch: the batch's rows with the members' numbers read
// as the file's walk reads them, a file of the same size written and renamed into place, the
// batch row updated.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "platform/private_files.h"

#include <benchmark/benchmark.h>

namespace vd::bench {

// `bytesPerRow` stands for what the file writes for each row.
inline void bareBankFile(benchmark::State& state, BenchClub& club, const QString& folder, int batchId, int bytesPerRow) {
    const QSqlDatabase db = club.data->database();
    makePrivateFolders(folder);
    const QString path = folder + QStringLiteral("bare.1");
    for (auto _ : state) {
        QByteArray bytes;
        QSqlQuery q = execSql(db, QStringLiteral("SELECT e.RecNo, e.BatchID, e.Status, e.Type, e.ClientID, e.CliAccount, "
                                                 "e.Incasso, e.Amount, e.Name, e.City, e.ZIP, e.ADDRESS, e.Actdate, "
                                                 "e.PName, m.IDMethod, e.Notify FROM BankExport e LEFT JOIN Members m "
                                                 "ON m.Number = e.ClientID WHERE e.BatchID = ? ORDER BY e.RecNo"),
                              {batchId});
        int n = 0;
        while (q.next()) {
            for (int c = 0; c < 16; ++c) n += q.value(c).isNull() ? 0 : 1;
            bytes += QByteArray(bytesPerRow, 'x');
        }
        writeFileAtomically(path, bytes);
        Transaction tx(db);
        execSql(db, QStringLiteral("UPDATE BankBatch SET TransFailed = 0, AmountGener = ?, generated = 1, Batchname = ? "
                                   "WHERE BatchID = ?"),
                {double(n), QStringLiteral("bare.1"), batchId});
        tx.commit();
        benchmark::DoNotOptimize(n);
    }
}

}  // namespace vd::bench
