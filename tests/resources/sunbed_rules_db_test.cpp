// The sun-bed rules: minutes on a bench, a bed's state on its time line, until when it stays free
// and when it opens, the week's sessions by the ISO week's dates, the session number from the
// latest session, the spacing between sessions and what a panel shows.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/sunbed_checks.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 7;

class SunbedRulesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        bench_ = insertRow(*data_, "Sunbenches", {{"Name", "Ergoline"}, {"ActivationTime", 2}, {"CoolDownTime", 3},
                                                   {"T1", 8}, {"T2", 10}, {"T3", 12}, {"T4", 15}}).toInt();
        other_ = insertRow(*data_, "Sunbenches", {{"Name", "Turbo"}, {"T3", 9}}).toInt();
        group_ = insertRow(*data_, "BookGroupNames", {{"Name", "Beds"}, {"Tanning", true}}).toInt();
        res_ = insertRow(*data_, "Resourses", {{"Name", "Bed 1"}, {"IDBook", group_}, {"SB", bench_}, {"Active", true},
                                               {"Tanning", true}, {"StartTime", QTime(8, 0)}, {"EndTime", QTime(22, 0)}}).toInt();
    }
    int line(const QDate& day, const QVariantMap& fields) {
        QVariantMap v{{"ResID", res_}, {"resDate", day}, {"CliType", 0}, {"CliNum", kMember}, {"Tanning", true},
                      {"Status", srRESERVED}, {"QtyBooked", 1}};
        for (auto it = fields.begin(); it != fields.end(); ++it) v.insert(it.key(), it.value());
        return insertRow(*data_, "ReservDetails", v).toInt();
    }
    QDateTime at(int h, int m, int s = 0) const { return QDateTime(today_, QTime(h, m, s)); }
    const QDate today_ = QDate(2026, 3, 10);
    int bench_ = 0, other_ = 0, group_ = 0, res_ = 0;
};

TEST_P(SunbedRulesTest, MinutesComeFromTheMembersOwnSlotElseHisSkinType) {
    struct Case {
        const char* what;
        QVariantMap record;  // empty: no tanning record
        int bench;
        int minutes;
        bool bedInGroup;  // minutes on the group's one bed (bench_)
    };
    const Case cases[] = {
        {"own slot with 0 wins over the skin type", {{"SkinType", 3}, {"ID3", bench_}, {"Min3", 0}}, bench_, 0, false},
        {"own slot", {{"SkinType", 3}, {"ID2", bench_}, {"Min2", 14}}, bench_, 14, true},
        {"first matching slot", {{"ID1", other_}, {"Min1", 4}, {"ID5", bench_}, {"Min5", 6}, {"ID6", bench_}, {"Min6", 9}}, bench_, 6, true},
        {"skin type 3", {{"SkinType", 3}, {"ID1", other_}, {"Min1", 4}}, bench_, 12, true},
        {"skin type 5", {{"SkinType", 5}}, bench_, 0, false},
        {"skin type 0", {{"SkinType", 0}}, bench_, 0, false},
        {"no such bench", {{"SkinType", 2}}, 9999, 0, true},
        {"no tanning record", {}, bench_, 0, false},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM Tanning");
        if (!c.record.isEmpty()) {
            QVariantMap r = c.record;
            r.insert("PersNo", kMember);
            insertRow(*data_, "Tanning", r);
        }
        EXPECT_EQ(GetTanningMinutes(*data_, kMember, c.bench), c.minutes) << c.what;
        EXPECT_EQ(GetTanningMinutesKELVO(*data_, kMember, c.bench), c.minutes) << c.what;
        EXPECT_EQ(HasSunbedWithTanningMinutes(*data_, kMember, group_), c.bedInGroup) << c.what;
    }
    EXPECT_EQ(GetSunbedActivationTime(*data_, bench_), 2);
    EXPECT_EQ(GetSunbedActivationTime(*data_, 9999), 0);
}

