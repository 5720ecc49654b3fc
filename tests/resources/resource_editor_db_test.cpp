// The group and resource editors' rules: the group's checks, a new group and court listed for
// the planner, the resource's checks with the bookings they protect (places, not rows), a new
// capacity carried to the coming slots only, the VAT split, the panel grid, and a refusal that
// writes nothing.
#include "core/base/money.h"
#include "core/db/sql.h"
#include "resources/booking_lines.h"
#include "resources/booking_groups.h"
#include "resources/group_editor.h"
#include "resources/resource_editor.h"
#include "resources/resource_lists.h"
#include "resources/resource_records.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// The helpers make their rows through the program's own save functions and return the new IDs, so
// that a test can chain group, resource, slot and booking line.
class ResourceEditorTest : public DataTest {
protected:
    // The extra values go in last and replace the ones set before, so a test can pass its own Tick
    // or Name. The group passes the editor's checks on its way in, so it needs a name and, unless
    // it is an event, a long enough tick.
    int group(const QVariantMap& extra = {}) {
        QVariantMap v = NewBookingGroup(NewGroupOrigin::GroupList);
        v.insert("Name", "Courts");
        v.insert("Tick", QTime(1, 0));
        v.insert(extra);
        return SaveEditedGroup(*data_, 0, v).id;
    }
    // Stored through SaveResource, so the row exists before the function under test,
    // SaveEditedResource, is called on it.
    int resource(int groupId, const QVariantMap& extra) {
        QVariantMap v = NewResourceValues(*data_, groupId);
        v.insert(extra);
        return SaveResource(*data_, 0, v).id;
    }
    // Books qty places on one slot as a single row. The slot must have been made by EnsureAtom
    // first, and the day passed here has to be the slot's own.
    int line(int resId, int atomId, const QDate& day, int qty, int status = srRESERVED) {
        return InsertBookingLine(*data_, {{"AtomID", atomId}, {"ResID", resId}, {"resDate", day}, {"QtyBooked", qty}, {"Status", status}});
    }
    // A fixed day handed to the saves, so what counts as a past or a coming slot does not depend
    // on the clock.
    const QDate today = QDate(2026, 6, 10);
};

TEST_P(ResourceEditorTest, GroupChecksInOrderAndLayoutFollowsTheKind) {
    struct Case {
        const char* name;
        QTime tick;
        bool event;
        int message;
    };
    // The shortest tick is five minutes: 0:04 is refused and 0:05 accepted, and a missing tick
    // counts as too short. An event is not checked for its tick, so the same 0:04 and the missing
    // one pass there.
    const Case cases[] = {
        {" ", QTime(1, 0), false, kMsgGroupNameEmpty}, {"Squash", QTime(0, 4), false, kMsgTickTooShort},
        {"Squash", QTime(), false, kMsgTickTooShort}, {"Gala", QTime(0, 4), true, 0},
        {"Gala", QTime(), true, 0},    {"Squash", QTime(0, 5), false, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckGroupEdit(c.name, c.tick, c.event).message, c.message) << c.name;
    EXPECT_EQ(CheckGroupEdit("Squash", QTime(0, 4), false).focus, GroupField::Tick);

    // For an event the tick and the vertical choice are hidden. As the user cannot set the
    // direction, the layout forces it to vertical.
    const GroupEditorLayout event = GroupEditorLayoutFor(true, false, false);
    EXPECT_FALSE(event.tickVisible);
    EXPECT_FALSE(event.verticalVisible);
    EXPECT_TRUE(event.forceVertical);
    EXPECT_TRUE(event.withoutInscrVisible);
    EXPECT_TRUE(GroupEditorLayoutFor(false, true, false).resActGroupsVisible);

    // A refused group writes nothing.
    EXPECT_EQ(SaveEditedGroup(*data_, 0, {{"Name", ""}, {"Tick", QTime(1, 0)}}).check.message, kMsgGroupNameEmpty);
    // The refusal comes before any insert, so the table is still empty.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookGroupNames").toInt(), 0);
}

TEST_P(ResourceEditorTest, GroupAndCourtMadeInTheEditorsAreListedForThePlanner) {
    const int g = group();
    ASSERT_GT(g, 0);
    const int court = resource(g, {{"Name", "Court 1"}});
    ASSERT_GT(court, 0);
    // A new row is saved without any booking check.
    const ResourceSaveResult r = SaveEditedResource(*data_, court, ResourceEditBase{},
                                                    {{"Name", "Court 1"}, {"StartTime", QTime(8, 0)}, {"EndTime", QTime(22, 0)},
                                                     {"MaxQty", 4}, {"PriceInclvat", 10.0}, {"VatPercent", 21.0}},
                                                    today);
    ASSERT_TRUE(r.saved()) << r.message;
    const auto groups = BookingGroupList(*data_);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.front().name, QStringLiteral("Courts"));
    // With true the list holds the visible resources only; the end of this test relies on that.
    const auto shown = GroupResourceList(*data_, g, true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().listName, QStringLiteral("Court 1"));
    EXPECT_EQ(shown.front().maxQty, 4);
    // 10.00 / 1.21 = 8.264, so 8.26 without VAT and 1.74 of VAT, together 10.00 again.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT PriceExclVat FROM Resourses WHERE ID = ?", {court})), Money::fromCents(826));
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Vat FROM Resourses WHERE ID = ?", {court})), Money::fromCents(174));

    // Only Visible is passed: fields left out keep their stored values, so the name and times need
    // not be repeated. The court then leaves the visible list but stays in the full one.
    SaveEditedResource(*data_, court, ResourceEditBaseOf(*data_, court), {{"Visible", false}}, today);
    EXPECT_TRUE(GroupResourceList(*data_, g, true).empty());
    EXPECT_EQ(GroupResourceList(*data_, g, false).size(), 1u);
}

