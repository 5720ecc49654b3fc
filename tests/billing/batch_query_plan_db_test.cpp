// The statements of a direct-debit batch on a generated chain of ten years, as each engine plans
// them with the statistics the program gathers: the selection of the due instalments and each
// debit's writes go through an index, never through a whole table of history.
#include "billing/batch_generation.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/query_plans.h"

#include <algorithm>

using namespace vd;
using namespace vd::test;

namespace {

class BatchQueryPlanTest : public ChainTest {};

}  // namespace

TEST_P(BatchQueryPlanTest, TheBatchReadsAndWritesOnlyItsOwnRows) {
    // The chain's members pay at the desk. The clients of the instalments due get a bank account
    // and their inscriptions the direct debit, so that each instalment due is a debit; a few of
    // the instalments not yet due are marked to collect again; the club has its bank account.
    const QString due = QStringLiteral("SELECT %1 FROM MonthlyPayments WHERE Booked = ? AND ActDate <= ? AND AmountInclVAT > 0.001");
    execSql(d(), QStringLiteral("UPDATE Members SET AccountNo = '123456789' WHERE Number IN (%1)").arg(due.arg(QStringLiteral("ClientID"))),
            {false, today()});
    execSql(d(), QStringLiteral("UPDATE Inscriptions SET PaymentPeriods = 0 WHERE ID IN (%1 AND Type = 1)").arg(due.arg(QStringLiteral("OrderNoSubscrID"))),
            {false, today()});
    execSql(d(), "UPDATE MonthlyPayments SET CorrBooked = 1 WHERE ID IN (SELECT MIN(ID) FROM MonthlyPayments "
                 "WHERE Booked = ? AND ActDate > ? AND AmountInclVAT > 0.001 AND Type = 1 AND OrderNoSubscrID IN "
                 "(SELECT ID FROM Inscriptions WHERE PaymentPeriods = 0) AND ClientID IN (SELECT Number FROM Members WHERE AccountNo = ?) "
                 "GROUP BY ClientID)",
            {false, today(), QStringLiteral("123456789")});
    execSql(d(), "UPDATE Registration SET CompanyName = COALESCE(CompanyName, Name, 'Club'), IncassoNo = '123456789', "
                 "CompanyBankAccount = '987654321', BkSt = 1 WHERE ID = ?",
            {data_->registrationRowId()});
    const int debits = scalar(d(), QStringLiteral("SELECT COUNT(*) FROM (%1 AND Type = 1) AS due").arg(due.arg(QStringLiteral("ID"))),
                              {false, today()}).toInt();
    const int again = scalar(d(), "SELECT COUNT(*) FROM MonthlyPayments WHERE CorrBooked = 1 AND Booked = ?", {false}).toInt();
    ASSERT_GE(debits, 10);
    ASSERT_GE(again, 10);
    gatherPlannerStatistics(d(), data_->dialect());

    StatementRecorder seen([](const QString& sql) { return !sql.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive); });
    BatchRequest r;
    r.choice = 2;
    r.payUntil = r.today = today();
    EXPECT_EQ(GenerateBatch(*data_, r).transactions, debits);
    EXPECT_EQ(GenerateCorrectedPayments(*data_, 0, today()).transactions, again);
    std::vector<StatementPlan> plans = seen.plans(d(), data_->dialect().isPostgres());
    ASSERT_GE(plans.size(), size_t(debits));
    // No statement reads the history of instalments, bookings or debits whole.
    QStringList scans = fullScans(plans, QStringLiteral("MonthlyPayments|BookedPayments|BankExport|mp"));
    // Nor a debit's members or inscriptions. The selection joins them to the instalments due,
    // which reach about two members in five in a month: PostgreSQL rightly hashes both tables
    // for it, once a batch; SQLite looks each up by its key.
    if (data_->dialect().isPostgres())
        plans.erase(std::remove_if(plans.begin(), plans.end(), [](const StatementPlan& p) { return p.sql.startsWith(QStringLiteral("SELECT mp.ID,")); }),
                    plans.end());
    scans << fullScans(plans, QStringLiteral("Members|Inscriptions|m|i"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(BatchQueryPlanTest);
