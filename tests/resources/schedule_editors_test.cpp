// The schedule grid's starts, its ticked cells turned into occurrences, and the agenda-look
// editor's display units and positions, without a window.
#include "resources/schedule_editors.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

QTime t(int h, int m) { return QTime(h, m); }
// BuildScheduleGrid takes its Tick in seconds, so 45 minutes is passed as 2700.
int secs(int h, int m) { return (h * 60 + m) * 60; }

// A place with ID 3, the same resource the breaks below name, and without breaks unless they are
// given.
SchedulePlace place(QTime start, QTime end, std::vector<ResourceBreak> breaks = {}) { return {3, start, end, std::move(breaks)}; }

TEST(ScheduleGrid, StartsOfThePlaceByTickAndBreaks) {
    struct Case {
        const char* name;
        SchedulePlace place;
        int tick;
        std::vector<QTime> starts;
    };
    const ResourceBreak tenToEleven{1, 3, t(10, 0), t(11, 0)};
    // The 45-minute rows show the break rule. 10:15 lies in the break and is dropped, while 09:30
    // stays although it runs on to 10:15. A closing time of 00:00 counts as the end of the day,
    // and without a Tick or an opening time there are no starts at all.
    const Case cases[] = {
        {"an hour with a break", place(t(8, 0), t(12, 0), {tenToEleven}), secs(1, 0), {t(8, 0), t(9, 0), t(11, 0)}},
        {"45 minutes, each start before 11:59:50", place(t(8, 0), t(12, 0)), secs(0, 45),
         {t(8, 0), t(8, 45), t(9, 30), t(10, 15), t(11, 0), t(11, 45)}},
        // A break starting inside a Tick only holds back the starts that lie in it.
        {"45 minutes with the break", place(t(8, 0), t(12, 0), {tenToEleven}), secs(0, 45),
         {t(8, 0), t(8, 45), t(9, 30), t(11, 0), t(11, 45)}},
        {"a start less than 10 seconds before the end is left out", place(t(8, 0), QTime(9, 0, 9)), secs(1, 0), {t(8, 0)}},
        {"open until midnight", place(t(22, 0), t(0, 0)), secs(1, 0), {t(22, 0), t(23, 0)}},
        {"no Tick", place(t(8, 0), t(12, 0)), 0, {}},
        {"no opening time", place(QTime(), t(12, 0)), secs(1, 0), {}},
    };
    for (const Case& c : cases) {
        const ScheduleGrid g = BuildScheduleGrid(c.place, c.tick, {});
        EXPECT_EQ(g.starts, c.starts) << c.name;
        // Each day has one cell per start, so an empty list of starts must also give empty days.
        for (const auto& day : g.days) EXPECT_EQ(day.size(), c.starts.size()) << c.name;
    }
}

TEST(ScheduleGrid, TickedCellsBecomeOccurrencesColumnByColumnWithTheirAccess) {
    // Given in the order weekday 4, then 0, so the order checked below can only come from the
    // grid.
    const std::vector<ScheduleOccurrence> stored{{4, t(11, 0), t(12, 0), 2}, {0, t(11, 0), t(12, 0), 1}};
    ScheduleGrid g = BuildScheduleGrid(place(t(8, 0), t(12, 0), {{1, 3, t(10, 0), t(11, 0)}}), secs(1, 0), stored);
    // The break removes 10:00, so the starts are 08:00, 09:00 and 11:00, and the stored 11:00 is
    // index 2.
    EXPECT_TRUE(g.days[4][2].chosen);
    EXPECT_EQ(g.days[4][2].access, 2);
    EXPECT_FALSE(g.days[4][1].chosen);

    // 09:00 ticked in the third row: weekday 2, an hour long; it comes first, column by column.
    ASSERT_TRUE(ToggleScheduleCell(g, 2, 1));
    const auto out = ScheduleGridOccurrences(g);
    // Occurrences are read start by start and then by weekday: 09:00 on weekday 2, then 11:00 on
    // weekdays 0 and 4.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].weekday, 2);
    EXPECT_EQ(out[0].start, t(9, 0));
    EXPECT_EQ(out[0].end, t(10, 0));
    EXPECT_EQ(out[0].access, 0);
    // The stored occurrences go back with the flags they were read with.
    EXPECT_EQ(out[1].weekday, 0);
    EXPECT_EQ(out[1].access, 1);
    EXPECT_EQ(out[2].weekday, 4);
    EXPECT_EQ(out[2].access, 2);

    // Ticked again: cleared; outside the grid nothing happens.
    EXPECT_TRUE(ToggleScheduleCell(g, 2, 1));
    EXPECT_EQ(ScheduleGridOccurrences(g).size(), 2u);
    // Weekdays run from 0 to 6 and this grid's starts from 0 to 2, so both calls point one past
    // the end. They return false, where a cell inside the grid gives true for ticking and clearing
    // alike.
    EXPECT_FALSE(ToggleScheduleCell(g, 7, 0));
    EXPECT_FALSE(ToggleScheduleCell(g, 0, 3));
}

