// The booking of a 10-line cash sale, as the payment screen books every sale: the order with its
// lines and totals, the stock of the products, the booked payment and the session's takings in
// one transaction, on 3,000 products and 500,000 booked payments, beside the bare statements the
// same booking needs (2n + 4 for n lines, inserts returning their keys, one transaction): a
// temporary SQLite database, and a PostgreSQL database made anew on the server VELDESK_BENCH_PG
// names (VELDESK_BENCH_PG_DATABASE, default veldesk_payment_booking_bench). The table at the end
// gives the times and the ratio job / bare; the goal is at most 2.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/cash_sessions.h"
#include "ledger/orders.h"
#include "ledger/payment_booking.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kProducts = 3000;
constexpr int kLines = 10;

struct Club : BenchClub {
    QDate today = QDate::currentDate();
    int salesDay = 0;
    int firstProduct = 0;
    int next = 0;  // the sale's first product, moving on each time
};

ChainSize paymentsChain() {
    ChainSize s = ChainSize::membersOnly(25000);
    s.bookedPaymentsPerMember = 20;
    return s;
}

void fill(Club& c) {
    generateChain(*c.data, paymentsChain(), c.today);
    const QSqlDatabase db = c.data->database();
    {
        Transaction tx(db);
        PreparedStatement insert(db, QStringLiteral("INSERT INTO Products (Name, Type, Vat, PriceInclVAT, IsCounted, Stock) VALUES (?, 1, 21, 2.5, ?, ?)"));
        for (int i = 0; i < kProducts; ++i) insert.exec({QStringLiteral("Product %1").arg(i), i % 3 == 0, 1000000});
        tx.commit();
    }
    c.firstProduct = scalar(db, QStringLiteral("SELECT MIN(ID) FROM Products")).toInt();
    ws().Pos = 1;
    c.salesDay = OpenCashSession(*c.data, 1, 1, Money(), c.today);
}

std::vector<OrderLineInput> saleLines(Club& c) {
    std::vector<OrderLineInput> lines;
    for (int i = 0; i < kLines; ++i) {
        const int product = c.firstProduct + (c.next + i * 297) % kProducts;
        lines.push_back({product, QStringLiteral("Product"), 2, Money::fromCents(500), Money::fromCents(250), 21});
    }
    c.next = (c.next + 1) % kProducts;
    return lines;
}

void job(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        for (auto _ : state) {
            PaymentScreenState screen;
            PaymentInput in;
            in.paymentMethod = pmCash;
            in.amount = in.origAmount = Money::fromCents(500 * kLines);
            in.tendered = in.amount;
            in.date = c.today;
            in.salesDay = c.salesDay;
            in.sale.lines = saleLines(c);
            benchmark::DoNotOptimize(BookPayment(*c.data, screen, in));
        }
    });
}

// The statements the booking cannot do without: the order and its lines inserted returning their
// keys, the stock of each line, the booked payment, the takings and the club's registration row.
void bare(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        const QSqlDatabase db = c.data->database();
        const bool pg = c.data->dialect().isPostgres();
        const auto returning = [pg](const char* key) { return pg ? QStringLiteral(" RETURNING ") + QLatin1String(key) : QString(); };
        for (auto _ : state) {
            const std::vector<OrderLineInput> lines = saleLines(c);
            Transaction tx(db);
            QSqlQuery o = execSql(db, QStringLiteral("INSERT INTO Orders (PersNo, Position, SaleDate, AmountExclVAT, AmountVAT, AmountInclVAT, Booked, "
                                                     "UserID, POS, PaymentMethod, SalesDay) VALUES (0, 0, ?, 41.3, 8.7, 50, ?, 1, 1, 1, ?)") +
                                          returning("OrderNo"),
                                  {c.today, true, c.salesDay});
            const int orderNo = pg && o.next() ? o.value(0).toInt() : o.lastInsertId().toInt();
            for (const OrderLineInput& line : lines) {
                QSqlQuery l = execSql(db, QStringLiteral("INSERT INTO OrdersList (OrderNo, PersNo, ProductsNo, ProductName, Amount, PriceExclVAT, "
                                                         "VATproc, VAT, PriceInclVAT, Price, Pos, SalesDay) VALUES (?, 0, ?, ?, 2, 4.13, 21, 0.87, 5, 2.5, 1, ?)") +
                                              returning("IDN"),
                                      {orderNo, line.ProductsNo, line.ProductName, c.salesDay});
                if (pg) l.next();
                execSql(db, QStringLiteral("UPDATE Products SET Stock = CASE WHEN COALESCE(Stock, 0) - ? < 0 THEN 0 ELSE COALESCE(Stock, 0) - ? END "
                                           "WHERE ID = ? AND IsCounted = ?"),
                        {2, 2, line.ProductsNo, true});
            }
            QSqlQuery b = execSql(db, QStringLiteral("INSERT INTO BookedPayments (PersNo, Position, Date, Type, SubsOrderNo, Name, PaymentStatus, "
                                                     "Salesday, PaymentMethod, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, UserID, Pos, "
                                                     "Location, BookTime) VALUES (0, 0, ?, 0, ?, 'Products', 1, ?, 1, 41.3, 8.7, 50, 50, 1, 1, -1, ?)") +
                                          returning("ID"),
                                  {c.today, orderNo, c.salesDay, QTime::currentTime()});
            if (pg) b.next();
            execSql(db, QStringLiteral("UPDATE cashreg SET Registered = COALESCE(Registered, 0) + ? WHERE SalesDay = ?"), {50.0, c.salesDay});
            benchmark::DoNotOptimize(scalar(db, QStringLiteral("SELECT Province FROM Registration WHERE ID = ?"), {1}));
            tx.commit();
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_payment_booking_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.runs.push_back({"10-line cash sale", runAs<Club>(job), runAs<Club>(bare), benchmark::kMicrosecond, 0});
    return runJobsAgainstBare(argc, argv, plan);
}
