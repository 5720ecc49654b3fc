// The Visitors page's lists: today's visitors, the statistics and the visit details.
#include "core/db/sql.h"
#include "desk/visitors.h"
#include "desk/visits.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

const QDate kToday(2026, 5, 12);

class VisitorsTest : public DataTest {
protected:
    void member(int number, const QString& name, int acquiredBy = 0, const QString& memo = {}) {
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, AcquiredBy, Memo) VALUES (?, ?, ?, ?, ?, ?)",
                {number, name, QStringLiteral("Meyer"), number * 10, acquiredBy, memo});
    }
    int visit(int client, const QTime& checkin, QVariantMap more = {}, const QDate& day = kToday) {
        more.insert(QStringLiteral("ClientID"), client);
        more.insert(QStringLiteral("VisitDate"), day);
        more.insert(QStringLiteral("Checkin"), checkin);
        if (!more.contains(QStringLiteral("TimeZone"))) more.insert(QStringLiteral("TimeZone"), checkin.hour());
        return insertVisit(*data_, more);
    }
    std::vector<int> ids(const std::vector<TodayVisitor>& rows) {
        std::vector<int> out;
        for (const TodayVisitor& r : rows) out.push_back(r.ID);
        return out;
    }
};

TEST_P(VisitorsTest, TodaysListShowsAClientOnceOnHisFirstVisitSinceTheStart) {
    member(5, QStringLiteral("Ann"));
    const QDateTime now(kToday, QTime(12, 0));
    visit(5, QTime(9, 0));  // before the start (10:00)
    const int first = visit(5, QTime(10, 15));
    const int second = visit(5, QTime(11, 0));
    const int third = visit(5, QTime(11, 30));
    const int keyA = visit(0, QTime(10, 30), {{QStringLiteral("CliName"), QStringLiteral("Key 12")}});
    const int keyB = visit(0, QTime(10, 45), {{QStringLiteral("CliName"), QStringLiteral("Key 14")}});
    visit(5, QTime(11, 0), {}, kToday.addDays(-1));

    TodayVisitorsOptions o;
    o.lastHours = 2;
    EXPECT_EQ(ids(TodayVisitors(*data_, o, now)), (std::vector<int>{first, keyA, keyB, second, third}));
    o.eachClientOnce = true;
    const std::vector<TodayVisitor> once = TodayVisitors(*data_, o, now);
    ASSERT_EQ(ids(once), (std::vector<int>{first, keyA, keyB}));
    EXPECT_EQ(once[0].Name, QStringLiteral("Ann Meyer"));
    EXPECT_EQ(once[0].IDmethod, 50);
    EXPECT_EQ(once[1].Name, QStringLiteral("Key 12"));
    EXPECT_FALSE(once[1].IDmethod);
}

TEST_P(VisitorsTest, TodaysListAfterMidnightStartsAtTheStartOfTheDay) {
    const int night = visit(0, QTime(0, 20), {{QStringLiteral("CliName"), QStringLiteral("Night")}});
    TodayVisitorsOptions o;
    o.lastHours = 2;
    EXPECT_EQ(ids(TodayVisitors(*data_, o, QDateTime(kToday, QTime(1, 0)))), std::vector<int>{night});
}

