// The slot routines (next slot, next week's slot, with their atoms made once) and the price of a
// place: time bands, day masks, status and age-band reductions.
#include "core/db/sql.h"
#include "resources/slot_routines.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Checks the slot routines and the price of a place against one small club: a court with opening
// hours and list prices, an activity with a weekly schedule and a period, and one member. The
// fixture stores these rows before each test, and the tests add the price bands, reductions or
// club rows they need. Expected values follow from those rows, so a change to a price, an hour or
// a date in SetUp shifts results in several tests at once.
constexpr int kCourt = 1;
constexpr int kActivity = 2;
constexpr int kMember = 40;

class SlotRoutinesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base's SetUp ends that function alone, so it is asked for here before any
        // row is stored.
        if (IsSkipped()) return;
        day_ = QDate(2026, 3, 2);  // a Monday
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick) VALUES (1, 'Squash', '01:00:00')");
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, StartTime, EndTime, MaxQty, IsActivity, PriceInclvat, "
                     "PriceInclvatVIP, PriceInclvatNM, PriceInclvatStud) VALUES (?, 'Court', 1, '08:00:00', '22:00:00', 2, ?, "
                     "100, 90, 120, 80)",
                {kCourt, false});
        // The activity gets no opening hours and no prices: its slots come from the schedule rows
        // below, within a period that ends on Sunday 8 March 2026.
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, IsActivity, Startdate, EndDate) VALUES (?, 'Spinning', 1, 12, ?, ?, ?)",
                {kActivity, true, QDate(2026, 1, 1), QDate(2026, 3, 8)});
        // Weekday 0 is Monday, the weekday of day_. The end is made from the start by overwriting
        // its minutes: "09:00:00" becomes "09:45:00".
        for (const char* start : {"09:00:00", "19:00:00"})
            execSql(d(), "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime) VALUES (?, 0, ?, ?)",
                    {kActivity, start, QString::fromLatin1(start).replace(3, 2, "45")});
        // The birth date counts back from the current date, so that he is 15 on whatever day the
        // test runs. Status 7 is what the reduction row of a later test matches on.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Status, BirthDate) VALUES (?, 'Ed', 'Vos', 7, ?)",
                {kMember, QDate::currentDate().addYears(-15)});
    }
    // Counts the stored slots of all resources; a test compares it before and after a call to see
    // whether the call added one.
    int atoms() { return scalar(d(), "SELECT COUNT(*) FROM Reservations").toInt(); }
    QDate day_;
};

TEST_P(SlotRoutinesTest, CourtSlotAfterAStartIsOneTickLaterWhileItStartsBeforeClosing) {
    const QTime tick = SlotTickOf(*data_, kCourt);
    EXPECT_EQ(tick, QTime(1, 0));
    const auto after20 = GetNextSlotAtom(*data_, kCourt, day_, QTime(20, 0), tick);
    ASSERT_TRUE(after20.has_value());
    EXPECT_EQ(after20->start, QTime(21, 0));
    EXPECT_EQ(after20->end, QTime(22, 0));
    EXPECT_EQ(after20->qtyMax, 2);
    // Asking again finds the stored slot instead of making a second one: same id, and the count
    // stays at 1.
    EXPECT_EQ(GetNextSlotAtom(*data_, kCourt, day_, QTime(20, 0), tick)->id, after20->id);
    EXPECT_EQ(atoms(), 1);
    // The next start would be 22:00, which is the closing time and no longer before it, so there
    // is no slot and no new row.
    EXPECT_FALSE(GetNextSlotAtom(*data_, kCourt, day_, QTime(21, 0), tick).has_value());
    EXPECT_EQ(atoms(), 1);
    // Open until 23:59: the last slot starts at 23:00 and ends at midnight, on its own day.
    execSql(d(), "UPDATE Resourses SET EndTime = '23:59:00' WHERE ID = ?", {kCourt});
    // 22:00 plus the tick is 23:00, still before 23:59. The end may run past closing, and QTime
    // wraps it to 00:00.
    const auto last = GetNextSlotAtom(*data_, kCourt, day_, QTime(22, 0), tick);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->start, QTime(23, 0));
    EXPECT_EQ(last->end, QTime(0, 0));
}

