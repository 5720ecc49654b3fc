// The reads of the inscription rules, as SQLite plans them on a club's worth of inscriptions with
// its statistics gathered: none of them may read a whole table.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscription_renewal.h"
#include "memberships/inscription_validity.h"
#include "memberships/inscriptions.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>
#include <memory>

using namespace vd;
using namespace vd::test;

namespace {

// Fills a database with enough related rows for SQLite's planner to have a real choice, runs the
// inscription functions and asks for the plan of each SELECT they issued. SetUp seeds the tables,
// gathers statistics and only then starts the recorder, so the seeding is not recorded. Each test
// calls the code under test and expects the list of full scans to be empty. What the functions
// return hardly matters here; the statements they send do.
class InscriptionQueryPlanTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested again
        // before the database is used.
        if (IsSkipped()) return;
        if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
        // Four thousand inscriptions of a thousand members over twenty types, their windows and
        // the members' stops.
        execSql(d(), "INSERT INTO InscrTypes (ID, Type, Name) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20) "
                     "SELECT x, x % 3, 'T' || x FROM n");
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40) "
                     "SELECT 1 + x % 20, x FROM n");
        // Each client gets four rows: x = 16, 1016, 2016 and 3016 all go to client 17, with type
        // 17 and status 1. Their windows start 16, 1016, 2016 and again 16 days after 1 January
        // 2016.
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, Type, StartDate, EndDate, Status) "
                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 4000) "
                     "SELECT 1 + x % 1000, 1 + x % 20, 1, date('2016-01-01', (x % 3000) || ' days'), "
                     "date('2016-12-31', (x % 3000) || ' days'), 1 + x % 4 FROM n");
        execSql(d(), "INSERT INTO inscrDetails (SubscrID, ClientID, WeekDay, Visit) "
                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 4000) SELECT x, 1 + x % 1000, 1 + x % 7, 1 FROM n");
        execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, Method) "
                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) "
                     "SELECT 1 + x % 1000, date('2016-01-01', x || ' days'), date('2016-01-10', x || ' days'), x % 3 FROM n");
        // Gathered after the inserts, so that the statistics describe the filled tables.
        gatherPlannerStatistics(d(), data_->dialect());
        seen_ = std::make_unique<test::StatementRecorder>([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); });
    }
    void TearDown() override {
        // After a skip the pointer is still null and this does nothing.
        seen_.reset();
        DataTest::TearDown();
    }
    QStringList fullScans() { return seen_->fullScans(d(), QStringLiteral("Inscriptions|inscrDetails|InscrTypes|InscrTypeReserv|StopPeriods")); }
    std::unique_ptr<test::StatementRecorder> seen_;
};

}  // namespace

TEST_P(InscriptionQueryPlanTest, TheRulesReadOnlyTheRowsTheyAskAbout) {
    const QDate day(2020, 6, 1);
    (void)HasValidInscription(*data_, 17, day);
    (void)GetMaxReservationDays(*data_, 17, day);
    (void)readClientInscriptions(*data_, 17).size();
    (void)IsInscriptionExpiring(*data_, 40, day);
    (void)GetInscriptionSingleResource(*data_, 40);
    (void)readInscriptionWindows(*data_, 40).size();
    (void)ExtendByStopPeriods(*data_, 17, day, day.addYears(1));
    // One read for each of the seven calls above; with nothing recorded, the scan check would pass
    // without testing anything.
    ASSERT_GE(seen_->size(), 7u);
    const QStringList scans = fullScans();
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

TEST_P(InscriptionQueryPlanTest, TheRenewalReadsOnlyTheRowsItRenews) {
    execSql(d(), "INSERT INTO Members (Number, Name) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
                 "SELECT x, 'M' || x FROM n");
    // Only one ID in fifty is set to renew, so the due rows are a small part of the table: ID 100
    // is, 101 is not.
    execSql(d(), "UPDATE Inscriptions SET Restart = (ID % 50 = 0), Restarted = false, ExpirDate = date(EndDate, '-7 days'), "
                 "StartPayDate = StartDate, PaymentPeriods = 1, PriceInclVat = 30");
    execSql(d(), "UPDATE InscrTypes SET MaxPeriod = 1, PaymentPeriod = 1");
    // The updates and the new members came after the statistics of SetUp, so they are gathered
    // again.
    gatherPlannerStatistics(d(), data_->dialect());
    RenewalRequest r;
    r.Date = r.today = QDate(2020, 6, 1);
    const RenewalResult done = RenewInscriptions(*data_, r, WorkstationSettings());
    // Without a renewal made, the statements that follow the selection would go unchecked.
    ASSERT_GT(done.newInscriptions, 0);
    const QStringList scans = fullScans();
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(InscriptionQueryPlanTest);
