// Cell texts and colours of the planner, and its navigation over weekdays and weeks.
#include "reservations/planner_grid.h"
#include "reservations/planner_navigation.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(PlannerCellText, TextsByCapacityBookingsAndBlocking) {
    const QString nbsp(QChar(0x00A0));
    // The first seven fields go to CellText in this order; text and brush are what is expected
    // back. The text is capacity less booked, never below 0: 4 - 3 gives "1", 4 - 5 gives "0". A
    // blocked slot gives "0" even with nothing booked.
    const struct { std::optional<int> cap; int booked; bool blue, exists, blocked, complete, anon; QString text; unsigned brush; } cases[] = {
        {4, 3, true, true, false, false, false, "1" + nbsp, 0xFFFF00},
        {4, 3, false, true, false, false, false, "1", 0x8ED687},
        {4, 4, true, true, false, false, false, "0", 0xCAAED9},
        {4, 5, true, true, false, false, false, "0", 0xCAAED9},
        {4, 0, true, true, true, false, false, "0", 0xCAAED9},
        {0, 0, false, false, false, false, false, ".", 0x8ED687},
        {std::nullopt, 0, false, false, false, false, false, ".", 0x8ED687},
        {1, 1, false, true, false, true, true, "0 ", 0x0080FF},
        {1, 1, false, true, false, true, false, "0", 0xCAAED9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString t = CellText({c.cap, c.booked, c.blue, c.exists, c.blocked, c.complete, c.anon});
        EXPECT_EQ(t, c.text);
        // The colours are worked out from the text alone, so its last character matters: "1" and
        // "1" with a no-break space get different brushes, as do "0" and "0 ".
        EXPECT_EQ(SlotCellColors(t).brush, c.brush);
    }
    EXPECT_EQ(SlotCellColors(".").font, 0x8ED687u);  // invisible text
    EXPECT_EQ(SlotCellColors("").brush, 0xDCDCB8u);
    // A letter marks a flag that is missing: with both set there is none, with neither set both
    // appear.
    EXPECT_EQ(CellLetters(3), "");
    EXPECT_EQ(CellLetters(0), "IC");
    EXPECT_EQ(CellLetters(kCellClientAllowed), "I");
}

TEST(PlannerNavigation, WeekdaysAndWeekNumbers) {
    const QDate wednesday(2026, 3, 4);
    // Tags run from 0 for Monday to 6 for Sunday within the date's own week: from Wednesday 4
    // March that is 8 March for 6 and 2 March for 0.
    EXPECT_EQ(DateForWeekdayTag(wednesday, 6), wednesday.addDays(4));
    EXPECT_EQ(DateForWeekdayTag(wednesday, 0), wednesday.addDays(-2));
    EXPECT_EQ(IsoWeeksInYear(2026), 53);
    EXPECT_EQ(IsoWeeksInYear(2025), 52);
    // 2026 has a week 53: it is accepted; 2025 has none.
    EXPECT_EQ(DateForWeekNumber(wednesday, "53"), wednesday.addDays(7 * (53 - wednesday.weekNumber())));
    EXPECT_EQ(DateForWeekNumber(QDate(2025, 3, 5), "53"), std::nullopt);
    EXPECT_EQ(DateForWeekNumber(wednesday, "0"), std::nullopt);
    EXPECT_EQ(DateForWeekNumber(wednesday, "x"), std::nullopt);
    EXPECT_EQ(DateForWeekNumber(wednesday, QString::number(wednesday.weekNumber())), wednesday);
    // 4 March 2026 is in week 10, so week 12 is 14 days on, and the weekday stays Wednesday.
    EXPECT_EQ(DateForWeekNumber(wednesday, "12"), wednesday.addDays(7 * (12 - 10)));
}
