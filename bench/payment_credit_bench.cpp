// The credit of a paid 10-line cash sale as the payments overview books it (CreditBookedPayment:
// the sale's parts locked, the open session held, the credit order with its ten negated lines
// and the stock of its counted products given back, the credit row, the credited row claimed and
// the cash paid out, in one transaction), on a copy of the generated chain (CHAIN_DIR,
// CHAIN_PG_DATABASE) with its booked payments and 3,000 products; beside the bare statements of
// the same credit (the row locked and read, the order's lines read, the order and its lines
// inserted returning their keys, the stock of each line, the credit row, the claim, the credit's
// link and the takings, each prepared once, in one transaction), on SQLite and on PostgreSQL on
// the server VELDESK_BENCH_PG names. Each side credits sales of its own, written beforehand. The
// table at the end gives the times and the ratio job / bare; the goal is at most 2.
#include "bench/bench_support.h"

#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/cash_sessions.h"
#include "ledger/payment_corrections.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kProducts = 3000;
constexpr int kLines = 10;
constexpr int kIterations = 300;
constexpr int kMember = 12;

struct Club : BenchClub {
    QDate today = QDate::currentDate();
    int salesDay = 0;
    std::vector<int> forJob, forBare;  // booked payments of paid sales, each credited once
    size_t nextJob = 0, nextBare = 0;
};

// The paid sales, written by plain statements: an order of ten lines at 2.50 (a third of the
// products counted) paid in cash.
void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    const Dialect& d = c.data->dialect();
    const bool pg = d.isPostgres();
    const auto returning = [pg](const char* key) { return pg ? QStringLiteral(" RETURNING ") + QLatin1String(key) : QString(); };
    ws().Pos = 1;
    c.salesDay = OpenCashSession(*c.data, 1, 1, Money(), c.today);
    Transaction tx(db);
    PreparedStatement product(db, QStringLiteral("INSERT INTO Products (Name, Type, Vat, PriceInclVAT, IsCounted, Stock) VALUES (?, 1, 21, 2.5, ?, ?)"));
    for (int i = 0; i < kProducts; ++i) product.exec({QStringLiteral("Product %1").arg(i), i % 3 == 0, 1000000});
    const int first = scalar(db, QStringLiteral("SELECT MIN(ID) FROM Products WHERE Name = 'Product 0'")).toInt();
    PreparedStatement order(db, QStringLiteral("INSERT INTO Orders (PersNo, Position, SaleDate, AmountExclVAT, AmountVAT, AmountInclVAT, "
                                               "Booked, UserID, POS, PaymentMethod, SalesDay, %1, TakeAway) "
                                               "VALUES (?, 0, ?, 20.7, 4.3, 25, ?, 1, 1, 1, ?, 0, 0)")
                                    .arg(d.ident(QStringLiteral("Return"))) +
                                    returning("OrderNo"));
    PreparedStatement line(db, QStringLiteral("INSERT INTO OrdersList (OrderNo, PersNo, ProductsNo, ProductName, Amount, PriceExclVAT, "
                                              "VATproc, VAT, PriceInclVAT, Price, Dish, KitchenGroup, Pos, SalesDay) "
                                              "VALUES (?, ?, ?, 'Product', 1, 2.07, 21, 0.43, 2.5, 2.5, ?, 0, 1, ?)"));
    PreparedStatement payment(db, QStringLiteral("INSERT INTO BookedPayments (PersNo, Position, %1, %2, SubsOrderNo, Name, "
                                                 "PaymentStatus, Salesday, PaymentMethod, AmountExclVat, AmountVAT, AmountInclVat, "
                                                 "AmountPaid, UserID, Pos, TakeAway) "
                                                 "VALUES (?, 0, ?, 0, ?, 'Sale', 1, ?, 1, 20.7, 4.3, 25, 25, 1, 1, 0)")
                                      .arg(d.ident(QStringLiteral("Date")), d.ident(QStringLiteral("Type"))) +
                                      returning("ID"));
    for (int s = 0; s < 6 * kIterations; ++s) {  // three rounds of each side
        QSqlQuery& o = order.exec({kMember, c.today, true, c.salesDay});
        const int orderNo = pg && o.next() ? o.value(0).toInt() : o.lastInsertId().toInt();
        for (int i = 0; i < kLines; ++i) line.exec({orderNo, kMember, first + (s * 7 + i * 297) % kProducts, false, c.salesDay});
        QSqlQuery& b = payment.exec({kMember, c.today, orderNo, c.salesDay});
        const int id = pg && b.next() ? b.value(0).toInt() : b.lastInsertId().toInt();
        (s % 2 == 0 ? c.forJob : c.forBare).push_back(id);
    }
    tx.commit();
}

void job(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        CreditRequest request;
        request.paymentMethod = pmCash;
        request.date = c.today;
        for (auto _ : state) {
            const CorrectionResult r = CreditBookedPayment(*c.data, c.forJob.at(c.nextJob++), request);
            if (!r.ok()) throw DbError(QStringLiteral("the credit was refused with message %1").arg(r.message));
        }
    });
}

