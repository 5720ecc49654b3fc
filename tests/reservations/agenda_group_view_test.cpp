// The group-activities view's rules without a database: the days a mode shows, the day of a
// position, the text and colours of a schedule item, and a coach's free runs.
#include "reservations/agenda_group_view.h"

#include <QLocale>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(AgendaGroupViewRules, TheDaysModeShowsTheDayOrTheFirstDaysOfItsIsoWeek) {
    // The planner's day only picks the week: 15 March is a Sunday, the last day of its ISO week,
    // so FiveDays goes back to Monday the 9th and the range does not hold the planner's day
    // itself.
    struct Case {
        QDate planner;
        AgendaDaysMode mode;
        QDate start, end;
    } cases[] = {
        {QDate(2026, 3, 15), AgendaDaysMode::FiveDays, QDate(2026, 3, 9), QDate(2026, 3, 13)},   // a Sunday: its own week's Monday to Friday
        {QDate(2026, 3, 9), AgendaDaysMode::FiveDays, QDate(2026, 3, 9), QDate(2026, 3, 13)},    // a Monday
        {QDate(2026, 3, 14), AgendaDaysMode::SevenDays, QDate(2026, 3, 9), QDate(2026, 3, 15)},  // a Saturday
        {QDate(2026, 3, 11), AgendaDaysMode::OneDay, QDate(2026, 3, 11), QDate(2026, 3, 11)},
        {QDate(2027, 1, 1), AgendaDaysMode::SevenDays, QDate(2026, 12, 28), QDate(2027, 1, 3)},  // the week runs over the new year
    };
    for (const Case& c : cases) {
        const AgendaDayRange r = AgendaResDayRange(c.planner, c.mode);
        EXPECT_EQ(r.start, c.start) << c.planner.toString().toStdString();
        EXPECT_EQ(r.end, c.end) << c.planner.toString().toStdString();
        // days() counts both ends: from the 9th to the 13th daysTo gives 4, so the range has 5
        // days, and a OneDay range has 1.
        EXPECT_EQ(r.days(), int(c.start.daysTo(c.end)) + 1);
    }
    const AgendaDayRange week = AgendaResDayRange(QDate(2026, 3, 15), AgendaDaysMode::FiveDays);
    // With coach columns each day has two positions, the coach column first.
    EXPECT_EQ(AgendaResDayOfPosition(week, 0, true), QDate(2026, 3, 9));
    // With coach columns position 3 is the second column of the second day (3 / 2 = 1, Monday plus
    // one); without them the position is the day's offset itself, Monday plus three.
    EXPECT_EQ(AgendaResDayOfPosition(week, 3, true), QDate(2026, 3, 10));
    EXPECT_EQ(AgendaResDayOfPosition(week, 3, false), QDate(2026, 3, 12));
}

TEST(AgendaGroupViewRules, TheTitleNamesTheGroupAndTheDays) {
    // A Wednesday, so the FiveDays title below is right only when it names the ends of the range,
    // the 9th and the 13th, and not the day handed in.
    const QDate day(2026, 3, 11);
    // Formatted with the default locale, so the expected title follows the date format of the
    // machine the test runs on.
    const QString shortDay = QLocale().toString(day, QLocale::ShortFormat);
    EXPECT_EQ(AgendaResPlannerTitle(QStringLiteral("Fitness"), day, AgendaResDayRange(day, AgendaDaysMode::OneDay)),
              QStringLiteral("   Fitness  ") + shortDay);
    // An empty group name leaves the spaces around it standing: three before it and two after it
    // make the five expected here.
    EXPECT_EQ(AgendaResPlannerTitle(QString(), day, AgendaResDayRange(day, AgendaDaysMode::FiveDays)),
              QStringLiteral("     ") + QLocale().toString(QDate(2026, 3, 9), QLocale::ShortFormat) + QStringLiteral(" - ") +
                  QLocale().toString(QDate(2026, 3, 13), QLocale::ShortFormat));
}