TEST_P(VisitorsTest, FollowUpCommentAndStopPeriodTakeTheSameStatementsForAnyNumberOfRows) {
    member(5, QStringLiteral("Ann"), 0, QStringLiteral("likes mornings"));
    member(6, QStringLiteral("Bob"));
    member(7, QStringLiteral("Cy"));
    // Ann: her first member follow-up is open; a company follow-up of the same number is not hers.
    execSql(d(), "INSERT INTO Relations (IDComp, CliType, bDone, PlanExpDate, PlanDetail) VALUES (?, ?, ?, ?, ?)",
            {5, 0, false, kToday, QStringLiteral("company call")});
    execSql(d(), "INSERT INTO Relations (IDComp, CliType, bDone, PlanExpDate, PlanDetail) VALUES (?, ?, ?, ?, ?)",
            {5, 1, false, kToday.addDays(3), QStringLiteral("call back")});
    execSql(d(), "INSERT INTO Relations (IDComp, CliType, bDone, PlanExpDate, PlanDetail) VALUES (?, ?, ?, ?, ?)",
            {5, 1, false, kToday, QStringLiteral("second")});
    // Bob's first follow-up is done and has no due date: nothing shows.
    execSql(d(), "INSERT INTO Relations (IDComp, CliType, bDone, PlanExpDate, PlanDetail) VALUES (?, ?, ?, ?, ?)",
            {6, 1, true, QVariant(QMetaType(QMetaType::QDate)), QStringLiteral("done")});
    // Stop periods: Ann's ends within the month, Bob's later.
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (?, ?, ?)", {5, kToday.addDays(-3), kToday.addDays(10)});
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (?, ?, ?)", {6, kToday, kToday.addMonths(2)});
    const QDateTime now(kToday, QTime(12, 0));
    TodayVisitorsOptions o;
    o.withTasks = true;
    visit(5, QTime(11, 0));
    visit(6, QTime(11, 10));

    TodayVisitors(*data_, o, now);  // the captions are read once
    StatementRecorder few([](const QString&) { return true; });
    std::vector<TodayVisitor> rows = TodayVisitors(*data_, o, now);
    few.stop();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].ComStr, QStringLiteral("likes mornings"));
    EXPECT_EQ(rows[0].TasksStr, QStringLiteral("call back"));
    const QLocale l = QLocale::system();
    EXPECT_EQ(rows[0].StopPer, l.toString(kToday.addDays(-3), QLocale::ShortFormat) + " - " + l.toString(kToday.addDays(10), QLocale::ShortFormat));
    EXPECT_EQ(rows[1].TasksStr, QString());
    EXPECT_EQ(rows[1].StopPer, QString());

    for (int i = 0; i < 20; ++i) visit(7, QTime(11, 20 + i));
    StatementRecorder many([](const QString&) { return true; });
    rows = TodayVisitors(*data_, o, now);
    many.stop();
    EXPECT_EQ(rows.size(), 22u);
    EXPECT_EQ(many.size(), few.size());
}

TEST_P(VisitorsTest, StatisticsByAgeZoneAndByHourWithTheirFilters) {
    member(5, QStringLiteral("Ann"), 900);
    member(6, QStringLiteral("Bob"));
    const auto v = [&](int client, int gender, QVariant age, int zone, int hour, int province) {
        visit(client, QTime(hour, 5), {{QStringLiteral("Gender"), gender}, {QStringLiteral("Age"), age},
                                       {QStringLiteral("AgeZone"), zone}, {QStringLiteral("TimeZone"), hour},
                                       {QStringLiteral("Province"), province}});
    };
    v(5, 1, 24, 2, 9, 3);
    v(6, 0, 27, 2, 9, 3);
    v(6, 0, 29, 2, 17, 4);
    v(6, 0, QVariant(), 10, 17, 3);
    visit(5, QTime(9, 0), {{QStringLiteral("AgeZone"), 2}}, kToday.addDays(-1));  // another day

    StatisticsFilter f;
    std::vector<StatisticsRow> rows = VisitStatistics(*data_, f, 7, kToday);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].agezone, 2);
    EXPECT_EQ(rows[0].Ages, QStringLiteral("20..29"));
    EXPECT_EQ(rows[0].Vis, 3);
    EXPECT_EQ(rows[0].fem, 1);
    EXPECT_EQ(rows[0].male, 2);
    EXPECT_EQ(rows[0].avAge, 26);  // (24 + 27 + 29) / 3 = 26.67: whole years, not rounded up
    EXPECT_EQ(rows[1].Ages, QStringLiteral("?"));
    EXPECT_FALSE(rows[1].avAge);

    f.view = StatisticsView::Hour;
    rows = VisitStatistics(*data_, f, 7, kToday);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].hours, QStringLiteral("09:00-10:00"));
    EXPECT_EQ(rows[0].Vis, 2);
    EXPECT_EQ(rows[1].Vis, 2);

    // The province is bound, never written into the statement.
    f.province = 4;
    rows = VisitStatistics(*data_, f, 7, kToday);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].agezone, 17);
    f.province.reset();
    f.acquirer = 900;
    rows = VisitStatistics(*data_, f, 7, kToday);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Vis, 1);
    f.acquirer = 0;
    f.today = false;
    f.from = kToday.addDays(-1);
    f.until = kToday;
    f.view = StatisticsView::AgeZone;
    EXPECT_EQ(VisitStatistics(*data_, f, 7, kToday).front().Vis, 4);
}

