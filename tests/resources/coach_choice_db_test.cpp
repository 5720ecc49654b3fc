// The coaches a slot can be given: working the whole slot in one period of the day, and coaching
// no other slot that overlaps it in any way; and the slot's coach set, replaced and cleared.
#include "core/db/sql.h"
#include "resources/coach_choice.h"
#include "resources/coach_workload.h"
#include "tests/support/test_db.h"

#include <algorithm>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kDay(2026, 3, 2);

// One coach with his working periods, possibly another slot he coaches, and whether he must be
// offered. Rows are filled by position, so a new field belongs at the end with a default, or the
// flags of existing rows would shift.
struct CoachCase {
    const char* name;
    const char* p1Start;
    const char* p1End;
    const char* p2Start;  // nullptr: no second period
    const char* p2End;
    const char* otherStart;  // another slot he coaches that day; nullptr: none
    const char* otherEnd;
    bool offered;
    // The defaults describe an ordinary coach, and a row lists flags only up to the last one it
    // changes. Lou's four trues are offered, coach, scheduleOnDay and otherOnNextDay.
    bool coach = true;        // marked as coach
    bool scheduleOnDay = true;  // his schedule row is for the slot's day
    bool otherOnNextDay = false;
    bool ownsTheSlot = false;  // already the coach of the slot itself
};

// The slot is 10:00-11:00.
const CoachCase kCases[] = {
    {"Ann period holds the slot", "08:00:00", "11:00:00", nullptr, nullptr, nullptr, nullptr, true},
    {"Bob split over two periods", "08:00:00", "10:30:00", "10:30:00", "12:00:00", nullptr, nullptr, false},
    {"Cas second period holds it", "06:00:00", "08:00:00", "09:00:00", "12:00:00", nullptr, nullptr, true},
    {"Dirk period ends early", "08:00:00", "10:59:00", nullptr, nullptr, nullptr, nullptr, false},
    {"Eva period starts late", "10:01:00", "18:00:00", nullptr, nullptr, nullptr, nullptr, false},
    {"Fay slot ending at the start", "08:00:00", "12:00:00", nullptr, nullptr, "09:00:00", "10:00:00", true},
    {"Gus slot starting at the end", "08:00:00", "12:00:00", nullptr, nullptr, "11:00:00", "12:00:00", true},
    {"Hal slot inside this one", "08:00:00", "12:00:00", nullptr, nullptr, "10:15:00", "10:45:00", false},
    {"Ida slot over the start", "08:00:00", "12:00:00", nullptr, nullptr, "09:30:00", "10:30:00", false},
    {"Jan slot over the end", "08:00:00", "12:00:00", nullptr, nullptr, "10:30:00", "11:30:00", false},
    {"Kim slot around this one", "08:00:00", "12:00:00", nullptr, nullptr, "09:00:00", "12:00:00", false},
    {"Lou same hour next day", "08:00:00", "12:00:00", nullptr, nullptr, "10:00:00", "11:00:00", true, true, true, true},
    {"Max not a coach", "08:00:00", "12:00:00", nullptr, nullptr, nullptr, nullptr, false, false},
    {"Ned works the next day", "08:00:00", "12:00:00", nullptr, nullptr, nullptr, nullptr, false, true, false},
    {"Oda coach of this slot", "08:00:00", "12:00:00", nullptr, nullptr, nullptr, nullptr, false, true, true, false, true},
};

class CoachChoiceTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // Resource 1 is taken here; tests that add resources must use other IDs.
        execSql(d(), "INSERT INTO Resourses (ID, Name, MaxQty) VALUES (1, 'Studio', 10)");
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime) VALUES (1, ?, '10:00:00', '11:00:00')", {kDay});
        // Needs no WHERE because this is the sole reservation so far; a row inserted earlier would
        // make the result ambiguous.
        atom_ = scalar(d(), "SELECT ID FROM Reservations").toInt();
    }
    int atom_ = 0;
};

