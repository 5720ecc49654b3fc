// Season dates: the occurrence of a type's seasons that runs at a date or begins next.
#include "memberships/seasons.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

// Checks how a stored list of season numbers becomes the start and end of one occurrence, from
// splitting the list, through dates that fit the month, to the choice among several seasons. This
// helper takes day before month, as the table below reads, and reorders the values into
// SeasonPeriod, which holds both months first. Swapping two arguments would still compile, as all
// are plain ints.
SeasonPeriod season(int id, int startDay, int startMn, int endDay, int endMn) {
    return SeasonPeriod{id, QString(), startMn, endMn, startDay, endDay};
}

// The key repeats the season's own ID. A season wraps into the next year when its end month is not
// later than its start month, so season 4 runs from 1 January to 31 January a year later.
const SeasonsById kSeasons{
    {1, season(1, 1, 9, 30, 6)},   // winter, wraps
    {2, season(2, 1, 7, 31, 8)},   // summer
    {3, season(3, 1, 3, 28, 2)},   // ends on 28 February, wraps
    {4, season(4, 1, 1, 31, 1)},   // same month: wraps
    {5, season(5, 1, 3, 31, 4)},   // ends on a day April does not have
    {12, season(12, 1, 10, 31, 10)},
};

}  // namespace

// Each number takes three characters, padded with blanks. A shorter rest at the end is dropped,
// and a group that is no number counts as 0.
TEST(Seasons, ListedSeasonIds) {
    EXPECT_EQ(seasonIdsOf(QStringLiteral("  1 12")), (std::vector<int>{1, 12}));
    EXPECT_EQ(seasonIdsOf(QStringLiteral("  1 1")), (std::vector<int>{1}));  // an incomplete group
    EXPECT_EQ(seasonIdsOf(QStringLiteral("  ")), std::vector<int>{});
    EXPECT_EQ(seasonIdsOf(QStringLiteral("abc  2")), (std::vector<int>{0, 2}));
}

// The 28th of February means the month's last day, so it becomes the 29th in a leap year; a day
// past the month's end is cut back to the last one.
TEST(Seasons, LeapSafeDates) {
    EXPECT_EQ(EncodeDateLeapSafe(2028, 2, 28), QDate(2028, 2, 29));
    EXPECT_EQ(EncodeDateLeapSafe(2027, 2, 29), QDate(2027, 2, 28));
    EXPECT_EQ(EncodeDateLeapSafe(2027, 2, 30), QDate(2027, 2, 28));
    EXPECT_EQ(EncodeDateLeapSafe(2026, 4, 31), QDate(2026, 4, 30));
    EXPECT_EQ(EncodeDateLeapSafe(2026, 5, 31), QDate(2026, 5, 31));
}

TEST(Seasons, SeasonDates) {
    const QDate today(2026, 2, 10);
    struct Case {
        const char* what;
        const char* list;
        QDate date;
        // An occurrence begun the year before is found when the date asked is today; otherwise the
        // search goes on to the coming one.
        bool asToday;  // the date asked is today
        bool next;
        int year;
        QDate start, end;
    };
    // With no year given, season 3 is built for 2027 and its end is fitted to leap year 2028,
    // giving 29 February. With 2026 given, it first ends on 28 February 2027, before the date
    // asked, and moving that on a year keeps the 28th.
    const Case cases[] = {
        {"running, asked today", "  1", today, true, false, 0, QDate(2025, 9, 1), QDate(2026, 6, 30)},
        {"same date, not today", "  1", QDate(2026, 2, 10), false, false, 0, QDate(2026, 9, 1), QDate(2027, 6, 30)},
        {"coming winter", "  1", QDate(2026, 7, 15), false, false, 0, QDate(2026, 9, 1), QDate(2027, 6, 30)},
        {"summer over: next year's", "  2", QDate(2026, 9, 20), false, false, 0, QDate(2027, 7, 1), QDate(2027, 8, 31)},
        {"the earlier start wins", "  2  1", QDate(2026, 9, 20), false, false, 0, QDate(2026, 9, 1), QDate(2027, 6, 30)},
        {"running summer", "  2", QDate(2026, 8, 31), false, false, 0, QDate(2026, 7, 1), QDate(2026, 8, 31)},
        {"running summer, next asked", "  2", QDate(2026, 8, 1), false, true, 0, QDate(2027, 7, 1), QDate(2027, 8, 31)},
        {"coming summer, next asked", "  2", QDate(2026, 5, 1), false, true, 0, QDate(2026, 7, 1), QDate(2026, 8, 31)},
        {"placed in the year given", "  2", QDate(2026, 5, 1), false, false, 2027, QDate(2027, 7, 1), QDate(2027, 8, 31)},
        {"a year given never looks back", "  1", today, true, false, 2026, QDate(2026, 9, 1), QDate(2027, 6, 30)},
        {"ends 29 February in a leap year", "  3", QDate(2027, 3, 1), false, false, 0, QDate(2027, 3, 1), QDate(2028, 2, 29)},
        {"one year on stays 28 February", "  3", QDate(2027, 3, 1), false, false, 2026, QDate(2027, 3, 1), QDate(2028, 2, 28)},
        {"same month wraps", "  4", QDate(2026, 1, 15), false, false, 0, QDate(2026, 1, 1), QDate(2027, 1, 31)},
        {"a day the month lacks", "  5", QDate(2026, 4, 30), false, false, 0, QDate(2026, 3, 1), QDate(2026, 4, 30)},
        {"an unknown season is passed over", " 99  2", QDate(2026, 5, 1), false, false, 0, QDate(2026, 7, 1), QDate(2026, 8, 31)},
    };
    for (const Case& c : cases) {
        const std::optional<SeasonDates> got =
            GetSeasonDates(QString::fromLatin1(c.list), kSeasons, c.date, c.next, c.year, c.asToday ? c.date : QDate(2026, 2, 11));
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(got->SeasonStart, c.start) << c.what;
        EXPECT_EQ(got->SeasonEnd, c.end) << c.what;
    }
    EXPECT_FALSE(GetSeasonDates(QStringLiteral(" 1"), kSeasons, today, false, 0, today));  // no whole group
    // An unknown season is skipped beside a known one, but alone it leaves no dates.
    EXPECT_FALSE(GetSeasonDates(QStringLiteral(" 99"), kSeasons, today, false, 0, today));
}
