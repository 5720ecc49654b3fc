// The court grid from the launch panel under the offscreen platform: the racket group's window
// shows a member's booking with its status, a click lists the booking, and the cancel of the
// selected slot goes through the program's cancel after the question; the window keeps its size
// in the ini file.
#include "app/desk_program.h"
#include "app/frame_modules.h"
#include "core/base/shared_codes.h"
#include "core/base/ini_file.h"
#include "core/base/startup_options.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "resources/booking_lines.h"
#include "reservations/session_control.h"
#include "reservations/ui/court_grid_frame_module.h"
#include "reservations/ui/booking_dialog.h"
#include "reservations/ui/court_grid_window.h"
#include "reservations/ui/session_control_module.h"
#include "resources/resource_lights.h"
#include "resources/slot_places.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

class CourtGridWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().AccessLevel = 4;
        CurrentUser().ManageItem1 = NoRightsString();
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return int(mrYes); });
        const QSqlDatabase db = data_->database();
        execSql(db, "INSERT INTO RacketGroups (ID, Name, Color) VALUES (3, 'Squash', ?)", {0xC0FFC0});
        execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Racket) VALUES (1, 'Squash', '01:00:00', ?, ?)", {true, true});
        for (int c = 1; c <= 3; ++c)
            execSql(db, "INSERT INTO Resourses (ID, IDBook, Number, Name, MaxQty, StartTime, EndTime, Active, Visible, IsActivity, RacketGroup, Panel) "
                        "VALUES (?, 1, ?, ?, 2, '08:00:00', '22:00:00', ?, ?, ?, 3, ?)",
                    {c, c, QString("Court %1").arg(c), true, true, false, c == 3 ? 2 : 1});
        execSql(db, "INSERT INTO RStatuses (ID, Name, UseColor, Color, CharCode, ID1) VALUES (19, 'Limited', ?, ?, 'L', 19)", {true, 0x60A0FF});
        execSql(db, "INSERT INTO Inscriptions (ID, ClientID, MaxVisits) VALUES (70, 5, 10)");
        const QDate today = QDate::currentDate();
        atom_ = EnsureResourceAtom(*data_, {2, today, QTime(9, 0)}, QTime(10, 0));
        SetAtomBookedCount(*data_, atom_, 1);
        line_ = InsertBookingLine(*data_, {{"AtomID", atom_}, {"ResID", 2}, {"resDate", today}, {"StartTime", QTime(9, 0)}, {"CliNum", 5},
                                           {"Cliname", "Ann Court"}, {"SubscrID", 70}});
    }
    // The program's modules, with a cancel of our own in the court grid's.
    FrameModules modules(CourtGridHooks hooks) {
        FrameModules list = frameModules();
        for (auto& m : list)
            if (dynamic_cast<CourtGridFrameModule*>(m.get())) m = std::make_unique<CourtGridFrameModule>(std::move(hooks));
        return list;
    }
    static TfrmResSquash* courtWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TfrmResSquash*>(w); s && s->isVisible()) return s;
        return nullptr;
    }

    QList<int> boxes_;
    int atom_ = 0;
    int line_ = 0;
};

}  // namespace