TEST_P(SunbedRulesTest, ABedIsInSessionFromOneSecondBeforeActivationToOneSecondBeforeItsEnd) {
    // ActTime 10:00, activation 2, 10 minutes, cool-down 3: lamps off 10:12, free again 10:15.
    const int id = line(today_, {{"ActTime", QTime(10, 0)}, {"StartTime", QTime(10, 2)}, {"FinishTime", QTime(10, 12)},
                                 {"EndOfSession", QTime(10, 15)}, {"BookTime", QTime(9, 58)}, {"Status", srCANCELED}});
    struct Case {
        QTime now;
        int state;
    };
    const Case cases[] = {{QTime(9, 59, 58), sbFREE}, {QTime(9, 59, 59), sbINSESSION}, {QTime(10, 7), sbINSESSION},
                          {QTime(10, 14, 59), sbINSESSION}, {QTime(10, 15), sbFREE}};
    for (const Case& c : cases) {
        const SunbedStateResult r = GetSunbedState(*data_, res_, QDateTime(today_, c.now));
        EXPECT_EQ(r.state, c.state) << c.now.toString().toStdString();
        if (c.state == sbINSESSION) {
            EXPECT_EQ(r.lineId, id);
        }
    }
    // The same line on another day, or outside the hours, in a break or inactive: closed.
    EXPECT_EQ(GetSunbedState(*data_, res_, QDateTime(today_.addDays(1), QTime(10, 5))).state, sbFREE);
    EXPECT_EQ(GetSunbedState(*data_, res_, at(22, 0, 1)).state, sbCLOSED);
    insertRow(*data_, "ResBreaks", {{"ResID", res_}, {"StartTime", QTime(13, 0)}, {"EndTime", QTime(14, 0)}});
    EXPECT_EQ(GetSunbedState(*data_, res_, at(14, 0)).state, sbCLOSED);  // both ends of a break are inside it
    EXPECT_EQ(GetSunbedState(*data_, res_, at(14, 0, 1)).state, sbFREE);
    EXPECT_EQ(GetSunbedState(*data_, 9999, at(12, 0)).state, sbCLOSED);
    execSql(d(), "UPDATE Resourses SET Active = ?", {false});
    EXPECT_EQ(GetSunbedState(*data_, res_, at(12, 0)).state, sbCLOSED);
}

TEST_P(SunbedRulesTest, ByBookingTimeASessionBookedAheadLeavesTheBedFree) {
    // Booked at 08:00 for 14:00: not busy at 09:00 (its end is 45 minutes or more after the booking).
    line(today_, {{"ActTime", QTime(14, 0)}, {"StartTime", QTime(14, 2)}, {"FinishTime", QTime(14, 12)},
                  {"EndOfSession", QTime(14, 15)}, {"BookTime", QTime(8, 0)}});
    EXPECT_EQ(GetSunbedStateByBookTime(*data_, res_, at(9, 0)).state, sbFREE);
    // A session booked for now beside it holds the bed, whichever of the two is read first.
    const int now = line(today_, {{"ActTime", QTime(9, 1)}, {"StartTime", QTime(9, 3)}, {"FinishTime", QTime(9, 13)},
                                  {"EndOfSession", QTime(9, 16)}, {"BookTime", QTime(9, 0, 30)}});
    const SunbedStateResult r = GetSunbedStateByBookTime(*data_, res_, at(9, 0, 40));
    EXPECT_EQ(r.state, sbINSESSION);
    EXPECT_EQ(r.lineId, now);

    struct Case {
        QTime start, end, booked;
        bool stale;
    };
    const Case cases[] = {
        {QTime(10, 2), QTime(10, 15), QTime(10, 0), false},
        {QTime(10, 2), QTime(10, 46, 59), QTime(10, 2), false},
        {QTime(10, 2), QTime(10, 47), QTime(10, 2), true},   // 45 minutes from the lamps
        {QTime(10, 20), QTime(10, 45), QTime(10, 0), true},  // 45 minutes from the booking
        {QTime(10, 20), QTime(10, 15), QTime(10, 0), true},  // ends before it starts
    };
    for (const Case& c : cases) EXPECT_EQ(IsStaleTanningRow(c.start, c.end, c.booked), c.stale) << c.end.toString().toStdString();
}

