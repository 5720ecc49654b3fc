// The sale's client as the register reads him: his status reduction with its age bands, his age
// for the product rules and today's free units, on both engines.
#include "core/db/sql.h"
#include "pos/register_keypad.h"
#include "tests/support/test_db.h"

#include <gtest/gtest.h>

using namespace vd;
using vd::test::DataTest;

namespace {

// Rows are inserted with raw SQL through d() and read back through data_ with the functions the
// register uses. One test follows a member from his row to a SaleClient, and from there to the
// price and the refusal SaleLines gives him. The other reads a composite's components and finds
// products by barcode, where a missing price must come back as zero.
class SaleClientTest : public DataTest {};

TEST_P(SaleClientTest, TheMembersStatusAgeAndFreeUnitsPriceHisLines) {
    const QDate today(2026, 6, 15);
    execSql(d(), "INSERT INTO Members (Number, Status, BirthDate, Sex) VALUES (?, ?, ?, ?)",
            {21, 4, QDate(2011, 1, 2), 0});  // 15 years old
    execSql(d(), "INSERT INTO Members (Number) VALUES (?)", {22});
    // Two bands with different percentages, so the price shows which one was used: at 15 he is
    // outside 0 to 9 (25 %) and inside 10 to 20 (50 %).
    execSql(d(),
            "INSERT INTO StatRed (ProdID, Status, Reduction, From1, To1, R1, From2, To2, R2) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {3, 4, 10, 0, 9, 25, 10, 20, 50});
    // Same product under another status. Taking this row for him would bring 10.00 down to 2.00 or
    // less.
    execSql(d(), "INSERT INTO StatRed (ProdID, Status, Reduction) VALUES (?, ?, ?)", {3, 5, 80});
    execSql(d(), "INSERT INTO ProdCounter (ClientID, Date, ProdID, Cnt) VALUES (?, ?, ?, ?)", {21, today, 6, 1});
    execSql(d(), "INSERT INTO ProdCounter (ClientID, Date, ProdID, Cnt) VALUES (?, ?, ?, ?)",
            {21, today.addDays(-1), 7, 1});

    const SaleClient ann = ReadSaleClient(*data_, 21, today);
    ASSERT_TRUE(ann.member);
    EXPECT_EQ(ann.age, 15);
    EXPECT_EQ(ann.sex, 0);
    EXPECT_EQ(ann.countToday(6), 1);
    EXPECT_EQ(ann.countToday(7), 0);  // yesterday's count gives nothing today

    ProductSlot towel;
    towel.ProductId = 3;
    towel.UnitPrice = Money::fromUnits(10);
    // The band's percentage comes off what the status reduction leaves: 10.00 less 10 % is 9.00,
    // less 50 % is 4.50. Adding the two percentages would give 4.00.
    EXPECT_EQ(SaleLines::ReducedPrice(towel, ann), Money::fromCents(450));
    ProductSlot beer;
    beer.ProductId = 8;
    beer.UnitPrice = Money::fromCents(350);
    beer.MinAge = 16;
    // Product 8 has no StatRed row, so the price stays whole. The minimum age of 16 doesn't touch
    // the price; it shows only in the rule message below.
    EXPECT_EQ(SaleLines::ReducedPrice(beer, ann), Money::fromCents(350));
    EXPECT_EQ(SaleLines({true}).ClientRuleMessage(beer, ann), kMsgProductNotForClient);

    // Without status or birth date: no reduction, and an age rule refuses him.
    const SaleClient bob = ReadSaleClient(*data_, 22, today);
    ASSERT_TRUE(bob.member);
    // An unknown age is an empty optional, not 0, which would fall inside the 0 to 9 band.
    EXPECT_FALSE(bob.age);
    EXPECT_EQ(SaleLines::ReducedPrice(towel, bob), Money::fromUnits(10));
    EXPECT_EQ(SaleLines({true}).ClientRuleMessage(beer, bob), kMsgProductNotForClient);

    // An unknown number is no error: the client comes back with member false.
    EXPECT_FALSE(ReadSaleClient(*data_, 99, today).member);
}

TEST_P(SaleClientTest, CompositesAndBarcodesAreReadAsTheLinesTakeThem) {
    execSql(d(), "INSERT INTO Products (ID, Name, PriceInclVAT, Vat, Barcode, IsCounted) VALUES (?, ?, ?, ?, ?, ?)",
            {1, "Cola", 4.5, 21.0, "871", true});
    execSql(d(), "INSERT INTO Products (ID, Name, Vat, Barcode) VALUES (?, ?, ?, ?)", {2, "Lesson", 6.0, "872"});
    execSql(d(), "INSERT INTO Products (ID, Name, PriceInclVAT, Barcode, Deleted) VALUES (?, ?, ?, ?, ?)",
            {3, "Old cola", 1.0, "873", true});
    // Shares its number with the type in composite 9, so a type looked up as a product would show
    // 10.00 and 21 % VAT.
    execSql(d(), "INSERT INTO Products (ID, Name, PriceInclVAT, Vat) VALUES (?, ?, ?, ?)", {5, "Towel", 10.0, 21.0});
    const char* component = "INSERT INTO Compositeproducts (prodNo, PType, productID, ZeroPrice, Name) VALUES (?, ?, ?, ?, ?)";
    execSql(d(), component, {9, 0, 1, false, "Cola"});
    execSql(d(), component, {9, 1, 5, false, "Month"});  // type 5, not the towel
    execSql(d(), component, {9, 0, 5, true, "Towel"});
    execSql(d(), component, {8, 0, 2, false, "Lesson"});

    const std::vector<CompositeComponent> parts = ReadCompositeComponents(*data_, 9);
    // The indexes below rely on the components coming back in the order they were inserted.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].price, Money::fromCents(450));
    EXPECT_EQ(parts[0].vat, 21.0);
    EXPECT_EQ(parts[1].kind, CompositeComponent::InscriptionType);
    EXPECT_EQ(parts[1].price, Money());
    EXPECT_EQ(parts[1].vat, 0.0);
    EXPECT_EQ(parts[2].price, Money());  // ZeroPrice
    EXPECT_EQ(ReadCompositeComponents(*data_, 8).at(0).price, Money());  // no price reads 0.00

    // Blanks around the scanned code don't prevent the match.
    const std::optional<ProductSlot> cola = ReadProductByBarcode(*data_, " 871 ");
    ASSERT_TRUE(cola);
    EXPECT_EQ(cola->ProductId, 1);
    EXPECT_EQ(cola->UnitPrice, Money::fromCents(450));
    EXPECT_TRUE(cola->Counted);
    const std::optional<ProductSlot> lesson = ReadProductByBarcode(*data_, "872");
    ASSERT_TRUE(lesson);
    EXPECT_EQ(lesson->UnitPrice, Money());
    // A product without a price is sold at 0.00 here and isn't flagged as open price.
    EXPECT_FALSE(lesson->OpenPrice);
    EXPECT_FALSE(ReadProductByBarcode(*data_, "873"));  // deleted
    EXPECT_FALSE(ReadProductByBarcode(*data_, ""));
}

VELDESK_INSTANTIATE_ENGINES(SaleClientTest);

}  // namespace
