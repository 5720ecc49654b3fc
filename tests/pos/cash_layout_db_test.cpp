// The register's button layout: the editor stores one page at a time (a product page always
// as 40 rows), page counts follow the catalogue, and the register reads a page with what a
// key press needs of each product.
#include "core/db/sql.h"
#include "pos/cash_layout.h"
#include "pos/catalogue.h"
#include "pos/points_of_sale.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Checks the stored button layout on each database engine the suite is instantiated for. The
// helpers insert types, products and slots directly; most tests then act on a CashLayoutEditor and
// read the tables back with rows(), while others call the page counts, the register's read
// functions or the point-of-sale functions on their own. Buttons are indexed from 0 but PosNo
// counts from 1, so button 2 of the first page is stored as slot 3. Type pages of the register
// hold 5 buttons and product pages 40.
class CashLayoutTest : public DataTest {
protected:
    int type(const char* name) { return InsertProductType(*data_, name); }
    int product(int type, const QString& name, bool deleted = false) {
        return InsertProduct(*data_, {{"Type", type}, {"Name", name}, {"PriceInclVAT", 2.5}, {"Vat", 21.0}, {"Deleted", deleted}}, true);
    }
    // The parameters come as point of sale, slot, type, while the insert lists the type before the
    // slot.
    void typeSlot(int pos, int posNo, int type) {
        execSql(d(), "INSERT INTO CashLayType (POS, Type, PosNo) VALUES (?, ?, ?)", {pos, type, posNo});
    }
    // (PosNo, ID or Type) of the rows of one point of sale, in slot order.
    std::vector<std::pair<int, int>> rows(const char* sql, const QVariantList& params) {
        std::vector<std::pair<int, int>> out;
        QSqlQuery q = execSql(d(), QString::fromLatin1(sql), params);
        while (q.next()) out.emplace_back(q.value(0).toInt(), q.value(1).toInt());
        return out;
    }
    // Keeps the order of the list, which matters because selectCandidate takes a row index.
    static std::vector<int> candidateIds(const CashLayoutEditor& e) {
        std::vector<int> out;
        for (const auto& c : e.candidates()) out.push_back(c.id);
        return out;
    }
};

}  // namespace

TEST_P(CashLayoutTest, PageCountsFollowTheCatalogue) {
    EXPECT_EQ(TypePageCount(*data_), 0);
    std::vector<int> types;
    for (int i = 0; i < 11; ++i) types.push_back(type("t"));
    // 11 types at 5 a page need 3 pages: 5 + 5 + 1.
    EXPECT_EQ(TypePageCount(*data_), 3);
    for (int i = 0; i < 40; ++i) product(types[0], "p");
    // A deleted product takes no room: 40 live ones still fit one page, and the 41st live one
    // starts the second.
    product(types[0], "gone", true);
    EXPECT_EQ(ProductPageCount(*data_, types[0]), 1);
    product(types[0], "41st");
    EXPECT_EQ(ProductPageCount(*data_, types[0]), 2);
    EXPECT_EQ(ProductPageCount(*data_, types[1]), 0);
}

TEST_P(CashLayoutTest, TypePageStoresARowPerButtonThatHoldsATypeNumber) {
    const int drinks = type("Drinks"), food = type("Food"), snacks = type("Snacks");
    typeSlot(1, 2, drinks);
    typeSlot(1, 4, 99);     // a type that no longer exists keeps its number
    typeSlot(1, 6, snacks); // on page 1: still a candidate on page 0
    typeSlot(2, 1, food);   // another point of sale
    CashLayoutEditor e(*data_, 1);
    EXPECT_EQ(e.typeButtons()[1].name, QString("Drinks"));
    EXPECT_FALSE(e.typeButtons()[3].showsName());
    // Drinks is missing because it sits on the page shown. Snacks is placed too, but on slot 6 of
    // the next page, so it is still offered.
    EXPECT_EQ(candidateIds(e), (std::vector<int>{food, snacks}));

    e.typeButtonClicked(1);  // Drinks back into the list, as its last row
    EXPECT_EQ(candidateIds(e), (std::vector<int>{food, snacks, drinks}));
    e.selectCandidate(0);
    e.typeButtonClicked(0);  // Food onto button 1
    e.save();
    // Buttons 3 and 5 were empty from the start and are stored with type 0. Button 2 was emptied
    // by the click and holds no number at all, so it gets no row. Slot 6 lies outside the page
    // shown and keeps its row.
    EXPECT_EQ(rows("SELECT PosNo, Type FROM CashLayType WHERE POS = 1 ORDER BY PosNo", {}),
              (std::vector<std::pair<int, int>>{{1, food}, {3, 0}, {4, 99}, {5, 0}, {6, snacks}}));
    EXPECT_EQ(rows("SELECT PosNo, Type FROM CashLayType WHERE POS = 2", {}), (std::vector<std::pair<int, int>>{{1, food}}));
}

