// The Z of one day on a generated club chain of ten years: the X/Z rows of the desk's sales day
// (its sales with their orders and lines, and its payments of every other kind) and the Z ticket
// made from them, beside one grouped query of that day (the lines' share of their payments and
// the other payments of the point of sale, summed per point of sale, user and payment method,
// read by the sales day as the job reads it). The Z of the desk's last day with sales and of its
// last day in the chain's first year: with the statements bound by the day, each costs its day,
// however long the history; run on a smaller chain, the same day's Z costs its smaller day.
//
// The chain comes from veldesk_generate_chain (scripts/generate-chain) and is opened with the
// program's data module, which brings its schema up to date: run it on a copy.
//   CHAIN_DIR=<SQLite program folder of the chain>
//   VELDESK_BENCH_PG="host=... port=... user=... dbname=..."  CHAIN_PG_DATABASE=<chain database>
// The table at the end gives the times and the ratio job / bare; the goal is at most 2.
#include "bench/bench_support.h"
#include "app/logic_hooks.h"
#include "bench/chain_data.h"

#include "core/db/sql.h"
#include "ledger/cash_sessions.h"
#include "pos/cash_count.h"
#include "pos/z_report.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kPos = 1;           // the desk: sales and every other kind of payment
constexpr int kLastDayOfYearOne = 365;

struct Club : BenchClub {
    ZTicketRequest last;  // the Z of the desk's last day with sales
    ZTicketRequest early;  // the Z of a day in the chain's first year
};

ZTicketRequest zOf(const TData& data, int salesDay) {
    ZTicketRequest z;
    z.pos = kPos;
    z.salesDay = salesDay;
    z.salesDate = scalar(data.database(), QStringLiteral("SELECT DateIn FROM cashreg WHERE SalesDay = ?"), {salesDay}).toDate();
    z.period = {LastZDayBefore(data, kPos, salesDay), salesDay};
    return z;
}

// The chain instead of the empty club the benchmark support made.
void fill(Club& c) {
    const bool pg = c.engine == QLatin1String("PostgreSQL");
    QString folder;
    DatabaseSettings settings;
    if (pg) {
        ChainTarget t;
        t.engine = Engine::PostgreSQL;
        t.conninfo = qEnvironmentVariable("VELDESK_BENCH_PG");
        t.database = qEnvironmentVariable("CHAIN_PG_DATABASE");
        if (t.database.isEmpty()) throw DbError(QStringLiteral("CHAIN_PG_DATABASE names no chain database"));
        settings = settingsOf(t);
        folder = c.folder->path();
    } else {
        folder = qEnvironmentVariable("CHAIN_DIR");
        if (folder.isEmpty()) throw DbError(QStringLiteral("CHAIN_DIR names no chain folder"));
    }
    c.data->close();
    c.data = std::make_unique<TData>();
    installLogicHooks(c.data->hooks());
    c.data->open(folder, folder + QStringLiteral("/Data"), settings);
    // The desk's last session with sales (the generator's last day may have none).
    const auto paymentsOf = [&c](int salesDay) {
        return scalar(c.data->database(), QStringLiteral("SELECT COUNT(*) FROM BookedPayments WHERE Salesday = ?"), {salesDay}).toLongLong();
    };
    const int lastSession = scalar(c.data->database(), QStringLiteral("SELECT MAX(Salesday) FROM BookedPayments WHERE Pos = ?"), {kPos}).toInt();
    c.last = zOf(*c.data, lastSession);
    // The desk's last session with sales in the chain's first year (a young club sells little).
    c.early = zOf(*c.data, scalar(c.data->database(), QStringLiteral("SELECT MAX(Salesday) FROM BookedPayments WHERE Pos = ? AND Salesday <= ?"),
                                  {kPos, chainSalesDay(kLastDayOfYearOne, kPos)})
                               .toInt());
    std::fprintf(stderr, "%s: the Z of sales day %d (%s), %lld booked payments; of sales day %d (%s), %lld\n", qPrintable(c.engine),
                 c.last.salesDay, qPrintable(c.last.salesDate.toString(Qt::ISODate)), paymentsOf(c.last.salesDay), c.early.salesDay,
                 qPrintable(c.early.salesDate.toString(Qt::ISODate)), paymentsOf(c.early.salesDay));
}

void job(benchmark::State& state, Club& c, const ZTicketRequest& z) {
    guarded(state, [&] {
        for (auto _ : state) benchmark::DoNotOptimize(BuildZTickets(*c.data, z, {}, true));
    });
}

// The same rows summed by the database: the lines' share of their payments and the other
// payments of the point of sale, per point of sale, user and payment method, of the day's sales
// day; read by the sales day (lines, orders and payments) as the job reads them.
void bare(benchmark::State& state, Club& c, const ZTicketRequest& z) {
    guarded(state, [&] {
        const QSqlDatabase db = c.data->database();
        const Dialect& d = c.data->dialect();
        const QString type = d.ident(QStringLiteral("Type"));
        const QString sql = QStringLiteral(
            "SELECT Pos, UserID, PaymentMethod, SUM(excl), SUM(vat), SUM(incl) FROM ("
            "SELECT b.Pos, b.UserID, b.PaymentMethod, l.PriceExclVAT * b.AmountPaid / (b.AmountInclVat + 0.00000000000001) AS excl, "
            "l.VAT * b.AmountPaid / (b.AmountInclVat + 0.00000000000001) AS vat, l.PriceInclVAT * b.AmountPaid / (b.AmountInclVat + 0.00000000000001) AS incl "
            "FROM OrdersList l JOIN Orders o ON o.OrderNo = l.OrderNo JOIN BookedPayments b ON b.SubsOrderNo = o.OrderNo "
            "WHERE +b.%1 = 0 AND b.AmountPaid <> 0 AND l.SalesDay > ? AND l.SalesDay <= ? AND o.SalesDay > ? AND o.SalesDay <= ? AND +b.Pos = ? "
            "UNION ALL SELECT Pos, UserID, PaymentMethod, AmountExclVat, AmountVAT, AmountPaid FROM BookedPayments "
            "WHERE +%1 IN (1, 4, 3, 5, 2, 6, 10, 11) AND AmountPaid <> 0 AND Salesday > ? AND Salesday <= ? AND +Pos = ?) x "
            "GROUP BY Pos, UserID, PaymentMethod").arg(type);
        const QVariantList params{z.period.afterSalesDay, z.period.upToSalesDay, z.period.afterSalesDay, z.period.upToSalesDay, z.pos,
                                  z.period.afterSalesDay, z.period.upToSalesDay, z.pos};
        for (auto _ : state) benchmark::DoNotOptimize(drain(execSql(db, sql, params)));
    });
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_z_build_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.runs.push_back({"Z of a day of year ten", runAs<Club>([](benchmark::State& s, Club& c) { job(s, c, c.last); }),
                         runAs<Club>([](benchmark::State& s, Club& c) { bare(s, c, c.last); }), benchmark::kMicrosecond, 0, false, 2});
    plan.runs.push_back({"Z of a day of year one", runAs<Club>([](benchmark::State& s, Club& c) { job(s, c, c.early); }),
                         runAs<Club>([](benchmark::State& s, Club& c) { bare(s, c, c.early); }), benchmark::kMicrosecond, 0, false, 2});
    return runJobsAgainstBare(argc, argv, plan);
}
