// The Departments page with the agenda page it serves, on both engines: a department of 70 shows
// 64 planners and tells of the others, a click makes a planner the active one, the agenda page's
// item operations write to the active planner's user on the dates of its view, and in work hours
// the page shows the work-hours rows and opens a block for reservations.
#include "agenda/ui/agenda_page.h"
#include "agenda/ui/agenda_planner.h"
#include "agenda/ui/departments_page.h"

#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "tests/support/test_db.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimeEdit>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the agenda page and the Departments page as a user would, with clicks, drags and menu
// entries, and then reads the outcome from the widgets and the database tables. The Departments
// page builds one planner per user and tells the agenda page which is active; the agenda page's
// operations then work on that planner. Users have to be in the database, and the logged-in user
// and date set, before a department is opened. Many steps rebuild the planners, so a planner
// pointer is fetched again after them. The later tests take the same route through the main
// window's commands.
const QDate kMonday(2024, 3, 11);
constexpr int kDepartment = 4;

// Both pages are built afresh for each test. What would be a dialog is collected in boxes and
// requests instead, so nothing waits for input and a test can assert what was asked for.
class DepartmentsPageTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it uses data_.
        if (IsSkipped()) return;
        // Each message box is answered with OK at once and leaves its number in boxes; the tests
        // end by expecting that list to be empty.
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            boxes.push_back(plan.number);
            return int(mrOk);
        });
        CurrentUser().Number = 1;
        AgendaPageHooks hooks;
        // Stands in for the item editor: it keeps the request and hands back a default result, so
        // no editor window opens.
        hooks.openEditor = [this](QWidget*, const AgendaEditorRequest& r) {
            requests.push_back(r);
            return AgendaEditorResult{};
        };
        // The agenda page comes first because the Departments page is constructed on a reference
        // to it.
        agenda = std::make_unique<TAgendaPage>(*data_, hooks);
        departments = std::make_unique<TDepartmentsPage>(*data_, *agenda);
        departments->resize(1300, 800);
        departments->show();
    }
    void TearDown() override {
        // Reverse order of construction: the Departments page works on the agenda page, and both
        // use data_, which the base class tears down last.
        departments.reset();
        agenda.reset();
        // The presenter captured this, so it has to be cleared before the fixture is destroyed.
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    void user(int number, const QString& name, int department = kDepartment) {
        insertRow(*data_, "Users", {{"Number", number}, {"UserName", QStringLiteral("u%1").arg(number)}, {"Name", name},
                                    {"Department", department}, {"MinutesStep", 1}});
    }
    // The user and date are set first so that the planners open on the week of kMonday. Processing
    // events lets pending layout finish before the tests work out click positions from the
    // geometry.
    void open() {
        agenda->setLoggedInUser(1);
        agenda->GoToAgendaDate(kMonday);
        departments->openDepartment(kDepartment);
        QApplication::processEvents();
    }
    TAgendaPlanner* planner(int slot) const { return departments->DepartmentPlanners[size_t(slot)]; }
    // Turns a day column and a time into a point in the viewport, using the planner's own time
    // scale, so the tests hold no pixel positions. Column 0 is the first day shown.
    QPoint slot(TAgendaPlanner* p, int column, QTime at) const { return p->slotCentre(column, p->geometry().slotOfTime(at)); }
    void press(TAgendaPlanner* p, QPoint at) { QTest::mousePress(p->viewport(), Qt::LeftButton, {}, at); QTest::mouseRelease(p->viewport(), Qt::LeftButton, {}, at); }
    // Sends only the context menu event, without any mouse button, so a test that needs a slot or
    // item selected has to press there first.
    void rightClick(TAgendaPlanner* p, QPoint at) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, p->viewport()->mapToGlobal(at));
        QApplication::sendEvent(p->viewport(), &e);
    }
    // Moves by way of the midpoint, so the planner sees the mouse travel with the button down
    // before the release at the target.
    void drag(TAgendaPlanner* p, QPoint from, QPoint to) {
        QTest::mousePress(p->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(p->viewport(), (from + to) / 2);
        QTest::mouseMove(p->viewport(), to);
        QTest::mouseRelease(p->viewport(), Qt::LeftButton, {}, to);
    }
    // Also reads a single number, as with SELECT UserID, which is meaningful here because the
    // table then holds one row.
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }

    std::unique_ptr<TAgendaPage> agenda;
    std::unique_ptr<TDepartmentsPage> departments;
    std::vector<int> boxes;
    std::vector<AgendaEditorRequest> requests;
};

