// One member's reservations as the printed list shows them: only his own lines, latest first,
// the three options, the session's real times, the other player of a whole court and the
// second-player marker, all read in one statement.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "reservations/member_reservations_report.h"
#include "core/db/planner_statistics.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <algorithm>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 12;
constexpr int kPartner = 13;
constexpr int kCourt = 6;    // booked as a whole
constexpr int kStudio = 7;   // booked by the place
constexpr int kGone = 99;    // a resource that was deleted
const QDate kDay(2030, 6, 10);
const QDateTime kTen(kDay, QTime(10, 0));

class MemberReservationsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Phone, Phone1) VALUES (?, 'Ann', 'Peeters', 4711, '011 22', '0477 1')",
                {kMember});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, 'Bob', 'Smith')", {kPartner});
        execSql(d(), "INSERT INTO Resourses (ID, Name, ResComplete, MaxQty) VALUES (?, 'Court 1', ?, 2)", {kCourt, true});
        execSql(d(), "INSERT INTO Resourses (ID, Name, ResComplete, MaxQty) VALUES (?, 'Studio', ?, 20)", {kStudio, false});
    }
    // A booking line; `extStatus` and `session` empty when negative.
    void line(int id, int cliType, int cliNum, int resId, const QDate& day, const QString& start, int status, int extStatus = -1,
              int atom = 0, int session = -1, const QString& name = "Ann Peeters", int secondPlayer = 0) {
        execSql(d(), "INSERT INTO ReservDetails (ID, AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, Status, ExtStatus, "
                     "Session, SecondPlayer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, atom, resId, day, start, cliType, cliNum, name, status, extStatus < 0 ? QVariant() : QVariant(extStatus),
                 session < 0 ? QVariant() : QVariant(session), secondPlayer});
    }
    void session(int atom, int number, int resId, const QString& started, const QString& finished) {
        execSql(d(), "INSERT INTO ResSessions (AtomID, ResID, ResDate, Session, StartTime, EndTime, ExtStatus) VALUES (?, ?, ?, ?, ?, ?, 4)",
                {atom, resId, kDay, number, started, finished});
    }
    std::vector<int> ids(const MemberReservationsOptions& o, const QDateTime& now = kTen) {
        std::vector<int> out;
        for (const MemberReservationLine& l : ReadMemberReservations(*data_, kMember, o, now)) out.push_back(l.id);
        return out;
    }
};

