// The restaurant table screen as a waiter works it: the register's table key hands the sale over
// and clears the register, the "x" key deletes a line that the list of deleted lines then shows,
// the table key does nothing without a waiter, and the list of tables makes, edits and deletes
// tables (not one with open lines).
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "pos/pos_hooks.h"
#include "pos/table_screen.h"
#include "pos/cash_layout.h"
#include "pos/cash_register.h"
#include "pos/floor_plans.h"
#include "pos/floor_view.h"
#include "pos/restaurant_tables.h"
#include "pos/ui/cash_register_form.h"
#include "pos/ui/table_screen_form.h"
#include "pos/ui/floors_forms.h"
#include "pos/ui/tables_forms.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

using namespace vd;
using namespace vd::test;

namespace {

// Fixture for tests that press real keys on real forms. A modal form holds its caller until it
// closes, so a test hands its steps to whenShown first and then presses the key that opens the
// form. Message boxes are not shown but noted by number in boxes_, which lets a test check which
// ones came and in what order.
class TableScreenWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().Pos = 1;
        // Lets a new register take over the logged-in user as its waiter. It has to be set before
        // the form is built; one test switches it off to get a register with nobody on it.
        ws().AutoUsersLoadInCash = true;
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, AccessLevel) VALUES (5, 'anna', 'Anna', 4)");
        // User 5 with level 4 matches the row just inserted. The level matters later, where the
        // key for deleted lines is expected to show.
        logIn(5, 4);
        CurrentUser().Name = QStringLiteral("Anna");
        // From here on a message box is recorded instead of waiting for a click, which would hang
        // the test.
        recordBoxes(boxes_);
        execSql(d(), "INSERT INTO Products (ID, Name, PriceInclVAT, VAT, Dish, KitchenGroup, AddOnGroup) VALUES "
                     "(1, 'Cola', 2.50, 21, ?, 0, ?), (2, 'Steak', 18.00, 9, ?, 3, ?)",
                {false, false, true, false});
        // All marks are false: neither table is a guest, takeaway or member table. The IDs are
        // read back below because the insert does not set them.
        execSql(d(), "INSERT INTO tables (POS, Name, Number, LockFirst, TakeAway, Guest, MEMBER) VALUES "
                     "(1, 'Window', 1, ?, ?, ?, ?), (1, 'Door', 2, ?, ?, ?, ?)",
                {false, false, false, false, false, false, false, false});
        window = scalar(d(), "SELECT ID FROM tables WHERE Number = 1").toInt();
        door = scalar(d(), "SELECT ID FROM tables WHERE Number = 2").toInt();
    }
    static ProductSlot slot(int id, const char* name, double price, double vat) {
        ProductSlot s;
        s.ProductId = id;
        s.Name = name;
        s.UnitPrice = Money::fromDouble(price);
        s.Vat = vat;
        return s;
    }
    std::vector<int> boxes_;
    int window = 0, door = 0;
};