TEST_P(VisitorsTest, InscriptionTypeAndBookGroupNarrowTheStatistics) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (?, ?)", {31, QStringLiteral("Gold")});
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (?, ?)", {32, QStringLiteral("Silver")});
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID) VALUES (?, ?, ?)", {501, 5, 31});
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID) VALUES (?, ?, ?)", {502, 6, 32});
    execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (?, ?)", {4, QStringLiteral("Squash")});
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (?, ?, ?)", {40, QStringLiteral("Court 1"), 4});
    visit(5, QTime(9, 0), {{QStringLiteral("SubscrID"), 501}, {QStringLiteral("AgeZone"), 3}});
    visit(5, QTime(10, 0), {{QStringLiteral("SubscrID"), 501}, {QStringLiteral("AgeZone"), 3}, {QStringLiteral("ResID"), 40}});
    visit(6, QTime(9, 0), {{QStringLiteral("SubscrID"), 502}, {QStringLiteral("AgeZone"), 3}});
    StatisticsFilter f;
    f.inscriptionType = 31;
    EXPECT_EQ(VisitStatistics(*data_, f, 7, kToday).front().Vis, 2);
    f.bookGroup = 4;
    EXPECT_EQ(VisitStatistics(*data_, f, 7, kToday).front().Vis, 1);
    f.inscriptionType = -1;
    f.bookGroup = -1;
    EXPECT_EQ(VisitStatistics(*data_, f, 7, kToday).front().Vis, 3);
}

TEST_P(VisitorsTest, DayVisitorsCountTheirBookingsByStartingHourInTheWorkstationsOwnRows) {
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (?, ?, ?)", {40, QStringLiteral("Court 1"), 4});
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (?, ?, ?)", {41, QStringLiteral("Pool"), 5});
    const auto line = [&](int cliType, int res, const QTime& start, const QDate& day = kToday) {
        execSql(d(), "INSERT INTO ReservDetails (CliType, ResID, resDate, StartTime) VALUES (?, ?, ?, ?)", {cliType, res, day, start});
    };
    line(2, 40, QTime(9, 0));
    line(2, 40, QTime(9, 30));
    line(2, 41, QTime(14, 0));
    line(2, 99, QTime(14, 0));  // its resource is gone
    line(0, 40, QTime(9, 0));   // a member's booking
    line(2, 40, QTime(9, 0), kToday.addDays(-1));
    // Another workstation's rows stay as they are.
    execSql(d(), "INSERT INTO dvisits (CompNo, AgeZone) VALUES (?, ?)", {8, 9});

    StatisticsFilter f;
    f.view = StatisticsView::DayVisitors;
    std::vector<StatisticsRow> rows = VisitStatistics(*data_, f, 7, kToday);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].hours, QStringLiteral("09:00-10:00"));
    EXPECT_EQ(rows[0].Vis, 2);
    EXPECT_EQ(rows[1].Vis, 2);
    f.bookGroup = 4;
    rows = VisitStatistics(*data_, f, 7, kToday);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Vis, 2);
    f.bookGroup = 5;
    rows = VisitStatistics(*data_, f, 7, kToday);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].agezone, 14);
    EXPECT_EQ(rows[0].Vis, 1);  // the line whose resource is gone is not counted
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM dvisits WHERE CompNo = ?", {7}).toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM dvisits WHERE CompNo = ?", {8}).toInt(), 1);
}