TEST_P(CoachChoiceTest, OffersTheCoachesWhoWorkTheWholeSlotAndCoachNothingOverlappingIt) {
    // The number serves as the coach's user number and as the ID of his extra resource, starting
    // at 101 to stay clear of resource 1. The checking loop below restarts at 100 and must walk
    // the cases in the same order.
    int number = 100;
    for (const CoachCase& c : kCases) {
        ++number;
        execSql(d(), "INSERT INTO Users (Number, Name, Coach) VALUES (?, ?, ?)", {number, QString::fromLatin1(c.name), c.coach});
        // A missing second period is stored as 00:00 to 00:00 and must count as no period. An end
        // of 00:00 otherwise means midnight, so reading this pair as a whole day would get Dirk
        // offered although his period stops at 10:59.
        execSql(d(), "INSERT INTO UsShed (UserID, WDate, P1Start, P1End, P2Start, P2End) VALUES (?, ?, ?, ?, ?, ?)",
                {number, c.scheduleOnDay ? kDay : kDay.addDays(1), c.p1Start, c.p1End, c.p2Start ? QVariant(c.p2Start) : QVariant("00:00:00"),
                 c.p2End ? QVariant(c.p2End) : QVariant("00:00:00")});
        if (c.otherStart) {
            // The other slot gets its own resource, so what is tested is the coach's overlap and
            // not two slots on one resource.
            execSql(d(), "INSERT INTO Resourses (ID, Name, MaxQty) VALUES (?, 'Hall', 10)", {number});
            execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, UserID, UserName) VALUES (?, ?, ?, ?, ?, 'x')",
                    {number, c.otherOnNextDay ? kDay.addDays(1) : kDay, c.otherStart, c.otherEnd, number});
        }
        // Oda is the last case, but the query runs after the loop, so the whole list is read while
        // the slot already has her as coach. She is left out herself; the others are judged as if
        // the slot were open.
        if (c.ownsTheSlot) execSql(d(), "UPDATE Reservations SET UserID = ?, UserName = 'Oda' WHERE ID = ?", {number, atom_});
    }
    // A single period must hold 10:00-11:00: Bob's 08:00-10:30 and 10:30-12:00 join up, yet
    // neither holds it alone. Slots that merely touch do not overlap, so Fay's 09:00-10:00 and
    // Gus's 11:00-12:00 leave them free.
    const std::vector<CoachChoice> offered = CoachesFreeForSlot(*data_, atom_);
    number = 100;
    for (const CoachCase& c : kCases) {
        ++number;
        const bool found = std::any_of(offered.begin(), offered.end(), [&](const CoachChoice& o) { return o.number == number; });
        EXPECT_EQ(found, c.offered) << c.name;
    }
    // By name.
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end(), [](const CoachChoice& a, const CoachChoice& b) { return a.name < b.name; }));
    // An unknown slot gives an empty list, not an error.
    EXPECT_TRUE(CoachesFreeForSlot(*data_, atom_ + 1000).empty());
}

TEST_P(CoachChoiceTest, ASlotEndingAtMidnightIsHeldByAPeriodToMidnightAndOverlapsLateSlots) {
    // An end of 00:00:00 stands for the end of the day, so the slot runs 23:00-24:00. Compared as
    // a plain time, it would end before it starts and both the period check and the overlap check
    // would go wrong.
    execSql(d(), "UPDATE Reservations SET StartTime = '23:00:00', EndTime = '00:00:00' WHERE ID = ?", {atom_});
    execSql(d(), "INSERT INTO Users (Number, Name, Coach) VALUES (1, 'Late', ?), (2, 'Busy', ?)", {true, true});
    for (int user : {1, 2})
        execSql(d(), "INSERT INTO UsShed (UserID, WDate, P1Start, P1End, P2Start, P2End) VALUES (?, ?, '18:00:00', '00:00:00', '00:00:00', '00:00:00')",
                {user, kDay});
    execSql(d(), "INSERT INTO Resourses (ID, Name, MaxQty) VALUES (2, 'Hall', 10)");
    // Busy's other slot runs 23:30 to midnight and overlaps the last half hour, although both ends
    // are stored as 00:00:00.
    execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, UserID) VALUES (2, ?, '23:30:00', '00:00:00', 2)", {kDay});
    const std::vector<CoachChoice> offered = CoachesFreeForSlot(*data_, atom_);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].number, 1);
}

