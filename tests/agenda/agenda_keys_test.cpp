// The pure parts of the agenda's item writes: the clock-made keys, the reminder times, the date
// of a planner column.
#include "agenda/agenda_items.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(AgendaKeys, TheClockMakesTheKeyOfTheDayAndTheMillisecond) {
    struct Case {
        QDateTime at;
        int key;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30, 500)), 181230500},
        {QDateTime(QDate(2024, 3, 15), QTime(0, 0)), 144000000},
        // The next day moves the key on by a day's milliseconds, modulo two thousand million.
        {QDateTime(QDate(2024, 3, 16), QTime(0, 0)), 230400000},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), int((693594LL * 86400000LL) % 2000000000LL)},
        {QDateTime(QDate(2024, 3, 15), QTime(23, 59, 59, 999)), 144000000 + 86399999},
    };
    for (const Case& c : cases) EXPECT_EQ(AgendaClockKey(c.at), c.key) << c.at.toString(Qt::ISODateWithMs).toStdString();
}

TEST(AgendaKeys, TheReminderTimeLiesItsIntervalBeforeTheStart) {
    struct Case {
        QTime start;
        int remind;
        QTime expected;
    } cases[] = {
        {QTime(9, 0), 1, QTime(8, 45)}, {QTime(9, 0), 2, QTime(8, 30)},  {QTime(9, 0), 3, QTime(8, 0)},
        {QTime(9, 0), 4, QTime(7, 0)},  {QTime(9, 0), 0, QTime()},       {QTime(9, 0), 5, QTime()},
        {QTime(0, 10), 1, QTime(23, 55)},  // over midnight into the evening
        {QTime(1, 0), 4, QTime(23, 0)},
        {QTime(), 1, QTime()},
    };
    for (const Case& c : cases) EXPECT_EQ(AgendaRemindTime(c.start, c.remind), c.expected) << c.remind;
}

TEST(AgendaKeys, AColumnOfTheWeekViewsIsADayAfterTheViewsStart) {
    const QDate monday(2024, 3, 11);
    EXPECT_EQ(AgendaItemDate(AgendaViewMode::Day, monday, 3), monday);
    EXPECT_EQ(AgendaItemDate(AgendaViewMode::FiveDays, monday, 1), QDate(2024, 3, 12));
    EXPECT_EQ(AgendaItemDate(AgendaViewMode::FiveDays, monday, 3), QDate(2024, 3, 14));
    EXPECT_EQ(AgendaItemDate(AgendaViewMode::SevenDays, monday, 6), QDate(2024, 3, 17));
}
