// The light configuration screen from the main window saves a turnstile relay under minus its ID
// and switches a serial line by hand; the turnstile launcher opens one monitor per row of this
// workstation, once, showing today's passes; the set-up adds a turnstile once.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "desk/desk_frame_module.h"
#include "desk/light_driver.h"
#include "desk/turnstile_monitors.h"
#include "desk/ui/doors_module.h"
#include "desk/ui/light_config_form.h"
#include "desk/ui/lights_module.h"
#include "desk/ui/turnstile_monitor_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the light, door and turnstile screens through the frame's named commands and checks the
// outcome in the widgets, the workstation settings and the database. LightsFrame puts the main
// window and its modules on one shared context and clears away leftover monitors at its end. A
// handler given to whenShown is registered before the command that opens its screen, and a flag
// set inside it proves that it ran. Message boxes land in boxes_, so a test can demand a certain
// number or none. The last two tests build the edit forms directly, without the main window.
struct LightsFrame {
    explicit LightsFrame(TData& data) : frame(data), context{data, ws(), CurrentUser(), member, frame.commands(), hooks, {}} {
        frame.installModule(desk, context);
        frame.installModule(doors, context);
        frame.installModule(lights, context);
        frame.show();
    }
    // Monitors are top-level windows, so destroying the frame would not be sure to take them
    // along. The body runs before the members are destroyed, so the monitors go while the context
    // and modules still exist. topLevelWidgets() returns a list of its own, which makes deleting
    // inside the loop possible.
    ~LightsFrame() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmTurngate*>(w)) delete w;
    }
    CommandTable::Outcome run(const char* name) { return frame.commands().run(QString::fromLatin1(name)); }
    // The order of these members matters: the context is built from the frame's command table, the
    // member and the hooks, so they stand before it. Destruction runs backwards, so the modules go
    // before the context and the frame goes last.
    TfrmMain frame;
    MemberContext member;
    LoginHooks hooks;
    AppContext context;
    DeskFrameModule desk;
    DoorsFrameModule doors;
    LightsFrameModule lights;
};

// Finds the monitors that exist at this moment, hidden ones too. The order of top-level widgets is
// not fixed, so callers tell the monitors apart by turngate() and not by position.
std::vector<TfrmTurngate*> monitors() {
    std::vector<TfrmTurngate*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<TfrmTurngate*>(w)) out.push_back(m);
    return out;
}

class LightsGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        // The recorder writes into this fixture's own list, and a test that looks at several
        // refusals has to clear the list between them.
        recordBoxes(boxes_);
    }
    std::vector<int> boxes_;
};

}  // namespace