TEST_P(ResourceEditorTest, PriceSplitRoundsThePercentHalfToEven) {
    struct Case {
        double incl, percent;
        qint64 exclCents, vatCents;
    };
    // The percentage is rounded before the split, and the cents show it: 20.5 % is taken as 20 %,
    // giving 1.67 of VAT where 20.5 % would give 1.70. Likewise 21.5 % is taken as 22 %, giving
    // 1.80 and not 1.77.
    const Case cases[] = {{10.00, 21.0, 826, 174}, {10.00, 20.5, 833, 167}, {10.00, 21.5, 820, 180}, {0.0, 21.0, 0, 0}};
    for (const Case& c : cases) {
        const PriceSplit s = SplitPrice(Money::fromDouble(c.incl), c.percent);
        EXPECT_EQ(s.exclVat, Money::fromCents(c.exclCents)) << c.percent;
        EXPECT_EQ(s.vat, Money::fromCents(c.vatCents)) << c.percent;
    }
}

TEST_P(ResourceEditorTest, ChecksRefuseInOrderAndWriteNothing) {
    const int g = group();
    const int court = resource(g, {{"Name", "Court 1"}, {"StartTime", QTime(8, 0)}, {"EndTime", QTime(22, 0)}, {"MaxQty", 2}});
    // Read once for all the cases, which works because a refused save leaves the stored row as it
    // was.
    const ResourceEditBase base = ResourceEditBaseOf(*data_, court);
    struct Case {
        QVariantMap values;
        int message;
        ResourceField focus;
    };
    // A null time is a field the user emptied and is refused; a time that is not in the map keeps
    // its stored value. Each case also carries a capacity of 9, which must not reach the row when
    // another field is refused.
    const Case cases[] = {
        {{{"Name", "  "}, {"MaxQty", 9}}, kMsgResourceNameEmpty, ResourceField::Name},
        {{{"StartTime", QVariant(QMetaType(QMetaType::QTime))}, {"MaxQty", 9}}, kMsgResourceTimesEmpty, ResourceField::StartTime},
        {{{"EndTime", QVariant(QMetaType(QMetaType::QTime))}, {"MaxQty", 9}}, kMsgResourceTimesEmpty, ResourceField::EndTime},
    };
    for (const Case& c : cases) {
        const ResourceSaveResult r = SaveEditedResource(*data_, court, base, c.values, today);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.focus, c.focus);
    }
    EXPECT_EQ(scalar(d(), "SELECT MaxQty FROM Resourses WHERE ID = ?", {court}).toInt(), 2);
}

