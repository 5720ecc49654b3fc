// The product chooser lists the products that are not deleted in the order of the search column
// and jumps to the nearest product at or after the typed text, whatever its case.
#include "core/db/sql.h"
#include "pos/product_picker.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class ProductPickerTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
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
        execSql(d(), "INSERT INTO Products (ID, Code, Name, Stock) VALUES (6, 'ZINC', 'Zinc', 0)");  // Deleted empty
    }
    static std::vector<int> ids(const std::vector<PickerProduct>& products) {
        std::vector<int> out;
        for (const PickerProduct& p : products) out.push_back(p.id);
        return out;
    }
};

}  // namespace

TEST_P(ProductPickerTest, DeletedProductsNeverShowAndTheListFollowsTheSearchColumn) {
    EXPECT_EQ(ids(LoadPickerProducts(*data_, ProductSearchBy::Code)), (std::vector<int>{2, 4, 5, 1, 6}));
    // Names compared in upper case: "massage" sorts among the capitals.
    EXPECT_EQ(ids(LoadPickerProducts(*data_, ProductSearchBy::Name)), (std::vector<int>{2, 4, 5, 1, 6}));
    EXPECT_EQ(ids(LoadPickerProducts(*data_, ProductSearchBy::Code, {true})), (std::vector<int>{4}));
    const auto products = LoadPickerProducts(*data_, ProductSearchBy::Code);
    EXPECT_EQ(products[0].stockValuePurchase, Money::fromDouble(4.5));
    EXPECT_EQ(PickerProductName(*data_, 3), QStringLiteral("Energy bar"));
    EXPECT_TRUE(PickerProductName(*data_, 99).isEmpty());
}

TEST_P(ProductPickerTest, TypedTextFindsTheNearestProductAtOrAfterIt) {
    const auto byName = LoadPickerProducts(*data_, ProductSearchBy::Name);
    struct Case {
        const char* typed;
        int id;  // 0: no jump
    };
    for (const Case& c : {Case{"  wat ", 1}, Case{"ma", 4}, Case{"b", 2}, Case{"Tz", 1}, Case{"zz", 6}, Case{"", 0}}) {
        SCOPED_TRACE(c.typed);
        const int row = NearestPickerProduct(byName, ProductSearchBy::Name, QString::fromUtf8(c.typed));
        EXPECT_EQ(row < 0 ? 0 : byName[size_t(row)].id, c.id);
    }
    EXPECT_EQ(NearestPickerProduct({}, ProductSearchBy::Code, QStringLiteral("A")), -1);
}

VELDESK_INSTANTIATE_ENGINES(ProductPickerTest);
