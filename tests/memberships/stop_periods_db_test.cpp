// Ending a member's stop period as a check-in does: only his period that waits for the check-in.
#include "core/db/sql.h"
#include "memberships/entitlement.h"
#include "memberships/stop_periods.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {
// Adds nothing to DataTest; the separate type gives the TEST_P bodies and the instantiation one
// suite name to share.
class StopPeriodsTest : public DataTest {};
}  // namespace

TEST_P(StopPeriodsTest, EndingAtCheckinTouchesOnlyTheMembersWaitingPeriod) {
    const QDate today(2026, 3, 10);
    // Member 4 gets a finished stop, 9 January to 8 February, and an open one from 5 March that
    // waits for the check-in. Member 6 gets the same open stop, to show that the update is limited
    // by member.
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, OnCheckin) VALUES "
                 "(4, ?, ?, false), (4, ?, NULL, true), (6, ?, NULL, true)",
            {today.addDays(-60), today.addDays(-30), today.addDays(-5), today.addDays(-5)});
    // ASSERT, because without an active stop at the start the later EXPECT_FALSE would prove
    // nothing.
    ASSERT_TRUE(HasActiveStopPeriod(*data_, 4, today));
    EXPECT_TRUE(EndStopPeriodAtCheckin(*data_, 4, today));
    EXPECT_FALSE(HasActiveStopPeriod(*data_, 4, today));  // he may come in today
    // The open row must now end yesterday, 9 March, which leaves today free.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM StopPeriods WHERE ClientNo = 4 AND DateUntil = ?", {today.addDays(-1)}).toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM StopPeriods WHERE ClientNo = 4 AND DateUntil = ?", {today.addDays(-30)}).toInt(), 1);
    EXPECT_TRUE(HasActiveStopPeriod(*data_, 6, today));
    EXPECT_FALSE(EndStopPeriodAtCheckin(*data_, 4, today));  // nothing waits any more
}

VELDESK_INSTANTIATE_ENGINES(StopPeriodsTest);

TEST_P(StopPeriodsTest, EndingTheActiveStopEndsAPlainStopWithALastDayToo) {
    const QDate today(2026, 3, 10);
    struct Case {
        const char* name;
        QDate from;
        QVariant until;
        bool onCheckin;
        bool ended;
        QDate untilAfter;
    };
    // Ending sets the last day to yesterday, but not before the first day: a stop begun on 10
    // March keeps 10 March, as 9 March would precede its start. The typed null QVariant binds as a
    // NULL date.
    const Case cases[] = {
        {"plain stop running", today.addDays(-3), today.addDays(20), false, true, today.addDays(-1)},
        {"plain stop begun today keeps today", today, today.addDays(20), false, true, today},
        {"stop waiting for the check-in", today.addDays(-5), QVariant(QMetaType(QMetaType::QDate)), true, true, today.addDays(-1)},
        {"stop over already", today.addDays(-30), today.addDays(-10), false, false, today.addDays(-10)},
        {"stop still to come", today.addDays(2), today.addDays(9), false, false, today.addDays(9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scalar reads below expect a single row per member, so each case starts from an empty
        // table.
        execSql(d(), "DELETE FROM StopPeriods");
        execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, OnCheckin) VALUES (4, ?, ?, ?), (6, ?, ?, false)",
                {c.from, c.until, c.onCheckin, today.addDays(-3), today.addDays(20)});
        EXPECT_EQ(EndActiveStopPeriod(*data_, 4, today), c.ended);
        EXPECT_EQ(scalar(d(), "SELECT DateUntil FROM StopPeriods WHERE ClientNo = 4").toDate(), c.untilAfter);
        // An ended stop must no longer wait for a check-in; where no end is expected, the flag is
        // not examined.
        EXPECT_FALSE(scalar(d(), "SELECT OnCheckin FROM StopPeriods WHERE ClientNo = 4").toBool() && c.ended);
        EXPECT_EQ(scalar(d(), "SELECT DateUntil FROM StopPeriods WHERE ClientNo = 6").toDate(), today.addDays(20));  // another member's
    }
}
