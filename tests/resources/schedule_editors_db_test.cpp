// The schedule editors and the event editor against the database: the grid of an activity's
// place with its breaks and Tick, a grid saved again keeping the access flags of its rows, the
// agenda-look editor's times stored with its schedule or not at all, and an event saved with its
// one atom and its prices.
#include "core/db/sql.h"
#include "resources/event_editor.h"
#include "resources/resource_lists.h"
#include "resources/resource_records.h"
#include "resources/schedule_editors.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Fixed IDs, so that the plain SQL of the set-up and the expectations can name the same rows. The
// place, the activity and the event are all rows of Resourses.
constexpr int kCourt = 3;
constexpr int kActivity = 5;
constexpr int kEvent = 6;

// The shared data is a hall open from 08:00 to 12:00 with a break at 10:00, a yoga activity held
// in that hall throughout 2026, and an event that has no date yet. The tests save schedules or the
// event through the editors' functions, then read the rows back.
class ScheduleEditorsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base set-up only leaves that function, so without this check the
        // inserts would still run, possibly without a database.
        if (IsSkipped()) return;
        // This slot of one hour becomes the 3600 seconds on which the grid is built.
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick) VALUES (1, 'Lessons', '01:00:00')");
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes) VALUES (2, 'Events', ?)", {true});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, StartTime, EndTime) VALUES (?, 'Hall', 1, '08:00:00', '12:00:00')",
                {kCourt});
        // MappedTo ties the activity to the hall. Its start and end dates bound the days for which
        // a schedule can make atoms.
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, IsActivity, Startdate, EndDate, MappedTo) "
                     "VALUES (?, 'Yoga', 1, 10, ?, ?, ?, ?)",
                {kActivity, true, QDate(2026, 1, 1), QDate(2026, 12, 31), kCourt});
        // Stored as not visible, so that the event test can see the save turn it visible.
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, Active, Visible) VALUES (?, 'Gala', 2, ?, ?)", {kEvent, true, false});
        SaveBreak(*data_, {0, kCourt, QTime(10, 0), QTime(11, 0)});
    }
    // Returns the first value of the query as a number, so it also serves to read a single column
    // such as Access. A NULL comes back as 0.
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
};

TEST_P(ScheduleEditorsTest, TheGridOfThePlaceKeepsTheAccessOfItsRowsWhenSavedAgain) {
    ASSERT_TRUE(SaveWeeklySchedule(*data_, kActivity, {{4, QTime(11, 0), QTime(12, 0)}}, QDate(2026, 1, 1)).saved());
    // Access is set behind the editor's back, as the grid itself carries only chosen cells. The
    // second save has to find this value in the stored row and keep it.
    execSql(d(), "UPDATE ResActShedule SET Access = 2 WHERE resID = ?", {kActivity});

    const ScheduleGridSource src = ReadScheduleGridSource(*data_, kActivity);
    // The hours come from the hall, reached through MappedTo, and not from the activity.
    EXPECT_EQ(src.place.id, kCourt);
    EXPECT_EQ(src.tickSeconds, 3600);
    ScheduleGrid grid = BuildScheduleGrid(src.place, src.tickSeconds, src.schedule);
    // The hours from 08:00 to 12:00 would give four starts; the break removes 10:00. The row index
    // therefore follows this list and not the clock: 11:00 is row 2.
    ASSERT_EQ(grid.starts, (std::vector<QTime>{QTime(8, 0), QTime(9, 0), QTime(11, 0)}));
    // Cells are addressed by weekday first, then by row. Weekday 4 is Friday, counting from Monday
    // as 0.
    EXPECT_TRUE(grid.days[4][2].chosen);

    // Weekday comes before row here too: 2 is Wednesday, and row 1 is the start at 09:00.
    ToggleScheduleCell(grid, 2, 1);  // 09:00 in the third row
    ASSERT_TRUE(SaveWeeklySchedule(*data_, kActivity, ScheduleGridOccurrences(grid), QDate(2026, 1, 1)).saved());
    // The new row carries no access flag, and COALESCE accepts either NULL or 0 for that. The end
    // of 10:00 is the start plus one slot.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResActShedule WHERE resID = ? AND Weekday = 2 AND StartTime = ? AND EndTime = ? "
                    "AND COALESCE(Access, 0) = 0",
                    {kActivity, slotTimeValue(QTime(9, 0)), slotTimeValue(QTime(10, 0))}),
              1);
    // The Friday row was saved a second time unchanged, so its 2 must still be there.
    EXPECT_EQ(count("SELECT Access FROM ResActShedule WHERE resID = ? AND Weekday = 4", {kActivity}), 2);

    // Another place chosen in an open wizard, and an activity without a place.
    EXPECT_EQ(ReadScheduleGridSource(*data_, kActivity, kEvent).place.id, kEvent);
    execSql(d(), "UPDATE Resourses SET MappedTo = NULL WHERE ID = ?", {kActivity});
    // Without a place the source is still returned, with 0 as the ID of the place.
    EXPECT_EQ(ReadScheduleGridSource(*data_, kActivity).place.id, 0);
}

