// The catalogue's write path: the sales price derived on every save, the composite price from
// its counting components, pictures under ProdPictures and the soft delete in one transaction.
#include "core/db/sql.h"
#include "pos/catalogue.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace vd;
using namespace vd::test;

namespace {

// Checks the catalogue functions against a real database and picture folder: each test writes
// through them and reads the rows back with plain SQL, so a wrong value cannot be hidden by the
// code that wrote it. The tests are parameterised and get their engines from the instantiation at
// the end. Amounts are compared as Money, not as raw doubles. Most prices come from newProduct,
// which enters them including VAT and leaves the price excluding VAT to be derived.
class CatalogueTest : public DataTest {
protected:
    // Gives an empty map when the id has no row, so every lookup in it then yields a null value.
    QVariantMap product(int id) {
        QSqlQuery q = execSql(d(), "SELECT Price, PriceInclVAT, Vat, Deleted, DelUser, DeletedAt FROM Products WHERE ID = ?", {id});
        if (!q.next()) return {};
        return {{"Price", q.value(0)}, {"PriceInclVAT", q.value(1)}, {"Vat", q.value(2)},
                {"Deleted", q.value(3)}, {"DelUser", q.value(4)}, {"DeletedAt", q.value(5)}};
    }
    int count(const char* sql, const QVariantList& params = {}) {
        QSqlQuery q = execSql(d(), QString::fromLatin1(sql), params);
        // -1 marks a query without a row, which keeps it apart from a genuine count of 0.
        return q.next() ? q.value(0).toInt() : -1;
    }
    static Money money(const QVariant& v) { return Money::fromVariant(v); }
    int newProduct(double incl, double vat) {
        return InsertProduct(*data_, {{"Name", "p"}, {"PriceInclVAT", incl}, {"Vat", vat}}, true);
    }
};

}  // namespace

// The last argument of InsertProduct and UpdateProduct tells which price was entered: true for the
// one including VAT, false for the one excluding it. The other is calculated from it and the rate.
TEST_P(CatalogueTest, EverySaveDerivesTheSalesPriceTheSettingDoesNotEnter) {
    const int incl = InsertProduct(*data_, {{"Name", "Cola"}, {"PriceInclVAT", 10.00}, {"Vat", 21.0}}, true);
    // 10.00 / 1.21 = 8.264, rounded to 8.26.
    EXPECT_EQ(money(product(incl)["Price"]), Money::fromDouble(8.26));
    // A change of the rate alone derives the price again from the stored price incl. VAT.
    ASSERT_TRUE(UpdateProduct(*data_, incl, {{"Vat", 6.0}}, true));
    // 10.00 / 1.06 = 9.434, rounded to 9.43; the update passed no price at all.
    EXPECT_EQ(money(product(incl)["Price"]), Money::fromDouble(9.43));

    const int excl = InsertProduct(*data_, {{"Name", "Tea"}, {"Price", 8.26}, {"Vat", 21.0}}, false);
    // 8.26 x 1.21 = 9.9946, so 9.99 and not 10.00: converting there and back can lose a cent,
    // which is why the entered price has to be the one that is kept.
    EXPECT_EQ(money(product(excl)["PriceInclVAT"]), Money::fromDouble(9.99));
    // Without a rate both prices are kept as typed; an open price stays open.
    const int noVat = InsertProduct(*data_, {{"Name", "Gift"}, {"Price", 3.0}, {"PriceInclVAT", 10.0}}, true);
    EXPECT_EQ(money(product(noVat)["Price"]), Money::fromDouble(3.0));
    const int open = InsertProduct(*data_, {{"Name", "Open"}, {"Vat", 21.0}}, true);
    EXPECT_TRUE(product(open)["PriceInclVAT"].isNull());
    // An unknown id is reported by the return value, not by an exception.
    EXPECT_FALSE(UpdateProduct(*data_, 999, {{"Vat", 6.0}}, true));
}

TEST_P(CatalogueTest, NewProductsStartWithTheRateAndTheAddOnFlagOfTheirType) {
    const int addOns = InsertProductType(*data_, "  Sauces ", true);
    // The flag is read from the type, while the rate is the 6.0 passed in.
    const QVariantMap row = NewProductDefaults(*data_, addOns, 6.0);
    EXPECT_EQ(row.value("AddOnGroup").toBool(), true);
    EXPECT_DOUBLE_EQ(row.value("Vat").toDouble(), 6.0);
    EXPECT_EQ(row.value("Blocked").toBool(), false);
    // The type was given with spaces around its name; they are trimmed before it is stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM prodType WHERE Name = 'Sauces'"), 1);
}