TEST_P(SlotRoutinesTest, ActivitySlotsFollowTheWeeklySchedule) {
    // The tick passed in does not shape an activity's slot: 09:00 plus an hour would be 10:00, but
    // the next scheduled start is 19:00, with the schedule's own end.
    const auto after9 = GetNextSlotAtom(*data_, kActivity, day_, QTime(9, 0), QTime(1, 0));
    ASSERT_TRUE(after9.has_value());
    EXPECT_EQ(after9->start, QTime(19, 0));
    EXPECT_EQ(after9->end, QTime(19, 45));
    EXPECT_EQ(after9->qtyMax, 12);
    EXPECT_FALSE(GetNextSlotAtom(*data_, kActivity, day_, QTime(19, 0), QTime(1, 0)).has_value());
    // The period ends on 8 March: a week after 2 March lies inside it, after 9 March not.
    EXPECT_FALSE(GetNextWeekSlotAtom(*data_, kActivity, day_.addDays(1), QTime(9, 0), QTime(1, 0)).has_value());
    // 23 February plus seven days is Monday 2 March, inside the period and with a 09:00 row in the
    // schedule.
    const auto nextWeek = GetNextWeekSlotAtom(*data_, kActivity, day_.addDays(-7), QTime(9, 0), QTime(1, 0));
    ASSERT_TRUE(nextWeek.has_value());
    EXPECT_EQ(nextWeek->date, day_);
    // 9 March is also a Monday with a 09:00 row, so it is the period's end the day before that
    // rules it out.
    EXPECT_FALSE(GetNextWeekSlotAtom(*data_, kActivity, day_, QTime(9, 0), QTime(1, 0)).has_value());
    // The court's closing time of 22:00 does not hold back next week's slot: the given start is
    // kept, seven days on.
    const auto court = GetNextWeekSlotAtom(*data_, kCourt, day_, QTime(23, 0), QTime(1, 0));
    ASSERT_TRUE(court.has_value());
    EXPECT_EQ(court->date, day_.addDays(7));
    EXPECT_EQ(court->end, QTime(0, 0));  // 23:00 and a tick of an hour: midnight
}

