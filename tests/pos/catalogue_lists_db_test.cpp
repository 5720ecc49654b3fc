// Vendors, dealers and the product code lists: saved through their write path, an edit writes
// only what it changed, and a row that something still names is never deleted. The stock alarm
// lists the products that are not deleted at or below their minimum.
#include "core/db/sql.h"
#include "pos/catalogue_lists.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Stages each list against a database: rows go in through the module's own save and insert calls,
// are edited, renamed or deleted, and are then read back through the module or with plain SQL. A
// raw UPDATE between a load and a save plays the second desk, which is how a conflict arises
// without threads. The tests expect their tables to start empty, since they check whole list sizes
// and positions. Delete calls answer with a message number when they refuse and with 0 otherwise,
// so the row count is checked beside the answer.
class CatalogueListsTest : public DataTest {
protected:
    int count(const QString& table, int id) {
        // A table name cannot be bound as a parameter, so it is put into the text, while the ID is
        // bound. The answer is 0 once the row is gone.
        return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(table), {id}).toInt();
    }
    // The dialect spells this column name for the engine under test, so the stock alarm test can
    // build one INSERT for them all.
    QString type() const { return data_->dialect().ident(QStringLiteral("Type")); }
};

}  // namespace

TEST_P(CatalogueListsTest, AddressRowsSaveAndAnEditWritesOnlyWhatItChanged) {
    for (AddressList list : {AddressList::Vendors, AddressList::Dealers}) {
        // The two lists do not share one fixed name for the email column, so the test asks for it
        // and uses it both to save and to read back.
        const QString email = AddressEmailColumn(list);
        const QVariantMap typed{{"Vendor", "Drinks & Co"}, {"City", "Gent"}, {email, "sales@drinks.test"}, {"CountryInt", 1}};
        // The empty map in the place of the loaded row makes this a new row; the ID it was given
        // comes back in the result.
        const AddressSave made = SaveAddressRow(*data_, list, {}, typed);
        ASSERT_GT(made.id, 0);
        auto rows = ReadAddressList(*data_, list);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].id(), made.id);
        EXPECT_EQ(valueOf(rows[0].row, email).toString(), "sales@drinks.test");

        // Another desk changes the city; this edit changes the phone: both stay.
        const QVariantMap loaded = rows[0].row;
        const QString table = list == AddressList::Vendors ? "Vendors" : "Dealers";
        execSql(d(), QStringLiteral("UPDATE %1 SET City = 'Brugge' WHERE ID = ?").arg(table), {made.id});
        QVariantMap edited = loaded;
        // The edited row still carries City "Gent" from the load. Only Phone differs from the
        // loaded row, so only Phone may be written; writing the whole row would put "Gent" back
        // over "Brugge".
        edited["Phone"] = "09 123";
        EXPECT_TRUE(SaveAddressRow(*data_, list, loaded, edited).conflicts.empty());
        rows = ReadAddressList(*data_, list);
        EXPECT_EQ(valueOf(rows[0].row, "City").toString(), "Brugge");
        EXPECT_EQ(valueOf(rows[0].row, "Phone").toString(), "09 123");

        // Both change the city: refused, the other desk's value stays.
        edited = rows[0].row;
        edited["City"] = "Leuven";
        execSql(d(), QStringLiteral("UPDATE %1 SET City = 'Aalst' WHERE ID = ?").arg(table), {made.id});
        // Three values meet here: loaded "Brugge", stored "Aalst" and typed "Leuven". The stored
        // value is no longer the loaded one and the typed one differs from both, so City is
        // reported as the single conflict.
        const AddressSave refused = SaveAddressRow(*data_, list, rows[0].row, edited);
        ASSERT_EQ(refused.conflicts.size(), 1u);
        EXPECT_EQ(refused.conflicts[0].column, "City");
        // The list is read again because rows still holds the values from before the other desk's
        // change.
        EXPECT_EQ(valueOf(ReadAddressList(*data_, list)[0].row, "City").toString(), "Aalst");
    }
}

// A product's Supplier is a company's number: a vendor whose ID happens to equal it is not named
// by it, and goes; a dealer named by a company stays.
TEST_P(CatalogueListsTest, ADealerStillNamedIsNotDeletedAndAVendorIsNamedByNothing) {
    const int vendor = SaveAddressRow(*data_, AddressList::Vendors, {}, {{"Vendor", "Brewery"}}).id;
    const int dealer = SaveAddressRow(*data_, AddressList::Dealers, {}, {{"Vendor", "Reseller"}}).id;
    // The vendor's own ID is put into Supplier on purpose, to prove that an equal number there
    // does not hold the vendor back.
    execSql(d(), "INSERT INTO Products (ID, Name, Supplier, Deleted) VALUES (1, 'Beer', ?, ?)", {vendor, true});
    execSql(d(), "INSERT INTO Companies (Number, Company, Dealer) VALUES (3, 'Club', ?)", {dealer});

    EXPECT_EQ(DeleteAddressRow(*data_, AddressList::Dealers, dealer), kMsgDealerInUse);
    EXPECT_EQ(count("Dealers", dealer), 1);
    EXPECT_EQ(DeleteAddressRow(*data_, AddressList::Vendors, vendor), 0);

    // With Dealer at 0 the company names no dealer, so the same delete that was refused above now
    // goes through.
    execSql(d(), "UPDATE Companies SET Dealer = 0");
    EXPECT_EQ(DeleteAddressRow(*data_, AddressList::Dealers, dealer), 0);
    EXPECT_EQ(count("Vendors", vendor), 0);
    EXPECT_EQ(count("Dealers", dealer), 0);
    EXPECT_EQ(DeleteAddressRow(*data_, AddressList::Vendors, vendor), 0) << "a row gone already is no fault";
}

