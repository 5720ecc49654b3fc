// The company search on a generated chain of ten years, as each engine plans it with the
// statistics the program gathers: every tab and filter reads a company's inscriptions, payments,
// instalments, follow-ups, additional fields and invoice address through their client's index,
// never the whole history of the club.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "ledger/client_numbers.h"
#include "members/company_search.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/query_plans.h"

using namespace vd;
using namespace vd::test;

namespace {

class CompanySearchQueryPlanTest : public ChainTest {
protected:
    bench::ChainSize chainSize() const override {
        bench::ChainSize s;
        s.members = 300;
        s.membersPerCompany = 3;  // a hundred companies
        return s;
    }
};

}  // namespace

TEST_P(CompanySearchQueryPlanTest, EveryTabAndFilterReadsThroughIndexes) {
    // A company inscription, follow-up, additional fields and invoice address for every company.
    {
        Transaction tx(d());
        for (QSqlQuery q = execSql(d(), "SELECT Number FROM Companies"); q.next();) {
            const int company = q.value(0).toInt();
            execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, Status, StartDate, EndDate, ExpirDate) VALUES (?, 1, 1, ?, ?, ?)",
                    {CompanyClientNumber(company), today().addYears(-1), today().addDays(company % 60 - 30), today()});
            execSql(d(), "INSERT INTO Relations (IDComp, CliType, bDone, \"user\") VALUES (?, 0, false, 2)", {company});
            execSql(d(), "INSERT INTO AddFields (PersNo, ID1, Add1) VALUES (?, 3, 'X')", {CompanyClientNumber(company)});
            execSql(d(), "INSERT INTO CompInvAddress (IDComp, Addr1) VALUES (?, 'Street')", {company});
        }
        tx.commit();
    }
    gatherPlannerStatistics(d(), data_->dialect());

    StatementRecorder seen([](const QString& sql) { return sql.contains(QStringLiteral("FROM Companies c")); });
    for (int tab = 0; tab < kCompanySearchTabCount; ++tab) {
        CompanySearchCriteria c = CompanySearchCriteria::defaults(today());
        c.tab = CompanySearchTab(tab);
        runCompanySearch(*data_, c, CompanySearchBy::Company, today());
    }
    CompanySearchCriteria filters = CompanySearchCriteria::defaults(today());
    filters.inscriptionType = 1;
    filters.relationsNotDone = true;
    filters.relationsStaff = 2;
    filters.addField1 = {3, "x"};
    EXPECT_GT(runCompanySearch(*data_, filters, CompanySearchBy::Code, today()).size(), 0);
    const std::vector<StatementPlan> plans = seen.plans(d(), data_->dialect().isPostgres());
    ASSERT_EQ(plans.size(), 7u);
    // PostgreSQL reads the follow-ups and invoice addresses, a hundred rows here, whole by choice;
    // the tables of the chain's history it must read through the client index as SQLite does.
    const QString tables = data_->dialect().isPostgres()
                               ? QStringLiteral("Inscriptions|BookedPayments|MonthlyPayments|AddFields")
                               : QStringLiteral("Inscriptions|i|i5|BookedPayments|bp|MonthlyPayments|mo|Relations|rel|AddFields|A|CompInvAddress|ia|ia2");
    const QStringList scans = fullScans(plans, tables);
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(CompanySearchQueryPlanTest);
