// The restaurant's floor plan from the main window under the offscreen platform: the list of
// tables' Layout key opens the floor-plan editor, where a floor is made, a rectangle banded in
// on the canvas, table 1 bound to it and the plan saved; then, with the workstation working
// with tables, the register's launch key shows the floor view first, a click without a staff
// user does nothing, and a click with one opens the register on table 1.
#include "app/desk_program.h"
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/active_panel.h"
#include "core/ui/main_window.h"
#include "ledger/cash_sessions.h"
#include "pos/floor_plans.h"
#include "pos/floor_view.h"
#include "pos/restaurant_tables.h"
#include "pos/ui/cash_register_form.h"
#include "pos/ui/cash_register_module.h"
#include "pos/ui/floor_plan_editor_form.h"
#include "pos/ui/floor_view_form.h"
#include "pos/ui/floors_forms.h"
#include "pos/ui/table_screen_form.h"
#include "pos/ui/tables_forms.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class FloorPlanGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3);
        CurrentUser().Name = QStringLiteral("Sam");
        recordBoxes(boxes_);
        ws().Pos = 1;
        if (scalar(d(), "SELECT COUNT(*) FROM PointsOfSales WHERE Pos = 1").toInt() == 0)
            execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Bar')");
        execSql(d(), "INSERT INTO tables (POS, Name, Number, CliNum, MinuteProduct, MEMBER, Guest, LockFirst) VALUES (1, 'Window', 1, 0, 0, ?, ?, ?)",
                {false, false, false});
        table_ = scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
    }
    void TearDown() override {
        ws().TablesPro = false;
        DeskWindowTest::TearDown();
    }
    int count(const char* sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toInt(); }

    static void band(QWidget* viewport, QPoint from, QPoint to) {
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, (from + to) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }

    // Draws the plan through the main window: one floor, one rectangle bound to table 1.
    void drawPlan(TfrmMain& main) {
        bool edited = false;
        whenShown<TfrmTables>([&](TfrmTables& tables) {
            whenShown<TfrmRestaurEdit>([&](TfrmRestaurEdit& editor) {
                edited = true;
                EXPECT_EQ(editor.pos(), 1);
                EXPECT_EQ(editor.cbFloor->count(), 0);
                // A blank name makes no floor; a name does.
                editor.askFloorName = [] { return std::optional<QString>(QStringLiteral("  ")); };
                QTest::mouseClick(editor.sbAddFloor, Qt::LeftButton);
                EXPECT_EQ(editor.cbFloor->count(), 0);
                editor.askFloorName = [] { return std::optional<QString>(QStringLiteral("Terrace")); };
                QTest::mouseClick(editor.sbAddFloor, Qt::LeftButton);
                ASSERT_EQ(editor.cbFloor->count(), 1);
                EXPECT_EQ(editor.cbFloor->currentText(), QStringLiteral("Terrace"));
                DesignCanvas& c = editor.rst->canvas();
                EXPECT_EQ(c.screenWidth(), kNewFloorWidth);
                EXPECT_EQ(c.screenHeight(), kNewFloorHeight);

                QTest::mouseClick(editor.sbRectangle, Qt::LeftButton);
                band(editor.rst->viewport(), {140, 90}, {40, 30});
                ASSERT_EQ(c.objectCount(), 1);
                EXPECT_EQ(c.object(0)->bounds(), (CanvasRect{40, 30, 140, 90}));
                EXPECT_EQ(c.itemIndex(), 0);
                whenShown<TfrmAssigntable>([&](TfrmAssigntable& assign) {
                    assign.cbTable->setCurrentIndex(assign.cbTable->findData(table_));
                    QTest::mouseClick(assign.sbOk, Qt::LeftButton);
                });
                QTest::mouseClick(editor.sbAssign, Qt::LeftButton);
                EXPECT_EQ(c.object(0)->Key, table_);
                EXPECT_EQ(c.object(0)->Text, QStringLiteral("1"));
                // A second, unbound shape goes into the plan as well.
                QTest::mouseClick(editor.sbEllipse, Qt::LeftButton);
                band(editor.rst->viewport(), {200, 40}, {260, 100});
                ASSERT_EQ(c.objectCount(), 2);
                QTest::mouseClick(editor.sbSave, Qt::LeftButton);
                QTest::mouseClick(editor.sbCancel, Qt::LeftButton);
            });
            QTest::mouseClick(tables.sbLayout, Qt::LeftButton);
            QTest::mouseClick(tables.sbClose, Qt::LeftButton);
        });
        main.runCommand("msTables");
        ASSERT_TRUE(edited);
    }

    QList<int> boxes_;
    int table_ = 0;
};

}  // namespace