TEST_P(CoachChoiceTest, TheCoachIsSetReplacedAndClearedTogetherWithHisName) {
    // No users or schedules exist in this test: SetSlotCoach writes what it is given without
    // checking that the coach is free. That check belongs to AssignSlotCoach.
    ASSERT_TRUE(SetSlotCoach(*data_, atom_, CoachChoice{7, "Ann"}));
    ASSERT_TRUE(SetSlotCoach(*data_, atom_, CoachChoice{8, "Bartholomeus van der Berg-Smit"}));
    QSqlQuery q = execSql(d(), "SELECT UserID, UserName FROM Reservations WHERE ID = ?", {atom_});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 8);
    // The stored name is cut to 20 characters, here "Bartholomeus van der".
    EXPECT_EQ(q.value(1).toString(), QString("Bartholomeus van der Berg-Smit").left(20));
    ASSERT_TRUE(SetSlotCoach(*data_, atom_, std::nullopt));
    q = execSql(d(), "SELECT UserID, UserName FROM Reservations WHERE ID = ?", {atom_});
    ASSERT_TRUE(q.next());
    // Clearing writes NULL to both columns, not 0 and an empty text.
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_FALSE(SetSlotCoach(*data_, atom_ + 1000, CoachChoice{7, "Ann"}));
}

// Adds a coach who is free for either of two slots but not for both: 10:00-11:00 and 10:30-11:30
// share half an hour, and his period 08:00-12:00 holds them both.
class CoachClaimTest : public CoachChoiceTest {
protected:
    void SetUp() override {
        CoachChoiceTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Users (Number, Name, Coach) VALUES (7, 'Ann', ?)", {true});
        execSql(d(), "INSERT INTO UsShed (UserID, WDate, P1Start, P1End) VALUES (7, ?, '08:00:00', '12:00:00')", {kDay});
        execSql(d(), "INSERT INTO Resourses (ID, Name, MaxQty) VALUES (2, 'Hall', 10)");
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime) VALUES (2, ?, '10:30:00', '11:30:00')", {kDay});
        // Two reservations exist by now, so the second is looked up by its resource.
        other_ = scalar(d(), "SELECT ID FROM Reservations WHERE ResID = 2").toInt();
    }
    // Returns the QVariant itself, so callers can tell a slot without a coach (NULL) from a
    // number.
    QVariant coachOf(int atom) { return scalar(d(), "SELECT UserID FROM Reservations WHERE ID = ?", {atom}); }
    int other_ = 0;
};

TEST_P(CoachClaimTest, AssigningTakesTheCoachOnlyWhileHeIsStillFree) {
    const CoachChoice ann{7, "Ann"};
    // 0 means assigned; a refusal returns the ID of the message to show.
    EXPECT_EQ(AssignSlotCoach(*data_, atom_, ann), 0);
    EXPECT_EQ(coachOf(atom_).toInt(), 7);
    // The slot he already has must not count as an overlap with itself, so assigning him again
    // succeeds.
    EXPECT_EQ(AssignSlotCoach(*data_, atom_, ann), 0);  // his own slot again
    // The other slot overlaps his: refused, that slot keeps no coach.
    EXPECT_EQ(AssignSlotCoach(*data_, other_, ann), kMsgCoachNoLongerFree);
    EXPECT_TRUE(coachOf(other_).isNull());
    // A slot that does not exist is refused with the same message as a coach who is taken.
    EXPECT_EQ(AssignSlotCoach(*data_, atom_ + 1000, ann), kMsgCoachNoLongerFree);
}

