// The restaurant tables on a copy of the generated chain with 80 tables and 1,000 open lines
// (bench/restaurant_data.h), on SQLite and PostgreSQL, each job beside its bare statements in
// the same iterations:
// - a 10-line hand-over onto a table with lines (MoveSaleLinesToTable: the table locked, the
//   waiter lock, the add-on groups read, the lines, the bill) beside the bare writes, the ten
//   line inserts and the table's update in one committed transaction (goal 2); what either side
//   wrote is taken away again untimed;
// - the table list of the point of sale (ReadTableList: every table with its lines' count and
//   sum) beside its two reads (goal 2).
#include "bench/bench_support.h"
#include "bench/restaurant_data.h"

#include "core/db/sql.h"
#include "pos/restaurant_tables.h"

#include <QDateTime>
#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    RestaurantData restaurant;
    int table = 0;
};

void fill(Club& c) {
    c.restaurant = fillRestaurant(*c.data);
    c.table = c.restaurant.tableIds.at(c.restaurant.tableIds.size() / 2);
}

std::vector<OrderLineInput> tenLines(const Club& c) {
    std::vector<OrderLineInput> out;
    for (int i = 0; i < 10; ++i) {
        OrderLineInput l;
        l.ProductsNo = c.restaurant.productIds[size_t(i * 31) % c.restaurant.productIds.size()];
        l.ProductName = QStringLiteral("Product %1").arg(l.ProductsNo);
        l.Amount = 1 + i % 3;
        l.PriceInclVAT = Money::fromCents(300 * (1 + i % 3));
        l.VATproc = 9;
        l.KitchenGroup = i % 4;
        l.Dish = i % 2 == 0;
        out.push_back(l);
    }
    return out;
}

// What a side wrote goes again, untimed, so that every iteration finds the same table.
void takeBack(Club& c, const QDateTime& since) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, QStringLiteral("DELETE FROM TableList WHERE TableNo = ? AND Stamp >= ?"), {c.table, since});
    execSql(db, QStringLiteral("UPDATE tables SET OpenedAmount = (SELECT ROUND(SUM(PriceInclVAT), 2) FROM TableList WHERE TableNo = ?) WHERE ID = ?"),
            {c.table, c.table});
    tx.commit();
}

Step handOverJob(Club& c) {
    return [&c](Iteration& it) {
        TableHandOver h;
        h.tableId = c.table;
        h.waiterNo = c.restaurant.waiterNo;
        h.waiterLevel = 2;
        h.lines = tenLines(c);
        h.stamp = QDateTime::currentDateTime();
        benchmark::DoNotOptimize(MoveSaleLinesToTable(*c.data, h).total);
        it.pause();
        takeBack(c, h.stamp);
        it.resume();
    };
}

Step handOverBare(Club& c) {
    return [&c](Iteration& it) {
        const QSqlDatabase db = c.data->database();
        const QDateTime stamp = QDateTime::currentDateTime();
        const std::vector<OrderLineInput> lines = tenLines(c);
        {
            Transaction tx(db);
            Money sum;
            for (const OrderLineInput& l : lines) {
                execSql(db, QStringLiteral("INSERT INTO TableList (Pos, TableNo, ProductsNo, ProductName, Amount, PriceExclVAT, VATproc, VAT, "
                                           "PriceInclVAT, Price, WaiterID, Printed, Dish, Printed1, KitchenGroup, PType, Stamp) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                        {c.restaurant.pos, c.table, l.ProductsNo, l.ProductName, l.Amount, l.PriceInclVAT.toVariant(), l.VATproc, 0.0,
                         l.PriceInclVAT.toVariant(), l.PriceInclVAT.toVariant(), c.restaurant.waiterNo, false, l.Dish, false, l.KitchenGroup,
                         stamp});
                sum += l.PriceInclVAT;
            }
            execSql(db, QStringLiteral("UPDATE tables SET OpenedAmount = OpenedAmount + ?, Ticket = ? WHERE ID = ?"),
                    {sum.toVariant(), false, c.table});
            tx.commit();
        }
        it.pause();
        takeBack(c, stamp);
        it.resume();
    };
}

Step listJob(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(ReadTableList(*c.data, c.restaurant.pos).size()); };
}

Step listBare(Club& c) {
    auto reads = std::make_shared<BareReads>();
    const QSqlDatabase db = c.data->database();
    reads->add(db, QStringLiteral("SELECT * FROM tables WHERE POS = ? ORDER BY Number, ID"), {c.restaurant.pos});
    reads->add(db, QStringLiteral("SELECT l.TableNo, COUNT(*), SUM(l.PriceInclVAT) FROM TableList l JOIN tables t ON t.ID = l.TableNo "
                                  "WHERE t.POS = ? GROUP BY l.TableNo"),
               {c.restaurant.pos});
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare handOver{"10-line hand-over to a table"};
    handOver.goal = 2;
    handOver.jobStep = stepAs<Club>(handOverJob);
    handOver.bareStep = stepAs<Club>(handOverBare);
    plan.runs.push_back(handOver);
    JobAgainstBare list{"table list of 80 tables"};
    list.goal = 2;
    list.jobStep = stepAs<Club>(listJob);
    list.bareStep = stepAs<Club>(listBare);
    plan.runs.push_back(list);
    return runJobsAgainstBare(argc, argv, plan);
}
