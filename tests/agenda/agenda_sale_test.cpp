// The sale's arithmetic: a list row's amounts and the unit price a participant pays.
#include "agenda/agenda_sale.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// The amount is rounded to cents before VAT is split off, and the VAT is the remainder, so both
// parts add up to the amount. For 3 x 8.33 = 24.99 the part without 21 percent is 24.99 / 1.21 =
// 20.65, which leaves 4.34.
TEST(AgendaSaleAmounts, AmountToCentsThenThePartWithoutVatAndTheRest) {
    struct Case {
        const char* price;
        int qty;
        double vat;
        const char *amount, *excl, *vatPart;
    };
    const Case cases[] = {
        {"8.33", 3, 21, "24.99", "20.65", "4.34"},
        {"8.30", 2, 21, "16.60", "13.72", "2.88"},
        {"4.00", 2, 6, "8.00", "7.55", "0.45"},
        {"10.00", 1, 0, "10.00", "10.00", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        const AgendaSaleAmounts a = AgendaSaleLineAmounts(m(c.price), c.qty, c.vat);
        EXPECT_EQ(a.amount, m(c.amount));
        EXPECT_EQ(a.exclVat, m(c.excl));
        EXPECT_EQ(a.vat, m(c.vatPart));
    }
}

// The buyers of types 1 to 3 are given the same reduction and age as the member, so their full
// price comes from the type alone.
TEST(AgendaSaleAmounts, OnlyAMemberWithAReductionPaysLess) {
    // From 33.33 with 10 percent off, age 70 gives 15.00, age 10 gives 24.00, and age 40, in no
    // band, gives 30.00. An unknown age is priced like 40.
    ProductStatusReduction red{10, {}};
    red.bands[0] = {0, 18, 20};
    red.bands[1] = {65, 99, 50};
    red.bands[2] = {std::nullopt, 99, 80};  // half a band: never holds an age
    struct Case {
        int partType;
        bool reduction;
        std::optional<int> age;
        Money price;
    };
    const Money price = m("33.33");
    const Case cases[] = {
        {0, true, 70, RoundToCents(price.times(0.9 * 0.5))},
        {0, true, 10, RoundToCents(price.times(0.9 * 0.8))},
        {0, true, 40, RoundToCents(price.times(0.9))},
        {0, true, std::nullopt, RoundToCents(price.times(0.9))},
        {0, false, 70, price},
        {1, true, 70, price},
        {2, true, 70, price},
        {3, true, 70, price},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partType);
        AgendaSaleBuyer buyer;
        buyer.partType = c.partType;
        if (c.reduction) buyer.reduction = red;
        buyer.age = c.age;
        EXPECT_EQ(AgendaSaleUnitPrice(price, buyer), c.price);
    }
}

}  // namespace