TEST_F(LightsGuiTest, TheConfigurationSavesATurnstileRelayOfTheSecondKindAndSwitchesALine) {
    // The line starts with Status 2, so the 1 read after the click on sbOn can only come from that
    // click.
    insertRow(*data_, "LightConfig", {{"IDAct", 5}, {"IDComp", 0}, {"Comport", 2}, {"Address", 1}, {"Bit", 3}, {"Status", 2}, {"Change", 0}});
    LightsFrame window(*data_);
    bool ran = false;
    whenShown<TfrmConfLight>([&](TfrmConfLight& screen) {
        EXPECT_EQ(screen.PC->currentWidget(), screen.tsGeneral);
        EXPECT_FALSE(screen.pn1->isVisible());
        screen.PC->setCurrentWidget(screen.tsType1);
        EXPECT_TRUE(screen.pn1->isVisible());
        ASSERT_EQ(screen.DBGrid1->rowCount(), 1);
        screen.sbOn->click();
        EXPECT_EQ(scalar(d(), "SELECT Status FROM LightConfig WHERE IDAct = 5").toInt(), 1);
        EXPECT_EQ(screen.DBGrid1->item(0, 5)->text(), GetCaption(688));

        screen.PC->setCurrentWidget(screen.tsType2);
        EXPECT_TRUE(screen.pn2->isVisible() && !screen.pn1->isVisible());
        // Registered inside the outer handler and before the click on bNew1, which opens this
        // second form.
        whenShown<TfrmEdIPLight>([&](TfrmEdIPLight& edit) {
            EXPECT_TRUE(edit.DBmaingate->isChecked());
            edit.DBEdit5->setText("Exit turnstile");
            edit.DBEdit2->setText("10.0.0.5");
            edit.DBEdit1->setText("5000");
            edit.DBEdit4->setText("R1");
            edit.DBEdit3->setText("2");
            edit.cbTurngate->setCurrentIndex(2);
            // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the
            // user, so the signal is sent by hand.
            emit edit.cbTurngate->activated(2);
            edit.bbSave->click();
        });
        screen.bNew1->click();
        // A failed ASSERT leaves only this lambda, not the test. The flag is set after the last
        // ASSERT, so stopping early also shows up as ran being false.
        ASSERT_EQ(screen.DBGrid2->rowCount(), 1);
        EXPECT_EQ(screen.DBGrid2->item(0, 0)->text(), "Exit turnstile");
        // Leaving the poll empty saves 0.
        screen.PC->setCurrentWidget(screen.tsGeneral);
        screen.nePoll->clear();
        screen.cbLightcontr->setChecked(true);
        ran = true;
        screen.bbSave->click();
    });
    // A value other than 0 to begin with, so that the 0 expected after the save proves the emptied
    // field was written.
    ws().LightPoll = 6;
    EXPECT_EQ(window.run("msLight"), CommandTable::Outcome::Done);
    EXPECT_TRUE(ran);
    const int id = scalar(d(), "SELECT ID FROM TCPIPRelay").toInt();
    EXPECT_EQ(scalar(d(), "SELECT Turngate FROM TCPIPRelay WHERE ID = ?", {id}).toInt(), 2);
    // The relay's own ID with a minus sign: a row with ID 1 gets IDAct -1.
    EXPECT_EQ(scalar(d(), "SELECT IDAct FROM TCPIPRelay WHERE ID = ?", {id}).toInt(), -id);
    EXPECT_EQ(ws().LightPoll, 0);
    EXPECT_TRUE(ws().LightContr);
    EXPECT_TRUE(programLightDriver() && programLightDriver()->timerRunning());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(LightsGuiTest, TheLauncherOpensEachMonitorOnceWithTodaysPasses) {
    const int compId = ws().ComputerNumber;
    insertRow(*data_, "TCPIPRelay", {{"Name", "Entry"}, {"IDAct", -3}, {"Turngate", 1}});
    // Of the three screens two belong to this workstation, the turnstile -3 and the reservation
    // console, hence two monitors below.
    AddCheckinScreen(*data_, compId, -3, "Entry");
    AddCheckinScreen(*data_, compId, kReservationConsole, GetCaption(954));
    AddCheckinScreen(*data_, compId + 1, -3, "Entry");  // another workstation's
    const QDate today = QDate::currentDate();
    insertRow(*data_, "TgPasses", {{"Visitdate", today}, {"VisTime", "09:15:00"}, {"Turngate", -3}, {"VisType", 1}, {"CliName", "Ann Lee"},
                                   {"CliIDMethod", 1005}, {"Reason", "No inscription"}});
    insertRow(*data_, "TgPasses", {{"Visitdate", today.addDays(-1)}, {"VisTime", "08:00:00"}, {"Turngate", -3}, {"CliName", "Old"}});
    LightsFrame window(*data_);
    EXPECT_EQ(window.run("atbCCheckin"), CommandTable::Outcome::Done);
    auto open = monitors();
    ASSERT_EQ(open.size(), 2u);
    // Counted over the whole table without a date: two passes went in and one is left, so the
    // launch deletes yesterday's pass and does not merely hide it.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TgPasses").toInt(), 1);
    TfrmTurngate* gate = open[0]->turngate() == -3 ? open[0] : open[1];
    TfrmTurngate* console = gate == open[0] ? open[1] : open[0];
    EXPECT_EQ(gate->windowTitle(), "Entry");
    ASSERT_EQ(gate->dxdbVis->rowCount(), 1);
    EXPECT_EQ(gate->dxdbVis->item(0, 1)->text(), GetCaption(1338));
    EXPECT_EQ(gate->dxdbVis->item(0, 3)->text(), "Ann Lee");
    EXPECT_EQ(gate->DBText2->text(), "Ann Lee");
    EXPECT_TRUE(gate->dxdbVis->isColumnHidden(4));  // ShowDueOnC off
    EXPECT_FALSE(gate->fcImPhoto->isVisible());      // no photo file
    EXPECT_EQ(console->windowTitle(), GetCaption(954));
    // isHidden() tells whether the button itself was hidden, whatever the state of its parent
    // window.
    EXPECT_TRUE(console->bbDoor->isHidden());
    EXPECT_FALSE(gate->bbDoor->isHidden());
    // With ShowTurngate on, the door button's pulse shows its line.
    std::vector<MessageBoxPlan> shown;
    // The box's text is checked here, which the list of numbers does not hold, so whole plans are
    // recorded until boxes_ is put back below.
    recordBoxes(shown);
    ws().ShowTurngate = true;
    gate->bbDoor->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith("Turngate=-3 {CO|")) << shown[0].text.toStdString();
    ws().ShowTurngate = false;
    recordBoxes(boxes_);

    // A new pass shows at the next refresh, unless the list is frozen.
    insertRow(*data_, "TgPasses", {{"Visitdate", today}, {"VisTime", "09:20:00"}, {"Turngate", -3}, {"VisType", 0}, {"CliName", "Bo"}});
    gate->cbBlock->setChecked(true);
    // The refresh is called directly, so the test does not have to wait for a timer.
    gate->TimerTimer();
    EXPECT_EQ(gate->dxdbVis->rowCount(), 1);
    gate->cbBlock->setChecked(false);
    gate->TimerTimer();
    ASSERT_EQ(gate->dxdbVis->rowCount(), 2);
    // The newer pass comes after the earlier one, in row 1. Its VisType 0 shows caption 1339,
    // where VisType 1 showed 1338.
    EXPECT_EQ(gate->dxdbVis->item(1, 1)->text(), GetCaption(1339));

    // A second launch opens no monitor more; the window's place is kept at its close.
    EXPECT_EQ(window.run("atbCCheckin"), CommandTable::Outcome::Done);
    EXPECT_EQ(monitors().size(), 2u);
    gate->setGeometry(70, 80, 300, 420);
    // Read back from the widget and not taken from the numbers above, as the window system may
    // adjust a requested geometry.
    const QRect place = gate->geometry();
    gate->close();
    QApplication::processEvents();
    EXPECT_EQ(FindCheckinScreen(*data_, compId, -3)->place, place);

    // The main window's close takes the console along, which stores its place.
    console->setGeometry(90, 100, 280, 440);
    const QRect consolePlace = console->geometry();
    // The signal is sent by hand; the frame itself stays alive until the end of the test.
    emit window.frame.mainWindowClosed();
    QApplication::processEvents();
    // Hidden windows would still be found here, so an empty list means that both monitors were
    // destroyed and not just closed.
    EXPECT_TRUE(monitors().empty());
    EXPECT_EQ(FindCheckinScreen(*data_, compId, kReservationConsole)->place, consolePlace);
}