TEST_F(FloorPlanGuiTest, AFloorIsDrawnWithTableOneAndTheFloorViewOpensTheRegisterOnIt) {
    startProgram();
    ws().Pos = 1;
    TfrmMain& main = program_->mainWindow();
    drawPlan(main);
    EXPECT_EQ(boxes_, QList<int>{});

    // The floor with its size and colour, one row per shape in canvas order, the table moved.
    ASSERT_EQ(count("SELECT COUNT(*) FROM Floors WHERE Pos = 1"), 1);
    const int floor = count("SELECT ID FROM Floors WHERE Pos = 1");
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Floors WHERE ID = ?", {floor}).toString(), QStringLiteral("Terrace"));
    EXPECT_EQ(count("SELECT Width FROM Floors WHERE ID = ?", {floor}), kNewFloorWidth);
    EXPECT_EQ(count("SELECT Height FROM Floors WHERE ID = ?", {floor}), kNewFloorHeight);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TablesLayout WHERE Floor = ?", {floor}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TablesLayout WHERE Floor = ? AND ID = ? AND POS = 1 AND Type = 0 AND X1 = 40 "
                    "AND Y1 = 30 AND X2 = 140 AND Y2 = 90",
                    {floor, table_}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TablesLayout WHERE Floor = ? AND ID = -1 AND Type = 1", {floor}), 1);
    EXPECT_EQ(count("SELECT Floor FROM tables WHERE ID = ?", {table_}), floor);

    // A restaurant register opens on its floor view.
    ws().TablesPro = true;
    OpenCashSession(*data_, 1, 3, Money(), QDate::currentDate());
    main.findChild<QToolButton*>("atbCashReg")->click();
    Tfrmrestcash* view = main.findChild<Tfrmrestcash*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(activeFloorView(), &view->clicks());
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);
    EXPECT_FALSE(reg->isVisible());
    ASSERT_TRUE(view->floorButtons[0]->isVisible());
    EXPECT_EQ(view->floorButtons[0]->text(), QStringLiteral("Terrace"));
    EXPECT_FALSE(view->floorButtons[1]->isVisible());
    ASSERT_EQ(view->rst->canvas().objectCount(), 2);
    EXPECT_FALSE(view->rst->canvas().design());

    QWidget* vp = view->rst->viewport();
    // Without a staff user a click does nothing; the view's clear-user key clears the register's.
    const QString staff = view->edUser->text();
    EXPECT_EQ(staff, QStringLiteral("Sam"));
    QTest::mouseClick(view->fcClearuser, Qt::LeftButton);
    EXPECT_TRUE(reg->edUser->text().isEmpty());
    EXPECT_TRUE(view->edUser->text().isEmpty());
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_FALSE(reg->isVisible());
    EXPECT_EQ(view->clicks().SelectedTableID, 0);
    // The Delete key deletes no shape of the view (the click selected it).
    QTest::keyClick(view->rst, Qt::Key_Delete);
    EXPECT_EQ(view->rst->canvas().objectCount(), 2);

    // A code typed on the register's keypad is no staff member logged on: the click does nothing.
    reg->edUser->setText(QStringLiteral("12"));
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_FALSE(reg->isVisible());
    EXPECT_EQ(view->clicks().SelectedTableID, 0);

    // Opened again, the register logs the login's user on.
    QTest::mouseClick(view->fcClose, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.findChild<QToolButton*>("atbCashReg")->click();
    view = main.findChild<Tfrmrestcash*>();
    ASSERT_NE(view, nullptr);
    reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);
    vp = view->rst->viewport();

    // With one the click opens the register, which takes table 1 at its table key.
    EXPECT_EQ(view->edUser->text(), staff);
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_EQ(view->clicks().SelectedTableID, table_);
    ASSERT_EQ(TfrmCashRegister::instance(), reg);
    EXPECT_TRUE(reg->isVisible());
    const FloorTableKeyChoice choice = TakeFloorTableKeyChoice(activeFloorView());
    EXPECT_EQ(choice.tableId, table_);
    EXPECT_FALSE(choice.showScreen);
    EXPECT_EQ(boxes_, QList<int>{});

    // Closing the view without open lines asks nothing and takes the register with it.
    QTest::mouseClick(view->fcClose, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.findChild<Tfrmrestcash*>(), nullptr);
    EXPECT_EQ(activeFloorView(), nullptr);
    EXPECT_EQ(TfrmCashRegister::instance(), nullptr);
    EXPECT_EQ(boxes_, QList<int>{});
}

