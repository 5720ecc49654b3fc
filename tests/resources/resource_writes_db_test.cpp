// The write paths of the bookable things: a booking group's slot length and name, a resource's
// 16-bit ID and its deletion that never drops standing bookings, the VAT split of a time band,
// one reduction row per status, built-in reservation statuses.
#include "core/base/money.h"
#include "core/db/sql.h"
#include "resources/booking_lines.h"
#include "resources/booking_groups.h"
#include "resources/resource_lists.h"
#include "resources/resource_prices.h"
#include "resources/resource_records.h"
#include "resources/resource_schedule.h"
#include "resources/rooms_statuses.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// The fixture adds nothing to DataTest. The tests write through the save and delete functions on
// data_ and mostly read back with plain SQL on d(), so the stored columns are checked and not just
// the returned outcome. Every test starts by creating the rows it needs, and the order of the
// writes matters where a later step edits or deletes an earlier row.
class ResourceWritesTest : public DataTest {};

// The limit is five full minutes: 00:04:59 is refused and 00:05 passes. A missing slot length
// counts as too short. Event groups skip this check, and a name made of blanks is refused even
// when the slot length is fine.
TEST_P(ResourceWritesTest, GroupNeedsANameAndASlotOfFiveMinutesUnlessItIsAnEventGroup) {
    struct Case {
        const char* name;
        QVariant tick;
        bool event;
        int message;
    };
    const Case cases[] = {
        {"Squash", QTime(0, 4, 59), false, kMsgTickTooShort},
        {"Squash", QVariant(), false, kMsgTickTooShort},
        {"Squash", QTime(0, 5), false, 0},
        {"Gala", QTime(0, 1), true, 0},
        {"Gala", QVariant(), true, 0},
        {"  ", QTime(1, 0), false, kMsgNameRequired},
    };
    for (const Case& c : cases) {
        // The defaults of a new group come first and the case's values overwrite them, so a
        // refusal comes from the case and not from a column left out.
        QVariantMap row = NewBookingGroup(NewGroupOrigin::GroupList);
        row.insert("Name", c.name);
        row.insert("Tick", c.tick);
        row.insert("SubscrRes", c.event);
        const SaveOutcome r = SaveBookingGroup(*data_, 0, row);
        EXPECT_EQ(r.message, c.message) << c.name << " " << c.tick.toString().toStdString();
        if (r.saved() && c.event) {
            // The case never sets Vertical itself, yet a saved event group must have it on.
            EXPECT_TRUE(scalar(d(), "SELECT Vertical FROM BookGroupNames WHERE ID = ?", {r.id}).toBool());
        }
    }
    // Three of the six cases are accepted, one Squash and two Gala. The refused ones must leave no
    // row behind.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookGroupNames").toInt(), 3);
    // An edit is checked against the stored row: dropping the event flag needs a slot length.
    const int gala = scalar(d(), "SELECT MIN(ID) FROM BookGroupNames WHERE SubscrRes = ?", {true}).toInt();
    // Only the changed column is passed; name and slot length come from the stored row. Either
    // Gala would be refused here, as one has a slot of one minute and the other has none.
    EXPECT_EQ(SaveBookingGroup(*data_, gala, {{"SubscrRes", false}}).message, kMsgTickTooShort);

    // The starting values depend on where the group is created: from the wizard it begins with
    // Visible on and Client off, from the group list with Internet on.
    const QVariantMap wizard = NewBookingGroup(NewGroupOrigin::Wizard);
    EXPECT_TRUE(wizard.value("Visible").toBool());
    EXPECT_FALSE(wizard.value("Client").toBool());
    EXPECT_TRUE(NewBookingGroup(NewGroupOrigin::GroupList).value("Internet").toBool());
}

