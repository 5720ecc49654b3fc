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
    const QSqlDatabase db = c.data->database();
    const Dialect& d = c.data->dialect();
    const bool pg = d.isPostgres();
    const auto returning = [pg](const char* key) { return pg ? QStringLiteral(" RETURNING ") + QLatin1String(key) : QString(); };
    auto insert = std::make_shared<PreparedStatement>(db, lineInsert());
    auto order = std::make_shared<PreparedStatement>(
        db, QStringLiteral("INSERT INTO Orders (PersNo, Position, SaleDate, AmountExclVAT, AmountVAT, AmountInclVAT, Booked, UserID, POS, "
                           "PaymentMethod, SalesDay, %1, TakeAway) VALUES (0, 0, ?, 10.35, 2.15, 12.5, ?, 1, 1, 1, ?, 0, 0)")
                    .arg(d.ident(QStringLiteral("Return"))) +
                returning("OrderNo"));
    auto line = std::make_shared<PreparedStatement>(
        db, QStringLiteral("INSERT INTO OrdersList (OrderNo, PersNo, ProductsNo, ProductName, Amount, PriceExclVAT, VATproc, VAT, "
                           "PriceInclVAT, Price, Dish, KitchenGroup, Pos, SalesDay) VALUES (?, 0, ?, ?, 1, 2.07, 21, 0.43, 2.5, 2.5, ?, 0, 1, ?)") +
                returning("IDN"));
    auto stock = std::make_shared<PreparedStatement>(
        db, QStringLiteral("UPDATE Products SET Stock = CASE WHEN COALESCE(Stock, 0) - ? < 0 THEN 0 ELSE COALESCE(Stock, 0) - ? END "
                           "WHERE ID = ? AND IsCounted = ?"));
    auto lines = std::make_shared<PreparedStatement>(db, QStringLiteral("DELETE FROM TableList WHERE TableNo = ?"));
    auto table = std::make_shared<PreparedStatement>(
        db, QStringLiteral("UPDATE tables SET OpenedAmount = NULL, Startdate = NULL, StartTime = NULL, CliNum = NULL WHERE ID = ?"));
    auto payment = std::make_shared<PreparedStatement>(
        db, QStringLiteral("INSERT INTO BookedPayments (PersNo, Position, %1, %2, SubsOrderNo, Name, PaymentStatus, Salesday, PaymentMethod, "
                           "AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, UserID, Pos, Location, BookTime, TakeAway) "
                           "VALUES (0, 0, ?, 0, ?, 'Sale', 1, ?, 1, 10.35, 2.15, 12.5, 12.5, 1, 1, -1, ?, 0)")
                    .arg(d.ident(QStringLiteral("Date")), d.ident(QStringLiteral("Type"))) +
                returning("ID"));
    auto till = std::make_shared<PreparedStatement>(db, QStringLiteral("UPDATE cashreg SET Registered = COALESCE(Registered, 0) + ? WHERE SalesDay = ?"));
    return [&c, db, pg, insert, order, line, stock, lines, table, payment, till](Iteration& it) {
        it.pause();
        const int offset = refill(c, *insert);
        it.resume();
        Transaction tx(db);
        QSqlQuery& o = order->exec({c.today, true, c.salesDay});
        const int orderNo = pg && o.next() ? o.value(0).toInt() : o.lastInsertId().toInt();
        for (int i = 0; i < kLines; ++i) {
            const int product = productOf(c, offset, i);
            QSqlQuery& l = line->exec({orderNo, product, QStringLiteral("Product"), false, c.salesDay});
            if (pg) l.next();
            stock->exec({1, 1, product, true});
        }
        lines->exec({c.paidTable});
        table->exec({c.paidTable});
        QSqlQuery& b = payment->exec({c.today, orderNo, c.salesDay, QTime::currentTime()});
        if (pg) b.next();
        till->exec({12.5, c.salesDay});
        tx.commit();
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
