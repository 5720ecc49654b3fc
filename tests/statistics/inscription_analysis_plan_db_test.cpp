// The inscription analysis of a month on a generated chain of ten years, as each engine plans it
// with the statistics the program gathers: a fixed number of statements whatever the size of the
// club, and the visits read through an index. SQLite's plan is checked for every read; on
// PostgreSQL the visits up to the month's end (every visit of the club's history up to then, the
// figure "visits" and its member lists) are read whole, which the planner rightly does
// sequentially, so there the reads of one month's visits are checked.
#include "statistics/inscription_analysis.h"

#include "core/db/sql.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/query_plans.h"

using namespace vd;
using namespace vd::test;

namespace {

class InscriptionAnalysisPlanTest : public ChainTest {};

TEST_P(InscriptionAnalysisPlanTest, AMonthReadsTheVisitsThroughAnIndexInAFixedNumberOfStatements) {
    const QDate month = today().addMonths(-2);
    StatementRecorder seen([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); });
    const auto rows = ComputeInscriptionAnalysis(*data_, month.year(), month.month(), today());
    ASSERT_FALSE(rows.empty());
    QStringList statements;
    const bool postgres = data_->dialect().isPostgres();
    std::vector<StatementPlan> plans = seen.plans(d(), postgres);
    for (const StatementPlan& p : plans) statements << p.sql;
    // Ten grouped reads, the club's analysis groups and the types (and what the texts read).
    EXPECT_LE(plans.size(), 13u) << statements.join('\n').toStdString();

    StatementRecorder lists([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); });
    for (const int column : {iaTotal, iaNew, iaRenewed, iaRestarted, iaStops, iaInvNew, iaNewInvOther, iaTotalVisits, iaFemale})
        InscriptionAnalysisMembers(*data_, month.year(), month.month(), column, InscriptionAnalysisScope::all(), today());
    const std::vector<StatementPlan> listPlans = lists.plans(d(), postgres);
    EXPECT_EQ(listPlans.size(), 9u);  // one each
    plans.insert(plans.end(), listPlans.begin(), listPlans.end());
    if (postgres)
        std::erase_if(plans, [](const StatementPlan& p) { return !p.sql.contains(QStringLiteral("VisitDate >= ?")); });
    const QStringList scans = fullScans(plans, QStringLiteral("Visits|v"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(InscriptionAnalysisPlanTest);

}  // namespace