// A composite has no price of its own: both its prices are sums over the components not marked
// ZeroPrice, recalculated whenever a component is added or toggled.
TEST_P(CatalogueTest, CompositePriceSumsTheComponentsThatCount) {
    const int a = newProduct(10.00, 21.0);  // 8.26
    const int b = newProduct(5.00, 21.0);   // 4.13
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, AmountInclVAT, VATPercent) VALUES (7, 'Year', 121, 21)");
    // 60.50 / 1.21 = 50.00, so with product a the sums are 8.26 + 50.00 = 58.26 and 10.00 + 60.50
    // = 70.50.
    execSql(d(), "INSERT INTO MShipsTypes (ID, Name, AmountInclVAT, VATPercent) VALUES (8, 'Locker', 60.50, 21)");
    struct Component {
        int kind, id;
        bool zero;
    };
    struct Case {
        const char* name;
        std::vector<Component> components;
        double price, incl;
    };
    // The two-product case fixes the rounding: 8.26 + 4.13 = 12.39 adds amounts already rounded,
    // whereas 15.00 / 1.21 would give 12.40.
    const Case cases[] = {
        {"all zero-priced", {{kComponentProduct, a, true}, {kComponentProduct, b, true}}, 0.00, 0.00},
        {"two products", {{kComponentProduct, a, false}, {kComponentProduct, b, false}}, 12.39, 15.00},
        {"product and membership type", {{kComponentProduct, a, false}, {kComponentMembershipType, 8, false}}, 58.26, 70.50},
        {"an inscription type never counts", {{kComponentProduct, b, false}, {kComponentInscriptionType, 7, false}}, 4.13, 5.00},
        {"a missing component adds nothing", {{kComponentProduct, 9999, false}, {kComponentProduct, a, false}}, 8.26, 10.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at 99.00 so that an expected 0.00 can only come from a recalculation.
        const int composite = newProduct(99.00, 21.0);
        // No separate recalculation follows, so adding the component must itself update the price.
        for (const Component& comp : c.components) AddCompositeComponent(*data_, composite, comp.kind, comp.id, "part", comp.zero);
        const QVariantMap row = product(composite);
        EXPECT_EQ(money(row["Price"]), Money::fromDouble(c.price));
        EXPECT_EQ(money(row["PriceInclVAT"]), Money::fromDouble(c.incl));
        // The rate is cleared along with the summing. A product without a rate keeps both prices
        // on a save, so 12.39 is not derived again as 12.40.
        EXPECT_TRUE(row["Vat"].isNull());
    }
    // Toggling a component's ZeroPrice prices the composite again.
    const int composite = newProduct(1.00, 21.0);
    const int row = AddCompositeComponent(*data_, composite, kComponentProduct, a, "a", false);
    SetComponentZeroPrice(*data_, row, true);
    // The component counted for 10.00 until the toggle.
    EXPECT_EQ(money(product(composite)["PriceInclVAT"]), Money());

    // An inscription-type component keeps its zero price when toggled, and one stored without
    // it (an older row, an import) still never counts.
    const int withInscription = newProduct(1.00, 21.0);
    AddCompositeComponent(*data_, withInscription, kComponentProduct, b, "b", false);
    const int inscriptionRow = AddCompositeComponent(*data_, withInscription, kComponentInscriptionType, 7, "year", true);
    // Asks for the component to count; the flag read back below is still true.
    SetComponentZeroPrice(*data_, inscriptionRow, false);
    EXPECT_TRUE(scalar(d(), "SELECT ZeroPrice FROM Compositeproducts WHERE ID = ?", {inscriptionRow}).toBool());
    EXPECT_EQ(money(product(withInscription)["PriceInclVAT"]), Money::fromDouble(5.00));
    // Plain SQL goes round the rule in SetComponentZeroPrice and also triggers no pricing, hence
    // the explicit recalculation. If the inscription type counted, the sums would be 126.00 and
    // 104.13.
    execSql(d(), "UPDATE Compositeproducts SET ZeroPrice = ? WHERE ID = ?", {false, inscriptionRow});
    RecalcCompositePrice(*data_, withInscription);
    EXPECT_EQ(money(product(withInscription)["PriceInclVAT"]), Money::fromDouble(5.00));
    EXPECT_EQ(money(product(withInscription)["Price"]), Money::fromDouble(4.13));
}