TEST_P(CoachClaimTest, TwoDesksGivingOneCoachOverlappingSlotsAtOnceGiveHimOne) {
    std::atomic<int> written{0};
    QString failures[2];
    const int atoms[2] = {atom_, other_};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        // The two desks aim at different slots, so locking just the slot's row would not keep them
        // apart. Checking that he is free and writing him must act as one step for the coach, or
        // both desks could find him free and both write.
        if (AssignSlotCoach(data, atoms[desk], CoachChoice{7, "Ann"}) == 0) ++written;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(written.load(), 1);
    // Confirms in the table what the return values claim: a refused desk must not have left its
    // write behind.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations WHERE UserID = 7").toInt(), 1);
}

// An agenda item of the booking group 5: the coaches of the group with a bookable working period
// holding it, each with the other items he holds at any moment of it; a busy coach only when he
// may take several bookings at once.
class AgendaCoachChoiceTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        item_ = agendaItem("10:00:00", "11:00:00");
    }
    int agendaItem(const char* start, const char* end, const QDate& day = kDay) {
        execSql(d(), "INSERT INTO ResAgenda (ResID, \"date\", StartTime, EndTime) VALUES (1, ?, ?, ?)", {day, start, end});
        // The newest ID is taken as the row just inserted, which holds as long as nothing else
        // inserts agenda items meanwhile.
        return scalar(d(), "SELECT MAX(ID) FROM ResAgenda").toInt();
    }
    // Being offered takes three rows: the user, working hours on kDay that allow bookings, and
    // membership of the booking group. The Coach flag is not set here, so the agenda's choice does
    // not depend on it.
    void coach(int number, const char* name, const char* from, const char* until, bool mult = false, bool allowRes = true, int group = 5) {
        execSql(d(), "INSERT INTO Users (Number, Name, MultBooking) VALUES (?, ?, ?)", {number, name, mult});
        execSql(d(), "INSERT INTO AgendaWorkHours (UserID, \"date\", StartTime, EndTime, bAllowRes) VALUES (?, ?, ?, ?, ?)",
                {number, kDay, from, until, allowRes});
        execSql(d(), "INSERT INTO UserActivities (UserID, BookID) VALUES (?, ?)", {number, group});
    }
    void holds(int number, int item) {
        // ResDate is kDay even when the item lies on another day, as Ida's does, so the overlap
        // has to be judged by the item's own date.
        execSql(d(), "INSERT INTO ResAgendaCoach (AgendaID, PartType, PartID, ResDate) VALUES (?, 4, ?, ?)", {item, number, kDay});
    }
    int item_ = 0;
};