// Follows a whole hand-over: the register opens the table screen, the waiter picks a table and
// adds the sale, and on closing the register learns that the lines were taken and clears itself.
TEST_F(TableScreenWindowTest, TheTableKeyPutsTheSaleOnTheChosenTableAndClearsTheRegister) {
    TfrmCashRegister reg(*data_, QDateTime::currentDateTime(), CashRegisterHooks{});
    reg.show();
    ASSERT_TRUE(reg.cashRegister().user().loggedOn());
    EXPECT_TRUE(reg.shbTable->isVisible());
    reg.cashRegister().lines().addProduct(slot(1, "Cola", 2.50, 21), SaleClient{});
    reg.cashRegister().lines().addProduct(slot(2, "Steak", 18.00, 9), SaleClient{});
    reg.cashRegister().lines().refresh();
    // Without this flag the test could pass with the screen never opened, as the checks inside the
    // callback would simply not run.
    bool shown = false;
    whenShown<TfrmStoly>([&](TfrmStoly& s) {
        shown = true;
        EXPECT_EQ(TfrmStoly::current(), &s);
        EXPECT_TRUE(s.btPlus->isVisible());
        EXPECT_EQ(s.dxTables->rowCount(), 2);
        // Row 1 is the second table by number. Changing the current cell is enough to switch the
        // screen to it.
        s.dxTables->setCurrentCell(1, 0);  // the door table
        EXPECT_EQ(s.screen().currentTableId(), door);
        s.btPlus->click();
        EXPECT_FALSE(s.btPlus->isVisible());
        // The tree groups lines by hand-over: one top row for this add, with the cola and the
        // steak as its children.
        EXPECT_EQ(s.grLines->topLevelItemCount(), 1);  // one hand-over
        EXPECT_EQ(s.grLines->topLevelItem(0)->childCount(), 2);
        // 2.50 and 18.00 make 20.50. The expected text is made with QLocale so that the decimal
        // sign fits the machine the test runs on.
        EXPECT_EQ(s.lbSum->text(), QLocale().toString(20.5, 'f', 2));
        EXPECT_TRUE(s.btWho->isVisible());  // level 4
        EXPECT_EQ(s.lbWName->text(), "Anna");
        // Closing ends the modal loop; without it shbTableClick would not return.
        s.sbClose->click();
    });
    reg.shbTableClick();
    EXPECT_TRUE(shown);
    // current() points at the open screen and must be null again once it has closed, or later
    // callers would use a form that is gone.
    EXPECT_EQ(TfrmStoly::current(), nullptr);
    EXPECT_TRUE(reg.cashRegister().lines().empty());
    const std::vector<TableLine> lines = ReadTableLines(*data_, door);
    ASSERT_EQ(lines.size(), 2u);
    // The waiter on the line is the logged-in user 5, passed on by the register.
    EXPECT_EQ(lines[0].waiterId, 5);
    EXPECT_EQ(ReadTable(*data_, door)->openedAmount, Money::fromDouble(20.50));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(TableScreenWindowTest, TheTableKeyWaitsForAWaiterAndAnOpenPrice) {
    // Must come before the register is built, otherwise user 5 would be logged on to it.
    ws().AutoUsersLoadInCash = false;
    TfrmCashRegister reg(*data_, QDateTime::currentDateTime(), CashRegisterHooks{});
    reg.show();
    reg.cashRegister().lines().addProduct(slot(1, "Cola", 2.50, 21), SaleClient{});
    // Nobody logged on: the key opens nothing (a modal screen would hold the test here).
    reg.shbTableClick();
    EXPECT_EQ(TfrmStoly::current(), nullptr);
    // The refused key leaves the sale as it was.
    EXPECT_EQ(reg.cashRegister().lines().lines().size(), 1u);
}

// An open price typed and not yet entered goes with the sale: the key enters it first.
TEST_F(TableScreenWindowTest, AnOpenPriceTypedButNotEnteredGoesOnTheCompanyOrder) {
    execSql(d(), "INSERT INTO Companies (Number, Company) VALUES (3, 'Acme')");
    TfrmCashRegister reg(*data_, QDateTime::currentDateTime(), CashRegisterHooks{});
    reg.show();
    // A company on the sale sends the table key to the company order, so this test needs no table
    // screen.
    reg.cashRegister().client().showCompany(3);
    ProductSlot open = slot(1, "Open", 0, 21);
    open.OpenPrice = true;
    // The marker replaces the price of 0 given above and tells the register that the price is
    // still to be typed.
    open.UnitPrice = kOpenPriceMarker;
    // The product goes through the keypad and not straight into the lines, so that it stays a
    // pending entry waiting for its price.
    reg.cashRegister().keypad().productKey(open, SaleClient{});
    int placed = 0;
    Money amount;
    // The hook stands in for the order screen. It reads the total while it runs, because the
    // register clears its lines after true is returned.
    data_->hooks().get<PosHooks>().placeCompanyOrder = [&](QWidget*, TData&, const RegisterSale& sale, const QString&) {
        ++placed;
        amount = sale.lines->total();
        return true;
    };
    // Not typed yet: nothing happens.
    reg.shbTableClick();
    EXPECT_EQ(placed, 0);
    // The price is typed key by key and never confirmed. The next press of the table key must
    // enter it by itself, giving a sale of 4.50.
    for (QChar c : QStringLiteral("4.50")) reg.cashRegister().keypad().digit(c);
    reg.shbTableClick();
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(amount, Money::fromString(QStringLiteral("4.50")));
    // The hook holds references to local variables of this test, so it is removed before they go
    // out of scope.
    data_->hooks().get<PosHooks>().placeCompanyOrder = {};
}

// Checks both detours of the table key and what their answers mean: true clears the register,
// false leaves the sale on it.
TEST_F(TableScreenWindowTest, WithACompanyOrAMemberRestaurantTheKeyGoesToTheirScreens) {
    execSql(d(), "INSERT INTO Companies (Number, Company) VALUES (3, 'Acme')");
    TfrmCashRegister reg(*data_, QDateTime::currentDateTime(), CashRegisterHooks{});
    reg.show();
    reg.cashRegister().lines().addProduct(slot(1, "Cola", 2.50, 21), SaleClient{});
    reg.cashRegister().client().showCompany(3);
    // The lines and the client were set behind the form's back, so it is refreshed before the
    // caption of the key is read.
    reg.refresh();
    EXPECT_EQ(reg.shbTable->text(), GetCaption(kCapCompanyOrderKey));
    int placed = 0;
    QString seller;
    data_->hooks().get<PosHooks>().placeCompanyOrder = [&](QWidget*, TData&, const RegisterSale& sale, const QString& by) {
        ++placed;
        seller = by;
        EXPECT_EQ(sale.lines->lines().size(), 1u);
        return true;
    };
    reg.shbTableClick();
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(seller, "Anna");
    EXPECT_TRUE(reg.cashRegister().lines().empty());  // placed: the sale is cleared
    data_->hooks().get<PosHooks>().placeCompanyOrder = {};

    // A point of sale whose restaurant works per member opens the member tables.
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name, MemberIDForPDA) VALUES (1, 'Bar', ?)", {true});
    // The company order cleared the register, so the second half needs a line of its own.
    reg.cashRegister().lines().addProduct(slot(1, "Cola", 2.50, 21), SaleClient{});
    int opened = 0;
    // This hook is reached through a function and not through data_, so it is shared beyond this
    // test. It is emptied right after the key press, as it refers to the local counter.
    registerTableKeyHooks().openMemberTables = [&](TData&, QWidget*, bool showAdd, const QString&, const QString& waiter, int, const QDateTime&,
                                                   int waiterNo, int, const RegisterSale&) {
        ++opened;
        EXPECT_TRUE(showAdd);
        EXPECT_EQ(waiter, "Anna");
        EXPECT_EQ(waiterNo, 5);
        // False says that the member tables did not take the sale.
        return false;
    };
    reg.shbTableClick();
    registerTableKeyHooks() = {};
    // Lets events still queued by the key press run before the result is checked.
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(reg.cashRegister().lines().lines().size(), 1u);  // not taken: the sale stays
}

