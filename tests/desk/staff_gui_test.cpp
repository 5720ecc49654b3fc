// Staff time on the screens: the users list's schedule button saves a week, the clocking
// terminal clocks in and out by scanner, and the main window's clockover1 lists the row.
#include "core/db/sql.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/users_list.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "desk/reader_dispatch.h"
#include "desk/reader_frame_module.h"
#include "desk/staff_clocking.h"
#include "desk/staff_schedule.h"
#include "desk/ui/clock_overview_form.h"
#include "desk/ui/clocking_form.h"
#include "desk/ui/staff_forms.h"
#include "desk/ui/staff_module.h"
#include "platform/chip_card.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

struct StaffFrame {
    explicit StaffFrame(TData& data) : frame(data), context{data, ws(), CurrentUser(), member, frame.commands(), hooks, {}} {
        frame.installModule(readers, context);
        frame.installModule(staff, context);
        frame.show();
    }
    TfrmMain frame;
    MemberContext member;
    LoginHooks hooks;
    AppContext context;
    ReaderFrameModule readers;
    StaffFrameModule staff;
};

class StaffGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        recordBoxes(boxes_);
        execSql(d(), "INSERT INTO Users (Number, Name, UserName, AccessLevel, Department, code) VALUES (3, 'Boss', 'boss', 7, 0, '')");
        execSql(d(), "INSERT INTO Users (Number, Name, UserName, AccessLevel, Department, code) VALUES (8, 'Eva Staff', 'eva', 1, 2, '4711')");
        execSql(d(), "INSERT INTO Departments (ID, Name) VALUES (2, 'Desk')");
    }
    std::vector<int> boxes_;
};

}  // namespace

TEST_F(StaffGuiTest, TheUsersListsScheduleSavesAWeekAndRefusesABadTime) {
    StaffFrame window(*data_);
    TfrmUsers list(*data_, &window.frame, false, false, 2);
    list.show();
    list.dbgUsers->selectRow(1);
    ASSERT_EQ(list.currentUser()->Number, 8);
    const IsoWeek week = isoWeekOf(QDate::currentDate());
    ScheduleTexts before;
    before[4] = {"09:00", "13:00", "", ""};
    ASSERT_EQ(SaveUserWeek(*data_, 8, previousIsoWeek(week), before), 0);
    bool shown = false;
    whenShown<TfrmUserShed>([&](TfrmUserShed& screen) {
        shown = true;
        EXPECT_EQ(screen.shownWeek(), week);
        EXPECT_EQ(screen.neWeekNo->text(), QString::number(week.week));
        EXPECT_TRUE(screen.bbSave->isEnabled());
        // A past week is read only.
        screen.bbDown->click();
        EXPECT_FALSE(screen.bbSave->isEnabled());
        EXPECT_FALSE(screen.bbSetPrevShed->isEnabled());
        screen.bbUp->click();
        EXPECT_TRUE(screen.bbSave->isEnabled());
        // The previous week's times come in; nothing is stored until Save.
        screen.bbSetPrevShed->click();
        EXPECT_EQ(screen.asg->item(4, 0)->text(), "09:00");
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM UsShed WHERE UserID = 8 AND WeekNo = ?", {week.week}).toInt(), 0);
        screen.asg->item(4, 0)->setText("");
        screen.asg->item(4, 1)->setText("");
        screen.asg->item(1, 0)->setText("08:30");
        screen.asg->item(1, 1)->setText("25:00");
        screen.bbSave->click();
        EXPECT_EQ(boxes_, std::vector<int>{76});
        EXPECT_TRUE(screen.isVisible());
        screen.asg->item(1, 1)->setText("16:45");
        screen.bbSave->click();
    });
    list.sbSchedule->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM UsShed WHERE UserID = 8 AND WeekNo = ?", {week.week}).toInt(), 1);
    const ScheduleWeek stored = LoadUserWeek(*data_, 8, week);
    EXPECT_EQ(stored[1][0], QTime(8, 30));
    EXPECT_EQ(stored[1][1], QTime(16, 45));
}