TEST_P(CatalogueTest, PicturesAreStoredFittedAsBitmapsAndUnreadableFilesWriteNothing) {
    const int id = newProduct(1.00, 21.0);
    const QString jpeg = data_->AppDir + "in.jpg";
    QImage source(200, 100, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels until it is filled.
    source.fill(Qt::red);
    ASSERT_TRUE(source.save(jpeg, "JPG"));
    ASSERT_TRUE(ImportProductPicture(*data_, id, jpeg));
    const QString stored = ProductPicturePath(*data_, id);
    EXPECT_EQ(stored, data_->AppDir + QString("ProdPictures/%1.bmp").arg(id));
    const QImage read(stored);
    // 200 x 100 is scaled to 62 wide with its 2:1 ratio kept, which gives 31 high.
    EXPECT_EQ(read.size(), QSize(62, 31));
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The extension alone proves nothing about the content. A bitmap starts with BM and keeps its
    // bits per pixel at offset 28, so 30 bytes are enough.
    const QByteArray header = file.read(30);
    EXPECT_EQ(header.left(2), QByteArray("BM"));
    EXPECT_EQ(int(uchar(header[28])), 24);  // bits per pixel

    QFile junk(data_->AppDir + "junk.jpg");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Closing flushes the text to disk before the import opens the file.
    junk.close();
    EXPECT_FALSE(ImportProductPicture(*data_, id + 1, junk.fileName()));
    EXPECT_TRUE(ProductPicturePath(*data_, id + 1).isEmpty());
    DeleteProductPicture(*data_, id);
    EXPECT_TRUE(ProductPicturePath(*data_, id).isEmpty());
}

TEST_P(CatalogueTest, SoftDeleteMarksTheProductAndTakesItsAddOnsButtonsAndPictureAtOnce) {
    const int id = newProduct(2.00, 21.0);
    const int other = newProduct(3.00, 21.0);
    // Links the two products both ways, to tell the deleted product's own add-on list from its
    // place in another product's list.
    execSql(d(), "INSERT INTO Addons (productID, addonID) VALUES (?, ?), (?, ?)", {id, other, other, id});
    execSql(d(), "INSERT INTO cashlay (Pos, ID, Type, PosNo) VALUES (1, ?, 1, 1), (2, ?, 1, 5), (1, ?, 1, 2)", {id, id, other});
    execSql(d(), "INSERT INTO Compositeproducts (prodNo, PType, productID) VALUES (?, 0, ?)", {other, id});
    QImage(10, 10, QImage::Format_RGB32).save(data_->AppDir + "p.jpg", "JPG");
    ASSERT_TRUE(ImportProductPicture(*data_, id, data_->AppDir + "p.jpg"));

    // A failure half-way (the button table is gone) leaves the product, its add-ons and picture.
    execSql(d(), "ALTER TABLE cashlay RENAME TO cashlay_away");
    // A database error surfaces as an exception, and the table gets its name back before anything
    // is checked.
    EXPECT_THROW(SoftDeleteProduct(*data_, id, 4), DbError);
    execSql(d(), "ALTER TABLE cashlay_away RENAME TO cashlay");
    EXPECT_FALSE(product(id)["Deleted"].toBool());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Addons WHERE productID = ?", {id}), 1);
    // A rollback cannot restore a deleted file, so the picture may only go once the database work
    // has succeeded.
    EXPECT_FALSE(ProductPicturePath(*data_, id).isEmpty());

    ASSERT_TRUE(SoftDeleteProduct(*data_, id, 4));
    const QVariantMap row = product(id);
    EXPECT_TRUE(row["Deleted"].toBool());
    EXPECT_EQ(row["DelUser"].toInt(), 4);
    EXPECT_FALSE(row["DeletedAt"].isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Addons WHERE productID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Addons WHERE addonID = ?", {id}), 1);  // other products' lists stay
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashlay WHERE ID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashlay WHERE ID = ?", {other}), 1);
    // The composite that contains the product keeps its component row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Compositeproducts WHERE productID = ?", {id}), 1);
    EXPECT_TRUE(ProductPicturePath(*data_, id).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Products"), 2);  // the row itself stays
    EXPECT_FALSE(SoftDeleteProduct(*data_, 999, 4));
}

// DeleteProductRow really removes a row, so it works only for the id held by a living
// OpenProductWizard; everything else has to go through the soft delete.
TEST_P(CatalogueTest, OnlyTheOpenWizardsProvisionalProductIsEverDeletedRowAndAll) {
    const int kept = newProduct(2.00, 21.0);
    const int provisional = newProduct(3.00, 21.0);
    EXPECT_FALSE(DeleteProductRow(*data_, kept));
    {
        // The permission lasts as long as this object, so the enclosing block is what closes the
        // wizard.
        const OpenProductWizard wizard(provisional);
        EXPECT_FALSE(DeleteProductRow(*data_, kept));  // the wizard drops its own row only
        EXPECT_TRUE(DeleteProductRow(*data_, provisional));
    }
    const int later = newProduct(4.00, 21.0);
    EXPECT_FALSE(DeleteProductRow(*data_, later));  // the wizard has closed
    EXPECT_EQ(count("SELECT COUNT(*) FROM Products WHERE ID = ?", {provisional}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Products WHERE ID IN (?, ?)", {kept, later}), 2);
}

// Without an instantiation the TEST_P bodies above would not run.
VELDESK_INSTANTIATE_ENGINES(CatalogueTest);