// Tanning and the cancel time are given to the group only, so finding them on the bed shows that
// they were copied when the resource was created.
TEST_P(ResourceWritesTest, NewResourceTakesTheGroupsTermsAndItsMinutes) {
    const int group = SaveBookingGroup(*data_, 0, {{"Name", "Beds"}, {"Tick", QTime(0, 30)}, {"Tanning", true},
                                                   {"Cancelbefore", QTime(2, 0)}}).id;
    const SaveOutcome bed = SaveResource(*data_, 0, {{"Name", "Bed 1"}, {"IDBook", group}, {"StartTime", QTime(8, 15)}});
    ASSERT_TRUE(bed.saved());
    EXPECT_TRUE(scalar(d(), "SELECT Tanning FROM Resourses WHERE ID = ?", {bed.id}).toBool());
    // The 15 is the minute part of the 08:15 start, not the group's slot length of 30 minutes.
    EXPECT_EQ(scalar(d(), "SELECT minutes FROM Resourses WHERE ID = ?", {bed.id}).toInt(), 15);
    // Only hours and minutes are compared, so seconds in the text an engine returns do not matter.
    EXPECT_EQ(scalar(d(), "SELECT CancelBefore FROM Resourses WHERE ID = ?", {bed.id}).toString().left(5), QStringLiteral("02:00"));

    // An ID without a row is reported as gone; the save does not fall back to inserting a new
    // resource.
    EXPECT_EQ(SaveResource(*data_, bed.id + 100, {{"Name", "Gone"}}).message, kMsgRowGone);

    // 32767 is the largest signed 16-bit number, so the next ID handed out would be 32768.
    execSql(d(), "INSERT INTO Resourses (ID, Name) VALUES (32767, 'Last')");
    // A row inserted with its own ID can leave the engine's counter behind. The dialect supplies
    // the statement that brings it up to date, or an empty text where there is nothing to run.
    if (!data_->dialect().syncIdentity("Resourses", "ID").isEmpty()) execSql(d(), data_->dialect().syncIdentity("Resourses", "ID"));
    EXPECT_EQ(SaveResource(*data_, 0, {{"Name", "One too many"}, {"IDBook", group}}).message, kMsgResourceIdOutOfRange);
    // The refusal must also leave no row with an ID out of range.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Resourses WHERE Name = 'One too many'").toInt(), 0);
}

TEST_P(ResourceWritesTest, DeletingAResourceNeverDropsStandingBookings) {
    // Read once, so that the booking dates and the day handed to the delete functions agree even
    // if the test runs across midnight.
    const QDate today = QDate::currentDate();
    const int group = SaveBookingGroup(*data_, 0, {{"Name", "Courts"}, {"Tick", QTime(1, 0)}}).id;
    const int court = SaveResource(*data_, 0, {{"Name", "Court 1"}, {"IDBook", group}}).id;
    SaveBreak(*data_, {0, court, QTime(12, 0), QTime(13, 0)});
    // One atom lies two days back and one two days ahead, each with a booking line. Only the line
    // ahead may block the deletion; the one behind is history that has to survive it.
    const int past = EnsureAtom(*data_, {court, today.addDays(-2), QTime(9, 0)}, QTime(10, 0), 4);
    const int future = EnsureAtom(*data_, {court, today.addDays(2), QTime(9, 0)}, QTime(10, 0), 4);
    InsertBookingLine(*data_, {{"AtomID", past}, {"ResID", court}, {"resDate", today.addDays(-2)}});
    const int open = InsertBookingLine(*data_, {{"AtomID", future}, {"ResID", court}, {"resDate", today.addDays(2)}});
    SaveTimePrice(*data_, 0, {{"resID", court}, {"StartTime", QTime(8, 0)}, {"EndTime", QTime(9, 0)}});

    // Resource and group refuse with messages of their own. The counts that follow check that the
    // refusal removed nothing, not even the break.
    EXPECT_EQ(DeleteResource(*data_, court, today).message, kMsgResourceHasBookings);
    EXPECT_EQ(DeleteBookingGroup(*data_, group, today).message, kMsgGroupHasBookings);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Resourses WHERE ID = ?", {court}).toInt(), 1);
    EXPECT_EQ(BreaksOf(*data_, court).size(), 1u);

    // A cancellation with its fee still to pay stands as well.
    UpdateBookingLine(*data_, open, {{"Status", srCANCELED}, {"TopayAfterCancel", 1}});
    // With TopayAfterCancel at 1 the cancelled line still blocks the deletion; with 2 it no longer
    // does.
    EXPECT_FALSE(DeleteResource(*data_, court, today).saved());
    UpdateBookingLine(*data_, open, {{"TopayAfterCancel", 2}});
    // Deleting the group takes its court along, so the court needs no deletion of its own first.
    EXPECT_TRUE(DeleteBookingGroup(*data_, group, today).saved());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Resourses WHERE ID = ?", {court}).toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookGroupNames WHERE ID = ?", {group}).toInt(), 0);
    EXPECT_TRUE(BreaksOf(*data_, court).empty());
    // The coming atom goes with the court while the past one stays. Of the two booking lines one
    // is left, and the time band also keeps its row after the court is gone.
    EXPECT_FALSE(ReadAtom(*data_, future).has_value());
    EXPECT_TRUE(ReadAtom(*data_, past).has_value());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE ResID = ?", {court}).toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ActTimePrices WHERE resID = ?", {court}).toInt(), 1);
}