TEST_F(CourtGridWindowTest, ShowsTheBookingFromTheLaunchPanelAndCancelsIt) {
    std::vector<int> cancelled;
    CourtGridHooks hooks;
    hooks.cancelLine = [&](TData& data, int id) {
        cancelled.push_back(id);
        SetBookingLineStatus(data, id, 2);
        ReleaseSlotPlaces(data, atom_, 1);
    };
    program_ = std::make_unique<DeskProgram>(*data_, StartupOptions::parse({}), modules(std::move(hooks)), runtime_.path());
    // The layout of the group's last session (its height under the key as it was read of old).
    IniWriteInteger("Racket3", "RWidth", 940);
    IniWriteInteger("Racket3", "Rheight", 610);
    program_->mainWindow().runCommand("atbRacket");
    TfrmResSquash* w = courtWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->size(), QSize(940, 610));
    EXPECT_EQ(w->windowTitle(), "Squash");
    auto* ag1 = w->findChild<QTableWidget*>("ag1");
    auto* ag2 = w->findChild<QTableWidget*>("ag2");
    ASSERT_TRUE(ag1 && ag2);
    EXPECT_TRUE(ag2->isVisibleTo(w));  // court 3 on panel 2
    EXPECT_FALSE(w->findChild<QTableWidget*>("ag3")->isVisibleTo(w));
    ASSERT_EQ(ag1->columnCount(), 2);
    EXPECT_EQ(ag1->horizontalHeaderItem(1)->text(), "2");
    EXPECT_EQ(ag1->rowCount(), 14);  // 08:00 .. 21:00
    int row = -1;
    for (int r = 0; r < ag1->rowCount(); ++r)
        if (ag1->verticalHeaderItem(r)->text() == "09:00") row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(ag1->item(row, 1)->text(), "L");  // one member on a visits-limited inscription
    EXPECT_EQ(ag1->item(row, 1)->background().color(), QColor(0xFF, 0xA0, 0x60));
    EXPECT_EQ(ag1->item(row, 0)->background().color(), QColor(0xC0, 0xFF, 0xC0));  // the group's colour

    // A click lists the slot's booking; cancel asks first, then cancels through the hook.
    emit ag1->cellClicked(row, 1);
    auto* list = w->findChild<QTableWidget*>("DBGClients");
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, 0)->text(), "Ann Court");
    EXPECT_EQ(ag1->item(row, 1)->background().color(), QColor(0, 0, 0xFF));  // selected
    EXPECT_FALSE(w->findChild<QLabel*>("lbList")->text().isEmpty());
    w->findChild<QPushButton*>("fcCancel")->click();
    EXPECT_EQ(boxes_, QList<int>{272});
    EXPECT_EQ(cancelled, std::vector<int>{line_});
    EXPECT_EQ(scalar(data_->database(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom_}).toInt(), 0);
    EXPECT_EQ(ag1->item(row, 1)->text(), "");
    EXPECT_EQ(list->rowCount(), 0);

    // A click on a court's header switches its relay and turns the header yellow.
    execSql(data_->database(), "INSERT INTO TCPIPRelay (ID, IDAct, Active, Turngate) VALUES (1, 2, 0, 0)");
    emit ag1->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(scalar(data_->database(), "SELECT Active FROM TCPIPRelay WHERE ID = 1").toInt(), 1);
    EXPECT_EQ(ag1->horizontalHeaderItem(1)->background().color(), QColor(0xFF, 0xFF, 0));

    // Its close button minimises; the size goes into the group's ini section.
    w->findChild<QPushButton*>("bbClose")->click();
    EXPECT_TRUE(w->isMinimized() || w->windowState().testFlag(Qt::WindowMinimized));
    w->resize(960, 640);
    program_.reset();
    const IniFile ini = IniFile::load(db_->iniFile());
    EXPECT_EQ(ini.value("Racket3", "RHeight").value_or(""), "640");
    EXPECT_EQ(ini.value("Racket3", "RWidth").value_or(""), "960");
}

TEST_F(CourtGridWindowTest, TheWeekBoxTakesWeek53OfAYearThatHasIt) {
    TfrmResSquash w(*data_, 3, {});
    w.show();
    auto* neWeek = w.findChild<QLineEdit*>("neWeek");
    ASSERT_NE(neWeek, nullptr);
    const QDate wednesday(2026, 12, 23);  // 2026 has 53 ISO weeks
    w.setShownDate(wednesday);
    neWeek->setText("53");
    emit neWeek->editingFinished();
    EXPECT_EQ(w.shownDate(), wednesday.addDays(7));
    EXPECT_EQ(neWeek->text(), "53");
    // 2025 has 52: the date stays and the box shows its week again.
    const QDate june(2025, 6, 4);
    w.setShownDate(june);
    neWeek->setText("53");
    emit neWeek->editingFinished();
    EXPECT_EQ(w.shownDate(), june);
    EXPECT_EQ(neWeek->text(), QString::number(june.weekNumber()));
}