TEST_F(FloorPlanGuiTest, TheEditorRefusesASeventeenthFloorAndDeletesAFloorWithItsPlan) {
    startProgram();
    std::vector<MessageBoxPlan> plans;
    recordBoxes(plans, [](const MessageBoxPlan&) { return 6; });
    int first = 0;
    for (int i = 1; i <= kMaxFloorsPerPos; ++i) {
        const FloorChange f = AddFloor(*data_, 1, QStringLiteral("Floor %1").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.ok());
        if (i == 1) first = f.floorId;
    }
    ASSERT_TRUE(SaveFloorPlan(*data_, first, 640, 320, kColorBtnFace, {PlanShape{kShapeEllipse, 10, 10, 60, 40, table_, kColorBtnFace, {}}}));
    TfrmRestaurEdit editor(*data_, 1, &program_->mainWindow());
    // The first floor by name, at its stored size, its shape labelled with its table.
    EXPECT_EQ(editor.floorId(), first);
    EXPECT_EQ(editor.rst->canvas().screenWidth(), 640);
    ASSERT_EQ(editor.rst->canvas().objectCount(), 1);
    EXPECT_EQ(editor.rst->canvas().object(0)->Text, QStringLiteral("1"));
    EXPECT_EQ(editor.rst->canvas().object(0)->ObjType, otEllipse);

    bool asked = false;
    editor.askFloorName = [&asked] {
        asked = true;
        return std::optional<QString>(QStringLiteral("Seventeen"));
    };
    QTest::mouseClick(editor.sbAddFloor, Qt::LeftButton);
    EXPECT_FALSE(asked);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].text, GetCaption(kCapTooManyFloors));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Floors WHERE Pos = 1"), kMaxFloorsPerPos);

    // Deleted after message 96: the floor and its plan rows; the next floor by name is shown.
    plans.clear();
    QTest::mouseClick(editor.sbDelFloor, Qt::LeftButton);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].number, kMsgDeleteFloorPlan);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Floors WHERE ID = ?", {first}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TablesLayout WHERE Floor = ?", {first}), 0);
    EXPECT_EQ(editor.cbFloor->currentText(), QStringLiteral("Floor 02"));
    EXPECT_EQ(editor.rst->canvas().objectCount(), 0);
    EXPECT_EQ(editor.rst->canvas().screenWidth(), kNewFloorWidth);
}

