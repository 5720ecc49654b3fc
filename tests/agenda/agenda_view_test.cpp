// The agenda page's time scale, view dates, navigation and the planner items made of a view's
// rows, on plain values.
#include "agenda/agenda_view.h"

#include "core/frame/windows_colors.h"
#include "core/users/users.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// One time to place on the scale. minutesStep is the user's setting that selects the slot length,
// slot is counted from midnight, and nullHour matters only when time is null.
struct SlotCase {
    int minutesStep;
    QTime time;
    int nullHour;
    int slot;
};

// The hour contributes whole slots and only the minutes are rounded, so a tie goes to the even
// slot within its hour. At 60 minutes, 09:30 gives 9 and 10:30 gives 10; rounding the whole time
// to even would keep 10 but move 09:30 as well if it were 9.5 → 10.
TEST(AgendaTimeScale, SlotOfATimeRoundsHalfSlotsToEven) {
    const SlotCase cases[] = {
        {2, QTime(7, 10), 8, 21},      // 20 minutes: 7 × 3 + 0.5 → 0
        {2, QTime(7, 50), 8, 23},      // 7 × 3 + 2.5 → 2
        {2, QTime(7, 30), 8, 23},      // 1.5 → 2
        {2, QTime(7, 10, 59), 8, 21},  // seconds are ignored
        {1, QTime(9, 7), 8, 36},       // 15 minutes: 0.4667 → 0
        {1, QTime(9, 8), 8, 37},       // 0.5333 → 1
        {3, QTime(9, 15), 8, 18},      // 30 minutes: 0.5 → 0
        {3, QTime(9, 45), 8, 20},      // 1.5 → 2
        {4, QTime(9, 30), 8, 9},       // 60 minutes: 0.5 → 0
        {4, QTime(10, 30), 8, 10},     // 0.5 → 0 again, however odd the hour
        {0, QTime(0, 5), 8, 0},        // 10 minutes: 0.5 → 0
        {0, QTime(0, 15), 8, 2},       // 1.5 → 2
        {1, QTime(), 8, 32},           // a null time is the hour given
        {1, QTime(), 18, 72},
    };
    for (const SlotCase& c : cases) {
        // AgendaSlotOfTime takes slots per hour, not the step. Step 2 means 20 minutes, so 3 per
        // hour, and a null time with hour 8 at step 1 lands on 8 × 4 = 32.
        const int perHour = 60 / AgendaDisplayUnit(c.minutesStep);
        EXPECT_EQ(AgendaSlotOfTime(c.time, perHour, c.nullHour), c.slot) << c.minutesStep << " " << c.time.toString().toStdString();
    }
}

// Steps 0 to 4 select 10, 15, 20, 30 and 60 minutes. The second half checks the span derived from
// a start and an end time, whose last slot is inclusive.
TEST(AgendaTimeScale, UnitsAndShownSpan) {
    EXPECT_EQ(AgendaDisplayUnit(0), 10);
    EXPECT_EQ(AgendaDisplayUnit(4), 60);
    EXPECT_EQ(AgendaDisplayUnit(7), 20);   // counted modulo 5
    EXPECT_EQ(AgendaDisplayUnit(-1), 60);  // never outside the list
    // Null times fall back to 08:00 and 18:00. With 15-minute slots the end falls on slot 72, and
    // the last one shown is the slot before it, 71.
    const AgendaTimeScale unset = AgendaTimeScaleOf(1, QTime(), QTime());
    EXPECT_EQ(unset.firstSlot, 32);
    EXPECT_EQ(unset.lastSlot, 71);
    EXPECT_EQ(unset.slotStart(unset.firstSlot), QTime(8, 0));
    UserRecord u;
    u.MinutesStep = 2;
    u.AstartTime = QTime(7, 10);
    u.AEndTime = QTime(17, 0);
    const AgendaTimeScale s = AgendaTimeScaleOf(u);
    EXPECT_EQ(s.unitMinutes, 20);
    EXPECT_EQ(s.firstSlot, 21);
    EXPECT_EQ(s.slotStart(s.firstSlot), QTime(7, 0));  // 07:10 starts the planner at 07:00
    // 17:00 is slot 17 × 3 = 51, so the last slot shown is 50, running from 16:40 to 17:00.
    EXPECT_EQ(s.lastSlot, 50);
    u.AstartTime = QTime(7, 50);
    // 07:50 is 2.5 slots past the hour and rounds down to 2, so the planner starts at 21 + 2 = 23,
    // which is 07:40.
    EXPECT_EQ(AgendaTimeScaleOf(u).firstSlot, 23);
}

