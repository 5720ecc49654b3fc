// The kiosk's booking path without windows: what the menu's buttons set and open, the calendar's
// buttons for every start weekday and length, holidays, month panels and the sixth week, and the
// activity groups offered with their minute-card counts and pages.
#include "reservations/kiosk_menu.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

using Kind = KioskDayButton::Kind;

// The calendar's columns run from Monday to Sunday, so this day falls on button 3. The twenty days
// after it stay within March, which keeps month changes out of the tests that use it.
const QDate kWednesday(2027, 3, 3);  // an ISO weekday 3

TEST(KioskMenu, DaysAheadComeFromTheMemberElseTheWorkstationAtMost32) {
    struct Case {
        // The member's own number counts when it is above zero, else the workstation's. The result
        // then lies between 1 and 32: 60 becomes 32, -3 falls back to 21, and 0 with 0 still gives
        // one day.
        int clientMaxDays, maxResDays, days;
    } const cases[] = {
        {0, 21, 21}, {-3, 21, 21}, {14, 21, 14}, {60, 21, 32}, {32, 21, 32}, {0, 45, 32}, {1, 21, 1}, {0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KioskBookingDays(c.clientMaxDays, c.maxResDays), c.days) << c.clientMaxDays << " " << c.maxResDays;
}

TEST(KioskMenu, EachButtonSetsItsModeAndOpensItsScreen) {
    const QDate today = kWednesday;
    KioskSession start = IdleKioskSession(today);
    start.memberNumber = 5;
    // All three modes are on at the start, so each button has to switch off the ones it does not
    // stand for.
    start.JoinMode = start.NowMode = start.ShiftMode = true;
    start.KioskStep = kKioskStepActivity;
    start.ChosenDate = today.addDays(4);

    // Book: every mode off, step 0, the chosen day kept and marked, today offered.
    KioskSession s = start;
    KioskMenuStep step = BookButtonState(s, today, 21);
    EXPECT_FALSE(s.JoinMode || s.NowMode || s.ShiftMode);
    EXPECT_EQ(s.KioskStep, kKioskStepNone);
    EXPECT_EQ(s.ChosenDate, today.addDays(4));
    EXPECT_EQ(step.screen, KioskMenuStep::Screen::Calendar);
    // The count includes today, so 21 days end twenty days from now.
    EXPECT_EQ(step.lastDay, today.addDays(20));
    EXPECT_EQ(step.markedDay, today.addDays(4));
    EXPECT_FALSE(step.fromTomorrow);
    // 60 days allowed: 32 offered, and the calendar shows 31 of them.
    s.ClientMaxDays = 60;
    step = BookButtonState(s, today, 21);
    // Two limits meet here. The booking days stop at 32, which gives day 31 from today, and the
    // calendar then shows at most 31 days and ends on day 30.
    EXPECT_EQ(step.lastDay, today.addDays(31));
    const KioskCalendarModel cal = BuildKioskCalendar(today, step.lastDay, step.markedDay, step.fromTomorrow);
    EXPECT_EQ(cal.lastDay, today.addDays(30));

    // Second player and now: today, the step raised to 1 and never lowered, the activity choice.
    for (const bool fromIdle : {true, false}) {
        KioskSession base = start;
        if (fromIdle) base.KioskStep = kKioskStepNone;
        const int expectedStep = fromIdle ? kKioskStepCalendar : kKioskStepActivity;

        s = base;
        step = JoinButtonState(s, today);
        EXPECT_TRUE(s.JoinMode);
        EXPECT_FALSE(s.NowMode || s.ShiftMode);
        EXPECT_EQ(s.ChosenDate, today);
        EXPECT_EQ(s.KioskStep, expectedStep);
        EXPECT_EQ(step.screen, KioskMenuStep::Screen::ActivityChoice);
        EXPECT_EQ(step.choiceDate, today);
        EXPECT_TRUE(step.showChoice);

        // The button functions change the session they are given, so it is set back before the
        // next button is tried.
        s = base;
        step = NowButtonState(s, today, false, false);
        EXPECT_TRUE(s.NowMode);
        EXPECT_FALSE(s.JoinMode || s.ShiftMode);
        EXPECT_EQ(s.ChosenDate, today);
        EXPECT_EQ(s.KioskStep, expectedStep);
        EXPECT_EQ(step.screen, KioskMenuStep::Screen::ActivityChoice);
        EXPECT_TRUE(step.showChoice);
    }
    // Either common list: the choice is not shown.
    for (const auto& [common, notNow] : {std::pair{true, false}, {false, true}, {true, true}}) {
        s = start;
        // The step still leads to the activity choice screen, but with either flag set the choice
        // itself is not to be shown.
        EXPECT_FALSE(NowButtonState(s, today, common, notNow).showChoice);
    }
}

// Every start weekday with every length from 1 to 31 days, and horizons beyond: the days follow
// one another from the start day's column, nothing before or after is shown, no day is dropped.
TEST(KioskCalendar, EveryWeekdayAndLengthPlacesEachDayOnItsButton) {
    for (int wd = 1; wd <= 7; ++wd) {
        const QDate today = QDate(2027, 3, 1).addDays(wd - 1);  // 1 March 2027 is a Monday
        ASSERT_EQ(today.dayOfWeek(), wd);
        // The lengths run past the calendar's limit of 31, so that 32 to 34 days show the range
        // being cut and not spilling over to further buttons.
        for (int days = 1; days <= 34; ++days) {
            SCOPED_TRACE(testing::Message() << "weekday " << wd << ", days " << days);
            const KioskCalendarModel m = BuildKioskCalendar(today, today.addDays(days - 1), QDate(), false);
            const int shown = std::min(days, kKioskCalendarMaxDays);
            EXPECT_EQ(m.startDay, today);
            EXPECT_EQ(m.lastDay, today.addDays(shown - 1));
            EXPECT_EQ(m.firstIndex, wd);
            // Five weeks suffice while the last day lies on button 35 or before. A Friday with 31
            // days ends on exactly 35; a Saturday with 31 days ends on 36 and needs the sixth
            // week, 42 buttons.
            EXPECT_EQ(m.buttonCount(), wd + shown - 1 > 35 ? 42 : 35);
            for (int i = 1; i <= m.buttonCount(); ++i) {
                const KioskDayButton& b = m.buttons[size_t(i - 1)];
                // Buttons are numbered from 1 and the first day sits in its weekday's column. A
                // Wednesday with 21 days fills buttons 3 to 23.
                const bool inRange = i >= wd && i < wd + shown;
                ASSERT_EQ(b.kind, inRange ? Kind::Day : Kind::Hidden) << "button " << i;
                if (inRange) EXPECT_EQ(b.date, today.addDays(i - wd)) << "button " << i;
                // Each column is one weekday.
                if (inRange) EXPECT_EQ(b.date.dayOfWeek(), (i - 1) % 7 + 1);
            }
            EXPECT_EQ(m.indexOf(today), wd);
            EXPECT_EQ(m.indexOf(m.lastDay), wd + shown - 1);
            // 0 stands for a day without a button. No button has that number, so callers must test
            // for it before they subtract 1 to reach the vector.
            EXPECT_EQ(m.indexOf(m.lastDay.addDays(1)), 0);
            EXPECT_EQ(m.indexOf(today.addDays(-1)), 0);
        }
    }
}

TEST(KioskCalendar, AWednesdayWith21DaysAndItsFrames) {
    // With Wednesday on button 3, the marked day five days later falls on button 8, a Monday, and
    // the last day on button 23.
    const KioskCalendarModel m = BuildKioskCalendar(kWednesday, kWednesday.addDays(20), kWednesday.addDays(5), false);
    ASSERT_EQ(m.buttonCount(), 35);
    for (int i : {1, 2}) EXPECT_EQ(m.buttons[size_t(i - 1)].kind, Kind::Hidden);
    EXPECT_EQ(m.buttons[2].date, kWednesday);
    for (int i = 4; i <= 23; ++i) EXPECT_EQ(m.buttons[size_t(i - 1)].kind, Kind::Day) << i;
    for (int i = 24; i <= 35; ++i) EXPECT_EQ(m.buttons[size_t(i - 1)].kind, Kind::Hidden) << i;
    // Today blue, the marked day red, the rest white; a clicked day takes the red frame over, also
    // from today's blue.
    EXPECT_EQ(m.frameOf(3), KioskDayFrame::Blue);
    EXPECT_EQ(m.frameOf(8), KioskDayFrame::Red);
    EXPECT_EQ(m.frameOf(9), KioskDayFrame::White);
    // The second argument is the day just clicked. A week after Wednesday is button 10, so the red
    // frame moves there and the marked day on button 8 turns white.
    EXPECT_EQ(m.frameOf(8, kWednesday.addDays(7)), KioskDayFrame::White);
    EXPECT_EQ(m.frameOf(10, kWednesday.addDays(7)), KioskDayFrame::Red);
    EXPECT_EQ(m.frameOf(3, kWednesday), KioskDayFrame::Red);
    // A click elsewhere leaves today blue. It loses that colour only while it is the clicked day
    // itself.
    EXPECT_EQ(m.frameOf(3, kWednesday.addDays(7)), KioskDayFrame::Blue);
}

TEST(KioskCalendar, MarkedDayOnlyWithinTheOfferedDays) {
    struct Case {
        const char* what;
        QDate marked;
        bool fromTomorrow;
        bool kept;
    } const cases[] = {
        {"yesterday (idle session)", kWednesday.addDays(-1), false, false},
        {"today", kWednesday, false, true},
        {"the last day", kWednesday.addDays(20), false, true},
        {"after the last day", kWednesday.addDays(21), false, false},
        {"far beyond the buttons", kWednesday.addDays(40), false, false},
        {"today, calendar from tomorrow", kWednesday, true, false},
        {"none", QDate(), false, false},
    };
    for (const Case& c : cases) {
        const KioskCalendarModel m = BuildKioskCalendar(kWednesday, kWednesday.addDays(20), c.marked, c.fromTomorrow);
        EXPECT_EQ(m.markedDay.isValid(), c.kept) << c.what;
        // Counting over all buttons shows that a rejected day leaves no red frame anywhere, and
        // that a kept one gives exactly one, even when it is today and would otherwise be blue.
        int red = 0;
        for (int i = 1; i <= m.buttonCount(); ++i) red += m.frameOf(i) == KioskDayFrame::Red;
        EXPECT_EQ(red, c.kept ? 1 : 0) << c.what;
    }
}

TEST(KioskCalendar, FromTomorrowTodayIsNotOffered) {
    const KioskCalendarModel m = BuildKioskCalendar(kWednesday, kWednesday.addDays(20), QDate(), true);
    // The start moves to Thursday and so to button 4, while the last day stays where it was. One
    // day fewer is offered; the range does not shift.
    EXPECT_EQ(m.startDay, kWednesday.addDays(1));
    EXPECT_EQ(m.firstIndex, 4);
    EXPECT_EQ(m.indexOf(kWednesday), 0);
    EXPECT_EQ(m.buttons[2].kind, Kind::Hidden);
    EXPECT_EQ(m.lastDay, kWednesday.addDays(20));
}

TEST(KioskCalendar, HolidaysAreShownButNotPressable) {
    const QDate holiday = kWednesday.addDays(2);
    // The calendar asks this callback for the days it offers and needs no database for it. Two
    // days are closed here, today among them.
    const KioskCalendarModel m = BuildKioskCalendar(kWednesday, kWednesday.addDays(20), QDate(), false,
                                                    [&](const QDate& d) { return d == holiday || d == kWednesday; });
    const KioskDayButton& h = m.buttons[size_t(m.indexOf(holiday) - 1)];
    EXPECT_EQ(h.kind, Kind::Holiday);
    EXPECT_FALSE(h.pressable());
    // A holiday keeps its date, unlike a hidden button, so it can be shown on its place in the
    // week.
    EXPECT_EQ(h.date, holiday);
    EXPECT_TRUE(m.buttons[size_t(m.indexOf(holiday.addDays(1)) - 1)].pressable());
    // Today is as closed as any other holiday.
    EXPECT_FALSE(m.buttons[size_t(m.firstIndex - 1)].pressable());
}

TEST(KioskCalendar, NextMonthsDaysAndTheSecondMonthPanel) {
    const QDate late(2027, 3, 25);  // a Thursday
    // Twenty days on from 25 March is 14 April, so the calendar shows days of both months.
    const KioskCalendarModel m = BuildKioskCalendar(late, late.addDays(20), QDate(), false);
    EXPECT_TRUE(m.showSecondMonth);
    // Hidden buttons are passed over, since they stand for no offered day.
    for (const KioskDayButton& b : m.buttons)
        if (b.kind == Kind::Day) EXPECT_EQ(b.nextMonth, b.date.month() == 4) << b.date.toString().toStdString();
    // Within one month, one panel.
    EXPECT_FALSE(BuildKioskCalendar(QDate(2027, 3, 1), QDate(2027, 3, 31), QDate(), false).showSecondMonth);
    // Over the year's end the year counts too.
    const KioskCalendarModel dec = BuildKioskCalendar(QDate(2027, 12, 20), QDate(2028, 1, 5), QDate(), false);
    EXPECT_TRUE(dec.showSecondMonth);
    EXPECT_TRUE(dec.buttons[size_t(dec.indexOf(QDate(2028, 1, 5)) - 1)].nextMonth);
}

TEST(KioskCalendar, ALateStartWithAMonthGetsASixthWeek) {
    const QDate sunday(2027, 3, 7);
    // Asking for 41 days on a Sunday combines the last column with the cut to 31 days. The days
    // fill buttons 7 to 37, so a sixth week is needed and its last five buttons stay hidden.
    const KioskCalendarModel m = BuildKioskCalendar(sunday, sunday.addDays(40), QDate(), false);
    EXPECT_EQ(m.firstIndex, 7);
    ASSERT_EQ(m.buttonCount(), kKioskCalendarMaxButtons);
    EXPECT_EQ(m.lastDay, sunday.addDays(30));
    EXPECT_EQ(m.indexOf(m.lastDay), 37);
    EXPECT_EQ(m.buttons[36].date, m.lastDay);
    for (int i = 38; i <= 42; ++i) EXPECT_EQ(m.buttons[size_t(i - 1)].kind, Kind::Hidden);
}

TEST(KioskChoice, MinuteCardCountUnderTheName) {
    struct Case {
        bool setting;
        const char* price;
        const char* credit;
        const char* shown;
    } const cases[] = {
        {true, "12.50", "40.00", "(3)"}, {true, "10.00", "40.00", ""},  {true, "10.01", "40.00", "(3)"},
        {true, "12.50", "37.49", "(2)"}, {true, "12.50", "-5.00", "(0)"}, {true, "12.50", "0", "(0)"},
        {false, "12.50", "40.00", ""},   {true, "0", "40.00", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KioskMinuteCardCount(c.setting, Money::fromString(c.price), Money::fromString(c.credit)), c.shown)
            << c.price << " " << c.credit;
}

// The defaults describe a group that is offered to everyone at any time and without a count. The
// order of the values in the braces must follow the fields of the row type.
KioskGroupRow group(int id, const char* name, bool visible = true, bool client = true, bool now = false,
                    bool tanning = false, const char* price = "0") {
    return {id, QString::fromLatin1(name), visible, client, now, tanning, Money::fromString(price)};
}

// Keeps the order of the buttons, so the comparisons check the sequence as well as the selection.
std::vector<int> idsOf(const KioskChoiceModel& m) {
    std::vector<int> ids;
    for (const KioskChoiceButton& b : m.buttons) ids.push_back(b.groupId);
    return ids;
}

TEST(KioskChoice, OffersVisibleClientGroupsNowOnesOnlyForNowAndBedsOnlyWithMinutes) {
    const std::vector<KioskGroupRow> groups = {
        group(1, "Badminton"),
        group(2, "Hidden", false, true),
        group(3, "Staff only", true, false),
        group(4, "Now only", true, true, true),
        group(5, "Beds with minutes", true, true, false, true),
        group(6, "Beds without", true, true, false, true),
        group(7, "Tennis", true, true, false, false, "12.50"),
    };
    // Stands in for the look-up of the member's bed minutes. Groups 5 and 6 are alike in all else,
    // so this answer alone decides between them.
    const auto minutes = [](int id) { return id == 5; };
    KioskSession s = IdleKioskSession(kWednesday);
    s.memberNumber = 5;
    s.minutesCredit = Money::fromString("40");
    s.ChosenGroup = 7;

    KioskChoiceModel m = BuildKioskChoice(groups, s, kWednesday, true, minutes);
    // Group 2 is not visible, 3 is not for clients, 4 needs the now mode and 6 has no minutes. The
    // others keep the order they were given in.
    EXPECT_EQ(idsOf(m), (std::vector<int>{1, 5, 7}));
    EXPECT_EQ(m.buttons[2].caption, "Tennis\r\n(3)");
    // The chosen group's caption is the one on its button, count included.
    EXPECT_EQ(m.chosenCaption, "Tennis\r\n(3)");
    EXPECT_TRUE(m.buttons[1].tanning);
    EXPECT_EQ(m.choiceDate, kWednesday);

    s.NowMode = true;
    m = BuildKioskChoice(groups, s, kWednesday, false, minutes);
    // The now mode adds group 4 to the ordinary ones in its place in the list and takes none away.
    EXPECT_EQ(idsOf(m), (std::vector<int>{1, 4, 5, 7}));
    EXPECT_EQ(m.buttons[3].caption, "Tennis");
    // Nobody has minutes: no beds; nothing chosen: no caption.
    s.ChosenGroup = 0;
    // An empty callback counts as no minutes for any bed group, so group 5 goes too.
    m = BuildKioskChoice(groups, s, kWednesday, false, {});
    EXPECT_EQ(idsOf(m), (std::vector<int>{1, 4, 7}));
    EXPECT_TRUE(m.chosenCaption.isEmpty());
    // No client group at all: no button, one empty page.
    m = BuildKioskChoice({group(2, "Hidden", false)}, s, kWednesday, false, {});
    EXPECT_TRUE(m.buttons.empty());
    // There is at least one page even without buttons, so a screen that shows "page 1" has
    // something to refer to.
    EXPECT_EQ(m.pageCount(), 1);
}

TEST(KioskChoice, MoreThan48GroupsArePagedNoneDropped) {
    std::vector<KioskGroupRow> groups;
    // All hundred share one name, so paging cannot depend on the names being different.
    for (int i = 1; i <= 100; ++i) groups.push_back(group(i, "G"));
    const KioskSession s = IdleKioskSession(kWednesday);
    const KioskChoiceModel m = BuildKioskChoice(groups, s, kWednesday, false, {});
    ASSERT_EQ(m.buttons.size(), 100u);
    // A page takes 48 groups, so a hundred need 48, 48 and 4.
    EXPECT_EQ(m.pageCount(), 3);
    EXPECT_EQ(m.pageOf(1), 1);
    EXPECT_EQ(m.pageOf(48), 1);
    EXPECT_EQ(m.pageOf(49), 2);
    EXPECT_EQ(m.pageOf(100), 3);
    // pageOf takes the number of a button from 1 on and answers 0 for one that does not exist.
    EXPECT_EQ(m.pageOf(101), 0);
    // Exactly 48 groups fill the first page and must not open an empty second one.
    groups.resize(48);
    EXPECT_EQ(BuildKioskChoice(groups, s, kWednesday, false, {}).pageCount(), 1);
}

}  // namespace