// The lines are put on the table without a register, so the screen opens as it does from the floor
// plan, with no sale to add.
TEST_F(TableScreenWindowTest, TheXKeyDeletesALineAndTheListOfDeletedLinesShowsIt) {
    TableHandOver h;
    h.tableId = window;
    h.waiterNo = 5;
    h.waiterLevel = 4;
    OrderLineInput cola;
    cola.ProductsNo = 1;
    cola.ProductName = "Cola";
    cola.Amount = 2;
    // The price is for the whole line and not for each piece: two colas at 2.50 make 5.00. That is
    // why the sum further down is 5.00 when one line is left.
    cola.PriceInclVAT = Money::fromDouble(5.00);
    cola.VATproc = 21;
    // Two equal lines stay two rows on the table, so the key can delete one and leave the other.
    h.lines = {cola, cola};
    ASSERT_TRUE(MoveSaleLinesToTable(*data_, h).ok());
    TableScreen::Args args;
    args.waiterName = "Anna";
    args.waiterNo = 5;
    args.waiterLevel = 4;
    args.pos = 1;
    args.tableId = window;
    // The empty optional means that no sale came along. The form is shown without a modal loop, so
    // the test can press its keys directly.
    TfrmStoly screen(*data_, args, std::nullopt);
    screen.show();
    EXPECT_FALSE(screen.btPlus->isVisible());  // nothing to add from the floor plan
    // The screen picks a line by itself on opening; the delete key needs one to work on.
    ASSERT_GT(screen.currentLineId(), 0);
    screen.sbDigInput->click();
    EXPECT_EQ(ReadTableLines(*data_, window).size(), 1u);
    EXPECT_EQ(screen.lbSum->text(), QLocale().toString(5.0, 'f', 2));
    // Starts at -1, a value no row count can have, so a list that never opened cannot pass for an
    // empty one.
    int rows = -1;
    QString waiter;
    whenShown<TfrmProdDel>([&](TfrmProdDel& list) {
        rows = list.grid->rowCount();
        waiter = list.grid->item(0, 0)->text();
        // Moves the waiter filter and reads the list again, so that the clear key has something to
        // undo. After it the deleted line must be back.
        list.dbcbuser->setCurrentIndex(list.dbcbuser->findData(99));
        list.RefreshList();
        list.bbClearSMClick();
        EXPECT_EQ(list.grid->rowCount(), 1);  // every waiter again
        list.sbClose->click();
    });
    screen.btWho->click();
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(waiter, "Anna");
    // The move list closed without a choice goes again; nothing moved.
    screen.fcShapeBtn6Click();
    EXPECT_TRUE(screen.dbTables->isVisible());
    screen.dbTables->hidePopup();
    // The list of tables goes away through the event loop and not inside hidePopup itself, so the
    // events have to run before the check.
    QApplication::processEvents();
    EXPECT_FALSE(screen.dbTables->isVisible());
    EXPECT_EQ(ReadTableLines(*data_, window).size(), 1u);
}