// MakeAgendaView turns whatever date is shown into the view's period. Day and Month keep the date
// itself, while the week views go back to Monday, even into the previous year.
TEST(AgendaViews, WeekViewsStartOnTheFirstDayOfTheIsoWeek) {
    const QDate today(2024, 3, 13);  // a Wednesday
    struct Case {
        AgendaViewMode mode;
        QDate date;
        QDate start;
        QDate last;
        int days;
    };
    const Case cases[] = {
        {AgendaViewMode::Day, QDate(2024, 3, 17), QDate(2024, 3, 17), QDate(2024, 3, 17), 1},
        {AgendaViewMode::FiveDays, QDate(2024, 3, 17), QDate(2024, 3, 11), QDate(2024, 3, 15), 5},   // a Sunday: six days back
        {AgendaViewMode::FiveDays, QDate(2024, 3, 11), QDate(2024, 3, 11), QDate(2024, 3, 15), 5},   // the first day itself
        {AgendaViewMode::SevenDays, QDate(2024, 3, 16), QDate(2024, 3, 11), QDate(2024, 3, 17), 7},
        {AgendaViewMode::SevenDays, QDate(2021, 1, 3), QDate(2020, 12, 28), QDate(2021, 1, 3), 7},   // across a year
        {AgendaViewMode::Month, QDate(2024, 3, 17), QDate(2024, 3, 17), QDate(2024, 3, 17), 0},
    };
    for (const Case& c : cases) {
        const AgendaView v = MakeAgendaView(c.mode, c.date, QStringLiteral("Ann"), false, today);
        EXPECT_EQ(v.start, c.start) << c.date.toString().toStdString();
        EXPECT_EQ(v.last, c.last) << c.date.toString().toStdString();
        EXPECT_EQ(v.days(), c.days);
    }
    const AgendaView week = MakeAgendaView(AgendaViewMode::FiveDays, QDate(2024, 3, 17), QStringLiteral("Ann"), false, today);
    // The task period reaches beyond the columns: the last column is Friday 15 March, but tasks
    // run through the weekend to Monday 18 March.
    EXPECT_EQ(week.tasksLast, QDate(2024, 3, 18));  // the week and the first day of the next
    // Today is 13 March, two days after the Monday the view starts on, so only column 2 gets the
    // today colour.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(week.columns[size_t(i)].activeColor, i == 2 ? kAgendaToday : kAgendaOtherDay) << i;
    EXPECT_EQ(week.columnOf(QDate(2024, 3, 15)), 4);
    EXPECT_FALSE(week.columnOf(QDate(2024, 3, 16)).has_value());  // the weekend is not in the five days
    // A date before the start also gives no column, not a negative index, so callers must test the
    // result before using it as a position.
    EXPECT_FALSE(week.columnOf(QDate(2024, 3, 10)).has_value());
    EXPECT_TRUE(MakeAgendaView(AgendaViewMode::Day, today, {}, false, today).sideBarMarksOccupied);
    EXPECT_FALSE(week.sideBarMarksOccupied);
}

// Month moves by seven days as well. The date keeps its weekday, here Sunday to Sunday; going back
// to Monday is left to MakeAgendaView.
TEST(AgendaViews, PreviousAndNextMoveADayOrAWeek) {
    const QDate d(2024, 3, 17);
    EXPECT_EQ(AgendaPreviousDate(AgendaViewMode::Day, d), QDate(2024, 3, 16));
    EXPECT_EQ(AgendaNextDate(AgendaViewMode::Day, d), QDate(2024, 3, 18));
    for (const AgendaViewMode m : {AgendaViewMode::FiveDays, AgendaViewMode::SevenDays, AgendaViewMode::Month}) {
        EXPECT_EQ(AgendaPreviousDate(m, d), QDate(2024, 3, 10));
        EXPECT_EQ(AgendaNextDate(m, d), QDate(2024, 3, 24));
    }
}

// Only access 1 narrows the choice to scope 1; 0 and 2 both give scope 2.
TEST(AgendaViews, ChoiceOfAgendaUserFollowsAgendaAccess) {
    UserRecord u;
    // Spelling out std::pair in the first entry fixes the element type, which lets the other
    // entries be bare braces.
    for (const auto& [access, scope] : {std::pair{0, 2}, {1, 1}, {2, 2}}) {
        u.AgendaAccess = access;
        EXPECT_EQ(AgendaUserListScope(u), scope) << access;
    }
}

// Red 188, green 254 and blue 224 are BC, FE and E0 in hex, so the Windows value is 0xE0FEBC.
// Reading it as RGB would swap red and blue. The last check covers the way back.
TEST(AgendaColors, WindowsValuesAreRedInTheLowByte) {
    EXPECT_EQ(colorFromWindows(kAgendaToday), QColor(188, 254, 224));
    EXPECT_EQ(colorFromWindows(kWorkHourBlockColor), QColor(255, 255, 151));
    EXPECT_EQ(colorToWindows(QColor(188, 254, 224)), kAgendaToday);
}