TEST_F(FloorPlanGuiTest, TheFloorViewOpensAnOpenTableByRightClickAndByPayThenAsksBeforeClosing) {
    startProgram();
    ws().Pos = 1;
    const FloorChange f = AddFloor(*data_, 1, QStringLiteral("Hall"));
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(SaveFloorPlan(*data_, f.floorId, 500, 300, kColorBtnFace, {PlanShape{kShapeRectangle, 40, 30, 140, 90, table_, kColorBtnFace, {}}}));
    ws().TablesPro = true;
    OpenCashSession(*data_, 1, 3, Money(), QDate::currentDate());
    TfrmMain& main = program_->mainWindow();
    main.findChild<QToolButton*>("atbCashReg")->click();
    Tfrmrestcash* view = main.findChild<Tfrmrestcash*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->edUser->text(), QStringLiteral("Sam"));
    QWidget* vp = view->rst->viewport();
    int screens = 0;
    const auto countScreen = [&screens, this] {
        whenShown<TfrmStoly>([&screens, this](TfrmStoly& screen) {
            ++screens;
            EXPECT_EQ(screen.screen().currentTableId(), table_);
            QTest::mouseClick(screen.sbClose, Qt::LeftButton);
        });
    };

    // A table without an open bill: a right click only repaints.
    QTest::mouseClick(vp, Qt::RightButton, {}, QPoint(60, 50));
    EXPECT_EQ(view->clicks().SelectedTableID, table_);
    EXPECT_EQ(screens, 0);

    NewTableLine line;
    line.productName = QStringLiteral("Cola");
    line.priceInclVat = Money::fromCents(250);
    line.vatPercent = 21;
    AddTableLine(*data_, table_, line);
    execSql(d(), "UPDATE tables SET StartTime = ? WHERE ID = ?", {QTime(18, 5), table_});
    countScreen();
    QTest::mouseClick(vp, Qt::RightButton, {}, QPoint(60, 50));
    EXPECT_EQ(screens, 1);

    // The open table shows its amount at (X1 + 40, (Y1 + Y2) div 2) and its start at
    // (X1 + 10, Y2 - 12), each on a white ground; without ShowTabOpenAm the start alone.
    const auto whiteIn = [view](const QRect& area) {
        QImage image(500, 300, QImage::Format_RGB32);
        QPainter painter(&image);
        view->rst->paintCanvas(painter, image.rect());
        painter.end();
        int white = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) white += image.pixel(x, y) == qRgb(255, 255, 255);
        return white;
    };
    const QRect amountArea(80, 61, 12, 4), startArea(50, 79, 12, 4);
    EXPECT_GT(whiteIn(amountArea), 0);
    EXPECT_GT(whiteIn(startArea), 0);
    ws().ShowTabOpenAm = false;
    view->showFloor();
    EXPECT_EQ(whiteIn(amountArea), 0);
    EXPECT_GT(whiteIn(startArea), 0);
    ws().ShowTabOpenAm = true;

    // Pay, then a click: the table's screen, and pay mode is over.
    QTest::mouseClick(view->fcPay, Qt::LeftButton);
    EXPECT_TRUE(view->clicks().PayMode);
    countScreen();
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_EQ(screens, 2);
    EXPECT_FALSE(view->clicks().PayMode);
    EXPECT_FALSE(TfrmCashRegister::instance()->isVisible());

    // The table's bill stays open: closing asks 55, and No keeps the view.
    QList<int> asked;
    recordBoxes(asked, [](const MessageBoxPlan&) { return 7; });
    QTest::mouseClick(view->fcClose, Qt::LeftButton);
    EXPECT_EQ(asked, QList<int>{kMsgCloseWithOpenTables});
    EXPECT_TRUE(view->isVisible());
    recordBoxes(asked, [](const MessageBoxPlan&) { return 6; });
    QTest::mouseClick(view->fcClose, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.findChild<Tfrmrestcash*>(), nullptr);
    EXPECT_EQ(TfrmCashRegister::instance(), nullptr);
}
