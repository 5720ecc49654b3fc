// The item editor's rules: its title, the working day and time step, clamping and the end that
// follows a moved start, which sheets show, the reminder entries and the marks of its lists.
#include "agenda/agenda_item_editing.h"
#include "agenda/agenda_view.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

// Checks the pure functions behind the item editor, with no form and no database: each test feeds
// plain values and compares what comes back. Captions are looked up through a function passed in,
// and this one turns a caption number into "c" plus that number, so the tests pin which captions
// are used and not their wording. The clamping and shifting tests first build a working day with
// AgendaEditorDay and hand it on, so its 08:00 to 18:00 default decides their results.
QString cap(int n) { return QStringLiteral("c%1").arg(n); }

TEST(AgendaItemEditing, TitleNamesTheOwnerAndWorkHours) {
    EXPECT_EQ(AgendaEditorTitle("Eva", false, cap), "c1796: Eva");
    EXPECT_EQ(AgendaEditorTitle("Eva", true, cap), "c1796: Eva - c1938");
}

TEST(AgendaItemEditing, WorkingDayAndTimeStep) {
    const AgendaWorkingDay none = AgendaEditorDay(QTime(), QTime());
    EXPECT_EQ(none.start, QTime(8, 0));
    EXPECT_EQ(none.end, QTime(18, 0));
    const AgendaWorkingDay own = AgendaEditorDay(QTime(7, 10), QTime(21, 30));
    EXPECT_EQ(own.start, QTime(7, 10));
    EXPECT_EQ(own.end, QTime(21, 30));

    struct Case { int minutesStep; int stepMinutes; bool hours; };
    // The first number is the stored step index, turned into minutes before the step is made:
    // index 3 gives 30 minutes, index 4 gives 60 and counts in hours.
    for (const Case c : {Case{0, 10, false}, Case{1, 15, false}, Case{3, 30, false}, Case{4, 60, true}}) {
        const AgendaTimeStep step = AgendaEditorTimeStep(AgendaDisplayUnit(c.minutesStep));
        EXPECT_EQ(step.minutes(), c.stepMinutes) << c.minutesStep;
        EXPECT_EQ(step.hours, c.hours) << c.minutesStep;
    }
    // A step in hours counts hours, so 60 minutes is an amount of 1 while minutes() still gives
    // 60.
    EXPECT_EQ(AgendaEditorTimeStep(60).amount, 1);
}

TEST(AgendaItemEditing, TimesStayWithinTheWorkingDay) {
    const AgendaWorkingDay day = AgendaEditorDay(QTime(), QTime());
    struct Case { QTime in, out; };
    for (const Case c : {Case{QTime(7, 30), QTime(8, 0)}, Case{QTime(8, 0), QTime(8, 0)}, Case{QTime(12, 15), QTime(12, 15)},
                         Case{QTime(18, 0), QTime(18, 0)}, Case{QTime(19, 45), QTime(18, 0)}})
        EXPECT_EQ(ClampToWorkingDay(c.in, day), c.out) << c.in.toString().toStdString();
}

TEST(AgendaItemEditing, AMovedItemKeepsItsDurationUpToTheDaysEnd) {
    const AgendaWorkingDay day = AgendaEditorDay(QTime(), QTime());
    struct Case { QTime newStart, openedStart, openedEnd, end; };
    // The end is the new start plus the opened duration, cut at the day's end. 09:15 plus the 45
    // minutes from 10:00 to 10:45 gives 10:00, and an item without length stays without length.
    for (const Case c : {
             Case{QTime(14, 0), QTime(10, 0), QTime(11, 0), QTime(15, 0)},
             Case{QTime(17, 30), QTime(10, 0), QTime(11, 0), QTime(18, 0)},  // one hour from 17:30 ends with the day
             Case{QTime(9, 15), QTime(10, 0), QTime(10, 45), QTime(10, 0)},
             Case{QTime(12, 0), QTime(10, 0), QTime(10, 0), QTime(12, 0)},
         })
        EXPECT_EQ(ShiftedItemEnd(c.newStart, c.openedStart, c.openedEnd, day), c.end) << c.newStart.toString().toStdString();
    // An owner who works into the night: the end never wraps into the morning.
    const AgendaWorkingDay late = AgendaEditorDay(QTime(8, 0), QTime(23, 59));
    // 23:00 plus two hours is 01:00 on a QTime, which wraps at midnight and would compare as
    // earlier than the day's end, so a plain minimum of the two would not catch it.
    EXPECT_EQ(ShiftedItemEnd(QTime(23, 0), QTime(10, 0), QTime(12, 0), late), QTime(23, 59));
}

TEST(AgendaItemEditing, SheetsByRowAndLayer) {
    struct Case { bool rowExists, workHours; AgendaEditorSheets s; };
    for (const Case c : {
             Case{false, false, {false, false, true, true, false}},
             Case{true, false, {true, true, true, true, false}},
             Case{true, true, {false, false, false, false, true}},
             Case{false, true, {false, false, false, false, true}},
         }) {
        // Work hours decide first: with them set, the result is the same whether or not the row
        // exists.
        const AgendaEditorSheets s = AgendaEditorSheetsOf(c.rowExists, c.workHours);
        const auto where = ::testing::Message() << "row " << c.rowExists << " work hours " << c.workHours;
        EXPECT_EQ(s.participants, c.s.participants) << where;
        EXPECT_EQ(s.tasks, c.s.tasks) << where;
        EXPECT_EQ(s.followUps, c.s.followUps) << where;
        EXPECT_EQ(s.reminder, c.s.reminder) << where;
        EXPECT_EQ(s.reservations, c.s.reservations) << where;
    }
}

TEST(AgendaItemEditing, ReminderStatusMarksAndColours) {
    EXPECT_EQ(AgendaReminderEntries(cap), QStringList({"c1898", "c1894", "c1895", "c1896", "c1897"}));
    EXPECT_EQ(AgendaStatusCaption(0), 1790);
    EXPECT_EQ(AgendaStatusCaption(-1), 1790);
    EXPECT_EQ(AgendaStatusCaption(7), 1791);
    EXPECT_NE(AgendaMarkButtonText(true), AgendaMarkButtonText(false));
    EXPECT_NE(AgendaDoneColumnText(true), AgendaDoneColumnText(false));
    EXPECT_EQ(AgendaTaskRowColor(QVariant()), 0xCCCCFF);
    // A missing done value counts as not done and gets the same colour.
    EXPECT_EQ(AgendaTaskRowColor(false), 0xCCCCFF);
    // A finished task has no colour of its own, which differs from colour 0, black.
    EXPECT_EQ(AgendaTaskRowColor(true), std::nullopt);
    EXPECT_EQ(AgendaImageForParticipants(0), kImageNone);
    EXPECT_EQ(AgendaImageForParticipants(2), kImageParticipants);
}

}  // namespace
