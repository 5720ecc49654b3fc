// The catalogue's maintenance: two desks editing one product, product types that may only go
// when no product still sells under them, the type's product list and stock taken in by barcode.
#include "core/db/sql.h"
#include "ledger/vat_split.h"
#include "pos/catalogue.h"
#include "pos/product_stock.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class CatalogueMaintenanceTest : public DataTest {
protected:
    QVariant value(const char* column, int id) {
        QSqlQuery q = execSql(d(), QStringLiteral("SELECT %1 FROM Products WHERE ID = ?").arg(QString::fromLatin1(column)), {id});
        return q.next() ? q.value(0) : QVariant();
    }
    int count(const char* sql, const QVariantList& params = {}) {
        QSqlQuery q = execSql(d(), QString::fromLatin1(sql), params);
        return q.next() ? q.value(0).toInt() : -1;
    }
    int product(const QVariantMap& values) {
        QVariantMap row{{"Name", "p"}, {"PriceInclVAT", 2.50}, {"Vat", 21.0}};
        for (auto it = values.begin(); it != values.end(); ++it) row.insert(it.key(), it.value());
        return InsertProduct(*data_, row, true);
    }
};

}  // namespace

TEST_P(CatalogueMaintenanceTest, PriceExcludingVatIsTheLedgersSplitOfThePriceIncludingVat) {
    // The price stored is the part without VAT that the register and the basket book, so that a
    // sale never books a cent apart from the catalogue (1.93 @21 % once stored 1.59).
    struct Case {
        double incl, vat, excl;
    } cases[] = {{1.93, 21, 1.60}, {10.00, 21, 8.26}, {0.01, 21, 0.01}, {1000.00, 6, 943.40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incl);
        const int id = product({{"PriceInclVAT", c.incl}, {"Vat", c.vat}});
        EXPECT_EQ(Money::fromVariant(value("Price", id)), Money::fromDouble(c.excl));
        // The same on a later change of the price.
        ASSERT_TRUE(UpdateProduct(*data_, id, {{"PriceInclVAT", 1.93}, {"Vat", 21.0}}, true));
        EXPECT_EQ(Money::fromVariant(value("Price", id)), Money::fromDouble(1.60));
    }
}

TEST_P(CatalogueMaintenanceTest, ASaveRefusesAFieldAnotherDeskChangedSinceTheEditLoadedIt) {
    const int id = product({{"Name", "Cola"}, {"Code", "C1"}});
    const QVariantMap loaded = *ReadProduct(*data_, id);

    // Another desk changes the price and the code.
    ASSERT_TRUE(UpdateProduct(*data_, id, loaded, {{"PriceInclVAT", 3.00}, {"Code", "C2"}}, true).saved());

    // This desk, still on what it loaded, changes the price too: refused, nothing written, not
    // even the name it changed beside it.
    const ProductUpdate refused = UpdateProduct(*data_, id, loaded, {{"PriceInclVAT", 4.00}, {"Name", "Cola zero"}}, true);
    EXPECT_TRUE(refused.found);
    ASSERT_EQ(refused.conflicts.size(), 1u);
    EXPECT_EQ(refused.conflicts.front().column, "PriceInclVAT");
    EXPECT_EQ(Money::fromVariant(refused.conflicts.front().stored), Money::fromDouble(3.00));
    EXPECT_EQ(Money::fromVariant(value("PriceInclVAT", id)), Money::fromDouble(3.00));
    EXPECT_EQ(Money::fromVariant(value("Price", id)), Money::fromDouble(2.48));
    EXPECT_EQ(value("Name", id).toString(), "Cola");

    // A field only this desk changed is written, and the other desk's code stays; the same
    // value on both desks is no conflict.
    const ProductUpdate saved = UpdateProduct(*data_, id, loaded, {{"Name", "Cola zero"}, {"Code", "C2"}}, true);
    EXPECT_TRUE(saved.saved());
    EXPECT_EQ(value("Name", id).toString(), "Cola zero");
    EXPECT_EQ(value("Code", id).toString(), "C2");
    EXPECT_EQ(Money::fromVariant(value("PriceInclVAT", id)), Money::fromDouble(3.00));

    EXPECT_FALSE(UpdateProduct(*data_, 999, loaded, {{"Name", "x"}}, true).found);
}

