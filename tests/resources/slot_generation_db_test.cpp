// The atoms of weekly schedules and events: a save renews the empty future atoms over the whole
// period, past days included, and keeps every atom something hangs on; a moved event keeps its
// one atom and takes its lines along.
#include "core/db/sql.h"
#include "reservations/waiting_list.h"
#include "resources/booking_lines.h"
#include "resources/save_outcome.h"
#include "resources/slot_generation.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kActivity = 5;
constexpr int kEvent = 6;

class SlotGenerationTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, IsActivity, Startdate, EndDate, MappedTo) "
                     "VALUES (?, 'Yoga', 1, 10, ?, ?, ?, 3)",
                {kActivity, true, QDate(2026, 1, 1), QDate(2026, 12, 31)});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, EndTime) VALUES (?, 'Gala', 2, 80, '20:00:00')", {kEvent});
    }
    int atoms(const char* where = "1 = 1", const QVariantList& params = {}) {
        return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM Reservations WHERE ResID = ? AND %1").arg(where),
                      QVariantList{kActivity} + params)
            .toInt();
    }
    const QDate july1_{2026, 7, 1};
    // Mondays and Thursdays: 52 + 53 of them in 2026 (1 January is a Thursday).
    const std::vector<ScheduleOccurrence> week_{{0, QTime(9, 0), QTime(10, 0)}, {3, QTime(18, 30), QTime(19, 30)}};
};

TEST_P(SlotGenerationTest, SaveInMidYearFillsTheWholePeriodAndWritesTheRows) {
    const ScheduleSaveResult r = SaveWeeklySchedule(*data_, kActivity, week_, july1_);
    EXPECT_EQ(r.atomsMade, 105);
    EXPECT_EQ(atoms(), 105);
    EXPECT_EQ(atoms("resDate < ?", {july1_}), 26 + 26);
    const auto rows = ScheduleRowsOf(*data_, kActivity);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].occurrence.weekday, 3);
    EXPECT_EQ(rows[1].startDate, QDate(2026, 1, 1));
    EXPECT_EQ(rows[1].mappedTo, 3);
    const auto first = FindAtom(*data_, {kActivity, QDate(2026, 1, 1), QTime(18, 30)});
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->end, QTime(19, 30));
    EXPECT_EQ(first->qtyMax, 10);

    // Saved again unchanged: the same atoms, none twice.
    EXPECT_EQ(SaveWeeklySchedule(*data_, kActivity, week_, july1_).atomsMade, 53);
    EXPECT_EQ(atoms(), 105);
    EXPECT_EQ(ScheduleRowsOf(*data_, kActivity).size(), 2u);
}

TEST_P(SlotGenerationTest, AtomsSomethingHangsOnSurviveADroppedOccurrence) {
    SaveWeeklySchedule(*data_, kActivity, week_, july1_);
    const int booked = FindAtom(*data_, {kActivity, QDate(2026, 7, 6), QTime(9, 0)})->id;
    const int line = InsertBookingLine(*data_, {{"AtomID", booked}, {"ResID", kActivity}, {"resDate", QDate(2026, 7, 6)}, {"CliNum", 3}});
    SetAtomBookedCount(*data_, booked, 1);
    const int memo = FindAtom(*data_, {kActivity, QDate(2026, 7, 13), QTime(9, 0)})->id;
    UpdateAtom(*data_, memo, {{"Memo", "Room 2 this week"}});
    const int cancelled = FindAtom(*data_, {kActivity, QDate(2026, 7, 20), QTime(9, 0)})->id;
    InsertBookingLine(*data_, {{"AtomID", cancelled}, {"ResID", kActivity}, {"resDate", QDate(2026, 7, 20)}, {"Status", srCANCELED}});

    // Only Thursdays now: the Monday atoms of the past and those something hangs on stay.
    SaveWeeklySchedule(*data_, kActivity, {week_[1]}, july1_);
    EXPECT_EQ(atoms("StartTime = ?", {"09:00:00"}), 26 + 3);
    for (int kept : {booked, memo, cancelled}) EXPECT_TRUE(ReadAtom(*data_, kept).has_value()) << kept;
    EXPECT_EQ(scalar(d(), "SELECT AtomID FROM ReservDetails WHERE ID = ?", {line}).toInt(), booked);
    EXPECT_EQ(ScheduleRowsOf(*data_, kActivity).size(), 1u);
}

