// A restaurant table of 20 lines paid in cash on the table screen, beside its bare writes: the
// bill read, the payment screen opened on it and its cash key pressed, which claims the table's
// lines inside the booking and writes them as one order (its lines, the stock of the counted
// products), the booked payment and the till's takings, and frees the table. The bare side writes
// the same rows by plain statements prepared once, in one transaction: the order and its lines
// inserted returning their keys, the stock of each line, the table's lines deleted and the table
// freed, the booked payment and the takings (2n + 5 statements for n lines). Each iteration puts
// the 20 lines back on the table, untimed. On the restaurant the table benchmarks share
// (bench/restaurant_data.h: 3,000 products, 80 tables of a point of sale with 1,000 open lines)
// in a club of its own, on SQLite and on PostgreSQL (VELDESK_BENCH_PG). Goal: within 3x.
#include "bench/bench_support.h"
#include "bench/restaurant_data.h"

#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/payment_service.h"
#include "pos/table_payment.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kProducts = 3000;
constexpr int kTables = 80;
constexpr int kOpenLines = 1000;
constexpr int kLines = 20;
constexpr int kPos = 1;

struct Club : BenchClub {
    QDate today = QDate::currentDate();
    int salesDay = 0;
    std::vector<int> products;
    int firstTable = 0;
    int next = 0;
};

int productOf(const Club& c, int offset, int i) { return c.products[size_t(offset + i * 149) % c.products.size()]; }

void addLines(Club& c, PreparedStatement& insert, int offset) {
    for (int i = 0; i < kLines; ++i)
        insert.exec({kPos, c.firstTable, productOf(c, offset, i), QStringLiteral("Product"), 1, 2.07, 21, 0.43, 2.5, 2.5, 1});
}

QString lineInsert() {
    return (QStringLiteral("INSERT INTO TableList (Pos, TableNo, ProductsNo, ProductName, Amount, PriceExclVAT, VATproc, VAT, "
                                                "PriceInclVAT, Price, WaiterID, PType, KitchenGroup) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"));
}

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    // The restaurant the table benchmarks share: 3,000 products, 80 tables, 1,000 open lines.
    const RestaurantData restaurant = fillRestaurant(*c.data, kTables, kOpenLines, kPos);
    c.products = restaurant.productIds;
    {
        // The table paid, beside the 80.
        Transaction tx(db);
        execSql(db, QStringLiteral("INSERT INTO tables (POS, Name, Number, CliNum, MinuteProduct, MEMBER, Guest) VALUES (?, 'Paid', 999, 0, 0, ?, ?)"),
                {kPos, false, false});
        c.firstTable = scalar(db, QStringLiteral("SELECT MAX(ID) FROM tables")).toInt();
        tx.commit();
    }
    ws().Pos = kPos;
    CurrentUser().Number = 1;
    c.salesDay = OpenCashSession(*c.data, kPos, 1, Money(), c.today);
    c.size = QStringLiteral("%1 products, %2 tables, %3 open lines").arg(kProducts).arg(kTables).arg(kOpenLines);
}

// The table's 20 lines put back (untimed on both sides).
void refill(Club& c, PreparedStatement& insert) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    addLines(c, insert, c.next);
    c.next = (c.next + 1) % int(c.products.size());
    execSql(db, QStringLiteral("UPDATE tables SET OpenedAmount = ?, Startdate = ?, StartTime = ? WHERE ID = ?"),
            {Money::fromCents(250 * kLines).toVariant(), c.today, QTime(12, 0), c.firstTable});
    tx.commit();
}

Step job(BenchClub& club) {
    Club& c = static_cast<Club&>(club);
    auto insert = std::make_shared<PreparedStatement>(c.data->database(), lineInsert());
    return [&c, insert](Iteration& it) {
        it.pause();
        refill(c, *insert);
        it.resume();
        const std::optional<TableBill> bill = TableBillOf(*c.data, c.firstTable, nullptr);
        if (!bill || bill->lines.size() != size_t(kLines)) throw std::runtime_error("the table's bill was not read");
        PaymentSession s = TablePayment(*c.data, ReadPaymentSetUp(*c.data, ws(), 4, 0, false), *bill, {});
        s.service->attach(&s.screen);
        s.screen.fcSBCashClick();
        if (!s.screen.Booked) throw std::runtime_error("the table was not paid");
    };
}

Step bare(BenchClub& club) {
    Club& c = static_cast<Club&>(club);
    auto insert = std::make_shared<PreparedStatement>(c.data->database(), lineInsert());
    auto writes = std::make_shared<BareTablePayment>(*c.data, kLines);
    return [&c, insert, writes](Iteration& it) {
        it.pause();
        const int offset = c.next;
        refill(c, *insert);
        std::vector<int> products;
        for (int i = 0; i < kLines; ++i) products.push_back(productOf(c, offset, i));
        it.resume();
        writes->run(c.today, c.salesDay, c.firstTable, products);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_table_payment_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare pay{"a 20-line table paid"};
    pay.unit = benchmark::kMicrosecond;
    pay.goal = 3;
    pay.jobStep = job;
    pay.bareStep = bare;
    plan.runs.push_back(pay);
    return runJobsAgainstBare(argc, argv, plan);
}
