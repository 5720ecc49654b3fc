// The kiosk's calendar and activity choice under the offscreen platform: the day buttons shown,
// a holiday, a day in a stop period refused with 243, a day opening the choice, a group answered
// opening the day grid, pages of groups, and the screens closed by the kiosk.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "reservations/ui/kiosk_calendar_form.h"
#include "reservations/ui/kiosk_day_grid_form.h"
#include "tests/desk/checkin_fixture.h"
#include "tests/support/modal_forms.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the kiosk's calendar, group choice and day grid as real windows and checks what each step
// leaves behind. One session_ is passed to the forms and read back after each click, so a choice
// made in one window shows up as ChosenDate, ChosenGroup and KioskStep. Message boxes never wait
// for a person: the presenter set in SetUp stores the number in boxes_ and answers 1. Opening a
// window blocks the caller until it closes, so a test registers its whenShown handler first, and
// that handler must close the window again.
class KioskCalendarWindow : public CheckinFixture {
protected:
    void SetUp() override {
        CheckinFixture::SetUp();
        if (!data_) return;
        setMessageBoxPresenter([this](const MessageBoxPlan& p) {
            boxes_.push_back(p.number);
            return 1;
        });
        session_ = IdleKioskSession(today());
        session_.memberNumber = kMember;
        session_.memberName = "Ann Member";
    }
    void TearDown() override {
        // The presenter captures this fixture, so it is taken away before the base class tears
        // down and before boxes_ is gone.
        setMessageBoxPresenter({});
        CheckinFixture::TearDown();
    }
    // Names are padded to three digits, 1 giving "Group 001", so that sorting by name and order of
    // creation agree and a button's number tells which group it must show.
    void addGroups(int count) {
        for (int i = 1; i <= count; ++i)
            insertRow(*data_, "BookGroupNames", {{"Name", QString("Group %1").arg(i, 3, 10, QChar('0'))}, {"Visible", true},
                                                  {"Client", true}, {"Now", false}, {"Tanning", false}});
    }
    std::vector<int> boxes_;
    KioskSession session_;
};

// Today is Wednesday 4 June 2025, the third button of a week that starts on Monday, so button i
// stands for today plus i - 3 days. Button 5 is the holiday (today + 2), 9 the stop day (+ 6), 10
// the chosen day (+ 7) and 23 the last day (+ 20). Buttons 1 and 2 fall before today and 24
// onwards after the last day, hence hidden.
TEST_P(KioskCalendarWindow, AWednesdayWith21DaysARefusedDayAndAChosenOne) {
    insertRow(*data_, "holidays", {{"Dt", today().addDays(2)}});
    addStop(today().addDays(6), today().addDays(6));
    addGroups(2);
    TfrmCalend form(*data_, session_, today().addDays(20), session_.ChosenDate, false, nullptr, now_);
    ASSERT_EQ(TfrmCalend::instance(), &form);
    form.show();
    for (int i : {1, 2, 24, 35}) EXPECT_FALSE(form.dayButton(i)->isVisible()) << i;
    EXPECT_EQ(form.dayButton(3)->text(), "4");
    EXPECT_TRUE(form.findChild<QFrame*>("pn3")->styleSheet().contains("#0000ff", Qt::CaseInsensitive));
    EXPECT_EQ(form.dayButton(23)->text(), QString::number(today().addDays(20).day()));
    // A holiday shows a caption in place of its day number and can't be pressed, while the day
    // after it stays open.
    EXPECT_EQ(form.dayButton(5)->text(), GetCaptionNative(1236, -1));
    EXPECT_FALSE(form.dayButton(5)->isEnabled());
    EXPECT_TRUE(form.dayButton(6)->isEnabled());
    EXPECT_EQ(form.findChild<QLabel*>("pnMn")->text(), "June  2025");
    // The days run from 4 to 24 June, within one month, so the second month label has nothing to
    // show.
    EXPECT_FALSE(form.findChild<QLabel*>("pnMn1")->isVisible());
    EXPECT_EQ(form.findChild<QLabel*>("pnWed")->text(), GetCaptionNative(250, -1));
    auto* bbNext = form.findChild<QPushButton*>("bbNext");
    EXPECT_FALSE(bbNext->isEnabled());

    // The stop-period day: 243, no choice, nothing kept.
    form.dayButton(9)->click();
    EXPECT_EQ(boxes_, std::vector<int>{243});
    // Yesterday is the date the idle session started with; finding it here proves the refused day
    // was not written to the session.
    EXPECT_EQ(session_.ChosenDate, today().addDays(-1));
    EXPECT_EQ(session_.KioskStep, kKioskStepNone);

    // Another day opens the choice; a group opens its day grid for that day.
    boxes_.clear();
    bool seen = false;
    bool gridSeen = false;
    whenShown<TfrmCliSelAct>([&](TfrmCliSelAct& choice) {
        // Registered before the group button is clicked, because that click opens the grid and
        // returns once the grid's Back button has closed it. The checks on the choice further down
        // therefore run after the grid is gone.
        whenShown<TfrmCliActRes>([&](TfrmCliActRes& grid) {
            gridSeen = true;
            EXPECT_EQ(grid.grid().options().date, today().addDays(7));
            EXPECT_EQ(grid.grid().options().groupId, session_.ChosenGroup);
            grid.findChild<QPushButton*>("bbBack")->click();
        });
        seen = true;
        EXPECT_EQ(TfrmCliSelAct::instance(), &choice);
        EXPECT_EQ(choice.groupButton(1)->text(), "Group 001");
        EXPECT_TRUE(choice.groupButton(2)->isVisible());
        EXPECT_FALSE(choice.groupButton(3)->isVisible());
        EXPECT_EQ(choice.findChild<QLabel*>("lbRDate")->text(), QLocale().toString(today().addDays(7), QLocale::ShortFormat));
        choice.groupButton(2)->click();
        EXPECT_EQ(choice.findChild<QLabel*>("lbCliActiv")->text(), "Group 002");
        EXPECT_FALSE(choice.findChild<QPushButton*>("bbNext")->isEnabled());
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Closes the choice; without it the click on day button 10 would not return. Escape leaves
        // the chosen day in the session, as the checks after that click show.
        QApplication::sendEvent(&choice, &esc);
    });
    form.dayButton(10)->click();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(gridSeen);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(TfrmCliSelAct::instance(), nullptr);
    EXPECT_EQ(session_.ChosenDate, today().addDays(7));
    EXPECT_EQ(session_.KioskStep, kKioskStepActivity);
    EXPECT_TRUE(form.findChild<QFrame*>("pn10")->styleSheet().contains("#ff0000", Qt::CaseInsensitive));
    // Back from the choice, ">>" goes there again.
    EXPECT_TRUE(bbNext->isEnabled());
}

