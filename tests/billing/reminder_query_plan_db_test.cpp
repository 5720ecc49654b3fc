// The login's reminder run on a generated chain with the planner statistics the program gathers:
// the documents due at each level are read along an index of Invoices, and each one's inscription,
// claim and queue row by key, never through a whole table of documents or lines.
#include "billing/payment_reminders.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/query_plans.h"

using namespace vd;
using namespace vd::test;

namespace {

class ReminderQueryPlanTest : public ChainTest {};

}  // namespace

TEST_P(ReminderQueryPlanTest, TheDueDocumentsAreReadAlongAnIndex) {
    ws().RemindDays1 = 14;
    // A few of the chain's invoices are open and overdue.
    execSql(d(), "UPDATE Invoices SET InvType = 2, Status = 0, Amount = 50, AmountPaid = 0, PayDate = ? "
                 "WHERE ID IN (SELECT ID FROM Invoices ORDER BY ID LIMIT 20)",
            {today().addDays(-20)});
    ASSERT_GT(scalar(d(), "SELECT COUNT(*) FROM Invoices").toInt(), 1000);
    gatherPlannerStatistics(d(), data_->dialect());
    StatementRecorder seen([](const QString& sql) { return !sql.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive); });
    EXPECT_GE(QueueLoginReminders(*data_, today()).queued, 20);
    const std::vector<StatementPlan> plans = seen.plans(d(), data_->dialect().isPostgres());
    ASSERT_FALSE(plans.empty());
    const QStringList scans = fullScans(plans, QStringLiteral("Invoices|InvoiceList|L"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(ReminderQueryPlanTest);
