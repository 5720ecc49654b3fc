// The morning run of the guest tables on a copy of the generated chain with the restaurant of
// bench/restaurant_data.h (80 tables, 1,000 open lines), on SQLite and PostgreSQL: 200 member
// guest tables of yesterday with three lines each go to their members' baskets
// (CreateGuestTablesOfDay: the day claimed, each table in a transaction of its own: read, its
// lines claimed, the order with its lines and stock, the open basket payment, the table gone)
// beside the bare writes of the same result, table by table in a committed transaction each: the
// order, its three lines, the stock of the counted products, the booked payment, the lines' and
// the table's deletes (goal 3). Both sides start from the same 200 tables, laid out untimed, and
// what either wrote is taken away again untimed.
#include "bench/bench_support.h"
#include "bench/restaurant_data.h"

#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "pos/guest_tables.h"

#include <QDateTime>
#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kTables = 200;
constexpr int kLinesPerTable = 3;

struct Club : BenchClub {
    RestaurantData restaurant;
    std::vector<int> members;
    int firstOrder = 0;
    int firstPayment = 0;
};

void fill(Club& c) {
    c.restaurant = fillRestaurant(*c.data);
    const QSqlDatabase db = c.data->database();
    QSqlQuery q = execSql(db, c.data->dialect().limit(QStringLiteral("SELECT Number FROM Members WHERE Number > 0 ORDER BY Number"), kTables));
    while (q.next()) c.members.push_back(q.value(0).toInt());
    // Some of the products are counted, so that the stock is part of the work.
    execSql(db, QStringLiteral("UPDATE Products SET IsCounted = ?, Stock = 1000000 WHERE ID IN (?, ?, ?)"),
            {true, c.restaurant.productIds.at(0), c.restaurant.productIds.at(1), c.restaurant.productIds.at(2)});
    ws().Pos = c.restaurant.pos;
    ws().CreateGuestTableONCRSearch = true;
    ws().AutoCreateGuestsTables = false;
    c.firstOrder = scalar(db, QStringLiteral("SELECT COALESCE(MAX(OrderNo), 0) + 1 FROM Orders")).toInt();
    c.firstPayment = scalar(db, QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM BookedPayments")).toInt();
}

// Yesterday's 200 member guest tables with their lines, and the run's day not yet taken.
void layOut(Club& c) {
    const QSqlDatabase db = c.data->database();
    const QDate yesterday = QDate::currentDate().addDays(-1);
    Transaction tx(db);
    for (size_t t = 0; t < c.members.size(); ++t) {
        const QVariant id = insertRow(*c.data, QStringLiteral("tables"),
                                      {{QStringLiteral("POS"), c.restaurant.pos}, {QStringLiteral("Name"), QStringLiteral("Guest %1").arg(t)},
                                       {QStringLiteral("Guest"), true}, {QStringLiteral("LockFirst"), false}, {QStringLiteral("TakeAway"), false},
                                       {QStringLiteral("MEMBERNO"), c.members[t]}, {QStringLiteral("Startdate"), yesterday},
                                       {QStringLiteral("OpenedAmount"), 9.0}});
        for (int l = 0; l < kLinesPerTable; ++l) {
            const int product = c.restaurant.productIds.at(size_t(l + int(t) * 7) % c.restaurant.productIds.size());
            execSql(db, QStringLiteral("INSERT INTO TableList (Pos, TableNo, ProductsNo, ProductName, Amount, PriceExclVAT, VATproc, VAT, "
                                       "PriceInclVAT, Price, WaiterID, Printed, Dish, Printed1, KitchenGroup, PType, Stamp) "
                                       "VALUES (?, ?, ?, 'Line', 1, 2.75, 9, 0.25, 3, 3, ?, ?, ?, ?, 0, 0, ?)"),
                    {c.restaurant.pos, id, l == 0 ? c.restaurant.productIds.at(size_t(t % 3)) : product, c.restaurant.waiterNo, false, false,
                     false, QDateTime::currentDateTime()});
        }
    }
    execSql(db, QStringLiteral("UPDATE IDS SET GuestCreationdate = ?"), {yesterday});
    tx.commit();
}

// What a side wrote goes again.
void takeBack(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, QStringLiteral("DELETE FROM OrdersList WHERE OrderNo >= ?"), {c.firstOrder});
    execSql(db, QStringLiteral("DELETE FROM Orders WHERE OrderNo >= ?"), {c.firstOrder});
    execSql(db, QStringLiteral("DELETE FROM BookedPayments WHERE ID >= ?"), {c.firstPayment});
    execSql(db, QStringLiteral("DELETE FROM TableList WHERE TableNo IN (SELECT ID FROM tables WHERE Guest = ? AND MEMBERNO > 0)"), {true});
    execSql(db, QStringLiteral("DELETE FROM tables WHERE Guest = ? AND MEMBERNO > 0"), {true});
    tx.commit();
}