TEST_P(KioskCalendarWindow, TheKioskClosesItsScreensByMode) {
    addGroups(1);
    // A calendar from the book path with the choice over it: a join-mode close leaves the calendar.
    bool calendarStayed = false;
    whenShown<TfrmCalend>([&](TfrmCalend& cal) {
        whenShown<TfrmCliSelAct>([&](TfrmCliSelAct&) {
            // A copy carries the join mode, so session_ itself stays in book mode and can be used
            // for the second close.
            KioskSession join = session_;
            join.JoinMode = true;
            CloseKioskScreens(join);
            // Waits until control is back in an event loop, so the calendar is looked at after the
            // join-mode close has taken effect. The lambda captures by reference and runs after
            // the enclosing handler has returned, so it may use calendarStayed and session_ but
            // not the local join.
            QTimer::singleShot(0, [&] {
                calendarStayed = TfrmCalend::instance() && TfrmCalend::instance()->isVisible();
                // The same call with the book-mode session takes the calendar down too, which ends
                // the exec() below.
                CloseKioskScreens(session_);
            });
        });
        cal.dayButton(cal.model().firstIndex + 1)->click();
    });
    {
        // Lives in its own block so that it is destroyed before instance() is expected to be null.
        TfrmCalend calendar(*data_, session_, today().addDays(20), QDate(), false, nullptr, now_);
        calendar.exec();
        EXPECT_TRUE(calendarStayed);
        EXPECT_FALSE(calendar.isVisible());
    }
    EXPECT_EQ(TfrmCalend::instance(), nullptr);

    // The second-player button opens the choice for today; the time-out closes it.
    bool seen = false;
    whenShown<TfrmCliSelAct>([&](TfrmCliSelAct& choice) {
        seen = true;
        EXPECT_EQ(choice.model().choiceDate, today());
        // Takes no session, so it closes the choice although the button has just put session_ in
        // join mode.
        CloseAllKioskScreens();
    });
    RunKioskJoinButton(*data_, session_, nullptr, now_);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(session_.JoinMode);
    EXPECT_EQ(TfrmCliSelAct::instance(), nullptr);
    EXPECT_EQ(TfrmCalend::instance(), nullptr);
}