// Every option, alone and together, over lines of every status and visit state; lines of a
// client group or a day visitor with the member's number never show.
TEST_P(MemberReservationsTest, TheOptionsChooseTheLinesLatestFirst) {
    line(1, 0, kMember, kStudio, kDay.addDays(-3), "18:00:00", 3, 4);   // came, done
    line(2, 0, kMember, kStudio, kDay.addDays(-3), "09:00:00", 2, 0);   // cancelled
    line(3, 0, kMember, kStudio, kDay.addDays(-1), "12:00:00", 6, 1);   // replaced, confirmed
    line(4, 0, kMember, kStudio, kDay, "10:00:00", 0, 5);               // no-show, starts now
    line(5, 0, kMember, kStudio, kDay, "10:30:00", 0, 0);               // later today
    line(6, 0, kMember, kStudio, kDay.addDays(2), "08:00:00", 0);       // no visit state yet
    line(7, 0, kMember, kStudio, kDay.addDays(1), "07:00:00", 4, 2);    // started
    line(8, 1, kMember, kStudio, kDay.addDays(1), "09:00:00", 0, 1);    // a client group's line
    line(9, 2, kMember, kStudio, kDay.addDays(1), "09:00:00", 0, 1);    // a day visitor's line
    line(10, 0, kPartner, kStudio, kDay.addDays(1), "09:00:00", 0, 1);  // another member's

    const struct {
        bool future, active, confirmed;
        std::vector<int> expected;
    } cases[] = {
        {false, false, false, {6, 7, 5, 4, 3, 1, 2}},
        {true, false, false, {6, 7, 5}},
        {false, true, false, {6, 7, 5, 4, 1}},
        {false, false, true, {7, 3, 1}},
        {true, true, true, {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.future << c.active << c.confirmed);
        MemberReservationsOptions o;
        o.futureOnly = c.future;
        o.activeOnly = c.active;
        o.confirmedOnly = c.confirmed;
        EXPECT_EQ(ids(o), c.expected);
    }
    // At 10:00 a line of 10:00 has begun, one of 10:30 has not; a minute later the same.
    MemberReservationsOptions future;
    future.futureOnly = true;
    EXPECT_EQ(ids(future, QDateTime(kDay, QTime(10, 29, 59))), (std::vector<int>{6, 7, 5}));
    EXPECT_EQ(ids(future, QDateTime(kDay, QTime(10, 30))), (std::vector<int>{6, 7}));
    EXPECT_EQ(ids(future, QDateTime(kDay, QTime(9, 59))), (std::vector<int>{6, 7, 5, 4}));
}

// A whole court's session names the other player on each player's line, beside the session's
// real start and end; a cancelled line of the slot is nobody's partner. A court booked by the
// place shows the times but no other player; a line without session shows neither; a deleted
// resource shows nothing of its own.
TEST_P(MemberReservationsTest, SessionTimesAndTheOtherPlayer) {
    line(1, 0, 14, kCourt, kDay, "18:00:00", 2, 0, 100, 1, "Carl Cancelled");
    line(2, 0, kMember, kCourt, kDay, "18:00:00", 4, 4, 100, 1, "Ann Peeters");
    line(3, 0, kPartner, kCourt, kDay, "18:00:00", 3, 4, 100, 1, "Bob Smith", 1);
    session(100, 1, kCourt, "18:02:00", "18:58:00");
    line(4, 0, kMember, kStudio, kDay, "12:00:00", 3, 4, 200, 1);
    line(5, 0, 15, kStudio, kDay, "12:00:00", 3, 4, 200, 1, "Dirk Other");
    session(200, 1, kStudio, "12:00:00", "12:45:00");
    line(6, 0, kMember, kCourt, kDay, "09:00:00", 0, 0, 300);
    line(7, 0, kMember, kGone, kDay, "08:00:00", 3, 4, 400, 1, "Ann Peeters", 1);
    session(400, 1, kGone, "08:00:00", "09:00:00");

    const std::vector<MemberReservationLine> mine = ReadMemberReservations(*data_, kMember, {}, kTen);
    ASSERT_EQ(mine.size(), 4u);
    EXPECT_EQ(mine[0].resName, "Court 1");
    EXPECT_EQ(mine[0].player2Name, "Bob Smith");
    EXPECT_EQ(mine[0].started, QTime(18, 2));
    EXPECT_EQ(mine[0].finished, QTime(18, 58));
    EXPECT_TRUE(mine[0].statusStr.isEmpty());
    EXPECT_EQ(mine[1].resName, "Studio");
    EXPECT_TRUE(mine[1].player2Name.isEmpty());
    EXPECT_EQ(mine[1].finished, QTime(12, 45));
    EXPECT_EQ(mine[2].resName, "Court 1");
    EXPECT_FALSE(mine[2].started.isValid());
    EXPECT_TRUE(mine[2].player2Name.isEmpty());
    EXPECT_TRUE(mine[3].resName.isEmpty());
    EXPECT_FALSE(mine[3].started.isValid());
    EXPECT_TRUE(mine[3].statusStr.isEmpty());

    const std::vector<MemberReservationLine> partner = ReadMemberReservations(*data_, kPartner, {}, kTen);
    ASSERT_EQ(partner.size(), 1u);
    EXPECT_EQ(partner[0].player2Name, "Ann Peeters");
    EXPECT_EQ(partner[0].statusStr, GetCaption(kCapSecondPlayer));
}

// However many lines and sessions, the list is one statement.
TEST_P(MemberReservationsTest, OneStatementForTheWholeList) {
    for (int i = 0; i < 40; ++i) {
        line(2 * i + 1, 0, kMember, kCourt, kDay.addDays(-i), "18:00:00", 3, 4, 1000 + i, 1);
        line(2 * i + 2, 0, kPartner, kCourt, kDay.addDays(-i), "18:00:00", 3, 4, 1000 + i, 1, "Bob Smith");
        session(1000 + i, 1, kCourt, "18:00:00", "19:00:00");
    }
    const qint64 before = statementCounts(d().connectionName()).executed;
    const std::vector<MemberReservationLine> lines = ReadMemberReservations(*data_, kMember, {}, kTen);
    EXPECT_EQ(statementCounts(d().connectionName()).executed - before, 1);
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](const MemberReservationLine& l) { return l.player2Name == "Bob Smith"; }));
}

// On a club's worth of lines the statement reads only the member's lines, and each session and
// other player through the slot's index, never a whole table.
TEST_P(MemberReservationsTest, TheStatementReadsThroughIndexes) {
    if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
    execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, Session, Cliname) "
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
                 "SELECT 1 + x % 3000, 0, 1 + x % 2000, 6, date('2019-01-01', (x % 3000) || ' days'), '10:00:00', 3, 1, 'P' || x FROM n");
    execSql(d(), "INSERT INTO ResSessions (AtomID, ResID, ResDate, Session, StartTime, EndTime, ExtStatus) "
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
                 "SELECT x, 6, date('2019-01-01', x || ' days'), 1, '10:00:00', '11:00:00', 4 FROM n");
    gatherPlannerStatistics(d(), data_->dialect());
    const MemberReservationsStatement s = MemberReservationsQuery(kMember, {}, kTen);
    const QStringList plan = queryPlan(d(), false, s.sql, s.params);
    const QString text = plan.join('\n');
    EXPECT_FALSE(text.contains(QRegularExpression("\\bSCAN\\b"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("SEARCH O USING INDEX \\S+ \\(AtomID=\\? AND Session=\\?\\)"))) << text.toStdString();
}

VELDESK_INSTANTIATE_ENGINES(MemberReservationsTest);

}  // namespace