// Takes one table through its life: refused without a name, saved, kept while it has lines and
// deleted once they are gone.
TEST_F(TableScreenWindowTest, TheListOfTablesMakesEditsAndDeletesTablesWithoutOpenLines) {
    TfrmTables list(*data_, 1);
    list.show();
    EXPECT_EQ(list.grid->rowCount(), 2);
    whenShown<TfrmEdTable>([](TfrmEdTable& ed) {
        // Save is off until something changes; setting the number turns it on, which makes the
        // refused click below possible.
        EXPECT_FALSE(ed.sbSave->isEnabled());
        ed.edNumber->setValue(7);
        ed.sbSave->click();  // no name: refused, the editor stays
        EXPECT_TRUE(ed.isVisible());
        ed.edName->setText("Terrace");
        ed.cbTakeAway->setChecked(true);
        ed.sbSave->click();
    });
    list.sbNew->click();
    // One box in all: the first save was refused for the missing name and the second went through
    // without a message.
    EXPECT_EQ(boxes_, std::vector<int>{kMsgTableNeedsName});
    ASSERT_EQ(list.grid->rowCount(), 3);
    // After the editor closes, the new table is the current one in the list.
    const int terrace = list.currentId();
    const std::optional<RestaurantTable> t = ReadTable(*data_, terrace);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "Terrace");
    EXPECT_EQ(t->number, 7);
    // The editor was never given a point of sale; the table gets the one the list was opened for.
    EXPECT_EQ(t->pos, 1);
    EXPECT_TRUE(t->takeAway);
    EXPECT_FALSE(t->guest);

    // A table with open lines stays.
    AddTableLine(*data_, terrace, NewTableLine{1, "Cola", 1, Money::fromDouble(2.50)});
    boxes_.clear();
    // Answers every box with 6, which is Yes. The list was cleared first so that only the boxes of
    // the delete are counted.
    recordBoxes(boxes_, [](const MessageBoxPlan&) { return 6; });
    list.deleteClick();
    // The question comes first and the check for open lines after it, so even a Yes does not
    // delete a table that is in use.
    EXPECT_EQ(boxes_, (std::vector<int>{kMsgDeleteTable, kMsgTableHasOpenLines}));
    EXPECT_TRUE(ReadTable(*data_, terrace));
    // The loop runs over lines read beforehand, so deleting the rows on the way does not disturb
    // it.
    for (const TableLine& l : ReadTableLines(*data_, terrace)) DeleteTableLine(*data_, l.id, "Anna");
    list.deleteClick();
    EXPECT_FALSE(ReadTable(*data_, terrace));
    EXPECT_EQ(list.grid->rowCount(), 2);

    // The floor-plan editor is not in this version; without a point of sale the key says so first.
    boxes_.clear();
    list.sbLayout->click();
    EXPECT_EQ(boxes_, std::vector<int>{501});
    // Point of sale 0 stands for none. The single box 35 below shows that this check ends the key
    // before the other message is reached.
    TfrmTables nowhere(*data_, 0);
    boxes_.clear();
    nowhere.sbLayout->click();
    EXPECT_EQ(boxes_, std::vector<int>{35});
}

