// A day's bookings by client, the members who missed their bookings a number of times since a
// date, and punishing one of them: his future bookings cancelled with their give-back, today's
// kept, his counted no-shows marked, under right 39 and a yes.
#include "core/base/shared_codes.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/texts/messages.h"
#include "core/users/rights.h"
#include "reservations/day_no_shows.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QLocale>
#include <algorithm>

using namespace vd;
using namespace vd::test;

namespace {

// Runs the day's booking list, the no-show list and the punishing of a member against a database,
// once per engine. Small helpers insert slots and lines; the tests then call the read functions or
// PunishNoShows and look at both the returned outcome and the stored rows. Today is this fixed
// date and is passed in wherever a rule depends on it, so the results do not move with the clock.
// It is the 31st on purpose of the arithmetic: three months back has no such day.
const QDate kToday(2026, 5, 31);
const QDateTime kNow(kToday, QTime(9, 30));

TUser userWithRights(bool cancelRight) {
    TUser u;
    u.Number = 3;
    u.Name = QStringLiteral("Desk");
    u.AccessLevel = 2;
    u.ManageItem = NoRightsString();
    // Rights are counted from 1 and the string from 0, so right 39 is the character at index 38.
    if (cancelRight) u.ManageItem[kRightCancelBookings - 1] = QLatin1Char('1');
    return u;
}

class DayNoShowsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only leaves that function; without this return the insert below
        // would still run.
        if (IsSkipped()) return;
        // Only Court 1 belongs to racket group 7, which is what the filtered day list is tested
        // with.
        execSql(d(), "INSERT INTO Resourses (ID, Name, MaxQty, RacketGroup) VALUES (1, 'Court 1', 4, 7), (2, 'Studio', 20, 0)");
    }
    // A slot of resource `res` on `day` at `start`; its ID.
    int atom(int res, const QDate& day, const QString& start, int booked = 0) {
        // The end is the start plus one hour. `start` must be in HH:mm:ss form, or the time is
        // invalid and the end becomes an empty text.
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked) VALUES (?, ?, ?, ?, 20, ?)",
                {res, day, start, QTime::fromString(start, "HH:mm:ss").addSecs(3600).toString("HH:mm:ss"), booked});
        // The highest ID is the row just added, as nothing else inserts in between.
        return scalar(d(), "SELECT MAX(ID) FROM Reservations").toInt();
    }
    // With `atomId` left at 0 the line is tied to no slot, which is enough for tests that only
    // read lists. Tests that cancel a booking and check the slot's places must pass a real slot.
    int line(int cliType, int cliNum, const QString& name, int res, const QDate& day, const QString& start, int status, int extStatus,
             int qty = 1, bool refunded = false, int atomId = 0) {
        // The booking date is set a week before the day itself, which the day list test reads
        // back.
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked, Status, ExtStatus, "
                     "Refunded, Bookdate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {atomId, res, day, start, cliType, cliNum, name, qty, status, extStatus, refunded, day.addDays(-7)});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    // Reduces the rows to client numbers, each once and in the order of the list: a member with
    // two missed lines has two rows but appears here once.
    std::vector<int> listed(const QDate& from, int times) {
        std::vector<int> out;
        for (const NoShowRow& r : ReadNoShows(*data_, from, kToday, times))
            if (std::find(out.begin(), out.end(), r.cliNum) == out.end()) out.push_back(r.cliNum);
        return out;
    }
};