TEST_P(DepartmentsPageTest, SeventyUsersShowSixtyFourPlannersTheLeftmostActiveAndTellOfTheSix) {
    // The two-digit padding makes name order equal number order; unpadded, Staff 10 would sort
    // before Staff 2 and the user numbers expected below would not hold.
    for (int i = 1; i <= 70; ++i) user(i, QStringLiteral("Staff %1").arg(i, 2, 10, QLatin1Char('0')));
    open();
    EXPECT_EQ(departments->DepartmentPlannerCount, 64);
    EXPECT_EQ(departments->sboxDep->findChildren<TAgendaPlanner*>().size(), 64);
    // The last 64 by name, left to right.
    EXPECT_EQ(departments->DepartmentPlannerUsers[0], 7);
    // Slot i holds user i + 7: of 70 users the first 70 - 64 = 6 by name have no planner.
    EXPECT_EQ(departments->DepartmentPlannerUsers[63], 70);
    EXPECT_TRUE(departments->plannerTitle(0)->text().contains(QStringLiteral("Staff 07")));
    // Both positions are mapped to the page, as x values relative to different parents could not
    // be compared.
    EXPECT_LT(planner(0)->mapTo(departments.get(), QPoint()).x(), planner(1)->mapTo(departments.get(), QPoint()).x());
    EXPECT_EQ(agenda->ActivePlanner, planner(0));
    // User 1 is logged in but is one of the six without a planner; the number comes from the
    // active planner, which is user 7's.
    EXPECT_EQ(agenda->GetAgendaUserNumber(), 7);
    EXPECT_EQ(planner(0)->headerColor(), kDepartmentActiveHeaderColor);
    EXPECT_EQ(planner(1)->headerColor(), kDepartmentHeaderColor);
    EXPECT_EQ(departments->notShownUsers(), 6);
    EXPECT_TRUE(departments->lbNotShown->isVisible());
    // The space after the 6 keeps a text that starts with 64 from passing.
    EXPECT_TRUE(departments->lbNotShown->text().startsWith(QStringLiteral("6 ")));
    EXPECT_TRUE(boxes.empty());

    // A click on another planner makes it the active one.
    press(planner(2), slot(planner(2), 0, QTime(9, 0)));
    EXPECT_EQ(agenda->ActivePlanner, planner(2));
    // Slot 2 is user 2 + 7 = 9.
    EXPECT_EQ(agenda->GetAgendaUserNumber(), 9);
    EXPECT_EQ(planner(2)->headerColor(), kDepartmentActiveHeaderColor);
    EXPECT_EQ(planner(0)->headerColor(), kDepartmentHeaderColor);

    // A department without users: an empty page and no active planner, whose operations do nothing.
    departments->ReloadDepartment(99);
    EXPECT_EQ(departments->DepartmentPlannerCount, 0);
    EXPECT_EQ(agenda->ActivePlanner, nullptr);
    EXPECT_EQ(agenda->GetAgendaUserNumber(), 0);
    EXPECT_FALSE(departments->lbNotShown->isVisible());
    // Both operations run while ActivePlanner is null and have to return without writing a row.
    agenda->sbnewitemClick();
    agenda->plannerNextClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 0);

    // Leaving: the planners go and the agenda page's own is the active one again.
    departments->leave();
    EXPECT_EQ(departments->DepartmentPlannerCount, 0);
    EXPECT_EQ(agenda->ActivePlanner, agenda->Planner);
    // The user follows the active planner back, from none to the logged-in user 1.
    EXPECT_EQ(agenda->GetAgendaUserNumber(), 1);
}

