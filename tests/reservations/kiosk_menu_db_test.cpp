// The kiosk's booking path on the club's data: holidays in the calendar, a day in a stop period,
// the groups read in name order with the member's bed minutes, and the VIP and Student flags a
// group's pick takes from his entitlement.
#include "reservations/kiosk_menu.h"

#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "tests/desk/checkin_fixture.h"

#include <QLocale>

using namespace vd;
using namespace vd::test;

namespace {

// Builds on the check-in fixture, which supplies the member, the current day and the stop periods.
// Each test seeds its own groups or holidays, passes a session through one step of the booking
// path, and checks both the outcome returned and the fields the step changed in the session.
class KioskMenuTest : public CheckinFixture {
protected:
    // Starts from the idle session and sets no more than the member's number, so that steps and
    // modes are at their resting values.
    KioskSession member() const {
        KioskSession s = IdleKioskSession(today());
        s.memberNumber = kMember;
        return s;
    }
    // The defaults describe a group that is offered to members. The given values replace them key
    // by key, so a test names only what differs, such as Visible false for a hidden group.
    int addGroup(const QVariantMap& values) {
        QVariantMap row{{"Name", "Group"}, {"Visible", true}, {"Client", true}, {"Now", false}, {"Tanning", false}};
        for (auto it = values.cbegin(); it != values.cend(); ++it) row[it.key()] = it.value();
        return insertRow(*data_, "BookGroupNames", row).toInt();
    }
};

TEST_P(KioskMenuTest, HolidaysOfTheClubAreNotPressable) {
    insertRow(*data_, "holidays", {{"Dt", today().addDays(3)}});
    // Forty days ahead lies outside the twenty days the calendar is asked for, so this holiday
    // must not be counted.
    insertRow(*data_, "holidays", {{"Dt", today().addDays(40)}});
    const KioskCalendarModel m = LoadKioskCalendar(*data_, today(), today().addDays(20), QDate(), false);
    int holidays = 0;
    for (const KioskDayButton& b : m.buttons) holidays += b.kind == KioskDayButton::Kind::Holiday;
    EXPECT_EQ(holidays, 1);
    // indexOf counts the buttons from 1 and the vector from 0, hence the subtraction.
    EXPECT_EQ(m.buttons[size_t(m.indexOf(today().addDays(3)) - 1)].kind, KioskDayButton::Kind::Holiday);
    EXPECT_TRUE(m.buttons[size_t(m.indexOf(today().addDays(4)) - 1)].pressable());
    EXPECT_EQ(KioskMonthCaption(QDate(2025, 6, 4), 0), "June  2025");
    EXPECT_EQ(KioskWeekdayCaption(3, 0), GetCaptionNative(250, 0));
}

TEST_P(KioskMenuTest, ADayInAStopPeriodIsRefusedAndNothingChanges) {
    // The stop period covers days 5 to 7 from today. Day 6 is tried and refused, day 8 is the
    // first one after it and is taken.
    const QDate paused = today().addDays(5);
    addStop(paused, paused.addDays(2));
    KioskSession s = member();
    // Step, date and now mode get values that differ from those of a fresh session, so that an
    // unwanted reset would show as clearly as an unwanted change.
    s.KioskStep = kKioskStepActivity;
    s.ChosenDate = today().addDays(1);
    s.NowMode = true;
    const KioskSession before = s;

    const KioskDayOutcome refused = KioskDayChosen(*data_, s, paused.addDays(1), today(), true, false);
    EXPECT_TRUE(refused.refused);
    EXPECT_FALSE(refused.openChoice);
    EXPECT_TRUE(refused.message.contains(QLocale().toString(paused.addDays(1), QLocale::ShortFormat))) << refused.message.toStdString();
    // The message text has a placeholder for the date. The part before %1 is compared on its own,
    // which holds whatever wording the club has set.
    EXPECT_TRUE(refused.message.startsWith(GetMessageTextNative(kMsgDayInStopPeriod, -1).section(QLatin1String("%1"), 0, 0)));
    EXPECT_EQ(s.ChosenDate, before.ChosenDate);
    EXPECT_EQ(s.KioskStep, before.KioskStep);
    EXPECT_EQ(s.NowMode, before.NowMode);

    // The day after the stop period is taken, with TodayNow clearing the now mode off today.
    const KioskDayOutcome taken = KioskDayChosen(*data_, s, paused.addDays(3), today(), true, false);
    EXPECT_FALSE(taken.refused);
    EXPECT_TRUE(taken.openChoice);
    EXPECT_TRUE(taken.showChoice);
    EXPECT_EQ(s.ChosenDate, paused.addDays(3));
    EXPECT_FALSE(s.NowMode);
    EXPECT_EQ(s.KioskStep, kKioskStepActivity);  // never lowered

    struct Case {
        bool todayNow;
        bool today;
        // With TodayNow on, the now mode after the choice tells whether today was chosen, whatever
        // it was before. With it off, the mode stays as it was, even when today is chosen.
        bool nowBefore;
        bool nowAfter;
    } const cases[] = {
        {true, true, false, true}, {true, false, true, false}, {false, true, false, false}, {false, false, true, true},
    };
    for (const Case& c : cases) {
        // A fresh session stands below the calendar step and is raised to it. The session above
        // already stood at the activity step and kept it.
        KioskSession fresh = member();
        fresh.NowMode = c.nowBefore;
        const KioskDayOutcome out =
            KioskDayChosen(*data_, fresh, c.today ? today() : today().addDays(1), today(), c.todayNow, true);
        EXPECT_EQ(fresh.NowMode, c.nowAfter) << c.todayNow << c.today << c.nowBefore;
        EXPECT_EQ(fresh.KioskStep, kKioskStepCalendar);
        EXPECT_FALSE(out.showChoice);  // a common list instead
    }
}

TEST_P(KioskMenuTest, GroupsInNameOrderWithBedsOnlyWhereTheMemberHasMinutes) {
    // This bench has a value in T2 and the next one has none. The member's skin type is 2, so he
    // has minutes on Bed 1 alone, and of the two bed groups only Beds can be offered to him.
    const int bench = insertRow(*data_, "Sunbenches", {{"Name", "Ergoline"}, {"T2", 10}}).toInt();
    const int bare = insertRow(*data_, "Sunbenches", {{"Name", "Turbo"}}).toInt();
    const int squash = addGroup({{"Name", "Squash"}, {"Price", 12.5}});
    const int beds = addGroup({{"Name", "Beds"}, {"Tanning", true}});
    const int otherBeds = addGroup({{"Name", "Beds 2"}, {"Tanning", true}});
    const int now = addGroup({{"Name", "Aerobics now"}, {"Now", true}});
    addGroup({{"Name", "Court hidden"}, {"Visible", false}});
    const int badminton = addGroup({{"Name", "Badminton"}});
    insertRow(*data_, "Resourses", {{"Name", "Bed 1"}, {"IDBook", beds}, {"SB", bench}, {"Tanning", true}});
    insertRow(*data_, "Resourses", {{"Name", "Bed 2"}, {"IDBook", otherBeds}, {"SB", bare}, {"Tanning", true}});
    insertRow(*data_, "Tanning", {{"PersNo", kMember}, {"SkinType", 2}});

    const std::vector<KioskGroupRow> rows = ReadKioskGroups(*data_);
    // All six groups are read, the hidden one included. Leaving groups out is done later, when the
    // choice is built.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.front().name, "Aerobics now");
    EXPECT_EQ(rows.back().name, "Squash");
    EXPECT_EQ(rows.back().price, Money::fromString("12.50"));

    KioskSession s = member();
    s.minutesCredit = Money::fromString("40.00");
    KioskChoiceModel m = LoadKioskChoice(*data_, s, today(), true);
    std::vector<int> ids;
    for (const KioskChoiceButton& b : m.buttons) ids.push_back(b.groupId);
    // The now group, the hidden group and Beds 2 drop out, and the rest keep their name order:
    // Badminton, Beds, Squash.
    EXPECT_EQ(ids, (std::vector<int>{badminton, beds, squash}));
    // A credit of 40.00 at a price of 12.50 is enough for 3.2 visits, shown as 3. The last
    // argument of the load switches this count on; with false below, the caption is the bare name.
    EXPECT_EQ(m.buttons.back().caption, "Squash\r\n(3)");

    s.NowMode = true;
    m = LoadKioskChoice(*data_, s, today(), false);
    // In now mode the now group joins the other three instead of replacing them, and its name puts
    // it first.
    ASSERT_EQ(m.buttons.size(), 4u);
    EXPECT_EQ(m.buttons.front().groupId, now);
    EXPECT_EQ(m.buttons.back().caption, "Squash");
    // Without a tanning record no bed is offered.
    execSql(d(), "DELETE FROM Tanning");
    // Beds falls away, which leaves Aerobics now, Badminton and Squash.
    EXPECT_EQ(LoadKioskChoice(*data_, s, today(), false).buttons.size(), 3u);
}

TEST_P(KioskMenuTest, PickingAGroupTakesTheEntitlementsFlags) {
    const int group = addGroup({{"Name", "Tennis"}});
    const int beds = addGroup({{"Name", "Beds"}, {"Tanning", true}});
    // The flags stand on the subscription type, not on the member, so they hold only for groups
    // the type is linked to.
    const int type = insertRow(*data_, "InscrTypes", {{"Name", "Courts VIP"}, {"VIP", true}, {"Student", true}}).toInt();
    insertRow(*data_, "InscrTypeReserv", {{"ID", type}, {"ResID", group}});
    // The subscription runs until twenty days from today, so it is valid on the chosen day, which
    // is tomorrow.
    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, Status) VALUES (?, ?, ?, ?, 1)",
            {kMember, type, today().addDays(-10), today().addDays(20)});

    KioskSession s = member();
    s.ChosenDate = today().addDays(1);
    s.KioskStep = kKioskStepCalendar;
    KioskGroupOutcome out = KioskGroupChosen(*data_, s, {group, "Tennis", false}, now_);
    EXPECT_EQ(s.ChosenGroup, group);
    EXPECT_EQ(s.KioskStep, kKioskStepActivity);
    // Picking the group copies both flags from the subscription type into the session.
    EXPECT_TRUE(s.ClientIsVIP);
    EXPECT_TRUE(s.ClientIsStudent);
    EXPECT_EQ(out.screen, KioskGroupOutcome::Screen::DayGrid);

    // A group he has no entitlement for clears both flags; a bed group in now mode goes to tanning.
    s.NowMode = true;
    // The flags are worked out anew at each pick. Left over from Tennis, they would give the
    // member VIP treatment in a group his subscription does not cover.
    out = KioskGroupChosen(*data_, s, {beds, "Beds", true}, now_);
    EXPECT_EQ(s.ChosenGroup, beds);
    EXPECT_FALSE(s.ClientIsVIP);
    EXPECT_FALSE(s.ClientIsStudent);
    EXPECT_EQ(out.screen, KioskGroupOutcome::Screen::Tanning);
    s.NowMode = false;
    // The same bed group without the now mode goes to the day grid. The outcome still marks it as
    // tanning, so the grid can tell it from a court.
    out = KioskGroupChosen(*data_, s, {beds, "Beds", true}, now_);
    EXPECT_EQ(out.screen, KioskGroupOutcome::Screen::DayGrid);
    EXPECT_TRUE(out.tanning);
}

VELDESK_INSTANTIATE_ENGINES(KioskMenuTest);

}  // namespace
