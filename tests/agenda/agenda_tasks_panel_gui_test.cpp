// The tasks panel under the agenda page's planner in the main window: the toolbar's two lists and
// the mail-group buttons (which open the agenda user's mailing screen), the period's tasks dragged
// onto an appointment, a drop where there is no appointment of the agenda user, the done mark, and
// the mail group of a week without open e-mail tasks.
#include "agenda/agenda_task_planning.h"
#include "agenda/mail_groups.h"
#include "agenda/ui/agenda_page.h"
#include "agenda/ui/agenda_planner.h"
#include "agenda/ui/agenda_tasks_panel.h"
#include "agenda/ui/mailing_form.h"

#include "core/base/date_routines.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/main_window_rules.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/users/login.h"
#include "app/desk_program.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

using namespace vd;
using namespace vd::test;

namespace {

// A drag of `data` over the point and, when it is taken there, its drop: whether the planner took it.
bool dragAndDrop(TAgendaPlanner* planner, const QMimeData* data, QPoint at) {
    QWidget* target = planner->viewport();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST_F(DeskWindowTest, TheWeeksTasksArePlannedOnAnAppointmentByDragAndMarkedDone) {
    const QDate monday = StartOfWeek(QDate::currentDate());
    insertRow(*data_, "Users", {{"Number", 1}, {"UserName", "ann"}, {"Name", "Ann"}, {"MinutesStep", 1}});
    insertRow(*data_, "Users", {{"Number", 2}, {"UserName", "bert"}, {"Name", "Bert"}, {"MinutesStep", 1}});
    insertRow(*data_, "Members", {{"Number", 40}, {"LastName", "Berg"}, {"Name", "Eva"}, {"IDMethod", 4040}});
    insertRow(*data_, "InscrTypes", {{"ID", 5}, {"Name", "Fitness"}});
    insertRow(*data_, "InsTypeFollowUps", {{"IType", 5}, {"Nr", 1}, {"TaskType", 0}, {"Descr", "Welcome letter"}});
    insertRow(*data_, "InsTypeFollowUps", {{"IType", 5}, {"Nr", 2}, {"TaskType", 1}, {"Descr", "First month mail"}});
    insertRow(*data_, "Inscriptions", {{"ID", 70}, {"ClientID", 40}, {"StartDate", monday}});
    // Two letters to write and an e-mail already sent: nothing of it goes into a mail group.
    std::vector<int> tasks;
    for (const auto& [day, step, done] : {std::tuple{0, 1, false}, std::tuple{1, 1, false}, std::tuple{2, 2, true}})
        tasks.push_back(insertRow(*data_, "GeneratedTasks", {{"UserID", 1}, {"Date", monday.addDays(day)}, {"ClientID", 40},
                                                             {"CliType", 0}, {"IType", 5}, {"FollowID", step}, {"InscrID", 70},
                                                             {"Done", done}})
                            .toInt());
    const auto item = [&](int user, QTime start, int key) {
        return insertRow(*data_, "Agenda", {{"UserID", user}, {"Date", monday}, {"StartTime", start.toString("HH:mm:ss")},
                                            {"EndTime", start.addSecs(3600).toString("HH:mm:ss")}, {"DBkey", key},
                                            {"Color", 0xFFFFFF}, {"FontColor", 0}, {"CaptionFontColor", 0}, {"TrackColor", 0}})
            .toInt();
    };
    const int intake = item(1, QTime(10, 0), 42);
    const int bertsItem = item(2, QTime(14, 0), 43);
    insertRow(*data_, "AgendaParticipants", {{"AgendaID", bertsItem}, {"PartType", 4}, {"PartID", 1}});
    logIn(1, 4, true);
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmMain& main = startMainWindow(0);
    program_->context().login.run(LoginMoment::EveryLogin);
    main.findChild<QAbstractButton*>("apagenda")->click();
    auto* page = main.page(pgAgenda)->findChild<TAgendaPage*>();
    ASSERT_NE(page, nullptr);
    TAgendaTasksPanel* panel = page->paneltasks;
    main.runCommand("sb5days");
    ASSERT_EQ(page->AgendaViewStart, monday);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(main.command("btAddmailGroup")->isVisible());

    // The tasks list: the week's three tasks, with the mail-group buttons.
    main.runCommand("btTasks");
    EXPECT_TRUE(main.command("btTasks")->isChecked());
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->dxDBGridTasks->isVisible());
    EXPECT_FALSE(panel->dxDBGridrel->isVisible());
    ASSERT_EQ(panel->dxDBGridTasks->rowCount(), 3);
    EXPECT_EQ(panel->dxDBGridTasks->item(0, 4)->text(), "Eva Berg");
    EXPECT_TRUE(main.command("btAddmailGroup")->isVisible());
    EXPECT_TRUE(main.command("btMailGroups")->isVisible());

    // No open e-mail task this week: told, and the group stays empty, named after the period.
    main.runCommand("btAddmailGroup");
    EXPECT_EQ(boxes, std::vector<int>{kMsgNoMailTasks});
    EXPECT_EQ(scalar(d(), "SELECT Name FROM mailgroups").toString(), AgendaMailGroupName(monday, monday.addDays(7)));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailgrmembers").toInt(), 0);
    boxes.clear();
    // The agenda user's mail groups open in the mailing screen.
    QString title;
    int groupsShown = -1;
    whenShown<TfrmMailing>([&](TfrmMailing& f) {
        title = f.windowTitle();
        groupsShown = f.dbgGroups->rowCount();
        f.bbClose->click();
    });
    main.runCommand("btMailGroups");
    EXPECT_EQ(title, GetCaption(826) + ": Ann");
    EXPECT_EQ(groupsShown, 1);
    for (const char* later : {"nextweek1", "nextmonth1"}) main.runCommand(later);
    EXPECT_EQ(boxes, (std::vector<int>{501, 501}));
    boxes.clear();

    // All three dragged: only onto the agenda user's own appointment.
    panel->dxDBGridTasks->selectAll();
    const std::unique_ptr<QMimeData> dragged(panel->dragData(AgendaDropKind::Tasks));
    ASSERT_NE(dragged, nullptr);
    TAgendaPlanner* planner = page->Planner;
    const auto shownIndex = [&](const char* key) {
        for (size_t i = 0; i < planner->items().size(); ++i)
            if (planner->items()[i].key == key && !planner->items()[i].background) return int(i);
        return -1;
    };
    ASSERT_GE(shownIndex("43"), 0);
    EXPECT_FALSE(dragAndDrop(planner, dragged.get(), planner->itemRect(shownIndex("43")).center()));
    EXPECT_FALSE(dragAndDrop(planner, dragged.get(), planner->slotCentre(1, planner->geometry().slotOfTime(QTime(9, 0)))));
    QMimeData foreign;
    foreign.setText("1,2,3");
    EXPECT_FALSE(dragAndDrop(planner, &foreign, planner->itemRect(shownIndex("42")).center()));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM GeneratedTasks WHERE AgendaID > 0").toInt(), 0);

    ASSERT_TRUE(dragAndDrop(planner, dragged.get(), planner->itemRect(shownIndex("42")).center()));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM GeneratedTasks WHERE AgendaID = ?", {intake}).toInt(), 3);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ? AND PartType = 0 AND PartID = 40",
                     {intake}).toInt(),
              1);
    ASSERT_GE(shownIndex("42"), 0);
    EXPECT_EQ(planner->items()[size_t(shownIndex("42"))].image, kImageParticipants);
    EXPECT_FALSE(panel->dxDBGridTasks->item(0, 2)->text().isEmpty());  // scheduled now

    // The mark ticks the current task off, and a second press takes it back.
    panel->dxDBGridTasks->setCurrentCell(0, 0);
    panel->btMark->click();
    EXPECT_TRUE(scalar(d(), "SELECT Done FROM GeneratedTasks WHERE ID = ?", {tasks[0]}).toBool());
    panel->btMark->click();
    EXPECT_FALSE(scalar(d(), "SELECT Done FROM GeneratedTasks WHERE ID = ?", {tasks[0]}).toBool());

    // An open e-mail task goes into a group, and the mailing screen of the user's groups follows.
    const int mail = insertRow(*data_, "GeneratedTasks", {{"UserID", 1}, {"Date", monday.addDays(3)}, {"ClientID", 40}, {"CliType", 0},
                                                          {"IType", 5}, {"FollowID", 2}, {"InscrID", 70}, {"Done", false}})
                         .toInt();
    boxes.clear();
    int mailingUser = 0;
    whenShown<TfrmMailing>([&](TfrmMailing& f) {
        mailingUser = f.user();
        f.bbClose->click();
    });
    main.runCommand("btAddmailGroup");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(mailingUser, 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailgrmembers WHERE TaskID = ?", {mail}).toInt(), 1);
    ASSERT_EQ(panel->dxDBGridTasks->rowCount(), 4);

    // A task deleted on another desk while it was dragged: told, and nothing planned.
    panel->dxDBGridTasks->clearSelection();
    panel->dxDBGridTasks->selectRow(3);
    const std::unique_ptr<QMimeData> stale(panel->dragData(AgendaDropKind::Tasks));
    ASSERT_NE(stale, nullptr);
    execSql(d(), "DELETE FROM GeneratedTasks WHERE ID = ?", {mail});
    boxes.clear();
    ASSERT_TRUE(dragAndDrop(planner, stale.get(), planner->itemRect(shownIndex("42")).center()));
    EXPECT_EQ(boxes, std::vector<int>{kMsgDropRowGone});
    EXPECT_EQ(panel->dxDBGridTasks->rowCount(), 3);

    // The follow-ups list releases the tasks list and its mail-group buttons; released, the panel goes.
    main.runCommand("btfollowTasks");
    EXPECT_FALSE(main.command("btTasks")->isChecked());
    EXPECT_FALSE(main.command("btAddmailGroup")->isVisible());
    EXPECT_TRUE(panel->dxDBGridrel->isVisible());
    EXPECT_FALSE(panel->dxDBGridTasks->isVisible());
    main.runCommand("btfollowTasks");
    EXPECT_FALSE(panel->isVisible());

    // Work hours have no tasks: the shown list goes with its buttons, and comes back on request.
    main.runCommand("btTasks");
    ASSERT_TRUE(panel->isVisible());
    main.command("btWorkHours")->trigger();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(main.command("btTasks")->isVisible());
    EXPECT_FALSE(main.command("btAddmailGroup")->isVisible());
    main.command("btWorkHours")->trigger();
    EXPECT_TRUE(main.command("btTasks")->isVisible());
    EXPECT_FALSE(main.command("btTasks")->isChecked());
}

}  // namespace
