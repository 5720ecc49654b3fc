// The minutes-card history on a generated chain with the planner statistics the program gathers:
// the member's rows are read along his index of MinuteCard, never through the whole table.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "ledger/minute_cards.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/query_plans.h"

using namespace vd;
using namespace vd::test;

namespace {

class MinuteCardHistoryPlanTest : public ChainTest {};

}  // namespace

TEST_P(MinuteCardHistoryPlanTest, TheMembersRowsAreReadAlongHisIndex) {
    const int member = scalar(d(), "SELECT ClientID FROM MinuteCard GROUP BY ClientID ORDER BY COUNT(*) DESC, ClientID LIMIT 1").toInt();
    ASSERT_GT(scalar(d(), "SELECT COUNT(*) FROM MinuteCard").toInt(), 100);
    gatherPlannerStatistics(d(), data_->dialect());
    StatementRecorder seen([](const QString& sql) { return sql.contains(QStringLiteral("FROM MinuteCard")); });
    EXPECT_FALSE(ReadMinuteCardHistory(*data_, member).empty());
    const std::vector<StatementPlan> plans = seen.plans(d(), data_->dialect().isPostgres());
    ASSERT_EQ(plans.size(), 1u);
    const QStringList scans = fullScans(plans, QStringLiteral("MinuteCard"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(MinuteCardHistoryPlanTest);
