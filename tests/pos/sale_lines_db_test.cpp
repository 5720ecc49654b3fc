// The sale's client as the register reads him: his status reduction with its age bands, his age
// for the product rules and today's free units, on both engines.
#include "core/db/sql.h"
#include "pos/register_keypad.h"
#include "tests/support/test_db.h"

#include <gtest/gtest.h>

using namespace vd;
using vd::test::DataTest;

namespace {

class SaleClientTest : public DataTest {};

TEST_P(SaleClientTest, TheMembersStatusAgeAndFreeUnitsPriceHisLines) {
    const QDate today(2026, 6, 15);
    execSql(d(), "INSERT INTO Members (Number, Status, BirthDate, Sex) VALUES (?, ?, ?, ?)",
            {21, 4, QDate(2011, 1, 2), 0});  // 15 years old
    execSql(d(), "INSERT INTO Members (Number) VALUES (?)", {22});
    execSql(d(),
            "INSERT INTO StatRed (ProdID, Status, Reduction, From1, To1, R1, From2, To2, R2) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {3, 4, 10, 0, 9, 25, 10, 20, 50});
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
    EXPECT_EQ(SaleLines::ReducedPrice(towel, ann), Money::fromCents(450));
    ProductSlot beer;
    beer.ProductId = 8;
    beer.UnitPrice = Money::fromCents(350);
    beer.MinAge = 16;
    EXPECT_EQ(SaleLines::ReducedPrice(beer, ann), Money::fromCents(350));
    EXPECT_EQ(SaleLines({true}).ClientRuleMessage(beer, ann), kMsgProductNotForClient);

    // Without status or birth date: no reduction, and an age rule refuses him.
    const SaleClient bob = ReadSaleClient(*data_, 22, today);
    ASSERT_TRUE(bob.member);
    EXPECT_FALSE(bob.age);
    EXPECT_EQ(SaleLines::ReducedPrice(towel, bob), Money::fromUnits(10));
    EXPECT_EQ(SaleLines({true}).ClientRuleMessage(beer, bob), kMsgProductNotForClient);

    EXPECT_FALSE(ReadSaleClient(*data_, 99, today).member);
}

VELDESK_INSTANTIATE_ENGINES(SaleClientTest);

}  // namespace
