// The program's session control: made at start on a workstation with ReservController on (and
// only there), waiting while the booking groups screen is open; the main menu's repair command
// mends sessions that ended without a start.
#include "app/desk_program.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "reservations/res_sessions.h"
#include "reservations/session_control.h"
#include "reservations/ui/session_control_module.h"
#include "resources/ui/booking_groups_form.h"
#include "core/texts/messages.h"
#include "tests/support/desk_window_fixture.h"

#include <QAction>
#include <QFile>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

class SessionControlGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 0, true);
        addAnnAndBo();
    }
    void switchControl(bool on) {
        QFile f(db_->iniFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(on ? "[Settings]\r\nReservController=1\r\n" : "[Settings]\r\nReservController=0\r\n");
    }
};

}  // namespace

TEST_F(SessionControlGuiTest, MadeOnlyWhereSwitchedOnAndWaitsForTheGroupsScreen) {
    switchControl(false);
    startProgram();
    EXPECT_EQ(programSessionControl(), nullptr);
    program_.reset();

    switchControl(true);
    startProgram();
    TfrmresControl* control = programSessionControl();
    ASSERT_NE(control, nullptr);
    control->timer()->stop();
    {
        TfrmBookGrNames groups(*data_, nullptr);
        EXPECT_FALSE(control->TimerTimer());
    }
    EXPECT_TRUE(control->TimerTimer());
}

TEST_F(SessionControlGuiTest, RepairCommandGivesEndedSessionsTheirStart) {
    SessionRow s;
    s.atomId = 5;
    s.resId = 1;
    s.resDate = QDate::currentDate();
    s.toStart = QTime(9, 0);
    s.toFinish = QTime(10, 0);
    s.endTime = QTime(10, 0);
    s.extStatus = kSessionDone;
    InsertSession(*data_, s);
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes);
    startProgram();
    auto* repair = program_->mainWindow().findChild<QAction*>("repres");
    ASSERT_NE(repair, nullptr);
    repair->trigger();
    EXPECT_EQ(scalar(d(), "SELECT StartTime FROM ResSessions WHERE AtomID = 5").toTime(), QTime(9, 0));
    // It says how many it mended; run again, none.
    repair->trigger();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].number, 5284);
    EXPECT_EQ(boxes[0].text, GetMessageText(5284).arg(1));
    EXPECT_EQ(boxes[1].text, GetMessageText(5284).arg(0));
}
