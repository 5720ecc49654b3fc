// The sun-bed rules that read a member's history, on a generated chain of ten years with a fifth
// of its booking lines on sun beds, as each engine plans them with the statistics the program
// gathers: the session number and the week's limit read his lines through his index, never the
// club's whole history.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "resources/sunbed_checks.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/query_plans.h"

using namespace vd;
using namespace vd::test;

namespace {

class SunbedQueryPlanTest : public ChainTest {};

}  // namespace

TEST_P(SunbedQueryPlanTest, SessionNumberAndWeekLimitReadThroughTheMembersIndex) {
    execSql(d(), "UPDATE ReservDetails SET Tanning = ? WHERE ID % 5 = 0", {true});
    execSql(d(), "INSERT INTO Tanning (PersNo, MaxVisits) SELECT Number, 3 FROM Members");
    gatherPlannerStatistics(d(), data_->dialect());
    const int member = scalar(d(), "SELECT CliNum FROM ReservDetails WHERE Tanning = ? GROUP BY CliNum ORDER BY COUNT(*) DESC, CliNum LIMIT 1",
                              {true}).toInt();
    ASSERT_GT(member, 0);

    StatementRecorder seen([](const QString& sql) {
        return sql.contains(QStringLiteral("FROM ReservDetails")) || sql.contains(QStringLiteral("FROM Tanning"));
    });
    const TanningSessionNumber n = GetTanningSessionNumber(*data_, member, today(), 60);
    IsTanningWeekLimitReached(*data_, member, today().addDays(-10));
    const std::vector<StatementPlan> plans = seen.plans(d(), data_->dialect().isPostgres());
    ASSERT_EQ(plans.size(), 4u);  // one count and one ordered read; one count and the record
    EXPECT_TRUE(plans[1].sql.contains("LIMIT 1"));
    EXPECT_TRUE(n.lastSessionAt.has_value());
    // PostgreSQL reads the chain's few hundred tanning records whole by choice; the booking lines
    // it must read through the member's index as SQLite does.
    const QStringList scans =
        fullScans(plans, data_->dialect().isPostgres() ? QStringLiteral("ReservDetails") : QStringLiteral("ReservDetails|Tanning"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join('\n').toStdString();
}

VELDESK_INSTANTIATE_ENGINES(SunbedQueryPlanTest);
