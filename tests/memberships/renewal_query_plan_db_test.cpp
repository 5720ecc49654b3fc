// The monthly renewal on a generated chain of ten years, as each engine plans it with the
// statistics the program gathers: the selection of the due inscriptions and every chunk's reads
// and writes go through an index, so that the run costs the inscriptions it renews and not the
// club's history of inscriptions, instalments, members and stops.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscription_records.h"
#include "memberships/inscription_renewal.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/query_plans.h"

#include <vector>

using namespace vd;
using namespace vd::test;

namespace {

class RenewalQueryPlanTest : public ChainTest {};

}  // namespace

TEST_P(RenewalQueryPlanTest, TheRenewalReadsAndWritesThroughIndexes) {
    // The latest inscription of every tenth member becomes due today, of a type renewed for a
    // year paid by the month (as the renewal's benchmark makes them).
    execSql(d(), "UPDATE InscrTypes SET MaxPeriod = 12, PeriodUnits = ?, Expdays = 7, ExpPeriodUnits = ?, PaymentPeriod = 1, Restart = ?",
            {int(kUnitMonths), int(kUnitDays), true});
    execSql(d(), "UPDATE Inscriptions SET Restart = ?, Restarted = ?, Status = 1, ExpirDate = ? WHERE ID IN ("
                 "SELECT MAX(ID) FROM Inscriptions WHERE ClientID < 1000000 AND ClientID % 10 = 0 GROUP BY ClientID)",
            {true, false, today()});
    // The chain has no stops: every member gets a fortnight's stop (shifting) in each of the ten years.
    {
        Transaction tx(d());
        PreparedStatement stop(d(), QStringLiteral("INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, Method) VALUES (?, ?, ?, 0)"));
        std::vector<int> members;
        for (QSqlQuery q = execSql(d(), "SELECT Number FROM Members"); q.next();) members.push_back(q.value(0).toInt());
        for (int member : members)
            for (int year = 1; year <= chainSize().years; ++year) {
                const QDate from = today().addYears(-year).addDays(member % 300);
                stop.exec({member, from, from.addDays(13)});
            }
        tx.commit();
    }
    const int due = scalar(d(), "SELECT COUNT(*) FROM Inscriptions WHERE Restart = ?", {true}).toInt();
    ASSERT_GE(due, 10);
    gatherPlannerStatistics(d(), data_->dialect());
    // The plans are read after the run; the server's own analyse, started by the renewal's
    // inserts at a moment that depends on the machine's load, must not swap in statistics of a
    // test-sized table the program never gathered.
    if (data_->dialect().isPostgres())
        for (const char* table : {"Inscriptions", "MonthlyPayments", "Members", "StopPeriods"})
            execSql(d(), QStringLiteral("ALTER TABLE %1 SET (autovacuum_enabled = false)").arg(QLatin1String(table)));

    StatementRecorder seen([](const QString& sql) { return !sql.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive); });
    RenewalRequest r;
    r.Date = r.today = today();
    r.chunk = 8;  // several chunks
    const RenewalResult out = RenewInscriptions(*data_, r, WorkstationSettings());
    EXPECT_EQ(out.newInscriptions, due);
    const std::vector<StatementPlan> plans = seen.plans(d(), data_->dialect().isPostgres());
    ASSERT_GE(plans.size(), 5u);
    const QStringList scans = fullScans(plans, QStringLiteral("Inscriptions|MonthlyPayments|Members|StopPeriods"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(RenewalQueryPlanTest);