TEST_P(CashLayoutTest, ProductPageIsStoredAsFortyRowsOfItsTypeAlone) {
    const int drinks = type("Drinks"), food = type("Food");
    const int cola = product(drinks, "Cola"), water = product(drinks, "Water"), soup = product(food, "Soup");
    typeSlot(1, 1, drinks);
    typeSlot(1, 2, food);
    execSql(d(), "INSERT INTO cashlay (Pos, ID, Type, PosNo) VALUES (1, ?, ?, 7), (1, ?, ?, 1)", {soup, food, water, drinks});
    CashLayoutEditor e(*data_, 1);
    e.setProductsMode();
    // Products mode starts with the type on the first button, here Drinks.
    EXPECT_EQ(e.chosenType(), drinks);
    EXPECT_EQ(e.productButtons()[0].name, QString("Water"));
    // Water is already on a button and Soup is of another type, which leaves Cola.
    EXPECT_EQ(candidateIds(e), (std::vector<int>{cola}));
    e.productButtonClicked(2);  // Cola onto button 3
    e.save();
    const auto stored = rows("SELECT PosNo, ID FROM cashlay WHERE Pos = 1 AND Type = ? ORDER BY PosNo", {drinks});
    ASSERT_EQ(stored.size(), 40u);
    EXPECT_EQ(stored[0], std::make_pair(1, water));
    EXPECT_EQ(stored[2], std::make_pair(3, cola));
    // Unused buttons are written as well, with ID 0, which is how the page comes to exactly 40
    // rows.
    EXPECT_EQ(stored[39], std::make_pair(40, 0));
    EXPECT_EQ(rows("SELECT PosNo, ID FROM cashlay WHERE Type = ?", {food}), (std::vector<std::pair<int, int>>{{7, soup}}));

    // Clear takes the chosen type's rows out of their slots; other types keep theirs.
    e.clear();
    // No save() precedes this check: clear() writes at once. It keeps the 40 rows and sets their
    // PosNo to NULL.
    EXPECT_EQ(rows("SELECT COUNT(*), 0 FROM cashlay WHERE Type = ? AND PosNo IS NULL", {drinks}).front().first, 40);
    EXPECT_EQ(rows("SELECT PosNo, ID FROM cashlay WHERE Type = ?", {food}), (std::vector<std::pair<int, int>>{{7, soup}}));
    EXPECT_EQ(candidateIds(e), (std::vector<int>{cola, water}));
}

TEST_P(CashLayoutTest, HandheldLayoutKeepsThreeTypesAPageAndOneListOf512Slots) {
    const int drinks = type("Drinks");
    for (const char* t : {"Food", "Snacks", "Wine"}) type(t);
    // Two digits with a leading zero, p00 to p40, so sorting by name gives the same order as
    // sorting by number.
    for (int i = 0; i < 41; ++i) product(drinks, QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')));
    execSql(d(), "INSERT INTO CashLayTypePPC (POS, Type, PosNo) VALUES (1, ?, 1)", {drinks});
    typeSlot(1, 2, drinks);  // the register's layout is another table
    CashLayoutEditor e(*data_, 1, LayoutTarget::Handheld);
    // Four types at three a page make two pages.
    EXPECT_EQ(e.typePages(), 2);
    ASSERT_EQ(e.typeButtons().size(), 3u);
    EXPECT_EQ(e.typeButtons()[0].name, QString("Drinks"));
    e.setProductsMode();
    EXPECT_EQ(e.chosenType(), drinks);
    ASSERT_EQ(e.productButtons().size(), 512u);
    // The page count follows the 41 products at 40 a page, although the slots form one list of
    // 512.
    EXPECT_EQ(e.productPages(), 2);
    e.productButtonClicked(300);  // the first candidate onto slot 301
    const int placed = *e.productButtons()[300].item;
    e.nextProductPage();  // only the page number moves: the slots stay as they are
    EXPECT_EQ(e.productPage(), 1);
    EXPECT_EQ(*e.productButtons()[300].item, placed);
    e.save();
    const auto stored = rows("SELECT PosNo, ID FROM cashlayPPC WHERE Pos = 1 AND Type = ? ORDER BY PosNo", {drinks});
    ASSERT_EQ(stored.size(), 512u);
    EXPECT_EQ(stored[300], std::make_pair(301, placed));
    EXPECT_EQ(stored[511], std::make_pair(512, 0));
    EXPECT_EQ(rows("SELECT PosNo, ID FROM cashlay", {}).size(), 0u);

    // Switched to another point of sale, every load and save is that one's.
    e.switchPos(2);
    EXPECT_EQ(e.mode(), CashLayoutEditor::Mode::Types);
    EXPECT_TRUE(e.typeButtons()[0].name.isEmpty());
    e.selectCandidate(0);
    e.typeButtonClicked(2);
    e.save();
    // The click filled the third button; the two untouched ones are stored too, so slots 1 to 3
    // all have a row. The second column is the point of sale here, not the type.
    EXPECT_EQ(rows("SELECT PosNo, POS FROM CashLayTypePPC WHERE POS = 2", {}), (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {3, 2}}));
    EXPECT_EQ(rows("SELECT PosNo, Type FROM CashLayType WHERE POS = 1", {}), (std::vector<std::pair<int, int>>{{2, drinks}}));
}