TEST_P(KioskCalendarWindow, TheMenuButtonsOpenTheirScreens) {
    addGroups(1);
    session_.ClientMaxDays = 60;
    bool seen = false;
    whenShown<TfrmCalend>([&](TfrmCalend& cal) {
        seen = true;
        EXPECT_EQ(cal.model().startDay, today());
        // ClientMaxDays is 60 here, yet the calendar must end 30 days on: the larger setting does
        // not stretch it further.
        EXPECT_EQ(cal.model().lastDay, today().addDays(30));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&cal, &esc);
    });
    RunKioskBookButton(*data_, session_, nullptr, now_);
    EXPECT_TRUE(seen);
    EXPECT_EQ(TfrmCalend::instance(), nullptr);

    // The now button with a common list: no groups shown, the list opens at once. A choice
    // that did show would be closed here and counted.
    ws().CommonListOnClies = true;
    bool listSeen = false;
    whenShown<TfrmCliActRes>([&](TfrmCliActRes& grid) {
        listSeen = grid.verticalMode();
        CloseAllKioskScreens();
    });
    bool choiceShown = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (TfrmCliSelAct::instance() && TfrmCliSelAct::instance()->isVisible()) {
            choiceShown = true;
            CloseAllKioskScreens();
        }
    });
    // Started before the button's call, which blocks while a window is open; the timer keeps
    // firing inside that window's event loop. An unwanted choice would otherwise hold the test up
    // instead of failing it.
    watch.start();
    RunKioskNowButton(*data_, session_, nullptr, now_);
    watch.stop();
    EXPECT_FALSE(choiceShown);
    EXPECT_TRUE(listSeen);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(TfrmCliActRes::instance(), nullptr);
    EXPECT_TRUE(session_.NowMode);
    EXPECT_EQ(session_.ChosenDate, today());
    EXPECT_EQ(TfrmCliSelAct::instance(), nullptr);
}

TEST_P(KioskCalendarWindow, MoreThan48GroupsArePagedFromTheKeyboard) {
    addGroups(50);
    // The choice is opened directly, without a calendar to set the day, so the test sets it.
    session_.ChosenDate = today();
    TfrmCliSelAct choice(*data_, session_, today(), nullptr, now_);
    choice.show();
    auto* more = choice.findChild<QPushButton*>("bbNextPage");
    auto* previous = choice.findChild<QPushButton*>("bbPrevPage");
    ASSERT_TRUE(more && previous);
    EXPECT_TRUE(more->isVisible());
    // A page holds 48 groups: 001 to 048 on page 0, leaving 049 and 050 as buttons 1 and 2 of page
    // 1.
    EXPECT_EQ(choice.groupButton(48)->text(), "Group 048");
    EXPECT_EQ(choice.page(), 0);
    EXPECT_EQ(more->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    more->setFocus();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(more, &space);
    // A Qt button clicks when the space bar is released, so the press alone would not turn the
    // page.
    QApplication::sendEvent(more, &spaceUp);
    EXPECT_EQ(choice.page(), 1);
    EXPECT_EQ(choice.groupButton(1)->text(), "Group 049");
    EXPECT_EQ(choice.groupButton(2)->text(), "Group 050");
    EXPECT_FALSE(choice.groupButton(3)->isVisible());
    EXPECT_FALSE(more->isEnabled());
    bool gridSeen = false;
    whenShown<TfrmCliActRes>([&](TfrmCliActRes& grid) {
        gridSeen = true;
        grid.findChild<QPushButton*>("shbFin")->click();
    });
    choice.groupButton(2)->click();
    // The database hands out the group's ID, so it is looked up by name. Button 2 on page 1 is
    // group 48 + 2 = 50; ignoring the page would give group 2.
    EXPECT_EQ(session_.ChosenGroup, scalar(d(), "SELECT ID FROM BookGroupNames WHERE Name = 'Group 050'").toInt());
    EXPECT_TRUE(gridSeen);
    EXPECT_TRUE(boxes_.empty());
    // Opened again, the choice starts on the chosen group's page.
    TfrmCliSelAct again(*data_, session_, today(), nullptr, now_);
    // This second form is never shown, so its page and label must already be set by the
    // constructor from session_.ChosenGroup.
    EXPECT_EQ(again.page(), 1);
    EXPECT_EQ(again.findChild<QLabel*>("lbCliActiv")->text(), "Group 050");
}

// TEST_P bodies run only through an instantiation such as this one.
VELDESK_INSTANTIATE_ENGINES(KioskCalendarWindow);

}  // namespace