TEST_P(DepartmentsPageTest, ItemOperationsWriteForTheActivePlannersUserOnItsDays) {
    user(1, QStringLiteral("Ann"));
    user(2, QStringLiteral("Bert"));
    open();
    agenda->sb5daysClick();  // rebuilds the page in the five-day view
    ASSERT_EQ(departments->DepartmentPlannerCount, 2);
    // Fetched after the change of view, because the rebuild replaces the planners and an earlier
    // pointer would no longer be valid.
    TAgendaPlanner* bert = planner(1);
    ASSERT_EQ(bert->view().days(), 5);

    // A right click on Bert's Wednesday at 10:00 makes his item at once ...
    press(bert, slot(bert, 2, QTime(10, 0)));
    rightClick(bert, slot(bert, 2, QTime(10, 0)));
    ASSERT_EQ(count("SELECT COUNT(*) FROM Agenda"), 1);
    // User 1 is logged in, yet the row belongs to user 2, whose planner was pressed.
    EXPECT_EQ(count("SELECT UserID FROM Agenda"), 2);
    // Column 2 counts from Monday 11 March, so the stored date is Wednesday 13 March.
    EXPECT_EQ(scalar(d(), "SELECT \"date\" FROM Agenda").toDate(), kMonday.addDays(2));
    ASSERT_EQ(bert->items().size(), 1u);
    EXPECT_TRUE(planner(0)->items().empty());

    // ... dragged to Thursday at 11:00, it is his row that moves.
    drag(bert, bert->itemRect(0).center(), slot(bert, 3, QTime(11, 0)));
    EXPECT_EQ(scalar(d(), "SELECT \"date\" FROM Agenda").toDate(), kMonday.addDays(3));
    EXPECT_EQ(storedTime(scalar(d(), "SELECT StartTime FROM Agenda")), QTime(11, 0));
    EXPECT_EQ(count("SELECT UserID FROM Agenda"), 2);

    // Next week: every planner moves on, Bert's stays the active one.
    agenda->plannerNextClick();
    // Unlike a change of view, a step in time keeps the planner objects: bert is still valid and
    // only its start moves, from 11 to 18 March.
    EXPECT_EQ(agenda->ActivePlanner, bert);
    EXPECT_EQ(bert->view().start, kMonday.addDays(7));
    EXPECT_EQ(planner(0)->view().start, kMonday.addDays(7));
    // The item stays on 14 March, which the new week does not include.
    EXPECT_TRUE(bert->items().empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_P(DepartmentsPageTest, WorkHoursShowTheBlocksAsItemsAndOpenOneForReservations) {
    user(1, QStringLiteral("Ann"));
    user(2, QStringLiteral("Bert"));
    insertRow(*data_, "AgendaWorkHours", {{"UserID", 2}, {"Date", kMonday}, {"StartTime", "09:00:00"}, {"EndTime", "12:00:00"},
                                          {"DBkey", 77}, {"bAllowRes", false}, {"Color", 0xFFFFFF}, {"FontColor", 0},
                                          {"CaptionFontColor", 0}, {"TrackColor", 0}});
    open();
    // Filters on the source because a planner can also hold items that are not rows of the layer
    // being shown; a plain items().size() would count those too.
    const auto ownItems = [](TAgendaPlanner* p) {
        return std::count_if(p->items().begin(), p->items().end(), [](const PlannerItem& i) { return i.source == PlannerItemSource::Own; });
    };
    EXPECT_EQ(ownItems(planner(1)), 0);
    TAgendaPlanner* before = planner(1);
    agenda->btWorkHoursClick(true);
    // Rebuilt from the work hours.
    EXPECT_NE(planner(1), before);
    EXPECT_EQ(ownItems(planner(1)), 1);
    EXPECT_TRUE(departments->plannerTitle(1)->text().endsWith(QStringLiteral(" - Work hours")));

    TAgendaPlanner* bert = planner(1);
    press(bert, bert->itemRect(0).center());
    // The menu entries triggered below act on the selected item, so the test stops here if the
    // press did not select the block.
    ASSERT_EQ(bert->selectedItem(), 0);
    rightClick(bert, bert->itemRect(0).center());
    agenda->PopupItemColor->close();
    // This is the visible flag of the action itself, which outlasts the menu, so it can be read
    // after the popup is closed.
    EXPECT_TRUE(agenda->enableRes1->isVisible());
    EXPECT_TRUE(agenda->DisableRes1->isVisible());
    EXPECT_FALSE(agenda->shiftitem->isVisible());
    EXPECT_FALSE(agenda->addproduct->isVisible());
    // The editor opens on Bert's block in work-hours mode.
    agenda->openitem->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].layer, AgendaLayer::WorkHours);
    EXPECT_EQ(requests[0].owner, 2);
    EXPECT_EQ(requests[0].item.key, QStringLiteral("77"));
    agenda->enableRes1->trigger();
    EXPECT_TRUE(scalar(d(), "SELECT bAllowRes FROM AgendaWorkHours WHERE DBkey = 77").toBool());
    // The same planner shows the new image straight after the trigger, so this switch updates the
    // item without a rebuild.
    EXPECT_EQ(bert->items()[0].image, kImageReservations);
    agenda->DisableRes1->trigger();
    EXPECT_FALSE(scalar(d(), "SELECT bAllowRes FROM AgendaWorkHours WHERE DBkey = 77").toBool());

    // Back in appointments the reservation entries go and the others come back.
    agenda->btWorkHoursClick(false);
    // Emitting the signal by hand runs the code that chooses the entries, without opening a popup.
    // The pointer bert is not used again, as the switch back changed the layer.
    emit agenda->PopupItemColor->aboutToShow();
    EXPECT_FALSE(agenda->enableRes1->isVisible());
    EXPECT_TRUE(agenda->shiftitem->isVisible());
    EXPECT_TRUE(boxes.empty());
}