TEST_P(CashLayoutTest, CopyReplacesTheOtherPointOfSalesLayoutAndNeverItsOwn) {
    const int drinks = type("Drinks");
    const int cola = product(drinks, "Cola");
    typeSlot(1, 1, drinks);
    typeSlot(2, 3, 77);
    // The second tuple gives point of sale 2 a product row of its own, and the line above a type
    // row, so the test can tell replacing from adding.
    execSql(d(), "INSERT INTO cashlay (Pos, ID, Type, PosNo) VALUES (1, ?, ?, 1), (2, 5, 5, 5)", {cola, drinks});
    CashLayoutEditor e(*data_, 1);
    e.copyTo(1);
    // Copying replaces what the target holds, so a copy onto the own point of sale must do
    // nothing, or it could delete its own source. The single row is still there.
    EXPECT_EQ(rows("SELECT COUNT(*), 0 FROM cashlay WHERE Pos = 1", {}).front().first, 1);
    e.copyTo(2);
    EXPECT_EQ(rows("SELECT PosNo, Type FROM CashLayType WHERE POS = 2", {}), (std::vector<std::pair<int, int>>{{1, drinks}}));
    EXPECT_EQ(rows("SELECT PosNo, ID FROM cashlay WHERE Pos = 2", {}), (std::vector<std::pair<int, int>>{{1, cola}}));
}

TEST_P(CashLayoutTest, RegisterPageCarriesWhatAKeyPressNeeds) {
    const int drinks = type("Drinks");
    const int cola = product(drinks, "Cola");
    // No price is given, which makes this an open-price product; the register then gets
    // kOpenPriceMarker as its unit price.
    const int open = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Any"}, {"Vat", 6.0}, {"Blocked", true}, {"Sex", 3},
                                            {"AgeGroup", 16}, {"Counter", 1}}, true);
    execSql(d(), "INSERT INTO Addons (productID, addonID) VALUES (?, ?)", {cola, open});
    // Cola is a part of the open product, not the other way round, so the composite flag is
    // expected on the open product alone.
    execSql(d(), "INSERT INTO Compositeproducts (prodNo, PType, productID) VALUES (?, 0, ?)", {open, cola});
    typeSlot(3, 6, drinks);
    // Slots 41 to 43 are the first three buttons of product page 1, since page 0 ends at 40. In
    // the same way type slot 6 is the first button of type page 1.
    execSql(d(), "INSERT INTO cashlay (Pos, ID, Type, PosNo) VALUES (3, ?, ?, 41), (3, ?, ?, 42), (3, 9999, ?, 43)",
            {cola, drinks, open, drinks, drinks});
    const auto types = ReadTypeButtons(*data_, 3, 1);
    EXPECT_EQ(types[0].type, drinks);
    EXPECT_EQ(types[0].name, QString("Drinks"));
    EXPECT_EQ(types[1].type, 0);

    const auto page = ReadProductButtons(*data_, 3, drinks, 1);
    EXPECT_EQ(page[0].ProductId, cola);
    EXPECT_EQ(page[0].UnitPrice, Money::fromDouble(2.5));
    EXPECT_TRUE(page[0].HasAddOns);
    EXPECT_FALSE(page[0].Composite);
    EXPECT_EQ(page[0].SexRule, -1);
    const ProductSlot& any = page[1];
    EXPECT_TRUE(any.OpenPrice);
    EXPECT_EQ(any.UnitPrice, kOpenPriceMarker);
    EXPECT_TRUE(any.Blocked);
    EXPECT_TRUE(any.Composite);
    // The stored 3 is read as rule 1, while Cola, saved without a value, reads as -1.
    EXPECT_EQ(any.SexRule, 1);
    EXPECT_EQ(any.MinAge, 16);
    EXPECT_EQ(any.DailyFree, 1);
    EXPECT_EQ(page[2].ProductId, 0);  // the product is missing
    EXPECT_EQ(page[3].ProductId, 0);
    EXPECT_EQ(ReadProductButtons(*data_, 3, drinks, 0)[0].ProductId, 0);
}

TEST_P(CashLayoutTest, PointsOfSaleAreStoredWithTheirDefaults) {
    PointOfSale bar;
    bar.Name = "Bar";
    ASSERT_TRUE(SavePointOfSale(*data_, bar));
    // Saving writes the new number back into the object passed in.
    ASSERT_GT(bar.Pos, 0);
    auto read = ReadPointOfSale(*data_, bar.Pos);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->Maingate);
    EXPECT_FALSE(read->MemberIDForPDA);
    read->MemberIDForPDA = true;
    read->Comments = "upstairs";
    ASSERT_TRUE(SavePointOfSale(*data_, *read));
    EXPECT_EQ(ReadPointsOfSale(*data_).front().Comments, QString("upstairs"));
    PointOfSale gone;
    gone.Pos = 999;
    // A number that is set but not stored is refused, not inserted as a new point of sale.
    EXPECT_FALSE(SavePointOfSale(*data_, gone));
}

// The TEST_P bodies above run through this instantiation; without it GoogleTest has no engine to
// run them with.
VELDESK_INSTANTIATE_ENGINES(CashLayoutTest);