TEST_P(CatalogueListsTest, CodeListRowsByNameAndNeverDeletedWhileAProductNamesThem) {
    struct Case {
        ProductCodeList list;
        const char* column;
    };
    for (const Case& c : {Case{ProductCodeList::SubGroups, "ArtSubGroup"}, Case{ProductCodeList::Brands, "ArtBrand"},
                          Case{ProductCodeList::StockPlaces, "ArtStock"}, Case{ProductCodeList::DepotLines, "ArtStockDepot"}}) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(CodeListProductColumn(c.list), c.column);
        // The spaces around the name are dropped on insert: the list reads back "Zeta". It is also
        // inserted before "Alpha", so finding "Alpha" first shows that the order is by name and
        // not by ID.
        const int used = InsertCodeListRow(*data_, c.list, "  Zeta ");
        const int free = InsertCodeListRow(*data_, c.list, "Alpha");
        std::vector<CodeListRow> rows = ReadCodeList(*data_, c.list);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].id, free);
        EXPECT_EQ(rows[1].name, "Zeta");

        EXPECT_TRUE(RenameCodeListRow(*data_, c.list, free, "Alpha", "Beta"));
        // A rename passes the name the caller last saw. The row now holds "Beta", so a call that
        // still expects "Alpha" changes nothing and returns false.
        EXPECT_FALSE(RenameCodeListRow(*data_, c.list, free, "Alpha", "Gamma")) << "renamed meanwhile to Beta";
        EXPECT_EQ(ReadCodeList(*data_, c.list)[0].name, "Beta");

        // Each pass inserts product 1 again, so the one from the previous code list has to go
        // first.
        execSql(d(), QStringLiteral("DELETE FROM Products"));
        // The product is marked deleted and still counts as naming the row: a code list row is
        // held by deleted products too.
        execSql(d(), QStringLiteral("INSERT INTO Products (ID, Name, %1, Deleted) VALUES (1, 'Cola', ?, ?)").arg(QLatin1String(c.column)),
                {used, true});
        EXPECT_EQ(DeleteCodeListRow(*data_, c.list, used), kMsgCodeListRowInUse);
        EXPECT_EQ(count(CodeListTable(c.list), used), 1);
        EXPECT_EQ(DeleteCodeListRow(*data_, c.list, free), 0);
        EXPECT_EQ(count(CodeListTable(c.list), free), 0);
    }
}

TEST_P(CatalogueListsTest, TheStockAlarmListsProductsNotDeletedAtOrBelowTheirMinimum) {
    execSql(d(), "INSERT INTO Companies (Number, Company) VALUES (4, 'Brewery')");
    struct P {
        int id;
        const char* name;
        int type;
        // These are variants so that a case can store NULL, which is not the same as 0: a stock of
        // 0 at a minimum of 0 is listed, while an empty one on either side is not.
        QVariant stock, stockMin;
        bool deleted;
        bool listed;
    };
    const P products[] = {
        {1, "Cola", 1, 0, 0, false, true},                  // 0 at 0
        {2, "Water", 1, 3, 5, false, true},                 // below
        {3, "Beer", 2, 5, 5, false, true},                  // at
        {4, "Tea", 1, 6, 5, false, false},                  // above
        {5, "Juice", 1, 0, QVariant(), false, false},       // no minimum: never compares
        {6, "Old cola", 1, 0, 2, true, false},              // deleted
        {7, "Crisps", 2, QVariant(), 2, false, false},      // no stock
    };
    // All products get supplier 4 and a purchase price of 0.8, which the first row read back must
    // show as the company's name and 80 cents.
    for (const P& p : products)
        execSql(d(), QStringLiteral("INSERT INTO Products (ID, Name, %1, Stock, StockMin, Deleted, Supplier, PricePur) VALUES (?, ?, ?, ?, ?, ?, 4, 0.8)")
                         .arg(type()),
                {p.id, p.name, p.type, p.stock, p.stockMin, p.deleted});
    auto ids = [](const std::vector<StockAlarmRow>& rows) {
        std::vector<int> out;
        for (const StockAlarmRow& r : rows) out.push_back(r.id);
        return out;
    };
    const auto all = ReadStockAlarm(*data_);
    EXPECT_EQ(ids(all), (std::vector<int>{3, 1, 2}));  // by name
    EXPECT_EQ(all[0].supplierName, "Brewery");
    EXPECT_EQ(all[0].pricePur, Money::fromCents(80));
    // With a type given, the same rule and order hold within that type: Cola and Water for type 1,
    // Beer alone for type 2. A type without products gives an empty list.
    EXPECT_EQ(ids(ReadStockAlarm(*data_, 1)), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids(ReadStockAlarm(*data_, 2)), (std::vector<int>{3}));
    EXPECT_TRUE(ReadStockAlarm(*data_, 9).empty());
}

VELDESK_INSTANTIATE_ENGINES(CatalogueListsTest);