TEST_P(SunbedRulesTest, FreeUntilTheNextSessionTheBreakOrTheLastSlot) {
    // No later booking, slots until 21:00, a break at 13:00: at 12:00 free until 13:00, to the day's end.
    for (int h = 8; h < 21; ++h)
        insertRow(*data_, "Reservations", {{"ResID", res_}, {"resDate", today_}, {"StartTime", QTime(h, 0)}, {"EndTime", QTime(h + 1, 0)}});
    insertRow(*data_, "ResBreaks", {{"ResID", res_}, {"StartTime", QTime(13, 0)}, {"EndTime", QTime(13, 30)}});
    SunbedFreeUntil f = GetSunbedFreeUntil(*data_, res_, at(12, 0));
    EXPECT_EQ(f.until, QTime(13, 0));
    EXPECT_TRUE(f.freeToDayEnd);
    // After the break the last slot ends the day.
    f = GetSunbedFreeUntil(*data_, res_, at(14, 0));
    EXPECT_EQ(f.until, QTime(21, 0));
    EXPECT_TRUE(f.freeToDayEnd);
    // A session to come ends the free time, even a cancelled one (any line counts).
    line(today_, {{"ActTime", QTime(12, 40)}, {"EndOfSession", QTime(12, 55)}, {"Status", srCANCELED}});
    f = GetSunbedFreeUntil(*data_, res_, at(12, 0));
    EXPECT_EQ(f.until, QTime(12, 40));
    EXPECT_FALSE(f.freeToDayEnd);
    // No slot and no break: 23:59.
    const int bare = insertRow(*data_, "Resourses", {{"Name", "Bed 2"}, {"IDBook", group_}, {"SB", bench_}, {"Active", true}}).toInt();
    f = GetSunbedFreeUntil(*data_, bare, at(12, 0));
    EXPECT_EQ(f.until, QTime(23, 59));
    EXPECT_TRUE(f.freeToDayEnd);

    // No slot but a break at 13:00: the break ends the day, with or without a booking after it;
    // a booking before it comes first.
    insertRow(*data_, "ResBreaks", {{"ResID", bare}, {"StartTime", QTime(13, 0)}, {"EndTime", QTime(13, 30)}});
    f = GetSunbedFreeUntil(*data_, bare, at(12, 0));
    EXPECT_EQ(f.until, QTime(13, 0));
    EXPECT_TRUE(f.freeToDayEnd);
    line(today_, {{"ResID", bare}, {"ActTime", QTime(14, 0)}, {"EndOfSession", QTime(14, 15)}});
    f = GetSunbedFreeUntil(*data_, bare, at(12, 0));
    EXPECT_EQ(f.until, QTime(13, 0));
    EXPECT_FALSE(f.freeToDayEnd);
    line(today_, {{"ResID", bare}, {"ActTime", QTime(12, 30)}, {"EndOfSession", QTime(12, 45)}});
    f = GetSunbedFreeUntil(*data_, bare, at(12, 0));
    EXPECT_EQ(f.until, QTime(12, 30));
    EXPECT_FALSE(f.freeToDayEnd);
}

TEST_P(SunbedRulesTest, AClosedBedOpensAtItsStartOrTheEndOfItsBreak) {
    insertRow(*data_, "ResBreaks", {{"ResID", res_}, {"StartTime", QTime(13, 0)}, {"EndTime", QTime(13, 30)}});
    struct Case {
        QTime now, opens;
    };
    const Case cases[] = {{QTime(7, 0), QTime(8, 0)}, {QTime(13, 10), QTime(13, 30)}, {QTime(22, 30), QTime()}};
    for (const Case& c : cases) EXPECT_EQ(GetSunbedOpensAt(*data_, res_, c.now), c.opens) << c.now.toString().toStdString();
}