// Forms are nested here: the list of floors opens from the list of tables, and the editor opens
// from the list of floors. Each callback must be in place before the click that opens its form, so
// those for the editor are set inside the one for the floors.
TEST_F(TableScreenWindowTest, TheLocationKeyListsMakesEditsAndDeletesFloorsWithTheirPlans) {
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Restaurant'), (2, 'Bar')");
    TfrmTables list(*data_, 1);
    list.show();
    bool listed = false;
    whenShown<TfrmLocations>([&](TfrmLocations& floors) {
        listed = true;
        EXPECT_EQ(floors.grid->rowCount(), 0);
        whenShown<TfrmEdLocations>([](TfrmEdLocations& ed) {
            EXPECT_EQ(ed.cbPos->currentData().toInt(), 1);  // this workstation's point of sale
            ed.sbSave->click();                              // no name: refused, the editor stays
            EXPECT_TRUE(ed.isVisible());
            ed.edName->setText("Terrace");
            // Picks another point of sale than the preset one, so that the pos of 2 read back
            // proves the choice was saved.
            ed.cbPos->setCurrentIndex(ed.cbPos->findText("Bar"));
            ed.sbSave->click();
        });
        floors.sbNew->click();
        ASSERT_EQ(floors.grid->rowCount(), 1);
        EXPECT_EQ(floors.grid->item(0, 0)->text(), "Terrace");
        const int terrace = floors.currentId();
        const std::optional<Floor> f = ReadFloor(*data_, terrace);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->pos, 2);
        // Color and size were not entered anywhere; a new floor starts with these values.
        EXPECT_EQ(f->color, kColorBtnFace);
        EXPECT_EQ(f->width, 500);
        EXPECT_EQ(f->height, 300);

        // A callback serves one showing of its form, so the second opening of the editor needs a
        // new one.
        whenShown<TfrmEdLocations>([](TfrmEdLocations& ed) {
            EXPECT_EQ(ed.edName->text(), "Terrace");
            EXPECT_EQ(ed.cbPos->currentText(), "Bar");
            ed.edName->setText("Garden");
            ed.sbSave->click();
        });
        floors.sbEdit->click();
        EXPECT_EQ(floors.grid->item(0, 0)->text(), "Garden");

        // Deleted, the floor takes its plan along; No keeps both.
        PlanShape s;
        // The shape is bound to the window table, which gives the floor a plan that the delete has
        // to remove with it.
        s.x2 = 20, s.y2 = 20, s.tableId = window;
        ASSERT_TRUE(SaveFloorPlan(*data_, terrace, 500, 300, kColorBtnFace, {s}));
        // Answers 7, which is No. Setting the recorder again changes the answer but keeps the
        // numbers already in boxes_, as the final check relies on all three.
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return 7; });
        floors.sbDelete->click();
        EXPECT_TRUE(ReadFloor(*data_, terrace));
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return 6; });
        floors.sbDelete->click();
        EXPECT_FALSE(ReadFloor(*data_, terrace));
        // Counts the rows of the plan directly, because a shape left behind would not show in the
        // list of floors.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TablesLayout").toInt(), 0);
        EXPECT_EQ(floors.grid->rowCount(), 0);
        floors.sbClose->click();
    });
    list.sbLocation->click();
    EXPECT_TRUE(listed);
    EXPECT_EQ(boxes_, (std::vector<int>{kMsgFloorNeedsName, kMsgDeleteLocation, kMsgDeleteLocation}));
}

}  // namespace