// Caption, colour and key are the same for every row, so tests can compare against constants. The
// participant and reservation flags keep their defaults until a test sets them.
AgendaItemRow row(int id, QDate date, QTime start, QTime end) {
    AgendaItemRow r;
    r.ID = id;
    r.Date = date;
    r.StartTime = start;
    r.EndTime = end;
    r.CaptionText = QStringLiteral("Intake");
    r.Color = 0x123456;
    r.DBkey = 181230500;
    return r;
}

// Keeps the order of the items, which the work-hour test relies on when it takes the k-th block.
std::vector<PlannerItem> ofSource(const std::vector<PlannerItem>& items, PlannerItemSource s) {
    std::vector<PlannerItem> out;
    for (const PlannerItem& i : items)
        if (i.source == s) out.push_back(i);
    return out;
}

// The five-day week of 11 to 15 March, made from its Wednesday. A row's position is therefore its
// day offset from monday.
class AgendaItems : public ::testing::Test {
protected:
    // Must stay declared before week: members are initialised in declaration order and week is
    // computed from this date.
    const QDate monday{2024, 3, 11};
    AgendaView week = MakeAgendaView(AgendaViewMode::FiveDays, monday.addDays(2), QStringLiteral("Ann"), false, monday);
};

// Each work-hour row is cut into blocks of one slot. 09:00 to 12:45 is 225 minutes, or 7.5 slots
// of 30, which makes 8 blocks, so the last one runs past the row's own end.
TEST_F(AgendaItems, WorkHourBlocksAreCountedInSlotsRoundedToEven) {
    struct Case {
        int minutesStep;
        QTime start, end;
        int blocks;
    };
    const Case cases[] = {
        {3, QTime(9, 0), QTime(12, 15), 6},   // 6.5 → 6: 09:00 to 12:00
        {3, QTime(9, 0), QTime(12, 45), 8},   // 7.5 → 8
        {1, QTime(9, 0), QTime(9, 7), 0},     // less than half a slot
        {4, QTime(8, 0), QTime(18, 0), 10},
        {3, QTime(12, 0), QTime(9, 0), 0},    // an end before the start makes none
        {4, QTime(22, 0), QTime(23, 59), 2},  // never past midnight
    };
    for (const Case& c : cases) {
        AgendaViewRows rows;
        rows.workHours.push_back(row(7, monday.addDays(1), c.start, c.end));
        const auto blocks = ofSource(AgendaPlannerItems(week, rows, c.minutesStep, false, false), PlannerItemSource::WorkHourBlock);
        // Fatal on purpose: the loop below indexes blocks up to the expected count and would read
        // past the end if fewer came back.
        ASSERT_EQ(int(blocks.size()), c.blocks) << c.start.toString().toStdString() << "-" << c.end.toString().toStdString();
        const int unit = AgendaDisplayUnit(c.minutesStep);
        for (int k = 0; k < c.blocks; ++k) {
            const PlannerItem& b = blocks[size_t(k)];
            EXPECT_EQ(b.position, 1);
            // Blocks follow each other without gaps from the row's start: with 30-minute slots
            // from 09:00, k = 2 starts at 10:00.
            EXPECT_EQ(b.start, c.start.addSecs(k * unit * 60));
            EXPECT_TRUE(b.readOnly && b.background && b.fixedPosition && b.fixedSize);
            EXPECT_EQ(b.color, kWorkHourBlockColor);
            EXPECT_EQ(b.gradientTo, kWorkHourBlockColor);
            EXPECT_EQ(b.popup, PlannerPopup::None);
            EXPECT_EQ(b.captionType, PlannerCaption::None);
        }
    }
    AgendaViewRows rows;
    rows.workHours.push_back(row(7, monday, QTime(9, 0), QTime(12, 15)));
    // The end comes from the slot count, not from the row: six half hours after 09:00 is 12:00,
    // although the row says 12:15.
    EXPECT_EQ(AgendaPlannerItems(week, rows, 3, false, false).back().end, QTime(12, 0));
}