Step runJob(Club& c) {
    return [&c](Iteration& it) {
        it.pause();
        layOut(c);
        it.resume();
        const GuestTablesRun run = CreateGuestTablesOfDay(*c.data, QDate::currentDate());
        if (run.ordersMade != kTables) throw std::runtime_error("the morning run did not move every table");
        it.pause();
        takeBack(c);
        it.resume();
    };
}

Step runBare(Club& c) {
    return [&c](Iteration& it) {
        it.pause();
        layOut(c);
        it.resume();
        const QSqlDatabase db = c.data->database();
        const QDate today = QDate::currentDate();
        execSql(db, QStringLiteral("UPDATE IDS SET GuestCreationdate = ? WHERE GuestCreationdate IS NULL OR GuestCreationdate < ?"), {today, today});
        std::vector<std::pair<int, int>> tables;
        QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, MEMBERNO FROM tables WHERE Guest = ? AND MEMBERNO > 0 AND Startdate < ? ORDER BY ID"),
                              {true, today});
        while (q.next()) tables.emplace_back(q.value(0).toInt(), q.value(1).toInt());
        for (const auto& [table, member] : tables) {
            Transaction tx(db);
            struct Line {
                int product;
                double amount;
                QVariant excl, vat, incl, price, vatProc;
            };
            std::vector<Line> lines;
            QSqlQuery l = execSql(db, QStringLiteral("SELECT ProductsNo, Amount, PriceExclVAT, VAT, PriceInclVAT, Price, VATproc FROM TableList WHERE TableNo = ?"),
                                  {table});
            while (l.next()) lines.push_back({l.value(0).toInt(), l.value(1).toDouble(), l.value(2), l.value(3), l.value(4), l.value(5), l.value(6)});
            const int orderNo = insertRow(*c.data, QStringLiteral("Orders"),
                                          {{QStringLiteral("PersNo"), member}, {QStringLiteral("SaleDate"), today.addDays(-1)},
                                           {QStringLiteral("Paymentmethod"), pmBASKET}, {QStringLiteral("AmountInclVAT"), 9.0},
                                           {QStringLiteral("AmountExclVat"), 8.25}, {QStringLiteral("AmountVat"), 0.75}})
                                    .toInt();
            for (const Line& x : lines) {
                execSql(db, QStringLiteral("INSERT INTO OrdersList (OrderNo, PersNo, ProductsNo, ProductName, Amount, PriceExclVat, Vat, PriceInclVat, Price, VatProc) "
                                           "VALUES (?, ?, ?, 'Line', ?, ?, ?, ?, ?, ?)"),
                        {orderNo, member, x.product, x.amount, x.excl, x.vat, x.incl, x.price, x.vatProc});
                execSql(db, QStringLiteral("UPDATE Products SET Stock = Stock - 1 WHERE ID = ? AND IsCounted = ?"), {x.product, true});
            }
            execSql(db, QStringLiteral("INSERT INTO BookedPayments (PersNo, \"position\", Date, Type, SubsOrderNo, AmountInclVat, AmountPaid, "
                                       "PaymentStatus, PaymentMethod, Name) VALUES (?, ?, ?, 0, ?, 9, 0, 0, ?, 'Products')"),
                    {member, member % 21, today.addDays(-1), orderNo, pmBASKET});
            execSql(db, QStringLiteral("DELETE FROM TableList WHERE TableNo = ?"), {table});
            execSql(db, QStringLiteral("DELETE FROM tables WHERE ID = ?"), {table});
            tx.commit();
        }
        it.pause();
        takeBack(c);
        it.resume();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare run{"morning run of 200 member guest tables"};
    run.goal = 3;
    run.jobStep = stepAs<Club>(runJob);
    run.bareStep = stepAs<Club>(runBare);
    plan.runs.push_back(run);
    return runJobsAgainstBare(argc, argv, plan);
}