TEST_F(StaffGuiTest, TheTerminalClocksInAndOutByScanner) {
    TfrmClocking terminal(*data_);
    terminal.setCardReader([] { return nullptr; });
    terminal.showNormal();
    EXPECT_EQ(TfrmClocking::instance(), &terminal);
    EXPECT_FALSE(terminal.LbCheckin->isVisibleTo(&terminal));
    EXPECT_EQ(terminal.lbHello->text(), GetCaption(1709));

    terminal.edbarcode->setText("$4711");
    emit terminal.edbarcode->returnPressed();
    EXPECT_EQ(terminal.lbHello->text(), GetCaption(288) + " Eva Staff");
    EXPECT_TRUE(terminal.LbCheckin->isVisibleTo(&terminal));
    EXPECT_FALSE(terminal.edName->isVisibleTo(&terminal));
    terminal.LbCheckin->click();
    EXPECT_TRUE(terminal.isMinimized());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM StaffClocking WHERE UserID = 8 AND Department = 2 AND CheckoutDate IS NULL").toInt(), 1);

    terminal.showNormal();
    terminal.ResetToIdle();
    terminal.edbarcode->setText("$4711");
    emit terminal.edbarcode->returnPressed();
    terminal.LbCheckin->click();
    EXPECT_EQ(boxes_, std::vector<int>{311});
    terminal.lbCheckout->click();
    EXPECT_TRUE(terminal.isMinimized());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM StaffClocking WHERE CheckoutDate IS NOT NULL").toInt(), 1);
    // An unknown code only says so.
    terminal.showNormal();
    terminal.IdentifyByCode("nobody");
    EXPECT_EQ(terminal.lbHello->text(), GetCaption(1708));
    EXPECT_FALSE(terminal.LbCheckin->isVisibleTo(&terminal));
}

TEST_F(StaffGuiTest, TheCardTimerLeavesTheUserAloneWhileTheDepartmentChoiceIsOpen) {
    SimulatedChipCardReader reader;
    const auto card = [](int number) {
        QByteArray memory(SimulatedChipCardReader::kCardSize, '\0');
        memory.replace(kStaffCardOffset, kStaffCardLength, staffCardBytes(quint16(number)));
        return memory;
    };
    TfrmClocking terminal(*data_);
    terminal.setCardReader([&] { return &reader; });
    terminal.showNormal();
    reader.insertCard(card(3));  // Boss, no department of his own: the choice opens
    terminal.TimerCardTimer();
    ASSERT_EQ(terminal.terminal().identifiedUser(), 3);
    bool shown = false;
    whenShown<TfrmSelDep>([&](TfrmSelDep& choice) {
        shown = true;
        reader.removeCard();
        terminal.TimerCardTimer();
        reader.insertCard(card(8));
        terminal.TimerCardTimer();
        EXPECT_EQ(terminal.terminal().identifiedUser(), 3);
        choice.labels[0]->click();
    });
    terminal.LbCheckin->click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM StaffClocking WHERE UserID = 3 AND Department = 2").toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM StaffClocking WHERE UserID = 8").toInt(), 0);
    EXPECT_TRUE(terminal.isMinimized());
}