TEST_P(SunbedRulesTest, TheWeeksSessionsAreCountedOverTheIsoWeeksDates) {
    // 31 December 2024 lies in ISO week 1 of 2025: Monday 30 December to Sunday 5 January.
    insertRow(*data_, "Tanning", {{"PersNo", kMember}, {"MaxVisits", 2}});
    const QDate eve(2024, 12, 31);
    line(QDate(2024, 1, 2), {{"WeekNr", 1}, {"Year", 2024}});  // week 1 of 2024: another week
    line(QDate(2024, 12, 29), {{"WeekNr", 52}, {"Year", 2024}});
    line(QDate(2025, 1, 3), {{"WeekNr", 1}, {"Year", 2025}, {"Status", srCANCELED}});
    EXPECT_FALSE(IsTanningWeekLimitReached(*data_, kMember, eve));
    line(QDate(2024, 12, 30), {{"WeekNr", 1}, {"Year", 2024}});
    EXPECT_FALSE(IsTanningWeekLimitReached(*data_, kMember, eve));
    line(QDate(2025, 1, 5), {{"WeekNr", 1}, {"Year", 2025}});
    EXPECT_TRUE(IsTanningWeekLimitReached(*data_, kMember, eve));
    EXPECT_TRUE(IsTanningWeekLimitReachedKELVO(*data_, kMember, QDate(2025, 1, 1)));
    EXPECT_FALSE(IsTanningWeekLimitReached(*data_, kMember, QDate(2025, 1, 6)));
    // MaxVisits 0, or no tanning record: always reached.
    execSql(d(), "UPDATE Tanning SET MaxVisits = 0");
    EXPECT_TRUE(IsTanningWeekLimitReached(*data_, kMember, QDate(2025, 1, 6)));
    EXPECT_TRUE(IsTanningWeekLimitReached(*data_, kMember + 1, QDate(2025, 1, 6)));
    EXPECT_TRUE(HasTanningBookingOnDate(*data_, kMember, QDate(2024, 12, 30)));
    EXPECT_FALSE(HasTanningBookingOnDate(*data_, kMember, QDate(2025, 1, 3)));  // cancelled
}

TEST_P(SunbedRulesTest, TheSessionNumberRestartsAfterALongBreakCountedFromTheLatestSession) {
    struct Case {
        int daysAgo;
        int number;
    };
    // Two sessions that came; the latest decides. With RestartnewSessionAfter 60, 59 days ago
    // (59 + 1 = 60) restarts, 58 continues.
    const Case cases[] = {{0, 3}, {58, 3}, {59, 1}, {200, 1}};
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM ReservDetails");
        // The latest is stored first, so that the storage order's last row is the older one.
        line(today_.addDays(-c.daysAgo), {{"Status", srCAME}, {"BookTime", QTime(9, 0)}});
        line(today_.addDays(-c.daysAgo - 100), {{"Status", srCAMEINSCR}, {"BookTime", QTime(18, 0)}});
        line(today_.addDays(-1), {{"Status", srRESERVED}});                  // not come: not counted
        line(today_.addDays(-1), {{"Status", srCAME}, {"Tanning", false}});  // not a sun bed
        const TanningSessionNumber n = GetTanningSessionNumber(*data_, kMember, today_, 60);
        EXPECT_EQ(n.number, c.number) << c.daysAgo;
        ASSERT_TRUE(n.lastSessionAt.has_value());
        EXPECT_EQ(*n.lastSessionAt, QDateTime(today_.addDays(-c.daysAgo), QTime(9, 0))) << c.daysAgo;
    }
    // The same day: the later booking time is the latest.
    execSql(d(), "DELETE FROM ReservDetails");
    line(today_.addDays(-2), {{"Status", srCAME}, {"BookTime", QTime(17, 0)}});
    line(today_.addDays(-2), {{"Status", srCAME}, {"BookTime", QTime(8, 0)}});
    EXPECT_EQ(GetTanningSessionNumber(*data_, kMember, today_, 60).lastSessionAt, QDateTime(today_.addDays(-2), QTime(17, 0)));
    execSql(d(), "DELETE FROM ReservDetails");
    const TanningSessionNumber none = GetTanningSessionNumber(*data_, kMember, today_, 60);
    EXPECT_EQ(none.number, 1);
    EXPECT_FALSE(none.lastSessionAt.has_value());
}

