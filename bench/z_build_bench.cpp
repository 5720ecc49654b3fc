// The Z of a point of sale at closing: the X/Z rows of its sales day since its last Z (100,000
// rows: 25,000 sales of three lines each with their product payments, and 25,000 payments of
// other kinds) and the Z ticket made from them, on a database that holds as many rows again of
// another point of sale in the same sales days and four days as large before the last Z; beside
// one grouped query over the same booked payments (the lines' share of their payments and the
// other payments of the point of sale, summed per point of sale, user and payment method). A
// temporary SQLite database, and a PostgreSQL database made anew on the server VELDESK_BENCH_PG
// names (VELDESK_BENCH_PG_DATABASE, default veldesk_z_build_bench). The table at the end gives
// the times and the ratio job / bare; the goal is at most 2.
#include "bench/bench_support.h"

#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/cash_sessions.h"
#include "pos/z_report.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kPos = 1;
constexpr int kHistoryDays = 4;  // sessions of the point of sale before its last Z

struct Club : BenchClub {
    ZTicketRequest z;
};

// `sales` sales of three lines, each paid by one product payment, and `payments` payments of the
// other kinds, on sales day `salesDay` of point of sale `pos`.
void sell(const QSqlDatabase& db, bool pg, int pos, int salesDay, int sales, int payments, const QDate& day) {
    Transaction tx(db);
    const QString returning = pg ? QStringLiteral(" RETURNING OrderNo") : QString();
    PreparedStatement order(db, QStringLiteral("INSERT INTO Orders (PersNo, SaleDate, Booked, POS, UserID, SalesDay, TakeAway, AmountExclVAT, "
                                               "AmountVAT, AmountInclVAT) VALUES (0, ?, ?, ?, ?, ?, ?, 12.39, 2.61, 15)") +
                                    returning);
    PreparedStatement line(db, QStringLiteral("INSERT INTO OrdersList (OrderNo, PersNo, ProductsNo, ProductName, Amount, PriceExclVAT, VAT, "
                                              "PriceInclVAT, VATproc, KitchenGroup, Pos, SalesDay) VALUES (?, 0, ?, 'Product', 2, 4.13, 0.87, 5, 21, 1, ?, ?)"));
    PreparedStatement payment(db, QStringLiteral("INSERT INTO BookedPayments (PersNo, \"date\", \"type\", SubsOrderNo, Name, PaymentStatus, Salesday, "
                                                 "PaymentMethod, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, UserID, Pos) "
                                                 "VALUES (0, ?, ?, ?, 'Sale', 1, ?, ?, 12.39, 2.61, 15, 15, ?, ?)"));
    for (int i = 0; i < sales; ++i) {
        const int user = 1 + i % 4;
        QSqlQuery& o = order.exec({day, true, pos, user, salesDay, i % 10 == 0 ? 1 : 0});
        const int orderNo = pg && o.next() ? o.value(0).toInt() : o.lastInsertId().toInt();
        for (int l = 0; l < 3; ++l) line.exec({orderNo, 1 + (i + l) % 50, pos, salesDay});
        payment.exec({day, ptPRODUCT, orderNo, salesDay, i % 3 == 0 ? 10 : pmCash, user, pos});
    }
    static const int kinds[] = {ptINSCRIPTION, ptMEMBERSHIP, ptRESERVATION, cCARD};
    for (int i = 0; i < payments; ++i) payment.exec({day, kinds[i % 4], 0, salesDay, i % 5 == 0 ? pmCLUBCARD : pmCash, 1 + i % 4, pos});
    tx.commit();
}

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    const bool pg = c.data->dialect().isPostgres();
    const int sales = int(sizeFromEnvironment("VELDESK_BENCH_Z_SALES", 25000));
    {
        Transaction tx(db);
        execSql(db, QStringLiteral("INSERT INTO Users (Number, Name) VALUES (1, 'Anna'), (2, 'Bob'), (3, 'Carl'), (4, 'Dora')"));
        execSql(db, QStringLiteral("INSERT INTO BookedKeepNo (ID, %1) VALUES (8000, 0)").arg(c.data->dialect().ident(QStringLiteral("Type"))));
        execSql(db, QStringLiteral("UPDATE PaymentMethods SET Name = 'Card', BkNr = 8000 WHERE ID = 10"));
        execSql(db, QStringLiteral("INSERT INTO prodType (%1, Name) VALUES (1, 'Drinks'), (2, 'Food')").arg(c.data->dialect().ident(QStringLiteral("Type"))));
        PreparedStatement product(db, QStringLiteral("INSERT INTO Products (Name, %1, Dish) VALUES (?, ?, ?)").arg(c.data->dialect().ident(QStringLiteral("Type"))));
        for (int i = 0; i < 50; ++i) product.exec({QStringLiteral("Product %1").arg(i), 1 + i % 2, i % 2 == 1});
        tx.commit();
    }
    const QDate today = QDate::currentDate();
    const QDateTime now = QDateTime::currentDateTime();
    // Days before the last Z of the point of sale, and another point of sale meanwhile.
    for (int day = kHistoryDays; day >= 1; --day) {
        const int before = OpenCashSession(*c.data, kPos, 1, Money(), today.addDays(-day));
        sell(db, pg, kPos, before, sales, sales, today.addDays(-day));
        CloseCashSessionChecked(*c.data, {kPos, 0, 1}, before, Money(), 1, now);
    }
    const int other = OpenCashSession(*c.data, 2, 1, Money(), today);
    sell(db, pg, 2, other, sales, sales, today);
    const int salesDay = OpenCashSession(*c.data, kPos, 1, Money(), today);
    sell(db, pg, kPos, salesDay, sales, sales, today);
    const ClosedCashSession closed = CloseCashSessionChecked(*c.data, {kPos, 0, 1}, salesDay, Money(), 1, now);
    c.z.pos = kPos;
    c.z.salesDay = salesDay;
    c.z.salesDate = closed.session.dateIn;
    c.z.period = closed.zPeriod;
    execSql(db, QStringLiteral("ANALYZE"));
}