// A client waiting for a coming slot keeps it: the slot has no place taken, but his line would
// point at nothing.
TEST_P(SlotGenerationTest, ASlotWithOnlyAWaitingListSurvivesTheSave) {
    SaveWeeklySchedule(*data_, kActivity, week_, july1_);
    const int waited = FindAtom(*data_, {kActivity, QDate(2026, 7, 6), QTime(9, 0)})->id;
    const int line = InsertWaitingLine(*data_, {{"AtomID", waited}, {"ResID", kActivity}, {"resDate", QDate(2026, 7, 6)},
                                                {"StartTime", QTime(9, 0)}, {"CliNum", 3}});
    ASSERT_GT(line, 0);

    const ScheduleSaveResult r = SaveWeeklySchedule(*data_, kActivity, {week_[1]}, july1_);
    EXPECT_TRUE(r.saved());
    EXPECT_TRUE(ReadAtom(*data_, waited).has_value());
    EXPECT_EQ(atoms("StartTime = ? AND resDate >= ?", {"09:00:00", july1_}), 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservWaitList w WHERE NOT EXISTS "
                          "(SELECT 1 FROM Reservations a WHERE a.ID = w.AtomID)").toInt(), 0);
    EXPECT_EQ(ReadWaitingLines(*data_, waited).size(), 1u);
    // A line is never put on a slot that is gone.
    EXPECT_EQ(InsertWaitingLine(*data_, {{"AtomID", waited + 100000}, {"ResID", kActivity}, {"CliNum", 4}}), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservWaitList").toInt(), 1);
}

// A slot ends on the day it starts; an end of 00:00 is that day's midnight. The schedule, the
// slots it makes and an event's slot agree, also on the night the clocks go forward (29 March
// 2026 in Europe): slot times are times of the day, no clock moves them.
TEST_P(SlotGenerationTest, SlotsEndOnTheirOwnDayAndMidnightIsZeroHours) {
    struct Case {
        const char* what;
        QTime start, end;
        bool saved;
    };
    const Case cases[] = {
        {"ends at 23:59", QTime(23, 0), QTime(23, 59), true},
        {"ends at midnight", QTime(23, 0), QTime(0, 0), true},
        {"the whole day", QTime(0, 0), QTime(0, 0), true},
        {"in the hour the clocks skip", QTime(2, 0), QTime(3, 0), true},
        {"crosses midnight", QTime(23, 0), QTime(1, 0), false},
        {"ends before it starts", QTime(10, 0), QTime(9, 0), false},
        {"no length", QTime(10, 0), QTime(10, 0), false},
    };
    const QDate dstSunday(2026, 3, 29);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM Reservations");
        execSql(d(), "DELETE FROM ResActShedule");
        // A schedule saved before: a refused save leaves it and its slots as they were.
        ASSERT_TRUE(SaveWeeklySchedule(*data_, kActivity, {week_[0]}, july1_).saved());
        const ScheduleSaveResult r = SaveWeeklySchedule(*data_, kActivity, {week_[0], {6, c.start, c.end}}, july1_);
        EXPECT_EQ(r.saved(), c.saved);
        const auto rows = ScheduleRowsOf(*data_, kActivity);
        ASSERT_EQ(rows.size(), c.saved ? 2u : 1u);
        const auto slot = FindAtom(*data_, {kActivity, dstSunday, c.start});
        EXPECT_EQ(slot.has_value(), c.saved);
        if (c.saved) {
            EXPECT_EQ(r.atomsMade, 26 + 52);  // the coming Mondays again, every Sunday
            EXPECT_EQ(rows[1].occurrence.end, c.end);
            ASSERT_TRUE(slot.has_value());
            EXPECT_EQ(slot->end, c.end);
        } else {
            EXPECT_EQ(r.message, kMsgSlotNotOfOneDay);
            EXPECT_EQ(r.atomsMade + r.atomsRemoved, 0);
            EXPECT_EQ(atoms(), 52);
        }
    }

    // An event's hour stops at midnight, on the eve of the clock change too.
    const struct {
        QTime at, ends;
    } events[] = {{QTime(22, 59), QTime(23, 59)}, {QTime(23, 0), QTime(0, 0)}, {QTime(23, 30), QTime(0, 0)},
                  {QTime(2, 30), QTime(3, 30)}};
    for (const auto& e : events) {
        execSql(d(), "UPDATE Resourses SET EndTime = ? WHERE ID = ?", {slotTimeValue(e.at), kEvent});
        const auto atom = ReadAtom(*data_, GenerateEventAtom(*data_, kEvent, dstSunday.addDays(-1)));
        ASSERT_TRUE(atom.has_value());
        EXPECT_EQ(atom->date, dstSunday.addDays(-1)) << e.at.toString().toStdString();
        EXPECT_EQ(atom->start, e.at);
        EXPECT_EQ(atom->end, e.ends) << e.at.toString().toStdString();
    }
}