TEST_P(AgendaCoachChoiceTest, OffersTheGroupsCoachesWorkingTheWholeItemAndFreeUnlessTheyTakeSeveral) {
    coach(1, "Ann works 9-12", "09:00:00", "12:00:00");
    coach(2, "Bob works 11:30-12:30", "11:30:00", "12:30:00");
    coach(3, "Cas busy inside", "09:00:00", "12:00:00");
    // Starts after and ends before the item, so a check of the item's start or end moment alone
    // would miss it.
    holds(3, agendaItem("10:15:00", "10:45:00"));  // overlaps without covering the item
    coach(4, "Dirk busy but several", "09:00:00", "12:00:00", true);
    holds(4, agendaItem("10:00:00", "11:00:00"));
    coach(5, "Eva touching item", "09:00:00", "12:00:00");
    holds(5, agendaItem("11:00:00", "12:00:00"));
    coach(6, "Fay not bookable", "09:00:00", "12:00:00", false, false);
    coach(7, "Gus other group", "09:00:00", "12:00:00", false, true, 6);
    // He may take several bookings, so being busy is no reason to drop him; he is left out because
    // he is already on this very item.
    coach(8, "Hal coach of the item", "09:00:00", "12:00:00", true);
    holds(8, item_);
    coach(9, "Ida busy next day", "09:00:00", "12:00:00");
    holds(9, agendaItem("10:00:00", "11:00:00", kDay.addDays(1)));

    const std::vector<CoachChoice> offered = CoachesFreeForAgendaSlot(*data_, item_, 5);
    std::vector<std::pair<int, int>> got;
    for (const CoachChoice& c : offered) got.emplace_back(c.number, c.booked);
    // Dirk's other item shows as 1 booked, while Eva's 11:00-12:00 only touches the item and stays
    // 0. Comparing whole vectors also pins the order and rules out extra coaches.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 0}, {4, 1}, {5, 0}, {9, 0}}));

    // The same coach for an item 11:30-12:30 that his hours do not hold.
    const int late = agendaItem("11:30:00", "12:30:00");
    got.clear();
    for (const CoachChoice& c : CoachesFreeForAgendaSlot(*data_, late, 5)) got.emplace_back(c.number, c.booked);
    // Ann's hours end at 12:00, half an hour before this item does. The other coaches are not
    // checked here.
    EXPECT_TRUE(std::none_of(got.begin(), got.end(), [](const auto& p) { return p.first == 1; }));
    EXPECT_TRUE(CoachesFreeForAgendaSlot(*data_, item_ + 1000, 5).empty());
}

// A coach's day: his slots by start with their resource, nothing of another coach or day.
TEST_P(CoachChoiceTest, TheWorkloadListsTheCoachsSlotsOfTheDayByStart) {
    execSql(d(), "INSERT INTO Users (Number, Name, Coach) VALUES (7, 'Ann', ?), (8, 'Bob', ?), (9, 'Cas', ?)", {true, true, false});
    execSql(d(), "INSERT INTO Resourses (ID, Name, MaxQty) VALUES (2, 'Hall', 10)");
    execSql(d(), "UPDATE Reservations SET UserID = 7 WHERE ID = ?", {atom_});
    // The Hall slot is inserted after the Studio one but starts earlier, so insertion order would
    // fail the checks below. Bob's slot and the next day's 07:00 slot must stay out; the latter
    // would otherwise come first.
    execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, UserID) VALUES "
                 "(2, ?, '08:00:00', '09:00:00', 7), (2, ?, '12:00:00', '13:00:00', 8), (2, ?, '07:00:00', '08:00:00', 7)",
            {kDay, kDay, kDay.addDays(1)});
    const std::vector<CoachWorkloadRow> rows = ReadCoachWorkload(*data_, 7, kDay);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].startTime, QTime(8, 0));
    EXPECT_EQ(rows[0].resName, "Hall");
    EXPECT_EQ(rows[1].startTime, QTime(10, 0));
    EXPECT_EQ(rows[1].endTime, QTime(11, 0));
    EXPECT_EQ(rows[1].resName, "Studio");
    EXPECT_TRUE(ReadCoachWorkload(*data_, 0, kDay).empty());
    // Goes by the Coach flag, so Cas is missing.
    const std::vector<CoachChoice> coaches = ReadCoaches(*data_);
    ASSERT_EQ(coaches.size(), 2u);
    EXPECT_EQ(coaches[0].name, "Ann");
    EXPECT_EQ(coaches[1].name, "Bob");
}

// CoachClaimTest inherits the fixture of CoachChoiceTest but not its tests, so each suite needs
// its own instantiation.
VELDESK_INSTANTIATE_ENGINES(AgendaCoachChoiceTest);
VELDESK_INSTANTIATE_ENGINES(CoachClaimTest);
VELDESK_INSTANTIATE_ENGINES(CoachChoiceTest);

}  // namespace