TEST_P(SlotRoutinesTest, PriceComesFromTheFirstBandThatCoversTheStartOnTheDay) {
    // Bands from 08:00 and from 10:00 both cover 10:00; the 08:00 band wins. The weekend mask
    // leaves out the last two days; a six-character mask never applies.
    execSql(d(), "INSERT INTO ActTimePrices (resID, days, StartTime, EndTime, PriceInclVat, PriceInclVatNM) VALUES (?, '1111100', '10:00:00', '12:00:00', 30, 33)", {kCourt});
    // Stored after the 10:00 band, so a price of 20 at 10:00 shows that the earlier start decides
    // and not the order of storing.
    execSql(d(), "INSERT INTO ActTimePrices (resID, days, StartTime, EndTime, PriceInclVat, PriceInclVatNM) VALUES (?, '1111100', '08:00:00', '10:00:00', 20, 22)", {kCourt});
    execSql(d(), "INSERT INTO ActTimePrices (resID, days, StartTime, EndTime, PriceInclVat) VALUES (?, '111111', '14:00:00', '16:00:00', 5)", {kCourt});
    struct Case {
        int category;
        QTime start;
        QDate date;
        bool baseOnly;
        double price;
    };
    // Where no band applies, the resource's list price for the category is expected, as on
    // Saturday 7 March, whose place in the mask is 0. A category outside the known ones, here 7,
    // gives 0.
    const Case cases[] = {
        {kPriceMember, QTime(10, 0), day_, false, 20},            // both bands cover it
        {kPriceMember, QTime(11, 0), day_, false, 30},
        {kPriceMember, QTime(12, 0), day_, false, 30},            // the end is inclusive
        {kPriceNonMember, QTime(9, 0), day_, false, 22},
        {kPriceMember, QTime(9, 0), day_.addDays(5), false, 100}, // Saturday: no band
        {kPriceMember, QTime(15, 0), day_, false, 100},           // six-character mask
        {kPriceMember, QTime(9, 0), day_, true, 100},             // on an inscription: list price
        {kPriceVIP, QTime(18, 0), day_, false, 90},
        {kPriceStudent, QTime(18, 0), day_, false, 80},
        {7, QTime(18, 0), day_, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetReservationPrice(*data_, c.category, kCourt, 0, c.start, c.date, c.baseOnly), Money::fromDouble(c.price))
            << c.category << " " << c.start.toString().toStdString() << " " << c.date.toString(Qt::ISODate).toStdString();
    // An unknown resource yields the default amount, not a failure.
    EXPECT_EQ(GetReservationPrice(*data_, kPriceMember, 99, 0, QTime(9, 0), day_, false), Money());
}

TEST_P(SlotRoutinesTest, StatusAndAgeBandReductionsApplyOneAfterTheOther) {
    // The member is 15, so the second band (15 to 15, both ends included) applies: 100 less 20 %
    // is 80, and 80 less 50 % is 40. Adding up the percentages would have given 30.
    execSql(d(), "INSERT INTO resStatRed (ResID, Status, Reduction, From1, To1, R1, From2, To2, R2) VALUES (?, 7, 20, 20, 30, 10, 15, 15, 50)",
            {kCourt});
    EXPECT_EQ(GetReservationPrice(*data_, kPriceMember, kCourt, kMember, QTime(18, 0), day_, false), Money::fromUnits(40));
    // No reduction for a non-member price, without a client or on an inscription.
    EXPECT_EQ(GetReservationPrice(*data_, kPriceNonMember, kCourt, kMember, QTime(18, 0), day_, false), Money::fromUnits(120));
    EXPECT_EQ(GetReservationPrice(*data_, kPriceMember, kCourt, 0, QTime(18, 0), day_, false), Money::fromUnits(100));
    EXPECT_EQ(GetReservationPrice(*data_, kPriceMember, kCourt, kMember, QTime(18, 0), day_, true), Money::fromUnits(100));
    // Outside every age band only the status reduction.
    execSql(d(), "UPDATE Members SET BirthDate = ? WHERE Number = ?", {QDate::currentDate().addYears(-40), kMember});
    // At 40 he falls outside both 20 to 30 and 15 to 15, which leaves 100 less 20 %.
    EXPECT_EQ(ApplyStatusReduction(*data_, Money::fromUnits(100), kCourt, kMember), Money::fromUnits(80));
    // The reduction row belongs to the court, so the activity's amount comes back unchanged.
    EXPECT_EQ(ApplyStatusReduction(*data_, Money::fromUnits(100), kActivity, kMember), Money::fromUnits(100));
}

TEST_P(SlotRoutinesTest, ResourceNameAndMultiClubMember) {
    EXPECT_EQ(GetResourceName(*data_, kCourt), QStringLiteral("Court"));
    EXPECT_TRUE(GetResourceName(*data_, 77).isEmpty());

    // The row is in place before the first check, so the change of answer below comes from the
    // flag alone.
    execSql(d(), "INSERT INTO ClubClient (ID, ClubID) VALUES (?, 2)", {kMember});
    EXPECT_FALSE(IsMultiClubClient(*data_, kMember));  // not a multi-club installation
    data_->ClubsTablesPresent = true;
    EXPECT_TRUE(IsMultiClubClient(*data_, kMember));
    EXPECT_FALSE(IsMultiClubClient(*data_, kMember + 1));
}

VELDESK_INSTANTIATE_ENGINES(SlotRoutinesTest);

}  // namespace