TEST_P(DayNoShowsTest, TheDayListIsByClientNameWithoutGroupsAndKeptToTheRacketGroup) {
    // The lower-case name checks the sorting: by character code it would come after Carl, but it
    // is expected before him.
    line(0, 1, "bert", 1, kToday, "10:00:00", srRESERVED, 0);
    // Inserted before the 08:00 line of the same client, so the expected order cannot come from
    // the order of insertion.
    line(0, 2, "Anna", 2, kToday, "09:00:00", srRESERVED, 0);
    // A cancelled booking stays on the day list.
    line(0, 2, "Anna", 1, kToday, "08:00:00", srCANCELED, 0);
    line(rtGROUP, 5, "A group", 1, kToday, "08:00:00", srRESERVED, 0, 4);
    line(rtDAYVISITOR, 0, "Carl", 99, kToday, "11:00:00", srRESERVED, 0);  // resource gone
    line(0, 1, "bert", 1, kToday.addDays(1), "10:00:00", srRESERVED, 0);

    const std::vector<DayBookingRow> all = ReadDayBookings(*data_, kToday, 0);
    std::vector<QString> names;
    for (const DayBookingRow& r : all) names.push_back(r.cliName + '@' + r.startTime.toString("HH"));
    EXPECT_EQ(names, (std::vector<QString>{"Anna@08", "Anna@09", "bert@10", "Carl@11"}));
    EXPECT_EQ(all[0].resName, "Court 1");
    EXPECT_EQ(all[0].bookDate, kToday.addDays(-7));

    // Anna's 09:00 is in the Studio and Carl's resource has no row, so neither belongs to group 7.
    const std::vector<DayBookingRow> courts = ReadDayBookings(*data_, kToday, 7);
    names.clear();
    for (const DayBookingRow& r : courts) names.push_back(r.cliName + '@' + r.startTime.toString("HH"));
    EXPECT_EQ(names, (std::vector<QString>{"Anna@08", "bert@10"}));

    // The search moves to the first name at or after the text, letter case ignored.
    EXPECT_EQ(FindDayBookingRow(all, "b"), 2);
    // Spaces around the text are dropped before the search, and a text of only spaces finds
    // nothing.
    EXPECT_EQ(FindDayBookingRow(all, " ann "), 0);
    EXPECT_EQ(FindDayBookingRow(all, "Zed"), -1);
    EXPECT_EQ(FindDayBookingRow(all, "  "), -1);
}

// Where the month three back is too short, its last day is taken: 31 May gives 28 February, or the
// 29th in 2028. The other two cases keep their day and cross into the year before.
TEST(DayNoShowsDates, TheNoShowPageStartsThreeMonthsBack) {
    const std::pair<QDate, QDate> cases[] = {
        {QDate(2026, 5, 31), QDate(2026, 2, 28)},
        {QDate(2028, 5, 31), QDate(2028, 2, 29)},
        {QDate(2026, 1, 15), QDate(2025, 10, 15)},
        {QDate(2026, 3, 29), QDate(2025, 12, 29)},
    };
    for (const auto& [today, from] : cases) EXPECT_EQ(DefaultNoShowsFrom(today), from) << today.toString(Qt::ISODate).toStdString();
}