TEST_P(SlotGenerationTest, OneDayPeriodOffTheScheduleMakesNoAtom) {
    execSql(d(), "UPDATE Resourses SET Startdate = ?, EndDate = ? WHERE ID = ?", {july1_, july1_, kActivity});  // a Wednesday
    EXPECT_EQ(SaveWeeklySchedule(*data_, kActivity, week_, july1_).atomsMade, 0);
    execSql(d(), "UPDATE Resourses SET Startdate = ?, EndDate = ? WHERE ID = ?", {QDate(2026, 7, 2), QDate(2026, 7, 2), kActivity});
    EXPECT_EQ(SaveWeeklySchedule(*data_, kActivity, week_, july1_).atomsMade, 1);
}

TEST_P(SlotGenerationTest, MovedEventKeepsItsOneAtomAndItsLinesGoAlong) {
    const int atom = GenerateEventAtom(*data_, kEvent, QDate(2026, 5, 3));
    ASSERT_GT(atom, 0);
    const int line = InsertBookingLine(*data_, {{"AtomID", atom}, {"ResID", kEvent}, {"resDate", QDate(2026, 5, 3)},
                                                {"StartTime", QTime(20, 0)}, {"QtyBooked", 2}});
    InsertBookingLine(*data_, {{"AtomID", atom}, {"ResID", kEvent}, {"resDate", QDate(2026, 5, 3)}, {"Status", srCANCELED}});
    execSql(d(), "UPDATE Resourses SET EndTime = '19:30:00' WHERE ID = ?", {kEvent});

    EXPECT_EQ(GenerateEventAtom(*data_, kEvent, QDate(2026, 5, 10)), atom);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations WHERE ResID = ?", {kEvent}).toInt(), 1);
    const auto a = ReadAtom(*data_, atom);
    EXPECT_EQ(a->date, QDate(2026, 5, 10));
    EXPECT_EQ(a->start, QTime(19, 30));
    EXPECT_EQ(a->end, QTime(20, 30));
    EXPECT_EQ(a->qtyMax, 80);
    EXPECT_EQ(a->qtyBooked, 2);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE ID = ? AND resDate = ? AND StartTime = '19:30:00'",
                     {line, QDate(2026, 5, 10)}).toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT WeekNr FROM ReservDetails WHERE ID = ?", {line}).toInt(), 19);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND resDate = ?", {atom, QDate(2026, 5, 10)}).toInt(), 2);
}

VELDESK_INSTANTIATE_ENGINES(SlotGenerationTest);

}  // namespace
