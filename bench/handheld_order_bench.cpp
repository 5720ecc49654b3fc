// A handheld's ORDER paying a table's 5 lines in cash, beside its bare writes: the request read by
// the command interpreter, the session held, the table locked and its lines matched, the lines
// claimed and written as one order (its lines, the stock of the counted products), the booked
// payment and the till's takings, and the table freed, in one transaction. The bare side writes
// the same rows by plain statements prepared once, in one transaction: the order and its lines
// inserted returning their keys, the stock of each line, the table's lines deleted and the table
// freed, the booked payment and the takings (2n + 5 statements for n lines). Each iteration puts
// the 5 lines back on the table, untimed. On the restaurant the table benchmarks share
// (bench/restaurant_data.h: 3,000 products, 80 tables of a point of sale with 1,000 open lines)
// in a club of its own, on SQLite and on PostgreSQL (VELDESK_BENCH_PG). Goal: within 3x.
#include "bench/bench_support.h"
#include "bench/restaurant_data.h"

#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "online/handheld_order.h"
#include "tests/support/handheld_test_context.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kProducts = 3000;
constexpr int kTables = 80;
constexpr int kOpenLines = 1000;
constexpr int kLines = 5;
constexpr int kPos = 1;
constexpr int kWaiter = 1;

struct Club : BenchClub {
    QDate today = QDate::currentDate();
    int salesDay = 0;
    std::vector<int> products;
    int paidTable = 0;
    int next = 0;
};

int productOf(const Club& c, int offset, int i) { return c.products[size_t(offset + i * 149) % c.products.size()]; }

QString lineInsert() {
    return QStringLiteral("INSERT INTO TableList (Pos, TableNo, ProductsNo, ProductName, Amount, PriceExclVAT, VATproc, VAT, "
                          "PriceInclVAT, Price, WaiterID, PType, KitchenGroup) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)");
}

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    const RestaurantData restaurant = fillRestaurant(*c.data, kTables, kOpenLines, kPos);
    c.products = restaurant.productIds;
    {
        Transaction tx(db);
        execSql(db, QStringLiteral("INSERT INTO tables (POS, Name, Number, CliNum, MinuteProduct, MEMBER, Guest) VALUES (?, 'Paid', 999, 0, 0, ?, ?)"),
                {kPos, false, false});
        c.paidTable = scalar(db, QStringLiteral("SELECT MAX(ID) FROM tables")).toInt();
        tx.commit();
    }
    ws().Pos = kPos;
    CurrentUser().Number = kWaiter;
    c.salesDay = OpenCashSession(*c.data, kPos, kWaiter, Money(), c.today);
    c.size = QStringLiteral("%1 products, %2 tables, %3 open lines").arg(kProducts).arg(kTables).arg(kOpenLines);
}

// The table's lines put back (untimed on both sides); the offset of their products.
int refill(Club& c, PreparedStatement& insert) {
    const QSqlDatabase db = c.data->database();
    const int offset = c.next;
    Transaction tx(db);
    for (int i = 0; i < kLines; ++i)
        insert.exec({kPos, c.paidTable, productOf(c, offset, i), QStringLiteral("Product"), 1, 2.07, 21, 0.43, 2.5, 2.5, kWaiter});
    c.next = (c.next + 1) % int(c.products.size());
    execSql(db, QStringLiteral("UPDATE tables SET OpenedAmount = ?, Startdate = ?, StartTime = ? WHERE ID = ?"),
            {Money::fromCents(250 * kLines).toVariant(), c.today, QTime(12, 0), c.paidTable});
    tx.commit();
    return offset;
}

Step job(BenchClub& club) {
    Club& c = static_cast<Club&>(club);
    auto insert = std::make_shared<PreparedStatement>(c.data->database(), lineInsert());
    auto ctx = std::make_shared<test::HandheldTestContext>(*c.data, ws());
    auto client = std::make_shared<online::HandheldClient>(test::HandheldTestContext::loggedIn(QStringLiteral("bench"), kWaiter, kPos));
    return [&c, insert, ctx, client](Iteration& it) {
        it.pause();
        const int offset = refill(c, *insert);
        QByteArray request = "ORDER 1 20.00 0 " + QByteArray::number(c.paidTable) + " \x02" + QByteArray::number(kLines);
        for (int i = 0; i < kLines; ++i) request += ';' + QByteArray::number(productOf(c, offset, i)) + ";1;2.50";
        ctx->wire.clear();
        ctx->logLines.clear();
        ctx->pendingJobs.clear();
        ctx->runJobsAtOnce = false;  // the bill prints on the worker, after the answer
        it.resume();
        if (ctx->execute(*client, request) != QLatin1String(online::kOrderAccepted)) throw std::runtime_error("the order was not accepted");
    };
}

Step bare(BenchClub& club) {
    Club& c = static_cast<Club&>(club);
    auto insert = std::make_shared<PreparedStatement>(c.data->database(), lineInsert());
    auto writes = std::make_shared<BareTablePayment>(*c.data, kLines);
    return [&c, insert, writes](Iteration& it) {
        it.pause();
        const int offset = refill(c, *insert);
        std::vector<int> products;
        for (int i = 0; i < kLines; ++i) products.push_back(productOf(c, offset, i));
        it.resume();
        writes->run(c.today, c.salesDay, c.paidTable, products);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_handheld_order_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare pay{"a handheld's ORDER paying 5 table lines"};
    pay.unit = benchmark::kMicrosecond;
    pay.goal = 3;
    pay.jobStep = job;
    pay.bareStep = bare;
    plan.runs.push_back(pay);
    return runJobsAgainstBare(argc, argv, plan);
}