// Each member shows one rule: listed with at least two no-shows since the date, not otherwise.
TEST_P(DayNoShowsTest, OnlyMissedLinesOfPastDaysSinceTheDateCount) {
    // Here 28 February. The date itself still counts, as member 11's second line shows, and the
    // day before it does not, as member 16's shows.
    const QDate from = DefaultNoShowsFrom(kToday);
    const QDate past = kToday.addDays(-10);
    struct Case {
        int member;
        int status;
        int extStatus;
        QDate day;
        bool refunded;
        int cliType;
    };
    // Members 12 to 18 have one line that counts and others that each break a single rule or two,
    // so a rule that stops working brings its member into the list for two no-shows.
    const Case lines[] = {
        // 10: two unconfirmed no-shows: listed.
        {10, srRESERVED, vsNOTCONFIRMED, past, false, 0},
        {10, srRESERVED, vsNOTCONFIRMED, past.addDays(-1), false, 0},
        // 11: one no-show closed as not done and one unconfirmed: listed.
        {11, srRESERVED, vsNOTDONE, past, false, 0},
        {11, srRESERVEDINSCR, vsNOTCONFIRMED, from, false, 0},
        // 12: one no-show only; the other was cancelled.
        {12, srRESERVED, vsNOTCONFIRMED, past, false, 0},
        {12, srCANCELED, vsNOTCONFIRMED, past, false, 0},
        // 13: the second was dealt with already.
        {13, srRESERVED, vsNOTCONFIRMED, past, false, 0},
        {13, srRESERVED, vsNOTCONFIRMED, past, true, 0},
        // 14: the second came (checked in) though never confirmed.
        {14, srRESERVED, vsNOTCONFIRMED, past, false, 0},
        {14, srCAME, vsNOTCONFIRMED, past, false, 0},
        {14, srCAMEINSCR, vsNOTDONE, past, false, 0},
        // 15: the second is today's, not yet missed.
        {15, srRESERVED, vsNOTCONFIRMED, past, false, 0},
        {15, srRESERVED, vsNOTCONFIRMED, kToday, false, 0},
        // 16: the second is before the date.
        {16, srRESERVED, vsNOTCONFIRMED, past, false, 0},
        {16, srRESERVED, vsNOTCONFIRMED, from.addDays(-1), false, 0},
        // 17: the second was done.
        {17, srRESERVED, vsNOTCONFIRMED, past, false, 0},
        {17, srRESERVED, vsDONE, past, false, 0},
        // 18: the other lines with his number are a group's and a company's.
        {18, srRESERVED, vsNOTCONFIRMED, past, false, 0},
        {18, srRESERVED, vsNOTCONFIRMED, past, false, rtGROUP},
        {18, srRESERVED, vsNOTCONFIRMED, past, false, 3},
    };
    // The name is built from the number, so the search further down can look for M11.
    for (const Case& c : lines)
        line(c.cliType, c.member, QStringLiteral("M%1").arg(c.member), 2, c.day, "10:00:00", c.status, c.extStatus, 1, c.refunded);
    // Two lines with client number 0, enough to reach either count tried below if the number were
    // not looked at.
    line(0, 0, "Nobody", 2, past, "10:00:00", srRESERVED, 0);
    line(0, 0, "Nobody", 2, past, "11:00:00", srRESERVED, 0);

    EXPECT_EQ(listed(from, 2), (std::vector<int>{10, 11}));
    // With one no-show enough, everyone with any, but not the lines without a member.
    EXPECT_EQ(listed(from, 1), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18}));
    // A count of zero gives an empty list, not every client.
    EXPECT_TRUE(listed(from, 0).empty());

    // The lines of a listed member, by day and start, each with his count and activity.
    const std::vector<NoShowRow> rows = ReadNoShows(*data_, from, kToday, 2);
    // Two lines each for members 10 and 11; the indexes below rely on this size.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].cliNum, 10);
    EXPECT_EQ(rows[0].resDate, past.addDays(-1));
    // The count is the member's total and is repeated on each of his rows; it is not a running
    // number.
    EXPECT_EQ(rows[0].count, 2);
    EXPECT_EQ(rows[0].activity, "Studio");
    // The search ignores letter case and returns the first row of the name: rows 0 and 1 are
    // member 10's, so M11 starts at 2.
    EXPECT_EQ(FindNoShowRow(rows, "m11"), 2);
    EXPECT_EQ(FindNoShowRow(rows, "x"), -1);
}