TEST(SunbedSpacing, SecondAndLaterSessionsKeepTheirPauseAndFirstSessionsAreCut) {
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    struct Case {
        int number;
        int hoursAgo;
        int message;
        int hours;
    };
    const Case cases[] = {
        {1, 1, 0, 0},
        {2, 19, kMsgTanningPauseAfterFirst, 20},
        {2, 20, 0, 0},
        {3, 14, kMsgTanningPauseBetween, 15},
        {3, 15, 0, 0},
    };
    for (const Case& c : cases) {
        TanningSessionNumber s;
        s.number = c.number;
        s.lastSessionAt = now.addSecs(-3600 * c.hoursAgo - 59);
        const TanningSpacing r = CheckTanningSpacing(s, now, 20, 15);
        EXPECT_EQ(r.message, c.message) << c.number << " " << c.hoursAgo;
        EXPECT_EQ(r.hours, c.hours);
    }
    // 50 % of a longest of 25 is 12 (rounded down); the shortest of 15 follows it down.
    const TanningMinuteRange r = FirstSessionMinutes({15, 20, 25}, 50);
    EXPECT_EQ(r.longest, 12);
    EXPECT_EQ(r.recommended, 12);
    EXPECT_EQ(r.shortest, 12);
    EXPECT_EQ(FirstSessionMinutes({4, 20, 25}, 50).shortest, 4);
    EXPECT_EQ(GetNextFullMinute(QTime(10, 15, 40)), QTime(10, 16));
    EXPECT_EQ(GetNextFullMinute(QTime(10, 15)), QTime(10, 16));
}

TEST_P(SunbedRulesTest, APanelShowsItsStateTimeLeftAndFreeTime) {
    line(today_, {{"ActTime", QTime(10, 0)}, {"StartTime", QTime(10, 2)}, {"FinishTime", QTime(10, 12)},
                  {"EndOfSession", QTime(10, 15)}, {"BookTime", QTime(9, 58)}});
    insertRow(*data_, "ResBreaks", {{"ResID", res_}, {"StartTime", QTime(13, 0)}, {"EndTime", QTime(13, 30)}});
    TSunbedPanel p;
    p.ResID = res_;
    p.CoolDownTime = 3;

    SunbedPanelView v = ShowSunbedPanelState(*data_, p, GetSunbedState(*data_, res_, at(10, 5)), at(10, 5));
    EXPECT_EQ(p.State, sbINSESSION);
    EXPECT_EQ(v.statusCaption, 693);
    EXPECT_EQ(v.statusColour, kSunbedColourRed);
    EXPECT_EQ(p.FinishTime, QTime(10, 15));
    EXPECT_TRUE(v.timeLeftVisible);
    EXPECT_EQ(v.timeLeft, "10:00");
    EXPECT_FALSE(v.nextVisible);

    v = ShowSunbedPanelState(*data_, p, GetSunbedState(*data_, res_, at(11, 0)), at(11, 0));
    EXPECT_EQ(p.State, sbFREE);
    EXPECT_EQ(v.statusCaption, 692);
    EXPECT_EQ(v.statusColour, kSunbedColourGreen);
    EXPECT_FALSE(v.timeLeftVisible);
    EXPECT_EQ(p.FreeUntil, QTime(13, 0));
    EXPECT_TRUE(p.FreeToDayEnd);

    v = ShowSunbedPanelState(*data_, p, GetSunbedState(*data_, res_, at(13, 10, 30)), at(13, 10, 30));
    EXPECT_EQ(p.State, sbCLOSED);
    EXPECT_EQ(v.statusCaption, 540);
    EXPECT_EQ(v.statusColour, kSunbedColourGrey);
    EXPECT_EQ(p.FinishTime, QTime(13, 30));
    EXPECT_TRUE(v.timeLeftVisible);
    EXPECT_EQ(v.timeLeft, "19:30");

    v = ShowSunbedPanelState(*data_, p, GetSunbedState(*data_, res_, at(22, 30)), at(22, 30));
    EXPECT_EQ(p.State, sbCLOSED);
    EXPECT_FALSE(v.timeLeftVisible);
}

VELDESK_INSTANTIATE_ENGINES(SunbedRulesTest);

}  // namespace
