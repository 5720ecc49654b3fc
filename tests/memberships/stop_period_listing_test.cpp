// Which stop periods the member page lists: old, closed stops of earlier years drop out, unless
// every stop is asked for; one without an end stays.
#include "memberships/stop_periods.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(StopPeriodListing, OldClosedStopsOfEarlierYearsDropOut) {
    struct Case {
        QDate from, until, today;
        bool showAll;
        bool listed;
    };
    const QDate dec1(2026, 12, 1), dec31(2026, 12, 31);
    const Case cases[] = {
        // 1 to 31 December of last year, in a year without 29 February.
        {dec1, dec31, QDate(2027, 1, 15), false, true},
        {dec1, dec31, QDate(2027, 2, 28), false, true},   // 60 days with both ends: not above 60
        {dec1, dec31, QDate(2027, 3, 1), false, false},   // 61
        {dec1, dec31, QDate(2027, 3, 1), true, true},     // show all
        {dec1, dec31, QDate(2027, 11, 30), false, false},
        // Without an end: always.
        {dec1, QDate(), QDate(2027, 3, 1), false, true},
        {QDate(2020, 5, 1), QDate(), QDate(2027, 6, 1), false, true},
        // Begun in January of this year: shown all year.
        {QDate(2027, 1, 2), QDate(2027, 1, 20), QDate(2027, 12, 31), false, true},
        // Begun last year, ended this year: shown.
        {QDate(2026, 12, 20), QDate(2027, 1, 5), QDate(2027, 12, 1), false, true},
        // Ended long ago but begun fewer than 91 days before today: shown (a stop of late
        // October looked at on 10 January: begun 83 days before, counted with both days, ended 78).
        {QDate(2026, 10, 20), QDate(2026, 10, 25), QDate(2027, 1, 10), false, true},
        // Begun more than 90 days ago, ended fewer than 61: shown.
        {QDate(2026, 9, 1), QDate(2026, 12, 31), QDate(2027, 2, 1), false, true},
        // Both long ago.
        {QDate(2024, 3, 1), QDate(2024, 4, 1), QDate(2027, 1, 1), false, false},
        // No first day: counts as begun long ago.
        {QDate(), dec31, QDate(2027, 3, 1), false, false},
        {QDate(), dec31, QDate(2027, 2, 28), false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsStopPeriodListed(c.from, c.until, c.today, c.showAll), c.listed)
            << c.from.toString(Qt::ISODate).toStdString() << " - " << c.until.toString(Qt::ISODate).toStdString() << " on "
            << c.today.toString(Qt::ISODate).toStdString() << (c.showAll ? " (all)" : "");
}