TEST_P(DayNoShowsTest, PunishingCancelsTheFutureBookingsKeepsTodaysAndMarksTheNoShows) {
    constexpr int kMember = 20;
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, 'Ann', 'Peeters')", {kMember});
    const QDate from = DefaultNoShowsFrom(kToday);
    // This line and the next are the two that must be marked, one for each kind of no-show. The
    // two after them must stay unmarked: one was attended, the other lies a day before the counted
    // period.
    const int missed1 = line(0, kMember, "Ann Peeters", 2, kToday.addDays(-3), "10:00:00", srRESERVED, vsNOTCONFIRMED);
    const int missed2 = line(0, kMember, "Ann Peeters", 2, kToday.addDays(-5), "10:00:00", srRESERVED, vsNOTDONE);
    const int came = line(0, kMember, "Ann Peeters", 2, kToday.addDays(-6), "10:00:00", srCAME, vsNOTCONFIRMED);
    const int before = line(0, kMember, "Ann Peeters", 2, from.addDays(-1), "10:00:00", srRESERVED, vsNOTCONFIRMED);
    const int todayAtom = atom(2, kToday, "18:00:00", 2);
    // Today's booking is neither future nor missed, so it must come out with its status and its
    // mark untouched.
    const int today = line(0, kMember, "Ann Peeters", 2, kToday, "18:00:00", srRESERVED, vsNOTCONFIRMED, 2, false, todayAtom);
    std::vector<int> future, atoms;
    for (int i = 1; i <= 3; ++i) {
        // Each slot starts with 3 places taken: 2 by the member and 1 by the other client.
        // Cancelling must give back both of his, so 3 - 2 leaves the 1 checked below.
        atoms.push_back(atom(2, kToday.addDays(i), "10:00:00", 3));
        future.push_back(line(0, kMember, "Ann Peeters", 2, kToday.addDays(i), "10:00:00", srRESERVED, vsNOTCONFIRMED, 2, false, atoms.back()));
        line(0, 99, "Other", 2, kToday.addDays(i), "10:00:00", srRESERVED, vsNOTCONFIRMED, 1, false, atoms.back());
    }
    // Already cancelled, so it must not raise the number of future bookings from 3 to 4.
    const int cancelledBefore = line(0, kMember, "Ann Peeters", 2, kToday.addDays(4), "10:00:00", srCANCELED, vsNOTCONFIRMED);

    int asked = 0;
    QString told;
    PunishNoShowsHooks hooks;
    // Counts the question and answers yes; one question has to cover the three bookings together.
    hooks.confirm = [&] { return ++asked > 0; };
    hooks.tell = [&](const QString& text) { told = text; };
    const PunishNoShowsResult r = PunishNoShows(*data_, kMember, from, kNow, hooks, userWithRights(true));
    EXPECT_TRUE(r.done);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.futureBookings, 3);
    EXPECT_EQ(r.cancelled, 3);
    EXPECT_EQ(r.marked, 2);
    // The message takes the number of bookings and the first day affected, which is tomorrow
    // because today's booking is kept.
    const QString expected = GetMessageText(kMsgNoShowsPunished).arg("3", QLocale().toString(kToday.addDays(1), QLocale::ShortFormat));
    EXPECT_EQ(told, expected);
    // If the message text had no place for the number, both sides of the comparison above would
    // lack it and still be equal. This catches that.
    EXPECT_TRUE(told.contains('3'));

    const auto statusOf = [&](int id) { return scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {id}).toInt(); };
    // A missing mark reads as not marked. The false is bound too, and first, because its
    // placeholder comes before the ID's.
    const auto refunded = [&](int id) { return scalar(d(), "SELECT COALESCE(Refunded, ?) FROM ReservDetails WHERE ID = ?", {false, id}).toBool(); };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(statusOf(future[i]), srCANCELED);
        // Only the other client's place is left on the slot.
        EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atoms[i]}).toInt(), 1);
    }
    EXPECT_EQ(statusOf(today), srRESERVED);
    EXPECT_EQ(statusOf(cancelledBefore), srCANCELED);
    EXPECT_TRUE(refunded(missed1));
    EXPECT_TRUE(refunded(missed2));
    EXPECT_FALSE(refunded(came));
    EXPECT_FALSE(refunded(before));
    EXPECT_FALSE(refunded(today));
    // His log tells what was done; he leaves the list.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM EditAccess WHERE ClientNo = ?", {kMember}).toInt(), 1);
    // Marked lines no longer count, so his two no-shows drop to none.
    EXPECT_TRUE(ReadNoShows(*data_, from, kToday, 2).empty());
}