TEST_F(CourtGridWindowTest, CommandsWithoutTheirScreensAnswerNotAvailable) {
    std::vector<int> shown;
    CourtGridHooks hooks;
    hooks.showMember = [&](int number) { shown.push_back(number); };
    TfrmResSquash w(*data_, 3, hooks);
    w.show();
    // The print button previews the day list of the group's courts.
    QString preview;
    whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
        preview = d.objectName();
        d.reject();
    });
    w.findChild<QPushButton*>("btPrint")->click();
    EXPECT_EQ(preview, "QRResDayAll");
    // A cancel with no cancel wired in says so rather than doing nothing.
    const CourtPanel& p = w.grid().panels()[0];
    int row = -1;
    for (std::size_t r = 0; r < p.rows.size(); ++r)
        if (p.rows[r] == QTime(9, 0)) row = static_cast<int>(r) + 1;
    w.cellClick(0, row, 2);
    w.fcCancelClick();
    EXPECT_EQ(boxes_, (QList<int>{272, 501}));
    // The booking's member, double-clicked in the list, is shown on the main window.
    auto* list = w.findChild<QTableWidget*>("DBGClients");
    ASSERT_EQ(list->rowCount(), 1);
    emit list->cellDoubleClicked(0, 0);
    EXPECT_EQ(shown, std::vector<int>{5});
    w.showNormal();
    EXPECT_EQ(scalar(data_->database(), "SELECT Status FROM ReservDetails WHERE ID = ?", {line_}).toInt(), 0);
    // A move armed and then a click onto a full slot refuses with 61 and leaves the line.
    execSql(data_->database(), "UPDATE Reservations SET QtyBooked = 2, QtyMax = 2 WHERE ID = ?", {atom_});
    const int other = EnsureResourceAtom(*data_, {1, QDate::currentDate(), QTime(9, 0)}, QTime(10, 0));
    SetAtomBookedCount(*data_, other, 2);
    UpdateAtom(*data_, other, {{"QtyMax", 2}});
    w.cellClick(0, row, 2);
    w.armMove(CourtMoveMode::All);
    EXPECT_EQ(w.moveMode(), CourtMoveMode::All);
    boxes_.clear();
    w.cellClick(0, row, 1);
    EXPECT_EQ(boxes_, QList<int>{61});
    EXPECT_EQ(w.moveMode(), CourtMoveMode::None);
    EXPECT_EQ(scalar(data_->database(), "SELECT AtomID FROM ReservDetails WHERE ID = ?", {line_}).toInt(), atom_);
}

// The booking dialog opened from the grid: the slot's status chosen by hand and written back
// on close, the waiting lines of every court of the row, no next week; its refresh has the desk
// step aside.
TEST_F(CourtGridWindowTest, TheDialogOfACourtSetsItsStatusAndListsTheRowsWaitingLines) {
    const QSqlDatabase db = data_->database();
    const QDate today = QDate::currentDate();
    execSql(db, "INSERT INTO RStatuses (ID, Name, UseColor, Color, CharCode) VALUES (1, 'Lesson', ?, 0, 'T'), (25, 'Club night', ?, 0, 'N')",
            {false, false});
    const int court1 = EnsureResourceAtom(*data_, {1, today, QTime(9, 0)}, QTime(10, 0));
    for (const auto& [atom, name] : {std::pair{court1, "Wait One"}, std::pair{atom_, "Wait Two"}})
        execSql(db, "INSERT INTO ReservWaitList (AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked) VALUES (?, 1, ?, '09:00:00', 0, 7, ?, 1)",
                {atom, today, name});
    QWidget desk;
    desk.setWindowFlag(Qt::Window);
    desk.setObjectName("frmManAccess");
    desk.show();
    TfrmResSquash w(*data_, 3, CourtGridHooks{});
    w.show();
    w.RefreshAll();
    EXPECT_TRUE(desk.isMinimized());

    const CourtPanel& p = w.grid().panels()[0];
    int row = -1;
    for (std::size_t r = 0; r < p.rows.size(); ++r)
        if (p.rows[r] == QTime(9, 0)) row = static_cast<int>(r) + 1;
    ASSERT_GT(row, 0);
    w.cellClick(0, row, 2);
    w.cellDoubleClick(0, row, 2);
    TfrmResCell* dialog = TfrmResCell::instance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->atomId(), atom_);
    EXPECT_FALSE(dialog->findChild<QPushButton*>("fcnextWeek")->isVisibleTo(dialog));
    auto* wait = dialog->findChild<QTableWidget*>("dbgWait");
    ASSERT_EQ(wait->rowCount(), 2);  // by slot: court 2's was made first
    EXPECT_EQ(wait->item(0, 0)->text(), "Wait Two");
    EXPECT_EQ(wait->item(1, 0)->text(), "Wait One");
    auto* status = dialog->findChild<QComboBox*>("dbcbstatus");
    ASSERT_TRUE(status->isVisibleTo(dialog));
    EXPECT_EQ(status->currentIndex(), -1);  // the slot has no status of its own
    ASSERT_EQ(status->count(), 3);
    EXPECT_EQ(status->itemText(0), GetCaption(1395));  // a built-in status by its caption
    EXPECT_EQ(status->itemText(2), "Club night");     // the club's own by its name
    status->setCurrentIndex(2);
    dialog->findChild<QPushButton*>("bbClose")->click();
    EXPECT_EQ(scalar(db, "SELECT RStatus FROM Reservations WHERE ID = ?", {atom_}).toInt(), 25);

    // Cleared by hand, the status is emptied on close.
    w.cellClick(0, row, 2);
    w.cellDoubleClick(0, row, 2);
    dialog = TfrmResCell::instance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QComboBox*>("dbcbstatus")->currentData().toInt(), 25);
    dialog->findChild<QPushButton*>("btClear")->click();
    dialog->findChild<QPushButton*>("bbClose")->click();
    EXPECT_TRUE(scalar(db, "SELECT RStatus FROM Reservations WHERE ID = ?", {atom_}).isNull());
}