TEST_P(ResourceEditorTest, CapacityCountsPlacesAndTheNewOneReachesComingSlotsOnly) {
    const int g = group();
    const int court = resource(g, {{"Name", "Hall"}, {"StartTime", QTime(8, 0)}, {"EndTime", QTime(22, 0)}, {"MaxQty", 6}});
    // Three slots of six places: yesterday, today and three days ahead. Today already counts as
    // coming.
    const int past = EnsureAtom(*data_, {court, today.addDays(-1), QTime(9, 0)}, QTime(10, 0), 6);
    const int soon = EnsureAtom(*data_, {court, today, QTime(9, 0)}, QTime(10, 0), 6);
    const int later = EnsureAtom(*data_, {court, today.addDays(3), QTime(9, 0)}, QTime(10, 0), 6);
    // Five places on a past slot. They are more than either lower capacity tried below, yet they
    // block neither.
    line(court, past, today.addDays(-1), 5);
    // One line for a party of three on one slot: three places, though one row.
    line(court, soon, today, 3);
    // A cancelled line takes no places. If it counted, today's slot would hold 3 + 4 = 7 and the
    // change to a capacity of 3 would be refused.
    line(court, soon, today, 4, srCANCELED);
    line(court, later, today.addDays(3), 1, srBOOKED);

    // Two places are fewer than the three booked today, so the save is refused, and both the court
    // and the slot stay at 6.
    ResourceSaveResult r = SaveEditedResource(*data_, court, ResourceEditBaseOf(*data_, court), {{"MaxQty", 2}}, today);
    EXPECT_EQ(r.message, kMsgLowerCapacityStrands);
    EXPECT_EQ(r.focus, ResourceField::Capacity);
    EXPECT_EQ(scalar(d(), "SELECT MaxQty FROM Resourses WHERE ID = ?", {court}).toInt(), 6);
    EXPECT_EQ(ReadAtom(*data_, soon)->qtyMax, 6);

    // A capacity equal to the places booked is accepted. Two slots are resized, today's and the
    // later one, while yesterday's keeps its 6. The base is read anew before each save, as the row
    // may have changed.
    r = SaveEditedResource(*data_, court, ResourceEditBaseOf(*data_, court), {{"MaxQty", 3}}, today);
    ASSERT_TRUE(r.saved());
    EXPECT_EQ(r.atomsResized, 2);
    EXPECT_EQ(ReadAtom(*data_, past)->qtyMax, 6);
    EXPECT_EQ(ReadAtom(*data_, soon)->qtyMax, 3);
    EXPECT_EQ(ReadAtom(*data_, later)->qtyMax, 3);
    // Raising the capacity reaches the coming slots too, not only lowering it.
    SaveEditedResource(*data_, court, ResourceEditBaseOf(*data_, court), {{"MaxQty", 8}}, today);
    EXPECT_EQ(ReadAtom(*data_, later)->qtyMax, 8);
}

