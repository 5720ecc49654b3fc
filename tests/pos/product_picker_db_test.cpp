// The product chooser lists the products that are not deleted in the order of the search column
// and jumps to the nearest product at or after the typed text, whatever its case.
#include "core/db/sql.h"
#include "pos/product_picker.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Stores six products whose codes, names, flags and stock are chosen so that sorting, deletion and
// totals each have a telling case. The tests refer to them by ID.
class ProductPickerTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this check the
        // inserts below would still run.
        if (IsSkipped()) return;
        struct P {
            int id;
            const char* code;
            const char* name;
            bool deleted;
            bool service;
        };
        for (const P& p : {P{1, "WATER", "water", false, false}, P{2, "COLA", "Cola", false, false},
                           P{3, "BAR", "Energy bar", true, false}, P{4, "MASS", "massage", false, true},
                           P{5, "TEA", "Tea", false, false}})
            execSql(d(), "INSERT INTO Products (ID, Code, Name, Deleted, Service, Stock, PricePur) VALUES (?, ?, ?, ?, ?, 3, 1.5)",
                    {p.id, p.code, p.name, p.deleted, p.service});
        // With Deleted left NULL, this product is lost if the list keeps only rows where Deleted
        // equals false; it must count as not deleted.
        execSql(d(), "INSERT INTO Products (ID, Code, Name, Stock) VALUES (6, 'ZINC', 'Zinc', 0)");  // Deleted empty
    }
    static std::vector<int> ids(const std::vector<PickerProduct>& products) {
        std::vector<int> out;
        for (const PickerProduct& p : products) out.push_back(p.id);
        return out;
    }
};

}  // namespace

// A case-sensitive sort by name would give Cola, Tea, Zinc, massage, water, that is 2, 5, 6, 4, 1,
// so the expected order shows that case is ignored. Product 3 is deleted and absent from both
// orders.
TEST_P(ProductPickerTest, DeletedProductsNeverShowAndTheListFollowsTheSearchColumn) {
    EXPECT_EQ(ids(LoadPickerProducts(*data_, ProductSearchBy::Code)), (std::vector<int>{2, 4, 5, 1, 6}));
    // Names compared in upper case: "massage" sorts among the capitals.
    EXPECT_EQ(ids(LoadPickerProducts(*data_, ProductSearchBy::Name)), (std::vector<int>{2, 4, 5, 1, 6}));
    // The braces set the first member of the filter, and only the service product remains.
    EXPECT_EQ(ids(LoadPickerProducts(*data_, ProductSearchBy::Code, {true})), (std::vector<int>{4}));
    const auto products = LoadPickerProducts(*data_, ProductSearchBy::Code);
    EXPECT_EQ(products[0].stockValuePurchase, Money::fromDouble(4.5));
    // Looking up a name by ID still finds a deleted product, unlike the list; an unknown ID gives
    // empty text.
    EXPECT_EQ(PickerProductName(*data_, 3), QStringLiteral("Energy bar"));
    EXPECT_TRUE(PickerProductName(*data_, 99).isEmpty());
}

// The typed text is trimmed and compared without case. "Tz" comes after Tea and so lands on water;
// "b" lands on Cola because the bar is deleted. "zz" lies beyond the last name and stays on the
// last row, while empty text gives no jump.
TEST_P(ProductPickerTest, TypedTextFindsTheNearestProductAtOrAfterIt) {
    const auto byName = LoadPickerProducts(*data_, ProductSearchBy::Name);
    struct Case {
        const char* typed;
        int id;  // 0: no jump
    };
    for (const Case& c : {Case{"  wat ", 1}, Case{"ma", 4}, Case{"b", 2}, Case{"Tz", 1}, Case{"zz", 6}, Case{"", 0}}) {
        SCOPED_TRACE(c.typed);
        const int row = NearestPickerProduct(byName, ProductSearchBy::Name, QString::fromUtf8(c.typed));
        // A negative row means no jump and is turned into 0 before it could be used as an index.
        EXPECT_EQ(row < 0 ? 0 : byName[size_t(row)].id, c.id);
    }
    EXPECT_EQ(NearestPickerProduct({}, ProductSearchBy::Code, QStringLiteral("A")), -1);
}