// A future booking he has with his client group is cancelled like his own, and the group's line
// then counts one member less.
TEST_P(DayNoShowsTest, PunishingAGroupMembersBookingLowersTheGroupLine) {
    constexpr int kMember = 20, kGroup = 5;
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, 'Ann', 'Peeters')", {kMember});
    line(0, kMember, "Ann Peeters", 2, kToday.addDays(-3), "10:00:00", srRESERVED, vsNOTCONFIRMED);
    // The 3 places are those of the three members, one each. The group's own line also says 3 but
    // stands for the same places and adds none to the slot.
    const int slot = atom(2, kToday.addDays(2), "10:00:00", 3);
    const int groupLine = line(rtGROUP, kGroup, "Team", 2, kToday.addDays(2), "10:00:00", srRESERVED, vsNOTCONFIRMED, 3, false, slot);
    const int own = line(0, kMember, "Ann Peeters", 2, kToday.addDays(2), "10:00:00", srRESERVED, vsNOTCONFIRMED, 1, false, slot);
    // The shared GroupID is what ties a member's line to the group's line.
    execSql(d(), "UPDATE ReservDetails SET GroupID = ? WHERE ID IN (?, ?)", {kGroup, groupLine, own});
    for (int other : {21, 22}) {
        const int l = line(0, other, "Other", 2, kToday.addDays(2), "10:00:00", srRESERVED, vsNOTCONFIRMED, 1, false, slot);
        execSql(d(), "UPDATE ReservDetails SET GroupID = ? WHERE ID = ?", {kGroup, l});
    }
    PunishNoShowsHooks hooks;
    hooks.confirm = [] { return true; };
    const PunishNoShowsResult r = PunishNoShows(*data_, kMember, DefaultNoShowsFrom(kToday), kNow, hooks, userWithRights(true));
    EXPECT_EQ(r.cancelled, 1);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {own}).toInt(), srCANCELED);
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM ReservDetails WHERE ID = ?", {groupLine}).toInt(), 2);
    // The slot goes from 3 to 2, not to 1: lowering the group's line must not take the same place
    // off a second time.
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {slot}).toInt(), 2);
}

TEST_P(DayNoShowsTest, NothingIsDoneWithoutTheRightOrTheYesAndWithoutFutureBookingsNothingIsMarked) {
    constexpr int kMember = 21;
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, 'Bob', 'Smith')", {kMember});
    const QDate from = DefaultNoShowsFrom(kToday);
    const int missed = line(0, kMember, "Bob Smith", 2, kToday.addDays(-3), "10:00:00", srRESERVED, vsNOTCONFIRMED);
    const int futureAtom = atom(2, kToday.addDays(2), "10:00:00", 1);
    const int future = line(0, kMember, "Bob Smith", 2, kToday.addDays(2), "10:00:00", srRESERVED, vsNOTCONFIRMED, 1, false, futureAtom);

    int refusedWith = 0;
    bool asked = false;
    PunishNoShowsHooks hooks;
    // Would say yes if asked, so the refusal below can only come from the missing right.
    hooks.confirm = [&] { asked = true; return true; };
    hooks.refuse = [&](int message) { refusedWith = message; };
    EXPECT_FALSE(PunishNoShows(*data_, kMember, from, kNow, hooks, userWithRights(false)).done);
    EXPECT_EQ(refusedWith, kMsgNoRightPunishNoShows);
    // The right is checked before the question is put.
    EXPECT_FALSE(asked);

    // Now the right is there and the answer is no, which must leave the booking and the log as
    // they were.
    hooks.confirm = [] { return false; };
    EXPECT_FALSE(PunishNoShows(*data_, kMember, from, kNow, hooks, userWithRights(true)).done);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {future}).toInt(), srRESERVED);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM EditAccess").toInt(), 0);

    // Without future bookings: 0 told, the no-shows stay counted.
    execSql(d(), "DELETE FROM ReservDetails WHERE ID = ?", {future});
    QString told;
    hooks.confirm = [] { return true; };
    hooks.tell = [&](const QString& text) { told = text; };
    const PunishNoShowsResult r = PunishNoShows(*data_, kMember, from, kNow, hooks, userWithRights(true));
    // Having nothing to cancel still counts as done; it differs from a refusal or a no, which
    // return false.
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.futureBookings, 0);
    EXPECT_EQ(told, GetMessageText(kMsgNoShowsPunished).arg("0", QLocale().toString(kToday.addDays(1), QLocale::ShortFormat)));
    // The mark is set only along with cancelled bookings. He was not punished here, so his no-show
    // stays open and the list still shows him.
    EXPECT_FALSE(scalar(d(), "SELECT COALESCE(Refunded, ?) FROM ReservDetails WHERE ID = ?", {false, missed}).toBool());
    EXPECT_EQ(listed(from, 1), (std::vector<int>{kMember}));
}