TEST_P(ResourceEditorTest, ActivityPeriodChangesNeverStrandOpenBookings) {
    const int g = group();
    const int yoga = resource(g, {{"Name", "Yoga"}, {"IsActivity", true}, {"Startdate", QDate(2026, 6, 1)},
                                  {"EndDate", QDate(2026, 6, 30)}, {"MaxQty", 10}, {"MappedTo", 3}});
    // One booked slot near each end of the June period: the one on the 15th tests a later start,
    // the one on the 25th an earlier end. Their lines have different statuses, and both count as
    // open.
    const int a = EnsureAtom(*data_, {yoga, QDate(2026, 6, 15), QTime(9, 0)}, QTime(10, 0), 10);
    const int b = EnsureAtom(*data_, {yoga, QDate(2026, 6, 25), QTime(9, 0)}, QTime(10, 0), 10);
    line(yoga, a, QDate(2026, 6, 15), 1, srRESERVEDINSCR);
    const int onB = line(yoga, b, QDate(2026, 6, 25), 1);
    const ResourceEditBase base = ResourceEditBaseOf(*data_, yoga);
    struct Case {
        const char* what;
        QVariantMap values;
        int message;
    };
    // The limits are strict. A start moved to the booked 15th is refused and the 14th is accepted;
    // an end moved to the booked 25th is refused and the 26th accepted. A period that only grows
    // is never refused here.
    const Case cases[] = {
        {"start on the booked day itself", {{"Startdate", QDate(2026, 6, 15)}}, kMsgLaterStartStrands},
        {"start before it", {{"Startdate", QDate(2026, 6, 14)}}, 0},
        {"end on the booked day itself", {{"EndDate", QDate(2026, 6, 25)}}, kMsgEarlierEndStrands},
        {"end after it", {{"EndDate", QDate(2026, 6, 26)}}, 0},
        {"earlier start, later end", {{"Startdate", QDate(2026, 5, 1)}, {"EndDate", QDate(2026, 7, 31)}}, 0},
    };
    for (const Case& c : cases) {
        // Never committed, so an accepted change is undone at the end of the pass. Otherwise the
        // start saved as 14 June would stay in the row, and base, read once above, would no longer
        // match it.
        Transaction tx(d());  // each case from the same stored row
        EXPECT_EQ(SaveEditedResource(*data_, yoga, base, c.values, today).message, c.message) << c.what;
    }
    // A cancelled or attended line does not block.
    UpdateBookingLine(*data_, onB, {{"Status", srCAME}});
    // The 20th lies before the slot on the 25th, but its line is now attended. The open line on
    // the 15th is still inside the period.
    EXPECT_TRUE(SaveEditedResource(*data_, yoga, base, {{"EndDate", QDate(2026, 6, 20)}}, today).saved());
    // The mapped resource was not among the values saved and is kept.
    EXPECT_EQ(scalar(d(), "SELECT MappedTo FROM Resourses WHERE ID = ?", {yoga}).toInt(), 3);
    // No longer an activity: no period and no mapped resource.
    ASSERT_TRUE(SaveEditedResource(*data_, yoga, base, {{"IsActivity", false}, {"StartTime", QTime(8, 0)}, {"EndTime", QTime(9, 0)}},
                                   today)
                    .saved());
    EXPECT_TRUE(scalar(d(), "SELECT MappedTo FROM Resourses WHERE ID = ?", {yoga}).isNull());
    EXPECT_TRUE(scalar(d(), "SELECT Startdate FROM Resourses WHERE ID = ?", {yoga}).isNull());
}

