// The calendar of staff time: ISO weeks across New Year, the schedule cells as typed, what a
// clocking stores of its day, worked hours across midnight and the scanned staff codes.
#include "desk/staff_clocking.h"
#include "desk/staff_schedule.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(IsoWeeks, WeeksAroundNewYearFollowIso8601) {
    struct Case {
        QDate day;
        IsoWeek week;
    };
    for (const Case& c : {Case{QDate(2024, 12, 30), {2025, 1}}, Case{QDate(2025, 1, 5), {2025, 1}},
                          Case{QDate(2024, 12, 29), {2024, 52}}, Case{QDate(2021, 1, 3), {2020, 53}},
                          Case{QDate(2021, 1, 4), {2021, 1}}, Case{QDate(2026, 12, 31), {2026, 53}},
                          Case{QDate(2025, 3, 9), {2025, 10}}}) {
        EXPECT_EQ(isoWeekOf(c.day), c.week) << c.day.toString(Qt::ISODate).toStdString();
        // The week's first day and Sunday bracket the day.
        EXPECT_LE(isoWeekDate(c.week, 1), c.day);
        EXPECT_EQ(isoWeekDate(c.week, 7), isoWeekDate(c.week, 1).addDays(6));
        EXPECT_GE(isoWeekDate(c.week, 7), c.day);
    }
    EXPECT_EQ(isoWeekDate({2025, 1}, 1), QDate(2024, 12, 30));
    EXPECT_EQ(isoWeekDate({2025, 1}, 7), QDate(2025, 1, 5));

    struct Step {
        IsoWeek from, previous, next;
    };
    for (const Step& s : {Step{{2025, 1}, {2024, 52}, {2025, 2}}, Step{{2021, 1}, {2020, 53}, {2021, 2}},
                          Step{{2020, 53}, {2020, 52}, {2021, 1}}, Step{{2024, 52}, {2024, 51}, {2025, 1}}}) {
        EXPECT_EQ(previousIsoWeek(s.from), s.previous) << s.from.year << " W" << s.from.week;
        EXPECT_EQ(nextIsoWeek(s.from), s.next) << s.from.year << " W" << s.from.week;
    }
    // Last year's week 40 lies before this year's week 10, though 40 is the higher number.
    EXPECT_TRUE(isPastWeek({2024, 40}, {2025, 10}));
    EXPECT_TRUE(isPastWeek({2025, 9}, {2025, 10}));
    EXPECT_FALSE(isPastWeek({2025, 10}, {2025, 10}));
    EXPECT_FALSE(isPastWeek({2025, 40}, {2025, 10}));
    EXPECT_FALSE(isPastWeek({2026, 1}, {2025, 52}));
}

TEST(ScheduleCells, UntouchedMasksAreEmptyAndOnlyTimesOfDayPass) {
    ScheduleTexts texts;
    texts[0] = {"08:00", "12:00", "13:00", "17:30"};
    texts[1] = {":", "__:__", " 9:15", "9:45"};
    texts[2] = {"", "", "", ""};
    ScheduleParse p = ParseScheduleTexts(texts);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.week[0][3], QTime(17, 30));
    EXPECT_FALSE(p.week[1][0].isValid());
    EXPECT_FALSE(p.week[1][1].isValid());
    EXPECT_EQ(p.week[1][2], QTime(9, 15));
    EXPECT_EQ(p.week[1][3], QTime(9, 45));

    for (const char* bad : {"25:00", "12:60", "ab:cd", "1200", "12:5_", "-1:00"}) {
        ScheduleTexts t;
        t[4][1] = QString::fromLatin1(bad);
        const ScheduleParse r = ParseScheduleTexts(t);
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_EQ(r.day, 4) << bad;
        EXPECT_EQ(r.cell, 1) << bad;
    }
}

TEST(ClockingDays, WeekOfTheIsoYearWithTheCalendarYearOfTheDay) {
    struct Case {
        QDate day;
        int weekNo, weekday, month, year;
    };
    for (const Case& c : {Case{QDate(2024, 12, 31), 1, 1, 12, 2024}, Case{QDate(2021, 1, 3), 53, 6, 1, 2021},
                          Case{QDate(2025, 6, 2), 23, 0, 6, 2025}}) {
        const ClockingDay d = clockingDayOf(c.day);
        EXPECT_EQ(d.weekNo, c.weekNo) << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(d.weekday, c.weekday);
        EXPECT_EQ(d.month, c.month);
        EXPECT_EQ(d.year, c.year);
    }
}

TEST(ClockingHours, TakenFromTheTwoMomentsWithWholeDays) {
    const QDateTime evening(QDate(2025, 3, 3), QTime(22, 0));
    EXPECT_DOUBLE_EQ(ClockedHours(evening, QDateTime(QDate(2025, 3, 4), QTime(7, 30))), 9.5);
    EXPECT_EQ(ClockedTimeOfDay(evening, QDateTime(QDate(2025, 3, 4), QTime(7, 30))), QTime(9, 30));
    // A stay of more than a day keeps its whole days in the hours; it has no time of day.
    EXPECT_DOUBLE_EQ(ClockedHours(evening, QDateTime(QDate(2025, 3, 5), QTime(8, 0))), 34.0);
    EXPECT_FALSE(ClockedTimeOfDay(evening, QDateTime(QDate(2025, 3, 5), QTime(8, 0))).isValid());
    EXPECT_DOUBLE_EQ(ClockedHours(QDateTime(QDate(2025, 3, 3), QTime(8, 0)), QDateTime(QDate(2025, 3, 3), QTime(9, 35))), 1.6);
}

TEST(StaffScannedCodes, DollarAndPrefixAreCut) {
    struct Case {
        const char* text;
        bool use2BarCode;
        const char* prefix;
        const char* code;
    };
    for (const Case& c : {Case{"$123", false, "", "123"}, Case{"$123", true, "", "$123"}, Case{"ST0042", false, "ST", "0042"},
                          Case{"XX0042", false, "ST", "XX0042"}, Case{"$ST7", false, "ST", "7"}, Case{" 55 ", false, "", "55"}}) {
        EXPECT_EQ(StaffScannedCode(QString::fromLatin1(c.text), c.use2BarCode, QString::fromLatin1(c.prefix)),
                  QString::fromLatin1(c.code))
            << c.text;
    }
}