TEST_F(LightsGuiTest, TheSetUpAddsATurnstileOnceAndTheReservationConsole) {
    insertRow(*data_, "TCPIPRelay", {{"Name", "Entry"}, {"IDAct", -3}, {"Turngate", 1}});
    LightsFrame window(*data_);
    bool ran = false;
    whenShown<TFrmTgSetup>([&](TFrmTgSetup& setup) {
        ASSERT_EQ(setup.DBGrid1->count(), 1);
        setup.DBGrid1->setCurrentRow(0);
        setup.btShow->click();
        // The second click on the same row must add nothing, so the list still holds one entry.
        setup.btShow->click();
        EXPECT_EQ(setup.DBGrid2->count(), 1);
        setup.cbResConsole->click();
        EXPECT_EQ(setup.DBGrid2->count(), 2);
        ran = true;
        setup.bbClose->click();
    });
    EXPECT_EQ(window.run("msCheckinScreen"), CommandTable::Outcome::Done);
    EXPECT_TRUE(ran);
    const auto screens = CheckinScreensOf(*data_, ws().ComputerNumber);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].turngate, -3);
    // The place a newly added screen gets before any monitor has stored its own.
    EXPECT_EQ(screens[0].place, QRect(40, 40, 260, 500));
    EXPECT_EQ(screens[1].turngate, kReservationConsole);
}