TEST_P(CatalogueMaintenanceTest, ATypeGoesOnlyWhenNoProductStillSellsUnderIt) {
    const int drinks = SaveProductType(*data_, {0, " Drinks ", true, 255, std::nullopt});
    const int empty = SaveProductType(*data_, {0, "Empty", false, {}, {}});
    const auto stored = ReadProductType(*data_, drinks);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Drinks");
    EXPECT_TRUE(stored->addOnGroup);
    EXPECT_EQ(stored->color, 255);
    EXPECT_FALSE(stored->fontColor);
    const int cola = product({{"Type", drinks}});

    EXPECT_EQ(DeleteProductType(*data_, drinks), TypeDelete::HasProducts);
    EXPECT_EQ(count("SELECT COUNT(*) FROM prodType WHERE Type = ?", {drinks}), 1);
    // Once its last product is deleted the type may go; the deleted product keeps its number.
    ASSERT_TRUE(SoftDeleteProduct(*data_, cola, 1));
    EXPECT_EQ(DeleteProductType(*data_, drinks), TypeDelete::Deleted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM prodType WHERE Type = ?", {drinks}), 0);
    EXPECT_EQ(value("Type", cola).toInt(), drinks);
    EXPECT_EQ(DeleteProductType(*data_, drinks), TypeDelete::NotFound);
    EXPECT_EQ(DeleteProductType(*data_, empty), TypeDelete::Deleted);

    // A saved type keeps its number; a colour not chosen is left as stored.
    const int food = SaveProductType(*data_, {0, "Food", false, 10, 20});
    EXPECT_EQ(SaveProductType(*data_, {food, "Snacks", true, std::nullopt, 30}), food);
    const auto snacks = ReadProductType(*data_, food);
    EXPECT_EQ(snacks->name, "Snacks");
    EXPECT_EQ(snacks->color, 10);
    EXPECT_EQ(snacks->fontColor, 30);
    ASSERT_EQ(ReadProductTypes(*data_).size(), 1u);

    // A product is never written into a type that does not exist.
    const int tea = product({{"Type", food}});
    EXPECT_THROW(product({{"Type", drinks}}), DbError);
    EXPECT_THROW(UpdateProduct(*data_, tea, {{"Type", drinks}}, true), DbError);
    EXPECT_EQ(value("Type", tea).toInt(), food);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Products"), 2);
    ASSERT_TRUE(UpdateProduct(*data_, cola, {{"Type", food}}, true));
    EXPECT_EQ(value("Type", cola).toInt(), food);
}

TEST_P(CatalogueMaintenanceTest, AProductSavedIntoATypeWhileAnotherDeskDeletesItIsNeverLeftWithoutIt) {
    for (int round = 0; round < 20; ++round) {
        const int type = SaveProductType(*data_, {0, QStringLiteral("Round %1").arg(round), false, {}, {}});
        QString failures[2];
        int product = 0;
        TypeDelete deleted = TypeDelete::NotFound;
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0) product = InsertProduct(data, {{"Type", type}, {"Name", "Cola"}}, true);
            else deleted = DeleteProductType(data, type);
        });
        // The product may find its type gone: refused, nothing written.
        ASSERT_TRUE(failures[0].isEmpty() || failures[0].contains("does not exist")) << failures[0].toStdString();
        ASSERT_EQ(failures[1], "");
        const bool typeStays = count("SELECT COUNT(*) FROM prodType WHERE Type = ?", {type}) == 1;
        EXPECT_EQ(typeStays, deleted == TypeDelete::HasProducts) << round;
        EXPECT_TRUE(typeStays || count("SELECT COUNT(*) FROM Products WHERE ID = ?", {product}) == 0 ||
                    value("Type", product).toInt() != type)
            << "a product is left under a deleted type in round " << round;
    }
}

