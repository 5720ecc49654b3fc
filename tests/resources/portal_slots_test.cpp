// The portal's slot rules on rows already read: court slots stepped by the tick around breaks
// and activities held on the court, activity slots from the weekly rows, what is gone today,
// which groups have anything bookable, and the free places shown for a slot.
#include "resources/portal_slots.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

// Feeds hand-built resources, breaks and weekly rows to the slot functions and compares the
// starts, yes/no answers and texts they return. Today and the time of day are passed in as
// arguments, so the results don't depend on the day the tests run. The builders court and activity
// give a valid resource, and a case changes just the field it is about. Most checks are tables
// whose first column names the case in a failure message. Court 1 and activity 2 are tied to their
// breaks and weekly rows by these ids, so changing a default id changes which rows apply.
const QDate kToday(2024, 3, 11);  // a Monday
const QDate kTomorrow = kToday.addDays(1);

// Open 09:00 to 12:00, which at a half-hour tick gives six starts, 09:00 to 11:30. The expected
// lists below rest on these hours.
SlotResource court(int id = 1) {
    SlotResource r;
    r.id = id;
    r.groupId = 7;
    r.name = QStringLiteral("Court");
    r.active = r.visible = true;
    r.startTime = QTime(9, 0);
    r.endTime = QTime(12, 0);
    r.maxQty = 4;
    return r;
}

// Keeps the court's group, places and hours, but its slots come from weekly rows: a row at 18:00
// counts although the copied hours end at 12:00. The period reaches 30 days either side of today,
// so the dates used below fall inside it unless a case moves an end.
SlotResource activity(int id = 2) {
    SlotResource r = court(id);
    r.isActivity = true;
    r.startDate = kToday.addDays(-30);
    r.endDate = kToday.addDays(30);
    return r;
}

// Seconds are dropped from the text, so a start that was off by some seconds would still compare
// equal.
QStringList texts(const std::vector<QTime>& starts) {
    QStringList out;
    for (const QTime& t : starts) out << t.toString(QStringLiteral("HH:mm"));
    return out;
}

