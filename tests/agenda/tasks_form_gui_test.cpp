// The open-tasks window: the user's own due follow-ups, every user's from level 3 with the box,
// and an edit that marks one done takes it off the list; the task menu of the members page.
#include "agenda/follow_ups.h"
#include "agenda/ui/follow_up_form.h"
#include "agenda/ui/tasks_form.h"
#include "app/desk_program.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/member_context.h"
#include "core/ui/main_window.h"
#include "members/ui/candidate_list_form.h"
#include "platform/document_opener.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class TasksFormTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        const QDate today = QDate::currentDate();
        insertRow(*data_, "Members", {{"Number", 42}, {"Name", "Ann"}, {"Lastname", "Wit"}, {"IDMethod", 9001}});
        auto add = [&](int user, const QDate& expiry, const char* subject) {
            return insertRow(*data_, "Relations", {{"IDComp", 42}, {"CliType", 1}, {"User", user}, {"PlanExpDate", expiry},
                                                   {"PlanStDate", expiry}, {"bDone", false}, {"Subject", subject}})
                .toInt();
        };
        own_ = add(5, today, "own");
        add(5, today.addDays(1), "tomorrow");
        add(6, today, "colleague's");
    }
    int own_ = 0;
};

TEST_F(TasksFormTest, TheUsersOwnDueTasksAndEveryonesFromLevelThree) {
    logIn(5, 2);
    RecordingDocumentOpener opener;
    {
        TfrmTasks form(*data_, kFollowUpMember, opener, {});
        EXPECT_FALSE(form.chbAll->isVisibleTo(&form));
        ASSERT_EQ(form.dbgTasks->rowCount(), 1);
        EXPECT_EQ(form.dbgTasks->item(0, 0)->text(), QString::number(own_));
        EXPECT_EQ(form.dbgTasks->item(0, 1)->text(), "9001");
        EXPECT_EQ(form.dbgTasks->item(0, 2)->text(), "Ann Wit");
    }
    logIn(5, 3);
    TfrmTasks form(*data_, kFollowUpMember, opener, {});
    EXPECT_TRUE(form.chbAll->isVisibleTo(&form));
    form.chbAll->setChecked(true);
    EXPECT_EQ(form.dbgTasks->rowCount(), 2);
    form.chbAll->setChecked(false);
    ASSERT_EQ(form.dbgTasks->rowCount(), 1);

    // Marked done in the editor, the task leaves the list; the client was made current first.
    int shown = 0;
    TfrmTasks withClient(*data_, kFollowUpMember, opener, [&shown](int member) { shown = member; });
    whenShown<Tfrmfollowup>([](Tfrmfollowup& f) {
        f.dbcbDone->setChecked(true);
        f.bbSave->click();
    });
    withClient.sbEdRel1->click();
    EXPECT_EQ(shown, 42);
    EXPECT_EQ(withClient.dbgTasks->rowCount(), 0);
    EXPECT_TRUE(scalar(d(), "SELECT bDone FROM Relations WHERE ID = ?", {own_}).toBool());
}

TEST_F(TasksFormTest, TheTaskMenuOpensTheMembersTasksAndTheCompaniesAnswer501) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    logIn(5, 2);
    startProgram();
    TfrmMain* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<TfrmMain*>(w)) main = m;
    ASSERT_TRUE(main);
    auto* members = main->findChild<QAction*>("pmiTasks");
    auto* companies = main->findChild<QAction*>("pmiTasksComp");
    ASSERT_TRUE(members && companies);
    int listed = -1;
    whenShown<TfrmTasks>([&listed](TfrmTasks& f) {
        listed = f.dbgTasks->rowCount();
        f.bbClose->click();
    });
    members->trigger();
    EXPECT_EQ(listed, 1);
    companies->trigger();
    EXPECT_EQ(boxes, std::vector<int>{501});
}

// The member page's appointments button lists the current member's appointments as a member
// participant (kind 0), and does nothing while no member is current.
TEST_F(TasksFormTest, TheAppointmentsButtonOpensTheCurrentMembersOverview) {
    logIn(5, 2);
    startProgram();
    TfrmMain* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<TfrmMain*>(w)) main = m;
    ASSERT_TRUE(main);
    QAction* button = main->command("sbsbOverviewAppointments");
    ASSERT_TRUE(button);
    std::vector<std::pair<int, int>> opened;
    data_->hooks().get<AppointmentsOverviewHook>().open = [&](QWidget*, int number, int kind) { opened.push_back({number, kind}); };
    main->memberContext()->setCurrent(0);
    button->trigger();
    EXPECT_TRUE(opened.empty());
    main->memberContext()->setCurrent(42);
    button->trigger();
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{42, 0}}));
}

}  // namespace