TEST(AgendaGroupViewRules, AnItemShowsItsFreePlacesAndIsRedWhenFullOrBlocked) {
    // The first line shows the places left, never below 0: 12 places with 14 booked reads 0/12. A
    // place count of 0 is not the same as no count: 0 is red with nothing booked, while nullopt
    // leaves the figures out and stays free at 30 booked. The light's colour goes before the red.
    struct Case {
        const char* name;
        std::optional<int> maxQty;
        int booked;
        bool blocked, lightOn;
        QString first;
        int fill;
    } cases[] = {
        {"9 of 12", 12, 9, false, false, "Yoga 3/12", kAgendaResFree},
        {"12 of 12", 12, 12, false, false, "Yoga 0/12", kAgendaResFull},
        {"more than the places", 12, 14, false, false, "Yoga 0/12", kAgendaResFull},
        {"no place count", std::nullopt, 30, false, false, "Yoga", kAgendaResFree},
        {"no places at all", 0, 0, false, false, "Yoga /0", kAgendaResFull},
        {"blocked slot", 12, 0, true, false, "Yoga 12/12", kAgendaResFull},
        {"light on over full", 12, 12, false, true, "Yoga 0/12", kAgendaResLightOn},
        {"light on, places free", 12, 1, false, true, "Yoga 11/12", kAgendaResLightOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupActivityTextInput in;
        in.name = QStringLiteral("Yoga");
        in.maxQty = c.maxQty;
        in.booked = c.booked;
        in.slotBlocked = c.blocked;
        in.lightOn = c.lightOn;
        // The same two names whatever is booked: the places left come from booked and not from the
        // number of names, so 9 of 12 reads 3/12 here.
        in.clients = {QStringLiteral("Ann"), QStringLiteral("Bob")};
        const GroupActivityText t = GroupActivityItemText(in);
        // The extra parentheses keep the commas of the braced list from being read as further
        // macro arguments.
        EXPECT_EQ(t.lines, (QStringList{c.first, QStringLiteral("Ann"), QStringLiteral("Bob")}));
        EXPECT_EQ(t.fill, c.fill);
        EXPECT_FALSE(t.trackVisible);
    }
    // The track in the first coach's colour; a coach without a colour leaves it hidden.
    GroupActivityTextInput coached;
    coached.name = QStringLiteral("Yoga");
    coached.hasCoach = true;
    EXPECT_FALSE(GroupActivityItemText(coached).trackVisible);
    coached.coachColor = 0x123456;
    const GroupActivityText t = GroupActivityItemText(coached);
    EXPECT_TRUE(t.trackVisible);
    EXPECT_EQ(t.trackColor, 0x123456);
}

TEST(AgendaGroupViewRules, ACoachIsFreeInHisWorkHoursOutsideHisBookings) {
    using Spans = std::vector<TimeSpan>;
    // Runs are built from cells of five minutes. A start falls back to the start of its cell and
    // the cell holding the end is left out, so 09:03 to 09:58 gives 09:00 to 09:55, and an end of
    // 12:00 stays 12:00. An end of 00:00 is read as the end of the day, not as a time before the
    // start.
    struct Case {
        const char* name;
        Spans work, booked;
        QTime earliest, latest;
        Spans free;
    } cases[] = {
        {"a booking in the middle", {{QTime(9, 0), QTime(12, 0)}}, {{QTime(10, 0), QTime(10, 30)}}, QTime(8, 0), QTime(22, 0),
         {{QTime(9, 0), QTime(10, 0)}, {QTime(10, 30), QTime(12, 0)}}},
        {"clipped to the hours shown", {{QTime(9, 0), QTime(12, 0)}}, {{QTime(10, 0), QTime(10, 30)}}, QTime(9, 30), QTime(11, 0),
         {{QTime(9, 30), QTime(10, 0)}, {QTime(10, 30), QTime(11, 0)}}},
        {"the cell of the end is left out", {{QTime(20, 0), QTime(23, 59)}}, {}, QTime(8, 0), QTime(23, 59, 59),
         {{QTime(20, 0), QTime(23, 55)}}},
        {"... and the end clipped to the latest", {{QTime(20, 0), QTime(23, 59)}}, {}, QTime(8, 0), QTime(22, 0),
         {{QTime(20, 0), QTime(22, 0)}}},
        {"a period to midnight runs to the day's end", {{QTime(21, 0), QTime(0, 0)}}, {}, QTime(8, 0), QTime(23, 59, 59),
         {{QTime(21, 0), QTime(23, 59, 59)}}},
        {"two periods that touch are one run", {{QTime(9, 0), QTime(10, 0)}, {QTime(10, 0), QTime(11, 0)}}, {}, QTime(8, 0),
         QTime(22, 0), {{QTime(9, 0), QTime(11, 0)}}},
        {"a booking over the whole period", {{QTime(9, 0), QTime(10, 0)}}, {{QTime(8, 30), QTime(10, 30)}}, QTime(8, 0), QTime(22, 0), {}},
        {"work wholly outside the hours", {{QTime(6, 0), QTime(7, 0)}}, {}, QTime(8, 0), QTime(22, 0), {}},
        {"a booking without work hours frees nothing", {}, {{QTime(9, 0), QTime(10, 0)}}, QTime(8, 0), QTime(22, 0), {}},
        {"times off the five minutes fall in their cell", {{QTime(9, 3), QTime(9, 58)}}, {}, QTime(8, 0), QTime(22, 0),
         {{QTime(9, 0), QTime(9, 55)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Spans got = CoachFreeRuns(c.work, c.booked, c.earliest, c.latest);
        // A different count ends the test here, since the loop below reads c.free by the index of
        // got.
        ASSERT_EQ(got.size(), c.free.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].start, c.free[i].start);
            EXPECT_EQ(got[i].end, c.free[i].end);
        }
    }
}
