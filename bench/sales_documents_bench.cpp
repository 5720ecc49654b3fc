// One product's sales documents of a month, as the product editor's movement page reads them,
// beside the bare statement of the same read, on a club of its own with 3,000 products, 100,000
// documents over three years and 1,000,000 document lines: the read goes along the lines'
// product index, so it costs what one product's lines cost, whatever the number of lines. On
// SQLite and, when VELDESK_BENCH_PG names a server, on PostgreSQL; job and bare interleaved.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "ledger/sales_documents.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

const QDate kFrom(2025, 5, 1), kTo(2025, 6, 1);

void fill(BenchClub& c) {
    const QSqlDatabase db = c.data->database();
    const bool pg = c.engine == QStringLiteral("PostgreSQL");
    const QString day = pg ? QStringLiteral("DATE '2023-01-01' + (x % 1000)") : QStringLiteral("date('2023-01-01', (x % 1000) || ' days')");
    Transaction tx(db);
    execSql(db, QStringLiteral("INSERT INTO Products (Name, PriceInclVAT, Vat, Deleted) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
                               "SELECT x + 1 FROM n WHERE x < 3000) SELECT 'P' || x, 2.5, 21, x % 10 < 3 FROM n"));
    execSql(db, QStringLiteral("INSERT INTO Invoices (InvType, InvNoStr, InvCompany, RegDate, ClientID) WITH RECURSIVE n(x) AS "
                               "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000) SELECT x % 4, 'D' || x, 'Company', %1, x % 1000 FROM n")
                    .arg(day));
    execSql(db, QStringLiteral("INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, Qty, PriceInclVatTot) WITH RECURSIVE n(x) AS "
                               "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000000) SELECT 1 + x % 100000, CASE WHEN x % 10 = 0 THEN 1 ELSE 0 END, "
                               "1 + (x * 7) % 3000, 1 + x % 3, 2.5 FROM n"));
    tx.commit();
    // The planner's statistics of the rows just written, as after an import.
    execSql(db, QStringLiteral("ANALYZE"));
    c.size = QStringLiteral("1,000,000 lines");
}

Step job(BenchClub& c) {
    return [&c](Iteration& it) {
        benchmark::DoNotOptimize(ReadProductSalesDocuments(*c.data, 1 + int(it.index() % 3000), 2, kFrom, kTo));
    };
}

Step bare(BenchClub& c) {
    return [&c](Iteration& it) {
        QSqlQuery q = execSql(c.data->database(),
                              "SELECT I.ID, I.InvNoStr, I.InvCompany, I.RegDate, I.ClientID, I.PrintDate, SUM(L.PriceInclVatTot), "
                              "SUM(L.Qty) FROM InvoiceList L JOIN Invoices I ON I.ID = L.InvoiceNo WHERE L.ProdNo = ? AND L.ProdType = ? "
                              "AND I.InvType = ? AND I.RegDate >= ? AND I.RegDate <= ? GROUP BY I.ID, I.InvNoStr, I.InvCompany, "
                              "I.RegDate, I.ClientID, I.PrintDate",
                              {1 + int(it.index() % 3000), 0, 2, kFrom, kTo});
        int n = 0;
        while (q.next()) ++n;
        benchmark::DoNotOptimize(n);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_sales_documents_bench");
    plan.fill = fill;
    JobAgainstBare month{"a product's sales documents of a month"};
    month.jobStep = job;
    month.bareStep = bare;
    month.goal = 3;
    plan.runs.push_back(month);
    return runJobsAgainstBare(argc, argv, plan);
}