void job(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        for (auto _ : state) benchmark::DoNotOptimize(BuildZTickets(*c.data, c.z, {}, true));
    });
}

// The same rows summed by the database: the lines' share of their payments and the other
// payments of the point of sale, per point of sale, user and payment method, of the sales days
// since the last Z; read by the sales days as the job reads them.
void bare(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        const QSqlDatabase db = c.data->database();
        const Dialect& d = c.data->dialect();
        const QString type = d.ident(QStringLiteral("Type"));
        const QString sql = QStringLiteral(
            "SELECT Pos, UserID, PaymentMethod, SUM(excl), SUM(vat), SUM(incl) FROM ("
            "SELECT b.Pos, b.UserID, b.PaymentMethod, l.PriceExclVAT * b.AmountPaid / (b.AmountInclVat + 0.00000000000001) AS excl, "
            "l.VAT * b.AmountPaid / (b.AmountInclVat + 0.00000000000001) AS vat, l.PriceInclVAT * b.AmountPaid / (b.AmountInclVat + 0.00000000000001) AS incl "
            "FROM OrdersList l JOIN Orders o ON o.OrderNo = l.OrderNo JOIN BookedPayments b ON b.SubsOrderNo = o.OrderNo "
            "WHERE +b.%1 = 0 AND b.AmountPaid <> 0 AND l.SalesDay > ? AND l.SalesDay <= ? AND +b.Pos = ? "
            "UNION ALL SELECT Pos, UserID, PaymentMethod, AmountExclVat, AmountVAT, AmountPaid FROM BookedPayments "
            "WHERE +%1 IN (1, 4, 3, 5, 2, 6, 10, 11) AND AmountPaid <> 0 AND Salesday > ? AND Salesday <= ? AND +Pos = ?) x "
            "GROUP BY Pos, UserID, PaymentMethod").arg(type);
        const QVariantList params{c.z.period.afterSalesDay, c.z.period.upToSalesDay, c.z.pos,
                                  c.z.period.afterSalesDay, c.z.period.upToSalesDay, c.z.pos};
        for (auto _ : state) benchmark::DoNotOptimize(drain(execSql(db, sql, params)));
    });
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_z_build_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.runs.push_back({"Z of a point of sale, 100,000 rows", runAs<Club>(job), runAs<Club>(bare), benchmark::kMillisecond, 0});
    return runJobsAgainstBare(argc, argv, plan);
}