TEST_P(DepartmentsPageTest, TheHourSelectionNarrowsEveryPlannerAndTheRefreshNeedsAnEndAfterTheStart) {
    user(1, QStringLiteral("Ann"));
    open();
    // Both times are set before the box is ticked, so the click applies 10:00 to 16:00 at once.
    departments->dxTimeEditFrom->setTime(QTime(10, 0));
    departments->dxTimeEditTo->setTime(QTime(16, 0));
    departments->cbSelHours->click();
    AgendaTimeScale s = planner(0)->scale();
    EXPECT_EQ(s.slotStart(s.firstSlot), QTime(10, 0));
    // lastSlot is itself part of the range, so the end of the range is the start of the slot after
    // it.
    EXPECT_EQ(s.slotStart(s.lastSlot + 1), QTime(16, 0));

    TAgendaPlanner* shown = planner(0);
    departments->dxTimeEditTo->setTime(QTime(10, 0));
    departments->btRefr->click();
    EXPECT_EQ(planner(0), shown);  // equal times: nothing rebuilt
    departments->dxTimeEditTo->setTime(QTime(12, 0));
    departments->btRefr->click();
    // The scale was copied by value, so it has to be read again to see the new end.
    s = planner(0)->scale();
    EXPECT_EQ(s.slotStart(s.lastSlot + 1), QTime(12, 0));
}

// The TEST_P bodies above run only through this line, once for each engine.
VELDESK_INSTANTIATE_ENGINES(DepartmentsPageTest);

}  // namespace

// The page in the main window: btDep opens the logged-in user's department with one planner per
// user and hides the agenda page's own buttons; the back button returns with them.
#include "app/desk_program.h"
#include "core/frame/app_context.h"
#include "core/frame/main_window_rules.h"
#include "core/ui/main_window.h"
#include "core/users/login.h"
#include "tests/support/desk_window_fixture.h"

#include <QAbstractButton>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <set>

// Covers both ways into the page: with AgendaAccess 1 a click on btDep opens the user's own
// department, with 2 its menu offers the departments. The login steps are run by hand after the
// window starts and before the agenda is opened.
TEST_F(DeskWindowTest, BtDepOpensTheOwnDepartmentWithOnePlannerPerUserAndBackReturns) {
    const QString names[] = {QStringLiteral("Ann"), QStringLiteral("Bert"), QStringLiteral("Carl")};
    for (int i = 0; i < 3; ++i)
        insertRow(*data_, "Users", {{"Number", i + 1}, {"UserName", names[i].toLower()}, {"Name", names[i]}, {"Department", 3},
                                    {"MinutesStep", 1}});
    // Zoe is in another department, so she must be absent from the first view; she is the only
    // planner after Wellness is chosen.
    insertRow(*data_, "Users", {{"Number", 9}, {"UserName", "zoe"}, {"Name", "Zoe"}, {"Department", 5}});
    logIn(1, 4, true);
    CurrentUser().Department = 3;
    CurrentUser().AgendaAccess = 1;
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmMain& main = startMainWindow(0);
    program_->context().login.run(LoginMoment::EveryLogin);
    main.findChild<QAbstractButton*>("apagenda")->click();
    ASSERT_EQ(main.activePage(), pgAgenda);
    auto* stack = main.page(pgAgenda)->findChild<QStackedWidget*>("AgendaPages");
    auto* departments = main.page(pgAgenda)->findChild<TDepartmentsPage*>();
    ASSERT_TRUE(stack && departments);
    auto* dep = main.findChild<QToolButton*>("btDep");
    ASSERT_TRUE(dep);
    EXPECT_TRUE(main.command("sbseluser")->isVisible());

    dep->click();
    EXPECT_EQ(stack->currentWidget(), departments);
    const QList<TAgendaPlanner*> planners = departments->sboxDep->findChildren<TAgendaPlanner*>();
    ASSERT_EQ(planners.size(), 3);
    std::set<int> users;
    // With exactly three planners, a set of three users also proves that no user is shown twice.
    for (TAgendaPlanner* p : planners) users.insert(departments->plannerUser(p));
    EXPECT_EQ(users, (std::set<int>{1, 2, 3}));
    EXPECT_FALSE(main.command("sbseluser")->isVisible());
    EXPECT_TRUE(main.command("btbackAg")->isVisible());

    main.runCommand("btbackAg");
    QApplication::processEvents();
    // processEvents does not carry out deleteLater calls, so they are flushed here; otherwise
    // findChildren could still find planners that are waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(stack->currentWidget()->objectName(), "AgendaPage");
    EXPECT_TRUE(departments->sboxDep->findChildren<TAgendaPlanner*>().isEmpty());
    EXPECT_TRUE(main.command("sbseluser")->isVisible());
    EXPECT_FALSE(main.command("btbackAg")->isVisible());

    // A user who sees every agenda chooses the department from the drop-down.
    insertRow(*data_, "Departments", {{"ID", 3}, {"Name", "Fitness"}});
    insertRow(*data_, "Departments", {{"ID", 5}, {"Name", "Wellness"}});
    CurrentUser().AgendaAccess = 2;
    // The page is shown again so that the new access level takes effect and the department menu is
    // there to read.
    main.showPage(pgAgenda);
    auto* menu = main.findChild<QMenu*>("pmDepartments");
    ASSERT_TRUE(menu && dep->menu() == menu);
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions().at(1)->trigger();  // Wellness
    ASSERT_EQ(departments->DepartmentPlannerCount, 1);
    EXPECT_EQ(departments->DepartmentPlannerUsers[0], 9);
    EXPECT_EQ(stack->currentWidget(), departments);
    EXPECT_TRUE(boxes.empty());
}