TEST_P(ResourceWritesTest, TimeBandSplitsItsVatAndAppliesEveryDayWhenNew) {
    // The VAT rate of 21 stands on the resource. The band saved below brings only a price
    // including VAT and has to take the rate from here.
    execSql(d(), "INSERT INTO Resourses (ID, Name, MaxQty, VatPercent) VALUES (3, 'Court', 2, 21)");
    const int band = SaveTimePrice(*data_, 0, {{"resID", 3}, {"StartTime", QTime(8, 0)}, {"EndTime", QTime(12, 0)},
                                               {"PriceInclVat", 12.10}}).id;
    // No days were passed, so all seven flags are set.
    EXPECT_EQ(scalar(d(), "SELECT days FROM ActTimePrices WHERE ID = ?", {band}).toString(), QStringLiteral("1111111"));
    // 12.10 / 1.21 = 10.00 without VAT, which leaves 2.10 as the VAT.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT PriceExclVat FROM ActTimePrices WHERE ID = ?", {band})), Money::fromUnits(10));
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT vat FROM ActTimePrices WHERE ID = ?", {band})), Money::fromCents(210));
    // An edit that names only the days must not disturb the price split worked out before.
    SaveTimePrice(*data_, band, {{"days", "1111100"}});
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT PriceExclVat FROM ActTimePrices WHERE ID = ?", {band})), Money::fromUnits(10));
    EXPECT_EQ(scalar(d(), "SELECT days FROM ActTimePrices WHERE ID = ?", {band}).toString(), QStringLiteral("1111100"));
}

// Resource and status together identify a reduction. The second save for status 7 overwrites 10
// with 25, while status 8 gets a row of its own.
TEST_P(ResourceWritesTest, OneReductionRowPerStatusAndBuiltInStatusesStay) {
    SaveStatusReduction(*data_, 3, 7, {{"Reduction", 10.0}});
    SaveStatusReduction(*data_, 3, 7, {{"Reduction", 25.0}});
    SaveStatusReduction(*data_, 3, 8, {{"Reduction", 5.0}});
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM resStatRed WHERE ResID = 3 AND Status = 7").toInt(), 1);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Reduction FROM resStatRed WHERE ResID = 3 AND Status = 7").toDouble(), 25.0);

    SaveResourceOptions(*data_, 3, {"Racket hire", "", "Balls"});
    // Saving options replaces the whole list, so "Racket hire" disappears because it is not named
    // again.
    SaveResourceOptions(*data_, 3, {"Balls"});
    EXPECT_EQ(ResourceOptions(*data_, 3), QStringList{"Balls"});

    execSql(d(), "INSERT INTO RStatuses (ID, Name) VALUES (18, 'Built in')");
    // Brings the counter up to the row just inserted with ID 18, so that the status saved next is
    // numbered after it.
    if (!data_->dialect().syncIdentity("RStatuses", "ID").isEmpty()) execSql(d(), data_->dialect().syncIdentity("RStatuses", "ID"));
    const int own = SaveReservationStatus(*data_, 0, {{"Name", "Tournament"}, {"CharCode", "T"}}).id;
    EXPECT_EQ(DeleteReservationStatus(*data_, 18).message, kMsgBuiltInStatus);
    EXPECT_TRUE(DeleteReservationStatus(*data_, own).saved());
    // The user's own status is gone and the built-in one remains.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM RStatuses").toInt(), 1);

    const int rg = SaveRacketGroup(*data_, 0, "Padel").id;
    EXPECT_EQ(scalar(d(), "SELECT Color FROM RacketGroups WHERE ID = ?", {rg}).toInt(), kRacketGroupWhite);
}

// The first row is inserted by plain SQL without a colour, bypassing the default that
// SaveRacketGroup stores. The list therefore has to supply white itself when it reads such a row,
// and leave a stored colour as it is.
TEST_P(ResourceWritesTest, RacketGroupWithoutAColourIsListedWhite) {
    execSql(d(), "INSERT INTO RacketGroups (Name) VALUES ('Indoor')");
    SaveRacketGroup(*data_, 0, "Outdoor", 0x00FF00);
    const auto groups = RacketGroupList(*data_);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].color, kRacketGroupWhite);
    EXPECT_EQ(groups[1].color, 0x00FF00);
}

// Value-parameterised tests run only once instantiated; this line does so for the engines of the
// test support.
VELDESK_INSTANTIATE_ENGINES(ResourceWritesTest);

}  // namespace