TEST_P(VisitorsTest, DetailsWithFitnessOnlyAndEachClientOnce) {
    member(5, QStringLiteral("Ann"), 900);
    member(6, QStringLiteral("Bob"));
    visit(5, QTime(9, 0), {{QStringLiteral("ResID"), 40}});  // an activity visit first
    const int fitness = visit(5, QTime(11, 0));
    const int later = visit(5, QTime(12, 0));
    const int bob = visit(6, QTime(10, 0));
    visit(0, QTime(10, 0), {{QStringLiteral("CliName"), QStringLiteral("Key")}});  // no member: never a detail
    DetailFilter f;
    f.from = kToday;
    f.until = kToday;
    f.fitnessOnly = true;
    f.eachClientOnce = true;
    std::vector<VisitDetailRow> rows = VisitDetails(*data_, f);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].ID, fitness);  // Ann Meyer before Bob Meyer
    EXPECT_EQ(rows[1].ID, bob);
    f.eachClientOnce = false;
    EXPECT_EQ(VisitDetails(*data_, f).size(), 3u);
    // The acquirer narrows the list with and without each-client-once.
    f.acquirer = 900;
    rows = VisitDetails(*data_, f);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].ID, later);
    f.eachClientOnce = true;
    rows = VisitDetails(*data_, f);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ID, fitness);
}

TEST_P(VisitorsTest, DetailsOfAnInscriptionTypeLeaveOutReservationVisits) {
    member(5, QStringLiteral("Ann"));
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (?, ?)", {31, QStringLiteral("Gold")});
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID) VALUES (?, ?, ?)", {501, 5, 31});
    const int gate = visit(5, QTime(9, 0), {{QStringLiteral("SubscrID"), 501}, {QStringLiteral("VisitType"), kVisitGate}});
    visit(5, QTime(10, 0), {{QStringLiteral("SubscrID"), 501}, {QStringLiteral("VisitType"), kVisitReservation}});
    DetailFilter f;
    f.from = kToday;
    f.until = kToday;
    f.inscriptionType = 31;
    const std::vector<VisitDetailRow> rows = VisitDetails(*data_, f);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ID, gate);
}

// The refused entries of a period with the member's name and identification method; a refusal
// whose code names no member shows neither. The period runs to the end of its last day, also for
// a row whose VisitDate holds a time.
TEST_P(VisitorsTest, RefusedEntriesOfAPeriodWithTheMembersName) {
    member(5, QStringLiteral("Ann"));
    const auto refusal = [this](int client, const QVariant& day, const QTime& at, const QString& reason) {
        execSql(d(), "INSERT INTO Denied (ClientID, VisitDate, VisitTime, Reason) VALUES (?, ?, ?, ?)", {client, day, at, reason});
    };
    refusal(5, kToday.addDays(-2), QTime(9, 0), QStringLiteral("before the period"));
    refusal(5, kToday.addDays(-1), QTime(8, 0), QStringLiteral("no inscription"));
    refusal(77, kToday, QTime(7, 30), QStringLiteral("unknown card"));
    refusal(5, QDateTime(kToday, QTime(23, 30)), QTime(23, 30), QStringLiteral("late"));
    refusal(5, kToday.addDays(1), QTime(0, 5), QStringLiteral("after the period"));
    const std::vector<DeniedEntry> rows = DeniedEntries(*data_, kToday.addDays(-1), kToday);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Reason, QStringLiteral("no inscription"));
    EXPECT_EQ(rows[0].ClientID, 5);
    EXPECT_EQ(rows[0].CliName, QStringLiteral("Ann Meyer"));
    EXPECT_EQ(rows[0].IDmethod, 50);
    EXPECT_EQ(rows[0].VisitDate, kToday.addDays(-1));
    EXPECT_EQ(rows[0].VisitTime, QTime(8, 0));
    EXPECT_EQ(rows[1].ClientID, 77);
    EXPECT_TRUE(rows[1].CliName.isEmpty());
    EXPECT_FALSE(rows[1].IDmethod.has_value());
    EXPECT_EQ(rows[2].Reason, QStringLiteral("late"));
    EXPECT_EQ(rows[2].VisitDate, kToday);
    EXPECT_EQ(rows[2].CliName, QStringLiteral("Ann Meyer"));
    // One day alone, and a period before any refusal.
    EXPECT_EQ(DeniedEntries(*data_, kToday, kToday).size(), 2u);
    EXPECT_TRUE(DeniedEntries(*data_, kToday.addDays(-30), kToday.addDays(-3)).empty());
}

VELDESK_INSTANTIATE_ENGINES(VisitorsTest);

}  // namespace