TEST_F(LightsGuiTest, ALightLineOutsideItsPortAddressOrBitRangeIsRefusedByName) {
    struct Case {
        const char *comport, *address, *bit;
        std::vector<int> boxes;
    };
    // A port above 16 or below 1, an address above 255 or below 0 and a bit above 8 give box 6321.
    // Text that is no number gives 4000 instead.
    const Case cases[] = {
        {"17", "1", "1", {6321}}, {"0", "1", "1", {6321}},  {"2", "300", "1", {6321}},
        {"2", "-1", "1", {6321}}, {"2", "1", "9", {6321}},  {"2", "x", "1", {4000}},
    };
    for (const Case& c : cases) {
        boxes_.clear();
        TfrmEdConfLight edit(*data_, std::nullopt);
        edit.edComport->setText(c.comport);
        edit.edAddress->setText(c.address);
        edit.edBit->setText(c.bit);
        edit.bbSave->click();
        EXPECT_EQ(boxes_, c.boxes) << c.comport << " " << c.address << " " << c.bit;
        // The table stays empty through the whole loop, so no refused form has left a row behind.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM LightConfig").toInt(), 0);
    }
    boxes_.clear();
    TfrmEdConfLight edit(*data_, std::nullopt);
    // The highest values still accepted, so the upper limits 16, 255 and 8 belong to their ranges.
    edit.edComport->setText("16");
    edit.edAddress->setText("255");
    edit.edBit->setText("8");
    edit.bbSave->click();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(scalar(d(), "SELECT Address FROM LightConfig").toInt(), 255);
}

TEST_F(LightsGuiTest, ARelayWithoutAnAddressOrWithAPortOutOfRangeIsRefused) {
    struct Case {
        const char *address, *port, *port1;
        std::vector<int> boxes;
    };
    // A missing address gives 14. An empty port counts as out of range, 6321, while "x" gives
    // 4000. In the fifth case the first port is good and 65536 in the second one alone causes the
    // refusal.
    const Case cases[] = {
        {"", "5000", "", {14}},          {"10.0.0.5", "", "", {6321}},     {"10.0.0.5", "0", "", {6321}},
        {"10.0.0.5", "70000", "", {6321}}, {"10.0.0.5", "5000", "65536", {6321}}, {"10.0.0.5", "x", "", {4000}},
    };
    for (const Case& c : cases) {
        boxes_.clear();
        TfrmEdIPLight edit(*data_, NetworkRelayRow{});
        edit.DBEdit2->setText(c.address);
        edit.DBEdit1->setText(c.port);
        edit.DBEdit7->setText(c.port1);
        edit.bbSave->click();
        EXPECT_EQ(boxes_, c.boxes) << c.address << " " << c.port << " " << c.port1;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TCPIPRelay").toInt(), 0);
    }
    boxes_.clear();
    // The second port is left untouched here and the save goes through, so only the first port is
    // required.
    TfrmEdIPLight edit(*data_, NetworkRelayRow{});
    edit.DBEdit2->setText("10.0.0.5");
    edit.DBEdit1->setText("65535");
    edit.bbSave->click();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(scalar(d(), "SELECT Port FROM TCPIPRelay").toInt(), 65535);
}