TEST(PortalSlots, CourtSlotsStepByTheTickAroundBreaksAndMappedActivities) {
    const QTime tick(0, 30);
    const QTime early(6, 0);
    const std::vector<ResourceBreak> noBreaks;
    // A break takes the starts from its beginning up to, but not including, its end: 10:00 and
    // 10:30 go, 11:00 stays.
    const std::vector<ResourceBreak> coffee{{1, 1, QTime(10, 0), QTime(11, 0)}};
    const std::vector<ResourceBreak> otherCourt{{2, 9, QTime(10, 0), QTime(11, 0)}};
    // A weekly row of activity 2 held on court 1, the last value. It takes the court's start at
    // the same time, here 11:00, and leaves 11:30 free.
    const WeekdayScheduleRow mapped11{2, QTime(11, 0), kToday.addDays(-1), kToday.addDays(5), 1};
    // Without an end date the row blocks nothing, in line with an activity without an end date
    // having no slots of its own.
    const WeekdayScheduleRow mappedOpenEnd{2, QTime(11, 0), kToday.addDays(-1), QDate(), 1};
    const WeekdayScheduleRow mappedOver{2, QTime(11, 0), kToday.addDays(-9), kToday.addDays(-1), 1};
    // Only an equal start time blocks a slot. 11:15 lies inside the slot from 11:00 to 11:30, yet
    // both starts stay.
    const WeekdayScheduleRow mappedOff{2, QTime(11, 15), kToday.addDays(-1), kToday.addDays(5), 1};
    struct Case {
        const char* what;
        SlotResource res;
        QTime tick;
        std::vector<ResourceBreak> breaks;
        std::vector<WeekdayScheduleRow> mapped;
        QDate date;
        QTime now;
        QStringList want;
    };
    SlotResource late = court();
    late.startTime = QTime(22, 0);
    // Midnight as closing time means the end of the day. Compared as it stands, 00:00 is earlier
    // than 22:00 and the court would have no slots.
    late.endTime = QTime(0, 0);  // open until midnight
    SlotResource shortDay = court();
    shortDay.endTime = QTime(11, 30, 5);  // 11:30 is not earlier than 11:29:55
    // The current time counts only for today: a slot starting at this very moment is still offered
    // (09:30 at 09:30), while one second later it is gone (11:00 at 11:00:01). A past day gives
    // nothing at any hour. An invalid or zero tick must also give an empty list, since stepping by
    // zero would never reach closing time.
    const Case cases[] = {
        {"plain", court(), tick, noBreaks, {}, kTomorrow, early, {"09:00", "09:30", "10:00", "10:30", "11:00", "11:30"}},
        {"break", court(), tick, coffee, {}, kTomorrow, early, {"09:00", "09:30", "11:00", "11:30"}},
        {"break and activity", court(), tick, coffee, {mapped11}, kTomorrow, early, {"09:00", "09:30", "11:30"}},
        {"another court's break", court(), tick, otherCourt, {}, kTomorrow, early, {"09:00", "09:30", "10:00", "10:30", "11:00", "11:30"}},
        {"activity without end date", court(), tick, noBreaks, {mappedOpenEnd}, kTomorrow, early,
         {"09:00", "09:30", "10:00", "10:30", "11:00", "11:30"}},
        {"activity's period over", court(), tick, noBreaks, {mappedOver}, kTomorrow, early,
         {"09:00", "09:30", "10:00", "10:30", "11:00", "11:30"}},
        {"activity off the grid", court(), tick, noBreaks, {mappedOff}, kTomorrow, early,
         {"09:00", "09:30", "10:00", "10:30", "11:00", "11:30"}},
        {"last slot too close to closing", shortDay, tick, noBreaks, {}, kTomorrow, early, {"09:00", "09:30", "10:00", "10:30", "11:00"}},
        {"until midnight", late, QTime(1, 0), noBreaks, {}, kTomorrow, early, {"22:00", "23:00"}},
        {"today, some gone", court(), tick, coffee, {}, kToday, QTime(9, 30), {"09:30", "11:00", "11:30"}},
        {"today, a second late", court(), tick, noBreaks, {}, kToday, QTime(11, 0, 1), {"11:30"}},
        {"yesterday", court(), tick, noBreaks, {}, kToday.addDays(-1), early, {}},
        {"no tick", court(), QTime(), noBreaks, {}, kTomorrow, early, {}},
        {"zero tick", court(), QTime(0, 0), noBreaks, {}, kTomorrow, early, {}},
        {"an activity", activity(), tick, noBreaks, {}, kTomorrow, early, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(CourtSlotStarts(c.res, c.tick, c.breaks, c.mapped, c.date, kToday, c.now)), c.want) << c.what;
}

TEST(PortalSlots, ActivitySlotsComeFromTheWeekdaysRowsWithinThePeriod) {
    // Deliberately out of order, and with a row of activity 3 in between: the result must be
    // sorted and hold only activity 2's starts. The rows carry no weekday, so the same ones serve
    // for Monday and Tuesday.
    const std::vector<WeekdayScheduleRow> rows{
        {2, QTime(18, 0), {}, {}, 0}, {3, QTime(8, 0), {}, {}, 0}, {2, QTime(9, 0), {}, {}, 0}};
    EXPECT_EQ(texts(ActivitySlotStarts(activity(), rows, kTomorrow, kToday, QTime(20, 0))), QStringList({"09:00", "18:00"}));
    EXPECT_EQ(texts(ActivitySlotStarts(activity(), rows, kToday, kToday, QTime(17, 55))), QStringList({"18:00"}));
    EXPECT_TRUE(ActivitySlotStarts(activity(), rows, kToday, kToday, QTime(18, 5)).empty());
    EXPECT_TRUE(ActivitySlotStarts(activity(), rows, kToday.addDays(-1), kToday, QTime(0, 0)).empty());
    // The two ends of the period are not alike: a missing end date rules the activity out, while a
    // missing start date, tried last, simply sets no lower limit.
    SlotResource noEnd = activity();
    noEnd.endDate = QDate();
    EXPECT_TRUE(ActivitySlotStarts(noEnd, rows, kTomorrow, kToday, QTime(0, 0)).empty());
    SlotResource notYet = activity();
    notYet.startDate = kTomorrow.addDays(1);
    EXPECT_TRUE(ActivitySlotStarts(notYet, rows, kTomorrow, kToday, QTime(0, 0)).empty());
    SlotResource noStart = activity();
    noStart.startDate = QDate();
    EXPECT_EQ(ActivitySlotStarts(noStart, rows, kTomorrow, kToday, QTime(0, 0)).size(), 2u);
}

TEST(PortalSlots, BookableResourcesFollowTodayAndNow) {
    SlotResource day = court(1);
    day.startTime = QTime(8, 0);
    day.endTime = QTime(22, 0);
    // This row belongs to activity 2 only. The courts need no weekly row to be bookable.
    const std::vector<WeekdayScheduleRow> rows{{2, QTime(18, 0), {}, {}, 0}};
    SlotResource hidden = day;
    hidden.visible = false;
    SlotResource idle = day;
    idle.active = false;
    SlotResource noEnd = activity();
    noEnd.endDate = QDate();
    struct Case {
        const char* what;
        SlotResource res;
        QDate date;
        QTime now;
        bool want;
    };
    // For today a court counts from opening to closing, both included: 22:00:00 passes and
    // 22:00:01 does not. On other dates the time is ignored. A past date passes here too, although
    // CourtSlotStarts lists no slots for it, so a yes from this check does not promise a slot.
    const Case cases[] = {
        {"court before opening today", day, kToday, QTime(7, 0), false},
        {"court tomorrow", day, kTomorrow, QTime(7, 0), true},
        {"court at opening", day, kToday, QTime(8, 0), true},
        {"court at closing", day, kToday, QTime(22, 0), true},
        {"court after closing", day, kToday, QTime(22, 0, 1), false},
        {"court in the past", day, kToday.addDays(-3), QTime(12, 0), true},
        {"hidden court", hidden, kTomorrow, QTime(7, 0), false},
        {"inactive court", idle, kTomorrow, QTime(7, 0), false},
        {"activity later today", activity(), kToday, QTime(17, 55), true},
        {"activity gone today", activity(), kToday, QTime(18, 5), false},
        {"activity without end date", noEnd, kTomorrow, QTime(7, 0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsResourceBookableOn(c.res, rows, c.date, kToday, c.now), c.want) << c.what;

    // Only "day" can make the group bookable, since one member is hidden and the other has no end
    // date. That is why the answer turns on the court's opening: no at 07:00 today, yes for
    // tomorrow. Group 8 owns none of them.
    const std::vector<SlotResource> group{hidden, day, noEnd};
    EXPECT_FALSE(GroupHasBookableResource(7, group, rows, kToday, kToday, QTime(7, 0)));
    EXPECT_TRUE(GroupHasBookableResource(7, group, rows, kTomorrow, kToday, QTime(7, 0)));
    EXPECT_FALSE(GroupHasBookableResource(8, group, rows, kTomorrow, kToday, QTime(7, 0)));
}

TEST(PortalSlots, FreePlacesText) {
    const SlotPlacesState open{5, false, false, 0, 1};
    const SlotPlacesState internetBlocked{5, true, false, 0, 1};
    const SlotPlacesState kioskBlocked{5, false, true, 0, 1};
    const SlotPlacesState blocked{5, false, false, 1, 1};
    struct Case {
        const char* what;
        std::optional<int> maxQty;
        std::optional<SlotPlacesState> slot;
        int booked;
        QString want;
    };
    // The booked figure is the separate argument, not the slot's own: "full" uses the same slot as
    // "open slot", yet 4 booked gives "0". Overbooking stops at zero, so 4 - 6 shows "0" and not
    // "-2". An empty text means that no place count is set, which differs from a count of 0.
    const Case cases[] = {
        {"no count", std::nullopt, open, 1, ""},
        {"no slot", 4, std::nullopt, 0, "4"},
        {"open slot", 4, open, 1, "3"},
        {"full", 4, open, 4, "0"},
        {"overbooked", 4, open, 6, "0"},
        {"no places", 0, std::nullopt, 0, "0"},
        {"blocked for the internet", 4, internetBlocked, 1, "0"},
        {"blocked for the kiosk", 4, kioskBlocked, 1, "0"},
        {"blocked", 4, blocked, 1, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(FreePlacesText(c.maxQty, c.slot, c.booked), c.want) << c.what;

    // The last argument is the largest place count still recounted, itself included: 4 places at a
    // limit of 4 are, 5 are not. A missing slot or place count leaves nothing to recount, and an
    // internet block skips it.
    EXPECT_TRUE(RecountsFreePlaces(4, open, 4));
    EXPECT_FALSE(RecountsFreePlaces(5, open, 4));
    EXPECT_FALSE(RecountsFreePlaces(4, std::nullopt, 4));
    EXPECT_FALSE(RecountsFreePlaces(std::nullopt, open, 4));
    EXPECT_FALSE(RecountsFreePlaces(4, internetBlocked, 4));
    EXPECT_TRUE(RecountsFreePlaces(4, blocked, 4));  // a blocked slot's count is still set right
}

}  // namespace