// The flags are bits: 1 shows as I, 2 as C, and 3 is both, with a space between them.
TEST(ScheduleGrid, AccessFlagsShowAsTheirMarkers) {
    const std::pair<int, const char*> cases[] = {{0, ""}, {1, "I"}, {2, "C"}, {3, "I C"}};
    for (const auto& [access, markers] : cases) EXPECT_EQ(ScheduleCellMarkers(access), QString::fromLatin1(markers)) << access;
}

TEST(ScheduleGrid, AnOccurrenceLastsATickAfterClosingButEndsOnItsDay) {
    ScheduleGrid g = BuildScheduleGrid(place(t(8, 0), t(12, 0)), secs(0, 45), {});
    // 08:00 + 5 x 45 minutes. Its end is 12:30, half an hour after the place closes, because the
    // end is not cut at closing time.
    ToggleScheduleCell(g, 0, 5);  // 11:45
    EXPECT_EQ(ScheduleGridOccurrences(g).at(0).end, t(12, 30));

    // 23:30 + 1:30 would be 01:00 on the next day, so the end is held at midnight, written as
    // 00:00.
    ScheduleGrid late = BuildScheduleGrid(place(t(22, 0), t(0, 0)), secs(1, 30), {});
    ASSERT_EQ(late.starts, (std::vector<QTime>{t(22, 0), t(23, 30)}));
    ToggleScheduleCell(late, 6, 1);
    EXPECT_EQ(ScheduleGridOccurrences(late).at(0).end, t(0, 0));  // midnight
}

TEST(AgendaLookEditor, DisplayUnitFromTickAndZoomWithinTheTable) {
    struct Case {
        int tickMinutes;
        int index;
        int unit;
    };
    // The largest unit not above the Tick wins: 14 gives 10 and 45 gives 30. A Tick below the
    // smallest unit of 5, such as 4 or 0, falls to the hour at index 6, and longer Ticks stay
    // there too.
    const Case cases[] = {{7, 1, 5}, {5, 1, 5}, {4, 6, 60}, {0, 6, 60}, {10, 2, 10}, {14, 2, 10}, {15, 3, 15},
                          {20, 4, 20}, {29, 4, 20}, {30, 5, 30}, {45, 5, 30}, {60, 6, 60}, {120, 6, 60}};
    for (const Case& c : cases) {
        EXPECT_EQ(AgendaLookUnitIndex(c.tickMinutes), c.index) << c.tickMinutes;
        EXPECT_EQ(AgendaLookUnit(AgendaLookUnitIndex(c.tickMinutes)), c.unit) << c.tickMinutes;
    }
    // -1 goes to a finer unit and +1 to a coarser one. The index stops at 1 and 6 instead of
    // wrapping round.
    EXPECT_EQ(AgendaLookZoom(1, -1), 1);
    EXPECT_EQ(AgendaLookZoom(6, +1), 6);
    EXPECT_EQ(AgendaLookZoom(3, -1), 2);
    EXPECT_EQ(AgendaLookZoom(3, +1), 4);
}

TEST(AgendaLookEditor, PositionIsWholeCellsOfTheUnit) {
    // Minutes since midnight divided by the unit, rounded down: 420 / 15 = 28, and 07:29 gives 449
    // / 15 = 29.
    EXPECT_EQ(AgendaLookPosition(t(7, 0), 15), 28);
    EXPECT_EQ(AgendaLookPosition(t(7, 29), 15), 29);  // a part cell does not count
    EXPECT_EQ(AgendaLookPosition(t(23, 0), 60), 23);
    EXPECT_EQ(AgendaLookPosition(t(8, 55), 5), 8 * 12 + 11);
    // An invalid time gives the first position, not a negative one.
    EXPECT_EQ(AgendaLookPosition(QTime(), 15), 0);
}

}  // namespace
