// The reads of the check-in decision and the day's entitlement tests, as SQLite plans them on a
// club's worth of rows with its statistics gathered: none of them may read a whole table.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/checkin_status.h"
#include "desk/dues_at_entry.h"
#include "memberships/entitlement.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <memory>

using namespace vd;
using namespace vd::test;

namespace {

// Fills the tables once per test, gathers statistics and only then starts recording, so that seen_
// holds the reads of the test body and not those of the preparation.
class CheckinQueryPlanTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // The base may have skipped already, hence the check above. Any other engine stops here,
        // before the fills, which use SQLite's own date modifiers such as '9 days'.
        if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
        // Each large fill counts x up and spreads it with remainders. The shared 1 + x % 2000
        // keeps a member's rows together: x = 9 gives member 10 an inscription, a schedule row, a
        // booking and an instalment. The 8000 inscriptions come to four a member, so an index on
        // the member leaves few rows to read and a whole-table scan stands out as the worse plan.
        const char* const fills[] = {
            "INSERT INTO InscrTypes (ID, Name, FitnAct) VALUES (1, 'Fitness', true), (2, 'Pool', false)",
            "INSERT INTO Resourses (ID, Name) VALUES (1, 'Court')",
            "INSERT INTO Companies (Number, Company) VALUES (5, 'Acme')",
            "INSERT INTO Members (Number, LastName, ClubID, BlockMess) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
            "FROM n WHERE x < 2000) SELECT x, 'M' || x, x % 50, x % 7 = 0 FROM n",
            "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, Status, MaxVisits) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 8000) SELECT 1 + x % 2000, 1 + x % 2, date('2019-01-01', (x % 2000) || ' days'), "
            "date('2020-01-01', (x % 2000) || ' days'), 1 + x % 2, 100 FROM n",
            "INSERT INTO inscrDetails (SubscrID, ClientID, WeekDay, StartTime, EndTime) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
            "SELECT x + 1 FROM n WHERE x < 4000) SELECT x, 1 + x % 2000, 1 + x % 7, '08:00:00', '12:00:00' FROM n",
            "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, OnCheckin, Method) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
            "SELECT x + 1 FROM n WHERE x < 2000) SELECT 1 + x % 2000, date('2019-01-01', x || ' days'), date('2019-01-10', x || ' days'), "
            "x % 9 = 0, 1 FROM n",
            "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Status, SubscrID) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 8000) SELECT 0, 1 + x % 2000, 1, date('2020-01-01', (x % 900) || ' days'), "
            "'10:00:00', x % 3, x FROM n",
            "INSERT INTO MonthlyPayments (Type, ClientID, OrderNoSubscrID, ActDate, AmountInclVAT, Booked) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 8000) SELECT 1, 1 + x % 2000, x, date('2019-01-01', (x % 900) || ' days'), "
            "25, x % 4 <> 0 FROM n",
            "INSERT INTO BankBatch (BatchID, Type, Deleted) VALUES (1, 0, false), (2, 1, false)",
            "INSERT INTO BankExport (BatchID, ClientID, Batchdate, Status) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
            "SELECT x + 1 FROM n WHERE x < 4000) SELECT 1 + x % 2, 1 + x % 2000, date('2019-01-01', (x % 900) || ' days'), x % 2 FROM n",
            "INSERT INTO MemberShips (ClientID, StartDate, EndDate) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
            "WHERE x < 2000) SELECT x, '2019-01-01', '2019-12-31' FROM n",
        };
        for (const char* sql : fills) execSql(d(), sql);
        // Statistics describe the rows present when they are gathered, so this has to follow the
        // fills.
        gatherPlannerStatistics(d(), data_->dialect());
        // Only statements that begin with SELECT are kept, in either case. One that began with
        // WITH would go unrecorded and so unchecked.
        seen_ = std::make_unique<StatementRecorder>([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); });
    }
    void TearDown() override {
        // The recorder goes before the base clears up, so it does not outlast the database it
        // listens to. After a skipped SetUp it is still null, and reset does nothing.
        seen_.reset();
        DataTest::TearDown();
    }
    std::unique_ptr<StatementRecorder> seen_;
};

}  // namespace

// The answers are thrown away, since only the statements sent count. The two membership settings
// and Pos are set so that the reads depending on them are made as well.
TEST_P(CheckinQueryPlanTest, TheDecisionReadsOnlyTheMembersRows) {
    const QDateTime now(QDate(2020, 3, 4), QTime(10, 0));
    ws().Usemembership = ws().ValidWithMship = true;
    ws().Pos = 3;
    // The three differ in the path they take: 10 has no blocking message, 14 has one (14 % 7 = 0),
    // and 105 has one and also belongs to company 5 (105 % 50 = 5).
    for (const int member : {10, 14, 105})
        for (const bool checkout : {false, true}) (void)GetCheckinStatus(*data_, member, QString(), checkout, now);
    (void)GetCheckinStatus(*data_, 11, QStringLiteral("B"), false, now);
    (void)CountFutureBookingsThisWeek(*data_, 10, 40, now.date());
    (void)HasValidInscriptionToday(*data_, 10, now.date());
    (void)HasValidVIPInscriptionToday(*data_, 10, now.date());
    (void)IsCompanyOfClientEntitledToday(*data_, 105, now.date());
    (void)IsInsideInscriptionScheduleNow(*data_, 40, now);
    (void)FindUnconfirmedBookingOfTheMoment(*data_, 10, now);
    (void)FindBookingWithinBookHours(*data_, 10, now);
    (void)FindRecentBookingOnResource(*data_, 10, 1, now);
    // With nothing recorded the scan check below would pass without testing anything; this lower
    // bound prevents that.
    ASSERT_GE(seen_->size(), 15u);
    // Only the filled member tables are named. InscrTypes, Resourses, BankBatch and Companies hold
    // one or two rows here, where a scan costs nothing.
    const QStringList scans = seen_->fullScans(
        d(), QStringLiteral("Members|Inscriptions|inscrDetails|StopPeriods|ReservDetails|MonthlyPayments|BankExport|MemberShips"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

// A TEST_P body runs only for the engines instantiated here; SetUp then skips those other than
// SQLite.
VELDESK_INSTANTIATE_ENGINES(CheckinQueryPlanTest);