TEST_F(StaffGuiTest, Clockover1ShowsTheRowAndDeletesItOnYes) {
    ASSERT_EQ(ClockInStaff(*data_, 8, true, 2, QDateTime(QDate::currentDate(), QTime(0, 10))), 0);
    StaffFrame window(*data_);
    bool shown = false;
    whenShown<TfrmOverClock>([&](TfrmOverClock& screen) {
        shown = true;
        EXPECT_EQ(screen.windowTitle(), GetCaption(1734));
        EXPECT_FALSE(screen.btExport->isVisibleTo(&screen));  // no access code typed
        auto* model = qobject_cast<QStandardItemModel*>(screen.dxDBGrid1->model());
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->item(0, 0)->text(), "Eva Staff");
        EXPECT_EQ(model->item(0, 2)->text(), "00:10");
        EXPECT_EQ(model->item(0, 5)->text(), "");  // open: no hours
        EXPECT_EQ(model->item(0, 7)->text(), "Desk");
        EXPECT_EQ(model->item(0, 8)->text(), GetCaption(1731));
        // New without a staff member does nothing.
        screen.sbNew->click();
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return mrYes; });
        screen.sbDel->click();
        EXPECT_EQ(boxes_, std::vector<int>{313});
        EXPECT_EQ(model->rowCount(), 0);
        screen.bbClose->click();
    });
    EXPECT_EQ(window.frame.commands().run(QStringLiteral("clockover1")), CommandTable::Outcome::Done);
    EXPECT_TRUE(shown);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM StaffClocking").toInt(), 0);
}

TEST_F(StaffGuiTest, TheOverviewsNewRowIsOnItsDayAndItsFilesGetTheirSuffix) {
    // The window's day, not the machine's: a new row lands on the day the overview shows.
    const QDate today(2025, 3, 3);
    ASSERT_EQ(ClockInStaff(*data_, 8, false, 2, QDateTime(today, QTime(8, 0))), 0);
    TfrmOverClock screen(*data_, nullptr, true, today);
    screen.setSelectedUser(8, "Eva Staff");
    screen.show();
    bool shown = false;
    whenShown<TfrmEdOvClock>([&](TfrmEdOvClock& editor) {
        shown = true;
        EXPECT_EQ(editor.dtpInDate->date(), today);
        EXPECT_EQ(editor.dtpOutDate->date(), today);
        editor.DBLCBDepartments->setCurrentIndex(0);  // none
        editor.bbSave->click();
    });
    screen.sbNew->click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM StaffClocking WHERE CheckinDate = ? AND Department = 0", {today}).toInt(), 1);

    // Names typed in the save dialogs without a suffix are written under ".xlsx" and ".db".
    QTemporaryDir dir;
    const auto typeName = [&] {
        whenShown<QFileDialog>([&](QFileDialog& dialog) {
            typeFileName(dialog, dir.filePath("march"));
            QMetaObject::invokeMethod(&dialog, "accept");
        });
    };
    typeName();
    screen.sbExcel->click();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("march.xlsx")));
    typeName();
    screen.btExport->click();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("march.db")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("march")));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM StaffClocking").toInt(), 0);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(StaffGuiTest, TheReadersCodesReachTheTerminalOnlyWhileItIsActive) {
    StaffFrame window(*data_);
    ws().Clocking = false;
    RenewClockingTerminal(*data_);
    EXPECT_EQ(programClockingTerminal(), nullptr);
    ws().Clocking = true;
    RenewClockingTerminal(*data_);
    TfrmClocking* terminal = programClockingTerminal();
    ASSERT_NE(terminal, nullptr);
    EXPECT_TRUE(terminal->isMinimized());
    ReaderDispatch* readers = deskReaderDispatch();
    ASSERT_NE(readers, nullptr);
    // Minimised and not active: the scanner's code goes elsewhere.
    readers->dispatchBarcodeLine("4711");
    EXPECT_EQ(terminal->terminal().identifiedUser(), 0);

    terminal->showNormal();
    terminal->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(terminal));
    readers->dispatchBarcodeLine("4711");
    EXPECT_EQ(terminal->terminal().identifiedUser(), 8);
    EXPECT_EQ(terminal->lbHello->text(), GetCaption(288) + " Eva Staff");
    terminal->LbCheckin->click();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM StaffClocking WHERE UserID = 8").toInt(), 1);
    ws().Clocking = false;
    RenewClockingTerminal(*data_);
}
