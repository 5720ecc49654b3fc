// The availability count of a slot's rental or service as SQLite plans it on years of agenda
// rows with their product lines: the day's rows found through the resource index, their lines
// through the agenda index.
#include "core/db/sql.h"
#include "reservations/res_agenda_sale.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class SlotProductsQueryPlanTest : public SqlitePlanTest {
protected:
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO Products (ID, Name, IsCounted, Rental, Stock, Service, ServiceCapacity) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
            "SELECT x + 1 FROM n WHERE x < 200) SELECT x, 'Product ' || x, true, x % 2 = 0, 50, x % 2 = 1, 3 FROM n",
            "INSERT INTO ResAgenda (ID, ResID, \"date\", StartTime, EndTime) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
            "SELECT x + 1 FROM n WHERE x < 40000) SELECT x, 1 + x % 40, date('2016-01-01', (x / 40) || ' days'), '10:00:00', '11:00:00' FROM n",
            "INSERT INTO ResAgendaproducts (AgendaID, ProductID, Qty, FromStock, QTySold) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
            "SELECT x + 1 FROM n WHERE x < 40000) SELECT x, 1 + x % 200, 1, 0, 0 FROM n",
        };
    }
    bool keep(const QString& sql) const override { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); }
};

}  // namespace

TEST_P(SlotProductsQueryPlanTest, TheAvailabilityOfARentalAndAServiceReadsThroughIndexes) {
    for (const int product : {2, 3}) {  // a rental, a service
        SCOPED_TRACE(product);
        IsSlotProductUnavailable(*data_, 39000, product);
    }
    ASSERT_FALSE(seen_->plans(d(), false).empty());
    const QStringList scans = seen_->fullScans(d(), QStringLiteral("A|AP|ResAgenda|ResAgendaproducts|Products"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(SlotProductsQueryPlanTest);
