// The catalogue's maintenance screen: types by name and their products, the type editor, the
// product keys through the screens it is given, and stock scanned in by barcode.
#include "core/db/sql.h"
#include "core/ui/message_boxes.h"
#include "pos/catalogue.h"
#include "pos/ui/cash_settings_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the catalogue maintenance form by its button slots, key events and modal editor, then
// checks both the grids and the database rows behind them. Message boxes never wait for a user:
// SetUp installs a recorder that logs each box number in boxes_ and replies with whatever answer_
// holds at that moment. A test therefore sets answer_ before the click that asks, 6 to agree and 7
// to refuse, and reads boxes_ afterwards. The product editor and the reductions screen are
// replaced by lambdas, so the second test sees exactly which ids the form hands over.
class CashSettingsTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_, [this](const MessageBoxPlan&) { return answer_; });
    }
    // Entries in more replace the defaults of the same key, since QVariantMap::insert overwrites.
    // The price is entered including VAT, so 2.50 at 21% gives 2.50 / 1.21 = 2.07 excluding it.
    int product(int type, const char* name, const QVariantMap& more = {}) {
        QVariantMap row{{"Type", type}, {"Name", name}, {"PriceInclVAT", 2.50}, {"Vat", 21.0}};
        for (auto it = more.begin(); it != more.end(); ++it) row.insert(it.key(), it.value());
        return InsertProduct(*data_, row, true);
    }
    // Relies on an item existing in every row of the column; QTableWidget returns null for a cell
    // that was never filled.
    static QStringList column(const QTableWidget* g, int col) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) out << g->item(r, col)->text();
        return out;
    }
    QVariant stored(const char* sql, const QVariantList& params = {}) { return scalar(d(), QString::fromLatin1(sql), params); }

    std::vector<int> boxes_;
    int answer_ = 6;
};

}  // namespace

TEST_F(CashSettingsTest, TypesAreMadeNamedAndDeletedOnlyWhenNoProductSellsUnderThem) {
    TfrmCashSettings screen(*data_, {}, 3);
    EXPECT_EQ(screen.dbgTypes->rowCount(), 0);
    screen.sbNewProdClick();  // no type yet: nothing
    screen.sbDelTypeClick();
    EXPECT_TRUE(boxes_.empty());

    // The handler has to be registered before the click that opens the editor, because the
    // assertions after that click already expect its work to be done.
    whenShown<TfrmEdType>([this](TfrmEdType& f) {
        EXPECT_FALSE(f.bbSave->isEnabled());
        QTest::keyClicks(f.DBEdName, "  ");
        f.bbSave->click();
        // A click on a disabled button does nothing, so box 8 also proves that typing two spaces
        // enabled the save; the blank name is refused only on saving, and the editor stays open.
        EXPECT_EQ(boxes_, std::vector<int>{8});
        EXPECT_TRUE(f.isVisible());
        f.DBEdName->setText("Snacks");
        f.DBCBAddOnGroup->setChecked(true);
        f.chooseColor(0x0000FF);
        f.bbSave->click();
    });
    screen.sbNewTypeClick();
    whenShown<TfrmEdType>([](TfrmEdType& f) {
        QTest::keyClicks(f.DBEdName, "Drinks");  // typing enables the save
        f.bbSave->click();
    });
    screen.sbNewTypeClick();
    // Snacks was made first, so this order shows the grid sorts by name.
    EXPECT_EQ(column(screen.dbgTypes, 0), (QStringList{"Drinks", "Snacks"}));
    // 0x0000FF is stored as 255; no font colour was chosen, so that column stays null.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM prodType WHERE Name = 'Snacks' AND AddOnGroup = ? AND Color = 255 AND FontColor IS NULL",
                     {true}).toInt(), 1);

    // A type still selling a product stays, and says why; without products it goes.
    const int drinks = stored("SELECT Type FROM prodType WHERE Name = 'Drinks'").toInt();
    product(drinks, "Cola");
    // product() writes straight to the database, so the form is pointed at the type explicitly; 0
    // names no product.
    screen.showProduct(drinks, 0);
    // Box 8 from the editor is still in the log and would spoil the exact comparison below.
    boxes_.clear();
    screen.sbDelTypeClick();
    // The question comes first and is answered with 6; only then does the product check refuse
    // with 5288.
    EXPECT_EQ(boxes_, (std::vector<int>{9, 5288}));
    EXPECT_EQ(screen.dbgTypes->rowCount(), 2);
    answer_ = 7;
    screen.showProduct(stored("SELECT Type FROM prodType WHERE Name = 'Snacks'").toInt(), 0);
    screen.sbDelTypeClick();  // No keeps it
    EXPECT_EQ(screen.dbgTypes->rowCount(), 2);
    answer_ = 6;
    screen.sbDelTypeClick();
    EXPECT_EQ(column(screen.dbgTypes, 0), QStringList{"Drinks"});
}