// Five rows go in and four items come out, grouped as own, others' and coached. The expected table
// is in that order because it is compared index by index.
TEST_F(AgendaItems, ImagesCaptionsAndReadOnlyByKindOfRow) {
    AgendaViewRows rows;
    rows.own.push_back(row(1, monday, QTime(10, 0), QTime(11, 0)));
    rows.own.back().hasParticipants = true;
    rows.own.push_back(row(2, monday.addDays(4), QTime(10, 0), QTime(11, 0)));
    rows.others.push_back(row(3, monday.addDays(2), QTime(14, 0), QTime(15, 0)));
    // The owner's name is appended to the caption, giving "Intake Bert", so the user can see whose
    // item it is.
    rows.others.back().ownerName = QStringLiteral("Bert");
    CoachedSlotRow slot;
    slot.ID = 4;
    slot.Date = monday.addDays(3);
    slot.StartTime = QTime(18, 0);
    slot.EndTime = QTime(19, 0);
    slot.resourceName = QStringLiteral("Spinning");
    slot.DBkey = QStringLiteral("77");
    rows.coached.push_back(slot);
    rows.own.push_back(row(5, monday.addDays(5), QTime(10, 0), QTime(11, 0)));  // Saturday: not in five days

    struct Expect {
        PlannerItemSource source;
        int rowId, position, image;
        bool readOnly;
        QString caption;
        PlannerCaption captionType;
        PlannerPopup popup;
    };
    const Expect expected[] = {
        {PlannerItemSource::Own, 1, 0, kImageParticipants, false, "Intake", PlannerCaption::Time, PlannerPopup::ItemColor},
        {PlannerItemSource::Own, 2, 4, kImageNone, false, "Intake", PlannerCaption::Time, PlannerPopup::ItemColor},
        {PlannerItemSource::OtherOwner, 3, 2, kImageStaffElsewhere, true, "Intake Bert", PlannerCaption::Time, PlannerPopup::ItemDelete},
        {PlannerItemSource::CoachedSlot, 4, 3, kImageReservations, true, "Spinning", PlannerCaption::Text, PlannerPopup::ItemDelete},
    };
    // The last two arguments are work-hours mode and whether the user is a coach. Coached slots
    // appear only because the latter is true here.
    const std::vector<PlannerItem> items = AgendaPlannerItems(week, rows, 1, false, true);
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        const PlannerItem& it = items[i];
        const Expect& e = expected[i];
        EXPECT_EQ(it.source, e.source) << i;
        EXPECT_EQ(it.rowId, e.rowId) << i;
        EXPECT_EQ(it.position, e.position) << i;
        EXPECT_EQ(it.image, e.image) << i;
        EXPECT_EQ(it.readOnly, e.readOnly) << i;
        // Rows the user does not own are fixed in time as well as read-only, so one expected flag
        // serves both checks.
        EXPECT_EQ(it.fixedTime, e.readOnly) << i;
        EXPECT_EQ(it.captionText, e.caption) << i;
        EXPECT_EQ(it.captionType, e.captionType) << i;
        EXPECT_EQ(it.popup, e.popup) << i;
    }
    // An agenda row's key is a number and a coached slot's is text; on the item both are text.
    EXPECT_EQ(items[0].key, QStringLiteral("181230500"));
    EXPECT_EQ(items[0].color, 0x123456);
    EXPECT_EQ(items[3].key, QStringLiteral("77"));

    // A user who is no coach sees no coached slots.
    EXPECT_TRUE(ofSource(AgendaPlannerItems(week, rows, 1, false, false), PlannerItemSource::CoachedSlot).empty());
}

// In this mode the work hours arrive as own rows and become ordinary editable items. The workHours
// and others rows are filled to show they are ignored; otherwise they would add six blocks and one
// item.
TEST_F(AgendaItems, WorkHoursModeShowsOnlyItsOwnBlocks) {
    AgendaViewRows rows;
    rows.own.push_back(row(1, monday, QTime(9, 0), QTime(12, 0)));
    rows.own.back().AllowRes = true;
    rows.own.back().hasParticipants = true;
    rows.own.push_back(row(2, monday, QTime(13, 0), QTime(17, 0)));
    rows.workHours.push_back(row(1, monday, QTime(9, 0), QTime(12, 0)));
    rows.others.push_back(row(3, monday, QTime(14, 0), QTime(15, 0)));
    const std::vector<PlannerItem> items = AgendaPlannerItems(week, rows, 3, true, true);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].image, kImageReservations);  // open to reservations, whatever its participants
    EXPECT_EQ(items[1].image, kImageNone);
    EXPECT_FALSE(items[0].readOnly);
}

// The row lies on the very date of the view, yet gives nothing, since a month view has zero days
// and so no column to place it in.
TEST_F(AgendaItems, MonthViewHasNoItems) {
    AgendaViewRows rows;
    rows.own.push_back(row(1, monday, QTime(9, 0), QTime(12, 0)));
    const AgendaView month = MakeAgendaView(AgendaViewMode::Month, monday, QStringLiteral("Ann"), false, monday);
    EXPECT_TRUE(AgendaPlannerItems(month, rows, 1, false, false).empty());
}

}  // namespace