TEST_P(ScheduleEditorsTest, AgendaLookTimesAreStoredWithTheScheduleOrNotAtAll) {
    // With no times stored, the range falls back to 07:00 until 23:00.
    const AgendaLookRange none = AgendaLookRangeOf(*data_, kActivity);
    EXPECT_EQ(none.from, QTime(7, 0));
    EXPECT_EQ(none.to, QTime(23, 0));

    const ScheduleSaveResult r =
        SaveAgendaLookSchedule(*data_, kActivity, none, {{0, QTime(9, 0), QTime(10, 30), 1}}, QDate(2026, 1, 1));
    ASSERT_TRUE(r.saved());
    // The first Monday is 5 January and the last 28 December, 51 weeks later, which makes 52.
    EXPECT_EQ(r.atomsMade, 52);  // the Mondays of 2026
    const AgendaLookRange stored = AgendaLookRangeOf(*data_, kActivity);
    EXPECT_EQ(stored.from, QTime(7, 0));
    EXPECT_EQ(stored.to, QTime(23, 0));
    EXPECT_EQ(count("SELECT Access FROM ResActShedule WHERE resID = ? AND EndTime = ?", {kActivity, slotTimeValue(QTime(10, 30))}), 1);

    // A span crossing midnight refuses the whole save: the times stay as they were.
    const ScheduleSaveResult refused = SaveAgendaLookSchedule(*data_, kActivity, {QTime(6, 0), QTime(22, 0)},
                                                              {{1, QTime(23, 0), QTime(1, 0)}}, QDate(2026, 1, 1));
    EXPECT_EQ(refused.message, kMsgSlotNotOfOneDay);
    EXPECT_EQ(AgendaLookRangeOf(*data_, kActivity).from, QTime(7, 0));
    // The Monday row from the first save has to survive the refused one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResActShedule WHERE resID = ?", {kActivity}), 1);
}

TEST_P(ScheduleEditorsTest, AnEventIsSavedWithItsOneAtomAndOnePriceForAll) {
    // The date passed in is only a fallback for an event without one; once saved, the event's own
    // date is returned.
    EXPECT_EQ(EventFieldsOf(*data_, kEvent, QDate(2026, 3, 1)).date, QDate(2026, 3, 1));  // no date yet: today
    EventFields f;
    f.name = "Gala night";
    f.date = QDate(2026, 3, 12);
    f.time = QTime(19, 30);
    f.places = 20;
    f.price = Money::fromCents(1500);
    f.vatPercent = 21;
    const EventSaveResult r = SaveEvent(*data_, kEvent, f);
    ASSERT_TRUE(r.saved());
    const auto atom = ReadAtom(*data_, r.atomId);
    ASSERT_TRUE(atom.has_value());
    EXPECT_EQ(atom->date, QDate(2026, 3, 12));
    EXPECT_EQ(atom->start, QTime(19, 30));
    // The fields hold no end time; the atom ends one hour after its start.
    EXPECT_EQ(atom->end, QTime(20, 30));
    EXPECT_EQ(atom->qtyMax, 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE ResID = ?", {kEvent}), 1);

    const QVariantMap row = ResourceRow(*data_, kEvent);
    EXPECT_TRUE(row.value("Visible").toBool());
    EXPECT_EQ(EventFieldsOf(*data_, kEvent).date, QDate(2026, 3, 12));
    // The single price is written to all four price columns, so every category pays the same.
    for (const char* c : {"PriceInclvat", "PriceInclvatNM", "PriceInclvatVIP", "PriceInclvatStud"})
        EXPECT_EQ(Money::fromVariant(row.value(c)), Money::fromCents(1500)) << c;
    for (const char* c : {"VatPercent", "VatPercentNM", "VatPercentVIP", "VatPercentStud"}) EXPECT_DOUBLE_EQ(row.value(c).toDouble(), 21) << c;
    // 15.00 / 1.21 = 12.396...: 12.40 without VAT, 2.60 VAT, the same for every category.
    for (const char* c : {"PriceExclVat", "PriceExclvatNM", "PriceExclvatVIP", "PriceExclvatStud"})
        EXPECT_EQ(Money::fromVariant(row.value(c)), Money::fromCents(1240)) << c;
    // The VAT is what remains of the price: 15.00 - 12.40 = 2.60, so the two parts add up to 15.00
    // again.
    for (const char* c : {"Vat", "VatNM", "VatVIP", "VatStud"}) EXPECT_EQ(Money::fromVariant(row.value(c)), Money::fromCents(260)) << c;

    // Moved to another day: still one atom, on the new day.
    f.date = QDate(2026, 3, 19);
    // The same atom ID comes back, so the existing atom is moved rather than replaced and whatever
    // refers to it stays valid.
    EXPECT_EQ(SaveEvent(*data_, kEvent, f).atomId, r.atomId);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE ResID = ?", {kEvent}), 1);
    EXPECT_EQ(ReadAtom(*data_, r.atomId)->date, QDate(2026, 3, 19));
}

// The event is removed between opening and saving, as when two desks work on it at once. The save
// must fail and must not leave an atom pointing to a resource that no longer exists.
TEST_P(ScheduleEditorsTest, AnEventDeletedAtAnotherDeskIsNotSavedAndLeavesNoAtom) {
    DeleteResource(*data_, kEvent);
    EventFields f;
    f.date = QDate(2026, 3, 12);
    f.time = QTime(19, 30);
    EXPECT_FALSE(SaveEvent(*data_, kEvent, f).saved());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reservations WHERE ResID = ?", {kEvent}), 0);
}

VELDESK_INSTANTIATE_ENGINES(ScheduleEditorsTest);

}  // namespace
