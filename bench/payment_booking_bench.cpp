// The register's 10-line cash sale as the pay key books it, through the payment screen and its
// bridge to the booking: the order with its lines and totals, the stock of the products, the
// booked payment, the till movement and the session's takings in one transaction, on 3,000
// products, on a copy of the generated chain (CHAIN_DIR, CHAIN_PG_DATABASE) with its booked payments; beside the bare writes of the same rows (the order and
// its lines inserted returning their keys, the stock of each line, the booked payment and the
// takings: 2n + 3 statements for n lines, each prepared once, in one transaction), on SQLite and
// on PostgreSQL on the server VELDESK_BENCH_PG names. VELDESK_BENCH_TRACE=1 prints
// the statements of one sale. The table at the end gives the times and the ratio job / bare; the
// goal is at most 3.
#include "bench/bench_support.h"

#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/cash_sessions.h"
#include "ledger/orders.h"
#include "ledger/payment_booking.h"
#include "pos/payment_service.h"
#include "pos/register_sale.h"
#include "pos/sale_lines.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kProducts = 3000;
constexpr int kLines = 10;
constexpr int kPriceCents = 250;

struct Club : BenchClub {
    QDate today = QDate::currentDate();
    int salesDay = 0;
    int firstProduct = 0;
    int next = 0;  // the sale's first product, moving on each time
};

// On a copy of the generated chain: its booked payments (1,000,000 at 50,000 members) are the
// history the payment's own rows go among; the products and the register are added.
void fill(Club& c) {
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

// The register's sale as the pay key books it: the payment screen opened on the grid's lines
// (the workstation and the paying client read as the register reads them) and its cash key
// pressed for the exact amount, which books the sale through the payment screen's bridge.
std::vector<int> saleProducts(Club& c) {
    std::vector<int> products;
    for (int i = 0; i < kLines; ++i) products.push_back(c.firstProduct + (c.next + i * 297) % kProducts);
    c.next = (c.next + 1) % kProducts;
    return products;
}

bool ringUpAndPay(Club& c) {
    SaleLines lines;
    for (const int product : saleProducts(c)) {
        ProductSlot slot;
        slot.ProductId = product;
        slot.Name = QStringLiteral("Product");
        slot.UnitPrice = Money::fromCents(kPriceCents);
        slot.Vat = 21;
        lines.addProduct(slot, SaleClient());
    }
    RegisterSale sale;
    sale.lines = &lines;
    sale.userNo = 1;
    sale.sessionDate = QDateTime(c.today, QTime(8, 0));
    PaymentSession s = RegisterSalePayment(*c.data, ReadPaymentSetUp(*c.data, ws(), 4, 0, false), sale, {});
    s.service->attach(&s.screen);
    s.screen.fcSBCashClick();
    return s.screen.Booked;
}

void job(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        if (qEnvironmentVariableIsSet("VELDESK_BENCH_TRACE")) {
            // The statements of one sale, as the sql layer is asked for them.
            // Each with the microseconds since the statement before it.
            int n = 0;
            QElapsedTimer clock;
            clock.start();
            setStatementObserver([&n, &clock](const QSqlDatabase&, const QString& sql, const QVariantList&) {
                std::fprintf(stderr, "%3d %6lld %s\n", ++n, clock.nsecsElapsed() / 1000, qPrintable(sql.left(400)));
                clock.restart();
            });
            for (int i = 0; i < 3; ++i) ringUpAndPay(c);  // the last one after the statements are kept
            setStatementObserver({});
        }
        for (auto _ : state)
            if (!ringUpAndPay(c)) throw DbError(QStringLiteral("the register's sale was not booked"));
    });
}

// The rows the sale writes, by plain statements prepared once, in one transaction: the order
// and its lines inserted returning their keys, the stock of the counted products, the booked
// payment, and the till's takings.
void bare(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        const QSqlDatabase db = c.data->database();
        const Dialect& d = c.data->dialect();
        const bool pg = d.isPostgres();
        const auto returning = [pg](const char* key) { return pg ? QStringLiteral(" RETURNING ") + QLatin1String(key) : QString(); };
        PreparedStatement order(db, QStringLiteral("INSERT INTO Orders (PersNo, Position, SaleDate, AmountExclVAT, AmountVAT, AmountInclVAT, "
                                                   "Booked, UserID, POS, PaymentMethod, SalesDay, %1, TakeAway) "
                                                   "VALUES (0, 0, ?, 20.7, 4.3, 25, ?, 1, 1, 1, ?, 0, 0)")
                                        .arg(d.ident(QStringLiteral("Return"))) +
                                        returning("OrderNo"));
        PreparedStatement line(db, QStringLiteral("INSERT INTO OrdersList (OrderNo, PersNo, ProductsNo, ProductName, Amount, PriceExclVAT, "
                                                  "VATproc, VAT, PriceInclVAT, Price, Dish, KitchenGroup, Pos, SalesDay) "
                                                  "VALUES (?, 0, ?, ?, 1, 2.07, 21, 0.43, 2.5, 2.5, ?, 0, 1, ?)") +
                                       returning("IDN"));
        PreparedStatement stock(db, QStringLiteral("UPDATE Products SET Stock = CASE WHEN COALESCE(Stock, 0) - ? < 0 THEN 0 "
                                                   "ELSE COALESCE(Stock, 0) - ? END WHERE ID = ? AND IsCounted = ?"));
        PreparedStatement payment(db, QStringLiteral("INSERT INTO BookedPayments (PersNo, Position, %1, %2, SubsOrderNo, Name, "
                                                     "PaymentStatus, Salesday, PaymentMethod, AmountExclVat, AmountVAT, AmountInclVat, "
                                                     "AmountPaid, UserID, Pos, Location, BookTime, TakeAway) "
                                                     "VALUES (0, 0, ?, 0, ?, 'Sale', 1, ?, 1, 20.7, 4.3, 25, 25, 1, 1, -1, ?, 0)")
                                          .arg(d.ident(QStringLiteral("Date")), d.ident(QStringLiteral("Type"))) +
                                          returning("ID"));
        PreparedStatement till(db, QStringLiteral("UPDATE cashreg SET Registered = COALESCE(Registered, 0) + ? WHERE SalesDay = ?"));
        for (auto _ : state) {
            const std::vector<int> products = saleProducts(c);
            Transaction tx(db);
            QSqlQuery& o = order.exec({c.today, true, c.salesDay});
            const int orderNo = pg && o.next() ? o.value(0).toInt() : o.lastInsertId().toInt();
            for (const int product : products) {
                QSqlQuery& l = line.exec({orderNo, product, QStringLiteral("Product"), false, c.salesDay});
                if (pg) l.next();
                stock.exec({1, 1, product, true});
            }
            QSqlQuery& b = payment.exec({c.today, orderNo, c.salesDay, QTime::currentTime()});
            if (pg) b.next();
            till.exec({25.0, c.salesDay});
            tx.commit();
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.runs.push_back({"10-line register sale", runAs<Club>(job), runAs<Club>(bare), benchmark::kMicrosecond, 0, false, 3});
    return runJobsAgainstBare(argc, argv, plan);
}