TEST_P(ResourceEditorTest, PanelStartFollowsTheEarliestCourtsGridAndARefusalSavesNothing) {
    // The first court, C1, is alone on panel 1 and starts at 8:00 with an hourly tick, so it sets
    // the time rows that a court joining the panel has to match. C2 is stored without a panel and
    // is the one tried.
    const int hour = group({{"Racket", true}});
    const int half = group({{"Name", "Half"}, {"Tick", QTime(0, 30)}, {"Racket", true}});
    const int rg = SaveRacketGroup(*data_, 0, "Padel").id;
    resource(hour, {{"Name", "C1"}, {"StartTime", QTime(8, 0)}, {"EndTime", QTime(22, 0)}, {"RacketGroup", rg}, {"Panel", 1}});
    const int me = resource(hour, {{"Name", "C2"}, {"StartTime", QTime(8, 0)}, {"EndTime", QTime(22, 0)}, {"RacketGroup", rg}});
    struct Case {
        QTime start;
        QTime tick;
        int panel;
        bool fits;
    };
    // A start fits when it is whole ticks away from 8:00, give or take one minute: 9:01 and 10:59
    // pass, 9:30 and 7:58 do not. The tick itself must match as well, so 9:00 fails with half an
    // hour. Panel 2 has no court yet and 0 means no panel, so any start fits there.
    const Case cases[] = {
        {QTime(8, 0), QTime(1, 0), 1, true},  {QTime(9, 0), QTime(1, 0), 1, true},   {QTime(9, 1), QTime(1, 0), 1, true},
        {QTime(10, 59), QTime(1, 0), 1, true}, {QTime(9, 30), QTime(1, 0), 1, false}, {QTime(7, 58), QTime(1, 0), 1, false},
        {QTime(9, 0), QTime(0, 30), 1, false}, {QTime(9, 17), QTime(1, 0), 2, true},  {QTime(9, 17), QTime(1, 0), 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPanelStart(*data_, me, rg, c.panel, c.start, c.tick), c.fits) << c.start.toString().toStdString();

    // The new name is valid by itself, but the panel check refuses the save as a whole, so neither
    // the name nor the panel is written.
    const ResourceSaveResult r = SaveEditedResource(*data_, me, ResourceEditBaseOf(*data_, me),
                                                    {{"Name", "Renamed"}, {"StartTime", QTime(9, 30)}, {"Panel", 1}}, today);
    EXPECT_EQ(r.message, kMsgPanelStartMisfit);
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Resourses WHERE ID = ?", {me}).toString(), QStringLiteral("C2"));
    // A court without a panel may hold null or 0, and COALESCE reads both as 0.
    EXPECT_EQ(scalar(d(), "SELECT COALESCE(Panel, 0) FROM Resourses WHERE ID = ?", {me}).toInt(), 0);
    // A court of a half-hour group placed among hourly courts does not fit the panel.
    const int other = resource(half, {{"Name", "H1"}, {"StartTime", QTime(9, 0)}, {"EndTime", QTime(22, 0)}, {"RacketGroup", rg}});
    // Its 9:00 start lies on the hourly rows, so it is the half-hour tick alone that is refused
    // here.
    EXPECT_EQ(SaveEditedResource(*data_, other, ResourceEditBaseOf(*data_, other), {{"Panel", 1}}, today).message, kMsgPanelStartMisfit);
}

// A new court saved with its panel left blank takes the first panel of its racket group that no
// court is on, so it shows in the court grid; with all four in use, the first its hours fit. A
// panel chosen, or an existing court's blank, is kept.
TEST_P(ResourceEditorTest, ANewCourtWithoutAPanelTakesTheFirstFreeOne) {
    const int hour = group({{"Racket", true}});
    const int rg = SaveRacketGroup(*data_, 0, "Padel").id;
    // Makes the court and saves it with an empty base, which marks it as new, then returns the
    // panel stored in its row, or 0 for none. The panel is read from the table because the save
    // may have picked another than the one passed in.
    const auto newCourt = [&](const QString& name, int panel, QTime start = QTime(8, 0)) {
        const int id = resource(hour, {{"Name", name}, {"RacketGroup", rg}});
        const ResourceSaveResult r = SaveEditedResource(
            *data_, id, ResourceEditBase{},
            {{"Name", name}, {"StartTime", start}, {"EndTime", QTime(22, 0)}, {"RacketGroup", rg}, {"Panel", panel}}, today);
        EXPECT_TRUE(r.saved()) << name.toStdString() << " " << r.message;
        return scalar(d(), "SELECT COALESCE(Panel, 0) FROM Resourses WHERE ID = ?", {id}).toInt();
    };
    EXPECT_EQ(newCourt("C1", 0), 1);
    // A chosen panel is kept even though 2 is still free. The next two courts then get 2 and 4, as
    // the search skips the panels already taken.
    EXPECT_EQ(newCourt("C2", 3), 3);
    EXPECT_EQ(newCourt("C3", 0), 2);
    EXPECT_EQ(newCourt("C4", 0), 4);
    EXPECT_EQ(newCourt("C5", 0), 1) << "all four in use: the first whose time rows it fits";
    // All four panels have hourly rows counted from 8:00, and 8:30 falls between them. The save
    // still succeeds and the court stays without a panel.
    EXPECT_EQ(newCourt("C6", 0, QTime(8, 30)), 0) << "it fits none: no panel is forced on it";

    // Same hours and racket group as C5, which was given panel 1 when it was new. Here the base is
    // read from the stored row, so the court counts as an existing one and its blank panel stays
    // blank.
    const int existing = resource(hour, {{"Name", "Old"}, {"StartTime", QTime(8, 0)}, {"EndTime", QTime(22, 0)}, {"RacketGroup", rg}});
    ASSERT_TRUE(SaveEditedResource(*data_, existing, ResourceEditBaseOf(*data_, existing), {{"Panel", 0}}, today).saved());
    EXPECT_EQ(scalar(d(), "SELECT COALESCE(Panel, 0) FROM Resourses WHERE ID = ?", {existing}).toInt(), 0);
}

// The TEST_P bodies above do not run by themselves; this line creates the runs, one set per
// database engine.
VELDESK_INSTANTIATE_ENGINES(ResourceEditorTest);

}  // namespace