// A number that is no stored member still has his bookings cancelled, as the outcome says, but no
// log row.
TEST_P(DayNoShowsTest, AClientWhoIsNoStoredMemberHasHisBookingsCancelledWithoutALogRow) {
    const QDate from = DefaultNoShowsFrom(kToday);
    // No Members row is inserted for number 30, so the lines are all there is of this client.
    const int missed = line(0, 30, "Gone", 2, kToday.addDays(-3), "10:00:00", srRESERVED, vsNOTCONFIRMED);
    const int future = line(0, 30, "Gone", 2, kToday.addDays(1), "10:00:00", srRESERVED, vsNOTCONFIRMED, 1, false, atom(2, kToday.addDays(1), "10:00:00", 1));
    PunishNoShowsHooks hooks;
    hooks.confirm = [] { return true; };
    const PunishNoShowsResult r = PunishNoShows(*data_, 30, from, kNow, hooks, userWithRights(true));
    EXPECT_EQ(r.cancelled, 1);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {future}).toInt(), srCANCELED);
    // His no-shows are marked as for a stored member; only the log row is left out.
    EXPECT_TRUE(scalar(d(), "SELECT Refunded FROM ReservDetails WHERE ID = ?", {missed}).toBool());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM EditAccess").toInt(), 0);
}

// Three months of a club's lines: the list's one statement reads them through an index.
TEST_P(DayNoShowsTest, TheNoShowStatementReadsThroughIndexes) {
    // The test is run for each engine, but the plan texts matched below are in SQLite's wording.
    if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
    // 30000 lines spread over 3000 clients and 2000 days, so about 15 lines a day. The three
    // months asked for hold some 1400 of them, few enough for an index to pay off.
    execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, ExtStatus, Cliname) "
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 30000) "
                 "SELECT x, 0, 1 + x % 3000, 2, date('2021-01-01', (x % 2000) || ' days'), '10:00:00', x % 4, x % 6, 'P' || x FROM n");
    // Has to follow the insert: the planner chooses by these figures, and before it they would
    // describe an empty table.
    gatherPlannerStatistics(d(), data_->dialect());
    const NoShowsStatement s = NoShowsQuery(QDate(2024, 3, 1), QDate(2024, 6, 1), 2);
    const QString text = queryPlan(d(), false, s.sql, s.params).join('\n');
    // The pattern covers the table's name and the two short names it may have in the plan; reading
    // it whole under one of them fails the test.
    EXPECT_FALSE(text.contains(QRegularExpression("\\bSCAN (d|n|ReservDetails)\\b"))) << text.toStdString();
    // Keeps the check above from passing merely because the plan is empty or uses other names: at
    // least one index search must be seen.
    EXPECT_TRUE(text.contains(QRegularExpression("SEARCH (d|n) USING INDEX"))) << text.toStdString();
}

// The TEST_P tests above run only through this line. The date test is a plain TEST and runs once
// without it.
VELDESK_INSTANTIATE_ENGINES(DayNoShowsTest);

}  // namespace
