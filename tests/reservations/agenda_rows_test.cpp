// The arithmetic of the agenda-mode planner's rows: the planner row of a time, the rows shown,
// the slot lengths a span covers and the key of a new item.
#include "reservations/agenda_rows.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(AgendaRowsArithmetic, ATimeFallsOnTheNearestRowHalvesToEven) {
    struct Case {
        QTime time;
        int rowMinutes;
        int row;
    } cases[] = {
        {QTime(8, 0), 30, 16},      {QTime(8, 15), 30, 16},  // 0.5 of a row rounds to the even 0
        {QTime(8, 45), 30, 18},     // 1.5 rounds to the even 2
        {QTime(22, 0), 30, 44},     {QTime(8, 20), 30, 17},
        {QTime(9, 30), 60, 9},      {QTime(10, 30), 60, 10},  // 0.5 of an hour row rounds to 0
        {QTime(8, 7, 50), 15, 32},  // seconds are not counted: 7 minutes are 0.47 of a row
        {QTime(8, 8), 15, 33},      {QTime(0, 0), 5, 0},     {QTime(23, 55), 5, 287},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgendaResRowOfTime(c.time, c.rowMinutes), c.row) << c.time.toString().toStdString() << " at " << c.rowMinutes;
}

TEST(AgendaRowsArithmetic, ThePageShowsAtLeastTwoRows) {
    struct Case {
        QTime earliest, latest;
        int first, last;
    } cases[] = {
        {QTime(7, 0), QTime(14, 0), 14, 27},
        {QTime(8, 15), QTime(8, 20), 16, 17},  // 16 to 16 is raised to 17
        {QTime(8, 0), QTime(8, 30), 16, 17},
    };
    for (const Case& c : cases) {
        const AgendaResRowRange r = AgendaResDisplayedRows(c.earliest, c.latest, 30);
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.last, c.last);
    }
}

TEST(AgendaRowsArithmetic, ASpanCoversItsSlotLengthsRoundedHalvesToEven) {
    struct Case {
        QTime start, end, tick;
        std::optional<int> cells;
    } cases[] = {
        {QTime(9, 0), QTime(10, 30), QTime(1, 0), 2},   // 1.5 → 2
        {QTime(9, 0), QTime(11, 30), QTime(1, 0), 2},   // 2.5 → 2
        {QTime(9, 0), QTime(12, 30), QTime(1, 0), 4},   // 3.5 → 4
        {QTime(9, 0), QTime(9, 30), QTime(1, 0), 0},    // 0.5 → 0
        {QTime(9, 0), QTime(9, 40), QTime(1, 0), 1},
        {QTime(9, 0), QTime(11, 0), QTime(0, 30), 4},
        {QTime(9, 0), QTime(11, 0), QTime(0, 0), std::nullopt},  // no tick: Cells stay
        {QTime(11, 0), QTime(9, 0), QTime(1, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgendaCellsOf(c.start, c.end, c.tick), c.cells) << c.start.toString().toStdString() << "-" << c.end.toString().toStdString();
}

TEST(AgendaRowsArithmetic, TheItemKeyIsTheClocksMillisecondModuloTwoThousandMillion) {
    // In UTC: a change of summer time in between would move the wall clock.
    const QDateTime at(QDate(2024, 3, 15), QTime(10, 20, 30, 500), Qt::UTC);
    EXPECT_EQ(NewAgendaItemKey(at), QStringLiteral("181230500"));
    // Two items made 2,000,000,000 ms apart share the key: it names an item only with its row.
    EXPECT_EQ(NewAgendaItemKey(at.addMSecs(2000000000LL)), NewAgendaItemKey(at));
    EXPECT_NE(NewAgendaItemKey(at.addMSecs(1)), NewAgendaItemKey(at));
}