// The program's own cancel and visit, as the launch panel wires them, on every selected slot:
// cells chosen from the keyboard (Space selects, the menu key drops one again).
TEST_F(CourtGridWindowTest, TheProgramsCancelAndVisitWorkOnEverySelectedSlot) {
    const QDate today = QDate::currentDate();
    const auto book = [&](int court, QTime at, int member) {
        const int atom = EnsureResourceAtom(*data_, {court, today, at}, at.addSecs(3600));
        SetAtomBookedCount(*data_, atom, 1);
        const int line = InsertBookingLine(*data_, {{"AtomID", atom}, {"ResID", court}, {"resDate", today}, {"StartTime", at}, {"CliNum", 6},
                                                    {"Cliname", "Bo Court"}, {"QtyBooked", 1}});
        return std::pair{atom, line};
    };
    const auto [atomA, lineA] = book(1, QTime(10, 0), 6);
    const auto [atomB, lineB] = book(2, QTime(10, 0), 6);
    const auto [atomC, lineC] = book(1, QTime(11, 0), 6);
    program_ = std::make_unique<DeskProgram>(*data_, StartupOptions::parse({}), frameModules(), runtime_.path());
    program_->mainWindow().runCommand("atbRacket");
    TfrmResSquash* w = courtWindow();
    ASSERT_NE(w, nullptr);
    auto* ag1 = w->findChild<QTableWidget*>("ag1");
    const auto rowOf = [&](const QString& time) {
        for (int r = 0; r < ag1->rowCount(); ++r)
            if (ag1->verticalHeaderItem(r)->text() == time) return r;
        return -1;
    };
    const auto key = [&](int row, int col, Qt::Key k) {
        ag1->setCurrentCell(row, col);
        QTest::keyClick(ag1, k);
    };
    const auto status = [&](int line) { return scalar(data_->database(), "SELECT Status FROM ReservDetails WHERE ID = ?", {line}).toInt(); };
    const int r10 = rowOf("10:00"), r11 = rowOf("11:00"), r09 = rowOf("09:00");
    ASSERT_GE(std::min({r09, r10, r11}), 0);

    // Both 10:00 courts checked in at once; 11:00 was chosen and dropped again.
    key(r10, 0, Qt::Key_Space);
    key(r10, 1, Qt::Key_Space);
    key(r11, 0, Qt::Key_Space);
    key(r11, 0, Qt::Key_Menu);
    w->findChild<QPushButton*>("btPlusVisit")->click();
    EXPECT_EQ(status(lineA), srCAME);
    EXPECT_EQ(status(lineB), srCAME);
    EXPECT_EQ(status(lineC), 0);
    EXPECT_NE(ag1->item(r10, 0)->background().color(), QColor(0, 0, 0xFF));  // the selection is gone

    // The 09:00 member and 11:00 cancelled in time: marked, type 0, their places given back.
    key(r09, 1, Qt::Key_Space);
    key(r11, 0, Qt::Key_Space);
    boxes_.clear();
    w->findChild<QPushButton*>("fcCancel")->click();
    EXPECT_EQ(boxes_, QList<int>{272});
    for (const auto& [line, atom] : {std::pair{line_, atom_}, std::pair{lineC, atomC}}) {
        QSqlQuery q = execSql(data_->database(), "SELECT Status, CancelType, CancelTime FROM ReservDetails WHERE ID = ?", {line});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), srCANCELED) << line;
        EXPECT_FALSE(q.value(1).isNull()) << line;
        EXPECT_EQ(q.value(1).toInt(), 0) << line;
        EXPECT_FALSE(q.value(2).isNull()) << line;
        EXPECT_EQ(scalar(data_->database(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom}).toInt(), 0) << line;
    }
    EXPECT_EQ(status(lineA), srCAME);
    EXPECT_EQ(scalar(data_->database(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atomA}).toInt(), 1);
    EXPECT_FALSE(boxes_.contains(501));
}