TEST_P(CatalogueMaintenanceTest, ATypesProductListNamesTheSupplyingCompanyAndHidesDeletedProducts) {
    execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name) VALUES (7, 70, 'Fresh Drinks Ltd', 'Fresh'), (8, 80, '', 'Only short')");
    const int drinks = SaveProductType(*data_, {0, "Drinks", false, {}, {}});
    product({{"Type", drinks}, {"Name", "Water"}, {"PriceInclVAT", 1.50}, {"Vat", 9.0}, {"Supplier", 8}});
    product({{"Type", drinks}, {"Name", "Cola"}, {"Stock", 10}, {"StockMin", 2}, {"Supplier", 7}});
    product({{"Type", drinks}, {"Name", "Juice"}, {"Supplier", 99}});
    SoftDeleteProduct(*data_, product({{"Type", drinks}, {"Name", "Beer"}}), 1);
    product({{"Type", SaveProductType(*data_, {0, "Food", false, {}, {}})}, {"Name", "Elsewhere"}});

    const auto rows = ReadTypeProducts(*data_, drinks);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Cola");
    EXPECT_EQ(rows[0].supplier, "Fresh Drinks Ltd");
    EXPECT_EQ(rows[0].price, Money::fromDouble(2.07));
    EXPECT_EQ(rows[0].stock, 10);
    EXPECT_EQ(rows[0].stockMin, 2);
    EXPECT_EQ(rows[1].name, "Juice");
    EXPECT_EQ(rows[1].supplier, "");
    EXPECT_FALSE(rows[1].stock);
    EXPECT_EQ(rows[2].name, "Water");
    EXPECT_EQ(rows[2].supplier, "Only short");
    EXPECT_EQ(rows[2].price, Money::fromDouble(1.38));
    EXPECT_EQ(rows[2].vat, 9.0);
}

TEST_P(CatalogueMaintenanceTest, AScanAddsAUnitToACountedProductDeletedOrNot) {
    const int counted = product({{"Name", "Cola"}, {"Barcode", "111"}, {"IsCounted", true}});
    const int loose = product({{"Name", "Water"}, {"Barcode", "222"}, {"IsCounted", false}, {"Stock", 4}});
    const int gone = product({{"Name", "Old"}, {"Barcode", "333"}, {"IsCounted", true}, {"Stock", 1}});
    ASSERT_TRUE(SoftDeleteProduct(*data_, gone, 1));

    for (int expected : {1, 2, 3}) {
        const auto r = ReceiveStockByBarcode(*data_, "111");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->productId, counted);
        EXPECT_TRUE(r->counted);
        EXPECT_EQ(r->stock, expected);  // an empty stock counts from 0
    }
    const auto l = ReceiveStockByBarcode(*data_, "222");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->productId, loose);
    EXPECT_FALSE(l->counted);
    EXPECT_EQ(value("Stock", loose).toInt(), 4);
    const auto g = ReceiveStockByBarcode(*data_, " 333 ");
    ASSERT_TRUE(g);
    EXPECT_EQ(value("Stock", gone).toInt(), 2);
    EXPECT_FALSE(ReceiveStockByBarcode(*data_, "999"));
    EXPECT_FALSE(ReceiveStockByBarcode(*data_, ""));
    EXPECT_EQ(value("Stock", counted).toInt(), 3);
}

TEST_P(CatalogueMaintenanceTest, TwoDesksScanningOneProductAtOnceLoseNoUnit) {
    const int id = product({{"Barcode", "555"}, {"IsCounted", true}, {"Stock", 5}});
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        for (int i = 0; i < 100; ++i)
            if (!ReceiveStockByBarcode(data, "555")) failures[desk] = QStringLiteral("not found");
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(value("Stock", id).toInt(), 205);
}

VELDESK_INSTANTIATE_ENGINES(CatalogueMaintenanceTest);