// Conditions combine with AND: type 2 gives 7 and 9, brand 3 gives 7 and 8, and both together
// leave only 7.
TEST_P(ProductPickerTest, EveryChosenConditionNarrowsTheListAtOnce) {
    // 7: add-on, type 2, sub group 1, brand 3, supplier company 9; 8: the same but type 1;
    // 9: service, type 2, sub group 1, no brand, supplier 9; 10 like 7 but deleted.
    const char* insert = "INSERT INTO Products (ID, Code, Name, Deleted, AddOnGroup, Service, %1, ArtSubGroup, ArtBrand, Supplier) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QString sql = QString::fromLatin1(insert).arg(data_->dialect().ident(QStringLiteral("Type")));
    execSql(d(), sql, {7, "LEMON", "Lemon", false, true, false, 2, 1, 3, 9});
    execSql(d(), sql, {8, "LIME", "Lime", false, true, false, 1, 1, 3, 9});
    execSql(d(), sql, {9, "SAUNA", "Sauna", false, false, true, 2, 1, QVariant(), 9});
    // Matches product 7 in every filtered column, so it would show up in most of the lists below
    // if a filter bypassed the rule on deleted products.
    execSql(d(), sql, {10, "LEMON2", "Old lemon", true, true, false, 2, 1, 3, 9});
    // Builds a filter from the default one and changes only the fields the lambda sets, so each
    // case names just its own conditions.
    auto f = [](auto set) {
        ProductPickerFilter filter;
        set(filter);
        return filter;
    };
    struct Case {
        const char* what;
        ProductPickerFilter filter;
        std::vector<int> ids;  // in code order
    };
    const Case cases[] = {
        {"add-ons", f([](auto& x) { x.addonGroupOnly = true; }), {7, 8}},
        {"services", f([](auto& x) { x.serviceOnly = true; }), {4, 9}},
        {"type", f([](auto& x) { x.type = 2; }), {7, 9}},
        {"sub group", f([](auto& x) { x.subGroup = 1; }), {7, 8, 9}},
        {"brand", f([](auto& x) { x.brand = 3; }), {7, 8}},
        {"supplier", f([](auto& x) { x.supplier = 9; }), {7, 8, 9}},
        {"type and brand", f([](auto& x) { x.type = 2; x.brand = 3; }), {7}},
        {"add-ons and type 2 and supplier", f([](auto& x) { x.addonGroupOnly = true; x.type = 2; x.supplier = 9; }), {7}},
        {"service and brand", f([](auto& x) { x.serviceOnly = true; x.brand = 3; }), {}},
        {"another supplier", f([](auto& x) { x.supplier = 8; }), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ids(LoadPickerProducts(*data_, ProductSearchBy::Code, c.filter)), c.ids);
    }
}

// Brands are stored as Zeta (1) and Alpha (2), so the expected "2 Alpha,1 Zeta" shows sorting by
// name and not by ID. Company 7 is not a supplier and must be left out.
TEST_P(ProductPickerTest, TheFilterListsAndTheStockValueTotal) {
    const QString type = data_->dialect().ident(QStringLiteral("Type"));
    execSql(d(), QStringLiteral("INSERT INTO prodType (%1, Name) VALUES (2, 'Snacks'), (1, 'Drinks')").arg(type));
    execSql(d(), "INSERT INTO ArtBrands (Name) VALUES ('Zeta'), ('Alpha')");
    execSql(d(), "INSERT INTO ArtSubGroups (Name) VALUES ('Cans')");
    // A supplier without a company name is listed by its name, as the product screens show it.
    execSql(d(), "INSERT INTO Companies (Number, Company, Name, Supplier) VALUES (5, 'Brewery', NULL, ?), (6, 'Bakery', NULL, ?), "
                 "(7, 'Client', NULL, ?), (8, NULL, 'Dairy', ?)",
            {true, true, false, true});
    const PickerFilterLists lists = LoadPickerFilterLists(*data_);
    // Joins ID and name into one string, so a single comparison checks content, pairing and order.
    auto names = [](const std::vector<PickerChoice>& l) {
        QStringList out;
        for (const PickerChoice& c : l) out << QStringLiteral("%1 %2").arg(c.id).arg(c.name);
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(names(lists.types), "1 Drinks,2 Snacks");
    EXPECT_EQ(names(lists.brands), "2 Alpha,1 Zeta");
    EXPECT_EQ(names(lists.subGroups), "1 Cans");
    EXPECT_EQ(names(lists.suppliers), "6 Bakery,5 Brewery,8 Dairy");

    // 3 x 1.50 for water, cola and massage; tea's 3 x 0.3333 is rounded to 1.00 first; zinc has
    // no stock.
    execSql(d(), "UPDATE Products SET PricePur = 0.3333 WHERE ID = 5");
    // The list is loaded after the price change because the total is added up from the loaded
    // rows: 3 x 4.50 + 1.00 = 14.50. The deleted bar has stock and a price too, but is not in the
    // list and adds nothing.
    const auto products = LoadPickerProducts(*data_, ProductSearchBy::Code);
    EXPECT_EQ(PickerStockValueTotal(products), Money::fromCents(450 * 3 + 100));
    EXPECT_EQ(PickerStockValueTotal({}), Money());
}

VELDESK_INSTANTIATE_ENGINES(ProductPickerTest);
