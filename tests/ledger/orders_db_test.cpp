// The daily free counts that a sale's order adds to: on the day of the sale, read and written
// through the index of member, day and product.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "ledger/orders.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <memory>

using namespace vd;
using namespace vd::test;

namespace {

class OrdersTest : public DataTest {
protected:
    NewOrder saleOn(const QDate& sessionDay, int member) const {
        NewOrder order;
        order.PersNo = member;
        order.SaleDate = sessionDay;
        order.FreeCountMember = member;
        OrderLineInput line{20, "Water", 2, Money::fromCents(300), Money::fromCents(150), 21};
        line.CountsFree = true;
        order.lines = {line};
        return order;
    }
};

}  // namespace

TEST_P(OrdersTest, TheFreeCountGrowsOnTheDayOfTheSale) {
    // The cash session was opened yesterday: the sale of today counts today.
    const QDate today = QDate::currentDate();
    WriteOrder(*data_, saleOn(today.addDays(-1), 21));
    EXPECT_EQ(scalar(d(), "SELECT SUM(Cnt) FROM ProdCounter WHERE ClientID = 21 AND Date = ? AND ProdID = 20", {today}).toInt(), 2);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ProdCounter WHERE Date <> ?", {today}).toInt(), 0);
    // A given day of the sale counts there; the second sale of a day adds to its row.
    NewOrder later = saleOn(today.addDays(-1), 21);
    later.FreeCountDay = today.addDays(3);
    WriteOrder(*data_, later);
    WriteOrder(*data_, later);
    EXPECT_EQ(scalar(d(), "SELECT Cnt FROM ProdCounter WHERE ClientID = 21 AND Date = ?", {today.addDays(3)}).toInt(), 4);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ProdCounter").toInt(), 2);
}

TEST_P(OrdersTest, TheFreeCountIsFoundByItsIndex) {
    if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
    execSql(d(), "INSERT INTO ProdCounter (ClientID, Date, ProdID, Cnt) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                 "FROM n WHERE x < 20000) SELECT 1 + x % 2000, date('2020-01-01', (x % 700) || ' days'), x % 40, 1 FROM n");
    gatherPlannerStatistics(d(), data_->dialect());
    StatementRecorder seen([](const QString& sql) { return sql.contains(QStringLiteral("ProdCounter")); });
    WriteOrder(*data_, saleOn(QDate::currentDate(), 21));
    execSql(d(), "SELECT COALESCE(SUM(Cnt), 0) FROM ProdCounter WHERE ClientID = ? AND Date = ? AND ProdID = ?",
            {21, QDate::currentDate(), 20});
    ASSERT_GE(seen.size(), 2u);
    const QStringList scans = seen.fullScans(d(), QStringLiteral("ProdCounter"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(OrdersTest);
