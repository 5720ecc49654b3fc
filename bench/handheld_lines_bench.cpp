// The handhelds' TABLEPLUS on a copy of the generated chain with 100 tables and 1,000 open lines
// (bench/restaurant_data.h), on SQLite and PostgreSQL: a 5-line request from its text to its
// acceptance (ExecuteHandheldCommand: the fields and the line list read, the point of sale, the
// table locked and read, the five products read in one statement, the lines priced from the
// catalogue and handed over through the tables' write path, the commit) beside its bare writes,
// the five line inserts and the table's update in one committed transaction (goal 2). What
// either side wrote is taken away again untimed. No ticket prints (the printers are off).
#include "bench/bench_support.h"
#include "bench/restaurant_data.h"

#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "online/handheld_commands.h"
#include "online/handheld_session.h"

#include <QDateTime>
#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;
using namespace vd::online;

namespace {

// A command's surroundings without a socket: acceptance words dropped, print jobs never queued
// (no printer is set), the connection always open.
class BenchContext : public HandheldContext {
public:
    explicit BenchContext(TData& data) : data_(data), settings_(ws()) {}
    TData& data() override { return data_; }
    const WorkstationSettings& settings() const override { return settings_; }
    void send(const QByteArray& message) override { benchmark::DoNotOptimize(message.size()); }
    void afterReply(PrintJob) override {}
    void log(const QString&) override {}
    bool connectionOpen() const override { return true; }
    std::shared_ptr<const HandheldPrinters> printers() const override { return nullptr; }
    HandheldLoginGuard& loginGuard() override { return guard_; }
    void closeAfterReply() override {}

private:
    TData& data_;
    WorkstationSettings settings_;
    HandheldLoginGuard guard_;
};

struct Club : BenchClub {
    RestaurantData restaurant;
    int table = 0;
    std::unique_ptr<BenchContext> context;
    HandheldClient client;
    QByteArray request;
    struct Line {
        int product = 0;
        int quantity = 0;
        Money price;
        double vat = 0;
    };
    std::vector<Line> lines;  // the request's lines at their catalogue prices
};

void fill(Club& c) {
    c.restaurant = fillRestaurant(*c.data, 100, 1000);
    c.table = c.restaurant.tableIds.at(c.restaurant.tableIds.size() / 2);
    c.context = std::make_unique<BenchContext>(*c.data);
    c.client.UserName = QStringLiteral("bench");
    c.client.UserNumber = c.restaurant.waiterNo;
    c.client.Pos = c.restaurant.pos;
    QStringList list{QStringLiteral("5")};
    for (int i = 0; i < 5; ++i) {
        const int product = c.restaurant.productIds[size_t(i * 37) % c.restaurant.productIds.size()];
        QSqlQuery q = execSql(c.data->database(), QStringLiteral("SELECT PriceInclVAT, Vat FROM Products WHERE ID = ?"), {product});
        q.next();
        Club::Line l{product, 1 + i % 3, Money::fromVariant(q.value(0)), q.value(1).toDouble()};
        list << QString::number(l.product) << QString::number(l.quantity) << (l.price * l.quantity).toString();
        c.lines.push_back(l);
    }
    c.request = "TABLEPLUS " + QByteArray::number(c.table) + " 0 \x02" + list.join(QLatin1Char(';')).toLatin1();
}

void takeBack(Club& c, const QDateTime& since) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, QStringLiteral("DELETE FROM TableList WHERE TableNo = ? AND Stamp >= ?"), {c.table, since});
    execSql(db, QStringLiteral("UPDATE tables SET OpenedAmount = (SELECT ROUND(SUM(PriceInclVAT), 2) FROM TableList WHERE TableNo = ?) WHERE ID = ?"),
            {c.table, c.table});
    tx.commit();
}

Step tablePlusJob(Club& c) {
    return [&c](Iteration& it) {
        const QDateTime since = QDateTime::currentDateTime().addMSecs(-1);
        benchmark::DoNotOptimize(ExecuteHandheldCommand(*c.context, c.client, c.request).size());
        it.pause();
        takeBack(c, since);
        it.resume();
    };
}

Step tablePlusBare(Club& c) {
    return [&c](Iteration& it) {
        const QSqlDatabase db = c.data->database();
        const QDateTime stamp = QDateTime::currentDateTime();
        {
            Transaction tx(db);
            Money sum;
            for (const Club::Line& l : c.lines) {
                const Money total = l.price * l.quantity;
                execSql(db, QStringLiteral("INSERT INTO TableList (Pos, TableNo, ProductsNo, ProductName, Amount, PriceExclVAT, VATproc, VAT, "
                                           "PriceInclVAT, Price, WaiterID, Printed, Dish, Printed1, KitchenGroup, PType, Stamp) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                        {c.restaurant.pos, c.table, l.product, QStringLiteral("Product"), l.quantity, total.toVariant(), l.vat, 0.0,
                         total.toVariant(), l.price.toVariant(), c.restaurant.waiterNo, false, false, false, 0, stamp});
                sum += total;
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

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare tablePlus{"5-line TABLEPLUS to a table"};
    tablePlus.goal = 2;
    tablePlus.jobStep = stepAs<Club>(tablePlusJob);
    tablePlus.bareStep = stepAs<Club>(tablePlusBare);
    plan.runs.push_back(tablePlus);
    return runJobsAgainstBare(argc, argv, plan);
}