TEST_F(CashSettingsTest, ProductKeysWorkOnTheChosenTypesProductsThroughTheirScreens) {
    const int drinks = InsertProductType(*data_, "Drinks");
    const int food = InsertProductType(*data_, "Food");
    // Number and ID differ on purpose: the product stores supplier 7 and the grid shows this
    // company, so the link runs through Number, not ID.
    execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (7, 70, 'Fresh Drinks Ltd')");
    const int cola = product(drinks, "Cola", {{"Stock", 10}, {"StockMin", 2}, {"Supplier", 7}, {"Barcode", "111"}});
    product(drinks, "Apple juice");
    const int bread = product(food, "Bread", {{"Barcode", "222"}, {"IsCounted", true}});
    execSql(d(), "INSERT INTO StatRed (ProdID, Status, Reduction) VALUES (?, 1, 10)", {cola});

    std::vector<std::pair<int, int>> edited;  // product, type
    std::vector<int> reduced;
    CashSettingsScreens screens;
    // Plays the product editor: id 0 asks for a new product in the given type, any other id is an
    // edit, and true reports a save. Every edit moves the price from 2.50 to 3.00, so Cola and
    // Apple juice differ only in having reductions.
    screens.editProduct = [&](QWidget*, int id, int type) {
        edited.emplace_back(id, type);
        if (id == 0) return InsertProduct(*data_, {{"Type", type}, {"Name", "Beer"}}, true) > 0;
        UpdateProduct(*data_, id, {{"PriceInclVAT", 3.00}}, true);
        return true;
    };
    screens.reductions = [&](QWidget*, int id) { reduced.push_back(id); };
    TfrmCashSettings screen(*data_, screens, 3);
    EXPECT_TRUE(screen.sbReduct->isEnabled());
    // A key whose screen was not supplied is disabled.
    EXPECT_FALSE(screen.sbWizard->isEnabled());
    EXPECT_FALSE(screen.sbStockAlarm->isEnabled());
    EXPECT_FALSE(screen.sbVendors->isEnabled());

    // No type has been picked yet, so the form opens on the first one, Drinks, and Cola sits in
    // row 1 behind Apple juice.
    EXPECT_EQ(column(screen.dbgProducts, 0), (QStringList{"Apple juice", "Cola"}));
    EXPECT_EQ(screen.dbgProducts->item(1, 2)->text(), FormatMoney(Money::fromCents(207)));
    EXPECT_EQ(screen.dbgProducts->item(1, 4)->text(), "10");
    EXPECT_EQ(screen.dbgProducts->item(1, 5)->text(), "2");
    EXPECT_EQ(screen.dbgProducts->item(1, 6)->text(), "Fresh Drinks Ltd");

    // A changed price incl. VAT of a product with reductions opens the reductions to check them.
    screen.dbgProducts->setCurrentCell(1, 0);
    screen.sbEditProdClick();
    EXPECT_EQ(reduced, std::vector<int>{cola});
    screen.dbgProducts->setCurrentCell(0, 0);
    screen.sbEditProdClick();  // no reductions: nothing opens
    EXPECT_EQ(reduced, std::vector<int>{cola});
    screen.sbNewProdClick();
    EXPECT_EQ(edited.back(), std::make_pair(0, drinks));
    EXPECT_EQ(column(screen.dbgProducts, 0), (QStringList{"Apple juice", "Beer", "Cola"}));

    // Delete asks 10; yes marks the product and it leaves the grid.
    screen.showProduct(drinks, cola);
    answer_ = 7;
    screen.sbDelProdClick();
    EXPECT_EQ(screen.dbgProducts->rowCount(), 3);
    answer_ = 6;
    screen.sbDelProdClick();
    EXPECT_EQ(boxes_, (std::vector<int>{10, 10}));
    EXPECT_EQ(column(screen.dbgProducts, 0), (QStringList{"Apple juice", "Beer"}));
    // 3 is the user number passed to the form's constructor.
    EXPECT_EQ(stored("SELECT DelUser FROM Products WHERE ID = ? AND Deleted = ?", {cola, true}).toInt(), 3);

    // Scans: the same barcode counts on, another restarts at 1, an unknown one clears it all;
    // the grid follows the product scanned, even a deleted one's type.
    auto scan = [&](const char* code) {
        screen.edBarcode->setFocus();
        QTest::keyClicks(screen.edBarcode, code);
        QTest::keyClick(screen.edBarcode, Qt::Key_Return);
        return screen.edCounter->text();
    };
    EXPECT_EQ(scan("222"), "1");
    // The grid was on Drinks; the scan alone moved it to Food and selected Bread.
    EXPECT_EQ(screen.currentType(), food);
    EXPECT_EQ(screen.currentProduct(), bread);
    EXPECT_EQ(scan("222"), "2");
    EXPECT_EQ(scan("222"), "3");
    EXPECT_EQ(screen.edScanName->text(), "Bread");
    EXPECT_EQ(screen.edScanStock->text(), "3");
    // Bread is counted and was inserted without a stock, so three scans bring it to 3.
    EXPECT_EQ(stored("SELECT Stock FROM Products WHERE ID = ?", {bread}).toInt(), 3);
    EXPECT_EQ(scan("111"), "1");  // deleted and not counted: the counter only
    EXPECT_EQ(stored("SELECT Stock FROM Products WHERE ID = ?", {cola}).toInt(), 10);
    EXPECT_EQ(scan("999"), "");
    EXPECT_TRUE(screen.edBarcode->text().isEmpty());
    // The last 111 scan already stood at 1; without the reset by the unknown code this would read
    // 2.
    EXPECT_EQ(scan("111"), "1");
    // The two are the delete questions from above.
    EXPECT_EQ(boxes_.size(), 2u);  // no message on any scan

    // Enter anywhere leads to the barcode field.
    screen.show();
    screen.dbgTypes->setFocus();
    // Asks the form for its focus child instead of using hasFocus, which would also need the
    // window to be active.
    ASSERT_EQ(screen.focusWidget(), screen.dbgTypes);
    QTest::keyClick(screen.dbgTypes, Qt::Key_Return);
    EXPECT_EQ(screen.focusWidget(), screen.edBarcode);
}