namespace {

TEST_F(TableScreenWindowTest, TheAssignDialogOffersThePointOfSalesTablesPresetToTheShapes) {
    // The third mark of the first row is true, which makes table 9 a guest table. The second row
    // is an ordinary table of point of sale 2. Each is there to be left out for a different
    // reason.
    execSql(d(), "INSERT INTO tables (POS, Name, Number, LockFirst, TakeAway, Guest, MEMBER) VALUES (1, 'Guest', 9, ?, ?, ?, ?), "
                 "(2, 'Bar', 1, ?, ?, ?, ?)",
            {false, false, true, false, false, false, false, false});
    TfrmAssigntable dialog(nullptr, *data_, 1, door);
    ASSERT_EQ(dialog.cbTable->count(), 2);  // neither the guest table nor another point of sale's
    EXPECT_EQ(dialog.cbTable->itemText(0), "1 Window");
    EXPECT_EQ(dialog.tableId(), door);
    // The choice is made by the table's ID and not by its position in the box. The fixture is
    // captured for the window ID.
    whenShown<TfrmAssigntable>([this](TfrmAssigntable& d) {
        d.cbTable->setCurrentIndex(d.cbTable->findData(window));
        d.sbOk->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // The dialog is asked after exec has returned: the choice outlasts the closing of the window.
    EXPECT_EQ(dialog.tableId(), window);
    TfrmAssigntable unbound(nullptr, *data_, 1, -1);
    EXPECT_EQ(unbound.tableId(), 0);  // a shape without a table starts with none chosen: OK alone binds nothing
}

}  // namespace

namespace {

// With a floor view active, the table key takes its destination from the last click there. A
// chosen table gets the sale directly, while the guest key leaves the choice to the table screen.
TEST_F(TableScreenWindowTest, InRestaurantModeTheTableKeyPutsTheSaleOnTheTableChosenOnTheFloorView) {
    ws().TablesPro = true;
    FloorViewClicks view(*data_);
    view.setStaffUser("Anna");
    // The view is a local object and the active one is kept as a pointer, so it has to be taken
    // back at the end of the test before the view is destroyed.
    setActiveFloorView(&view);
    TfrmCashRegister reg(*data_, QDateTime::currentDateTime(), CashRegisterHooks{});
    reg.show();
    // One closer for the test: a table screen the first key wrongly showed would use it up there.
    auto screens = std::make_shared<int>(0);
    // Used twice, because the first table key empties the register.
    auto sale = [&] {
        reg.cashRegister().lines().addProduct(slot(1, "Cola", 2.50, 21), SaleClient{});
        reg.cashRegister().lines().refresh();
    };

    // A click on the window table: the sale goes onto it without the table screen.
    ASSERT_EQ(view.click(window).action, FloorViewAction::OpenRegister);
    sale();
    whenShown<TfrmStoly>([screens](TfrmStoly& s) {
        ++*screens;
        s.sbClose->click();
    });
    reg.shbTableClick();
    // The callback was ready but not used, which proves that no table screen came up for a table
    // already chosen.
    EXPECT_EQ(*screens, 0);
    EXPECT_EQ(ReadTableLines(*data_, window).size(), 1u);
    EXPECT_TRUE(reg.cashRegister().lines().empty());

    // The guest key: the table screen shows, on no chosen table, and the guest mode is used up.
    ASSERT_EQ(view.guest().action, FloorViewAction::OpenRegister);
    sale();
    reg.shbTableClick();
    // Now the waiting callback runs and closes the screen, so the key press can return.
    EXPECT_EQ(*screens, 1);
    EXPECT_FALSE(view.GuestMode);
    // The screen was closed without adding, so the window table still has just the line from the
    // first sale; the earlier click must not be used again.
    EXPECT_EQ(ReadTableLines(*data_, window).size(), 1u);
    setActiveFloorView(nullptr);
}

}  // namespace
