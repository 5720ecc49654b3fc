// A barcode scanned in at the stock receipt (the product looked up by its barcode, deleted ones
// too, and one unit added by a relative update) among 3,000 products of which 30 % are deleted,
// added to a copy of the generated chain, beside the bare indexed look-up and update of the same
// row, on SQLite and PostgreSQL, interleaved iteration by iteration. The goal is at most 2.
#include "bench/bench_support.h"

#include "core/db/sql.h"
#include "pos/product_stock.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    int product = 0;
    QString barcode;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    for (int i = 0; i < 3000; ++i)
        execSql(db, QStringLiteral("INSERT INTO Products (Type, Name, Barcode, IsCounted, Stock, Deleted) VALUES (1, ?, ?, ?, 0, ?)"),
                {QStringLiteral("Product %1").arg(i), QStringLiteral("87%1").arg(i, 10, 10, QLatin1Char('0')), i % 2 == 0, i % 10 < 3});
    tx.commit();
    c.barcode = QStringLiteral("87%1").arg(1500, 10, 10, QLatin1Char('0'));
    c.product = scalar(db, QStringLiteral("SELECT ID FROM Products WHERE Barcode = ?"), {c.barcode}).toInt();
}

Step job(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(ReceiveStockByBarcode(*c.data, c.barcode)); };
}

// The same look-up and update written bare, in one transaction.
Step bare(Club& c) {
    return [&c](Iteration&) {
        const QSqlDatabase db = c.data->database();
        int n = drain(execSql(db, QStringLiteral("SELECT ID, Type, Name, Stock FROM Products WHERE Barcode = ?"), {c.barcode}));
        Transaction tx(db);
        n += execSql(db, QStringLiteral("UPDATE Products SET Stock = COALESCE(Stock, 0) + 1 WHERE ID = ? AND IsCounted = ?"),
                     {c.product, true})
                 .numRowsAffected();
        n += drain(execSql(db, QStringLiteral("SELECT Stock FROM Products WHERE ID = ?"), {c.product}));
        tx.commit();
        benchmark::DoNotOptimize(n);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare scan{"stock scan by barcode"};
    scan.goal = 2;
    scan.jobStep = stepAs<Club>(job);
    scan.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(scan);
    return runJobsAgainstBare(argc, argv, plan);
}