// The credit's statements by hand: what the credit must read to know what it negates, and the
// rows it writes.
void bare(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        const QSqlDatabase db = c.data->database();
        const Dialect& d = c.data->dialect();
        const bool pg = d.isPostgres();
        const QString lock = pg ? QStringLiteral(" FOR UPDATE") : QString();
        const auto returning = [pg](const char* key) { return pg ? QStringLiteral(" RETURNING ") + QLatin1String(key) : QString(); };
        PreparedStatement row(db, QStringLiteral("SELECT * FROM BookedPayments WHERE ID = ?") + lock);
        PreparedStatement session(db, QStringLiteral("SELECT Status FROM cashreg WHERE SalesDay = ?") + lock);
        PreparedStatement lines(db, QStringLiteral("SELECT ProductsNo, Amount, PriceExclVAT, PriceInclVAT, Price FROM OrdersList WHERE OrderNo = ? ORDER BY IDN"));
        PreparedStatement order(db, QStringLiteral("INSERT INTO Orders (PersNo, Position, SaleDate, AmountExclVAT, AmountVAT, AmountInclVAT, "
                                                   "Booked, UserID, POS, PaymentMethod, SalesDay, %1, TakeAway) "
                                                   "VALUES (?, 0, ?, -20.7, -4.3, -25, ?, 1, 1, 1, ?, 0, 0)")
                                        .arg(d.ident(QStringLiteral("Return"))) +
                                        returning("OrderNo"));
        PreparedStatement line(db, QStringLiteral("INSERT INTO OrdersList (OrderNo, PersNo, ProductsNo, ProductName, Amount, PriceExclVAT, "
                                                  "VATproc, VAT, PriceInclVAT, Price, Dish, KitchenGroup, Pos, SalesDay) "
                                                  "VALUES (?, ?, ?, 'Product', ?, ?, 21, -0.43, ?, ?, ?, 0, 1, ?)") +
                                       returning("IDN"));
        PreparedStatement stock(db, QStringLiteral("UPDATE Products SET Stock = CASE WHEN COALESCE(Stock, 0) - ? < 0 THEN 0 "
                                                   "ELSE COALESCE(Stock, 0) - ? END WHERE ID = ? AND IsCounted = ?"));
        PreparedStatement credit(db, QStringLiteral("INSERT INTO BookedPayments (PersNo, Position, %1, %2, SubsOrderNo, Name, "
                                                    "PaymentStatus, Salesday, PaymentMethod, AmountExclVat, AmountVAT, AmountInclVat, "
                                                    "AmountPaid, UserID, Pos, BookTime) "
                                                    "VALUES (?, 0, ?, 0, ?, 'Sale', 1, ?, 1, -20.7, -4.3, -25, -25, 1, 1, ?)")
                                         .arg(d.ident(QStringLiteral("Date")), d.ident(QStringLiteral("Type"))) +
                                         returning("ID"));
        PreparedStatement claim(db, QStringLiteral("UPDATE BookedPayments SET CNNo = ? WHERE ID = ? AND COALESCE(CNNo, 0) = 0"));
        PreparedStatement link(db, QStringLiteral("UPDATE BookedPayments SET CNfrom = ? WHERE ID = ?"));
        PreparedStatement till(db, QStringLiteral("UPDATE cashreg SET Registered = COALESCE(Registered, 0) + ? WHERE SalesDay = ?"));
        for (auto _ : state) {
            const int id = c.forBare.at(c.nextBare++);
            Transaction tx(db);
            QSqlQuery& r = row.exec({id});
            r.next();
            const int orderNo = r.value(QStringLiteral("SubsOrderNo")).toInt();
            session.exec({c.salesDay}).next();
            struct Line {
                int product;
                double amount;
                QVariant excl, incl, price;
            };
            std::vector<Line> sold;
            QSqlQuery& l = lines.exec({orderNo});
            while (l.next()) sold.push_back({l.value(0).toInt(), l.value(1).toDouble(), l.value(2), l.value(3), l.value(4)});
            QSqlQuery& o = order.exec({kMember, c.today, true, c.salesDay});
            const int creditOrder = pg && o.next() ? o.value(0).toInt() : o.lastInsertId().toInt();
            for (const Line& s : sold) {
                QSqlQuery& w = line.exec({creditOrder, kMember, s.product, -s.amount, -s.excl.toDouble(), -s.incl.toDouble(),
                                          -s.price.toDouble(), false, c.salesDay});
                if (pg) w.next();
                stock.exec({-1, -1, s.product, true});
            }
            QSqlQuery& b = credit.exec({kMember, c.today, creditOrder, c.salesDay, QTime::currentTime()});
            const int creditId = pg && b.next() ? b.value(0).toInt() : b.lastInsertId().toInt();
            claim.exec({creditId, id});
            link.exec({id, creditId});
            till.exec({-25.0, c.salesDay});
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
    plan.runs.push_back({"credit of a 10-line cash sale", runAs<Club>(job), runAs<Club>(bare), benchmark::kMicrosecond, kIterations, false, 2});
    return runJobsAgainstBare(argc, argv, plan);
}