// The click that brings the window to the front selects its cell: the rebuild of the window's
// activation does not undo it.
TEST_F(CourtGridWindowTest, TheClickThatActivatesTheWindowKeepsItsCell) {
    TfrmResSquash w(*data_, 3, CourtGridHooks{});
    QWidget other;
    w.show();
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    auto* ag1 = w.findChild<QTableWidget*>("ag1");
    int row = -1;
    for (int r = 0; r < ag1->rowCount(); ++r)
        if (ag1->verticalHeaderItem(r)->text() == "09:00") row = r;
    ASSERT_GE(row, 0);
    emit ag1->cellClicked(row, 1);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(ag1->item(row, 1)->background().color(), QColor(0, 0, 0xFF));
    EXPECT_EQ(w.findChild<QTableWidget*>("DBGClients")->rowCount(), 1);
    // Once active, the next activation reads the day again and drops the selection.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_NE(ag1->item(row, 1)->background().color(), QColor(0, 0, 0xFF));
}

// A light switched outside the grid shows in its header: by the session control's walk, and by
// the program's light hooks that a session started at check-in and the planner switch with.
TEST_F(CourtGridWindowTest, LightsSwitchedElsewhereShowInTheOpenGrid) {
    {
        QFile ini(db_->iniFile());
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("\r\n[Settings]\r\nReservController=1\r\n");
    }
    program_ = std::make_unique<DeskProgram>(*data_, StartupOptions::parse({}), frameModules(), runtime_.path());
    program_->mainWindow().runCommand("atbRacket");
    TfrmResSquash* w = courtWindow();
    ASSERT_NE(w, nullptr);
    TfrmresControl* control = programSessionControl();
    ASSERT_NE(control, nullptr);
    control->timer()->stop();
    execSql(data_->database(), "INSERT INTO TCPIPRelay (ID, IDAct, Active, Turngate) VALUES (1, 2, 0, 0)");
    QTableWidget* ag1 = w->findChild<QTableWidget*>("ag1");
    auto headerLit = [&] { return ag1->horizontalHeaderItem(1)->background().color() == QColor(0xFF, 0xFF, 0); };
    ASSERT_FALSE(headerLit());

    const ResourceLightHooks program = standardResourceLightHooks(*data_);
    const struct {
        const char* by;
        const ResourceLightHooks& hooks;
        int state;
        bool lit;
    } cases[] = {
        {"session control, launch", control->hooks().lights, kLightOn, true},
        {"session control, end", control->hooks().lights, kLightOff, false},
        {"program hooks, change of players", program, kLightOnChangeOfPlayers, true},
        {"program hooks, off", program, kLightOff, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.by);
        SwitchResource(*data_, 2, c.state, atom_, false, false, c.hooks);
        EXPECT_EQ(headerLit(), c.lit);
    }
    // Told nothing when the caller refreshes itself.
    SwitchResource(*data_, 2, kLightOn, 0, true, false, program);
    EXPECT_FALSE(headerLit());
}


// A light switched while no court grid is open makes none and asks nothing; the first grid
// opened afterwards shows the light as stored.
TEST_F(CourtGridWindowTest, ALightSwitchedWithNoCourtGridOpenDoesNothing) {
    program_ = std::make_unique<DeskProgram>(*data_, StartupOptions::parse({}), frameModules(), runtime_.path());
    execSql(data_->database(), "INSERT INTO TCPIPRelay (ID, IDAct, Active, Turngate) VALUES (1, 2, 0, 0)");
    const ResourceLightHooks program = standardResourceLightHooks(*data_);
    SwitchResource(*data_, 2, kLightOn, atom_, false, false, program);
    CourtGridFrameModule alone;
    alone.refreshLight(2, kLightOn);
    EXPECT_EQ(alone.window(3), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TfrmResSquash*>(w), nullptr);
    EXPECT_TRUE(boxes_.isEmpty());
    program_->mainWindow().runCommand("atbRacket");
    TfrmResSquash* w = courtWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QTableWidget*>("ag1")->horizontalHeaderItem(1)->background().color(), QColor(0xFF, 0xFF, 0));
}
