// The dates of a periodic series for each repeat condition.
#include "agenda/agenda_series.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// Checks AgendaRepeatDates as a plain calculation, without a database: a table of repeat choices,
// each with the exact dates it must give, in order. Both the from and the until date count when
// they meet the condition.
std::vector<QDate> dates(std::initializer_list<QDate> list) { return list; }

// Even and odd go by the day of the month: after 30 March come 31 and 1, both odd, so the next
// even day is 2 April. Weeks go by their number in the year: 53 and 1 are both odd, so two weeks
// in a row count.
TEST(AgendaRepeatDates, EachConditionGivesItsDates) {
    using R = AgendaRepeat;
    // Months and years are counted from the from date, not from the previous one: 31 January gives
    // 29 February, then 31 March again.
    const struct {
        const char* what;
        AgendaRepeatChoice choice;
        std::vector<QDate> expected;
    } cases[] = {
        {"a week every day without the weekend", {R::EveryDay, QDate(2024, 3, 11), QDate(2024, 3, 17), true},
         dates({QDate(2024, 3, 11), QDate(2024, 3, 12), QDate(2024, 3, 13), QDate(2024, 3, 14), QDate(2024, 3, 15)})},
        {"even days over a 31-day month's end", {R::EvenDays, QDate(2025, 3, 30), QDate(2025, 4, 3), false},
         dates({QDate(2025, 3, 30), QDate(2025, 4, 2)})},
        {"odd days without the weekend", {R::OddDays, QDate(2024, 3, 8), QDate(2024, 3, 12), true},
         dates({QDate(2024, 3, 11)})},  // 9 March is a Saturday
        {"every week from a Wednesday", {R::EveryWeek, QDate(2024, 3, 13), QDate(2024, 4, 3), false},
         dates({QDate(2024, 3, 13), QDate(2024, 3, 20), QDate(2024, 3, 27), QDate(2024, 4, 3)})},
        {"odd weeks after a year of 53 weeks", {R::OddWeeks, QDate(2020, 12, 21), QDate(2021, 1, 10), false},
         dates({QDate(2020, 12, 28), QDate(2021, 1, 4)})},  // weeks 53 and 1
        {"even weeks after a year of 53 weeks", {R::EvenWeeks, QDate(2020, 12, 21), QDate(2021, 1, 11), false},
         dates({QDate(2020, 12, 21), QDate(2021, 1, 11)})},  // weeks 52 and 2
        {"every month from the 31st keeps the 31st", {R::EveryMonth, QDate(2024, 1, 31), QDate(2024, 5, 30), false},
         dates({QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31), QDate(2024, 4, 30)})},
        {"every year from 29 February", {R::EveryYear, QDate(2024, 2, 29), QDate(2028, 3, 1), false},
         dates({QDate(2024, 2, 29), QDate(2025, 2, 28), QDate(2026, 2, 28), QDate(2027, 2, 28), QDate(2028, 2, 29)})},
        {"the box leaves week conditions alone", {R::EveryWeek, QDate(2024, 3, 16), QDate(2024, 3, 23), true},
         dates({QDate(2024, 3, 16), QDate(2024, 3, 23)})},
        {"one day, the item's own", {R::EveryMonth, QDate(2024, 3, 16), QDate(2024, 3, 16), false},
         dates({QDate(2024, 3, 16)})},
        {"an until date before the from date", {R::EveryDay, QDate(2024, 3, 16), QDate(2024, 3, 15), false}, {}},
    };
    for (const auto& c : cases) {
        // Names the failing case; the loop goes on with the rest.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AgendaRepeatDates(c.choice), c.expected);
    }
    // Without the box the whole week.
    EXPECT_EQ(AgendaRepeatDates({R::EveryDay, QDate(2024, 3, 11), QDate(2024, 3, 17), false}).size(), 7u);
}

}  // namespace