// Work-hours mode is one state shared by both pages, so the test switches it on either page and
// checks the task buttons on the agenda page each time.
TEST_F(DeskWindowTest, BtWorkHoursSwitchesTheAgendaPageToWorkHoursAndTheTaskButtonsGo) {
    insertRow(*data_, "Users", {{"Number", 1}, {"UserName", "ann"}, {"Name", "Ann"}, {"MinutesStep", 1}});
    // Dated today because the main window's agenda is not sent to a fixed date as in the tests
    // above.
    insertRow(*data_, "AgendaWorkHours", {{"UserID", 1}, {"Date", QDate::currentDate()}, {"StartTime", "09:00:00"}, {"EndTime", "12:00:00"},
                                          {"DBkey", 5}, {"bAllowRes", true}});
    logIn(1, 4, true);
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmMain& main = startMainWindow(0);
    program_->context().login.run(LoginMoment::EveryLogin);
    main.findChild<QAbstractButton*>("apagenda")->click();
    auto* page = main.page(pgAgenda)->findChild<TAgendaPage*>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(main.command("btTasks")->isVisible());
    // In appointments the one row yields more than one item; in work-hours mode below it yields
    // exactly one.
    EXPECT_TRUE(page->Planner->items().size() > 1);  // the work hours as blocks

    main.runCommand("btWorkHours");
    EXPECT_FALSE(page->ShowAppointments);
    EXPECT_TRUE(main.command("btWorkHours")->isChecked());
    EXPECT_FALSE(main.command("btTasks")->isVisible());
    EXPECT_FALSE(main.command("btfollowTasks")->isVisible());
    // The page shows the work-hours row itself, open to reservations.
    ASSERT_EQ(page->Planner->items().size(), 1u);
    // The image follows from bAllowRes being true in the inserted row.
    EXPECT_EQ(page->Planner->items()[0].image, kImageReservations);
    EXPECT_TRUE(page->lbPlannerTitle->text().endsWith(" - Work hours"));

    // The same command switches back, so two runs restore the starting state.
    main.runCommand("btWorkHours");
    EXPECT_TRUE(page->ShowAppointments);
    EXPECT_TRUE(main.command("btTasks")->isVisible());
    EXPECT_TRUE(main.command("btfollowTasks")->isVisible());

    // Switched to work hours on the Departments page: back on the agenda page the task buttons
    // stay away; switched back there, they return.
    main.runCommand("btDep");
    main.runCommand("btWorkHours");
    main.runCommand("btbackAg");
    // The switch made on the Departments page has changed the agenda page's own flag, and going
    // back does not reset it.
    EXPECT_FALSE(page->ShowAppointments);
    EXPECT_FALSE(main.command("btTasks")->isVisible());
    main.runCommand("btDep");
    main.runCommand("btWorkHours");
    main.runCommand("btbackAg");
    EXPECT_TRUE(page->ShowAppointments);
    EXPECT_TRUE(main.command("btTasks")->isVisible());
    EXPECT_TRUE(main.command("btfollowTasks")->isVisible());
    EXPECT_TRUE(boxes.empty());
}
