// The price rules every product writer shares and the fit of a product picture.
#include "ledger/vat_split.h"
#include "pos/catalogue.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// Checks the catalogue's calculations on plain values, without a database: one sales price derived
// from the other, margins and stock values, the size of a picture and a member's reduced price.
// Most tests walk a table of inputs with their expected results, and a trace names the case that
// failed. Money is compared as rounded amounts, so the expected figures fix where rounding happens
// as well as the formula. The last test compares the posting rule with the ledger's split over a
// whole range of prices.
std::optional<Money> m(double v) { return Money::fromDouble(v); }

}  // namespace

TEST(PostingRule, DerivesOneSalesPriceFromTheOtherByTheSetting) {
    struct Case {
        const char* name;
        bool inclVat;
        SalesPrices in;
        SalesPrices out;
    };
    const Case cases[] = {
        // The VAT amount is rounded first (1.74), then taken off.
        {"incl 10.00 @21", true, {std::nullopt, m(10.00), 21.0}, {m(8.26), m(10.00), 21.0}},
        // The VAT (0.335) rounds to 0.33 once; 1.93 less it is 1.60, as the register books it.
        {"incl 1.93 @21", true, {std::nullopt, m(1.93), 21.0}, {m(1.60), m(1.93), 21.0}},
        {"excl 8.26 @21", false, {m(8.26), std::nullopt, 21.0}, {m(8.26), m(9.99), 21.0}},
        {"incl replaces a stale price", true, {m(1.00), m(12.10), 21.0}, {m(10.00), m(12.10), 21.0}},
        {"rate 0", true, {std::nullopt, m(5.00), 0.0}, {m(5.00), m(5.00), 0.0}},
        {"no rate: as typed", true, {m(3.00), m(10.00), std::nullopt}, {m(3.00), m(10.00), std::nullopt}},
        {"open price stays open", true, {m(3.00), std::nullopt, 21.0}, {m(3.00), std::nullopt, 21.0}},
        {"excl empty: nothing", false, {std::nullopt, m(7.00), 6.0}, {std::nullopt, m(7.00), 6.0}},
    };
    // The flag says which price is the source; the other is overwritten, and a missing source or
    // rate leaves the input as it was. The two directions do not undo each other: 10.00 gives
    // 8.26, but 8.26 carries 1.73 VAT and gives 9.99.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SalesPrices r = ApplyPostingRule(c.in, c.inclVat);
        EXPECT_EQ(r.price, c.out.price);
        EXPECT_EQ(r.priceInclVat, c.out.priceInclVat);
        // The rate is never derived, so it must come out as it went in, also when it is empty.
        EXPECT_EQ(r.vat, c.out.vat);
    }
}

TEST(PostingRule, EntryRulesDeriveWhenBothFieldsAreFilled) {
    EXPECT_EQ(PriceExclFromIncl(m(10.00), 21.0), m(8.26));
    EXPECT_EQ(PriceInclFromExcl(m(8.26), 21.0), m(9.99));
    EXPECT_EQ(PriceExclFromIncl(m(12.10), 21.0), m(10.00));
    EXPECT_EQ(PriceInclFromExcl(m(10.00), 6.0), m(10.60));
    // Without a rate or a source price there is nothing to derive, and the result is empty rather
    // than zero.
    EXPECT_EQ(PriceExclFromIncl(m(10.00), std::nullopt), std::nullopt);
    EXPECT_EQ(PriceInclFromExcl(std::nullopt, 21.0), std::nullopt);
}

TEST(ProductFigures, MarginsNeverDivideByAZeroPurchasePrice) {
    const QVariantMap product{{"Price", 10.0}, {"PriceInclVAT", 12.1}, {"Vat", 21.0}, {"PricePur", 8.0},
                              {"PriceInclVatPur", 0.0}, {"VatPur", 21.0}, {"Stock", 3}};
    const ProductFigures f = DeriveProductFigures(product);
    // The margin is a percentage of the purchase price: (10 - 8) / 8 gives 25. The purchase price
    // including VAT is 0 here, so brutto is set to 0 instead of being divided.
    EXPECT_DOUBLE_EQ(f.netto, 25.0);
    EXPECT_DOUBLE_EQ(f.brutto, 0.0);
    EXPECT_EQ(f.taxToPay, Money::fromDouble(0.42));  // (210 - 168) / 100
    // The stock of 3 is valued at the prices without VAT: 3 x 8.00 and 3 x 10.00.
    EXPECT_EQ(f.stockvalPur, Money::fromDouble(24.0));
    EXPECT_EQ(f.stockvalSales, Money::fromDouble(30.0));
}

TEST(ProductFigures, MarginsAndTaxToPayByCase) {
    struct Case {
        const char* what;
        double price, pricePur, vat, vatPur;
        double netto;
        double taxToPay;
    };
    // Tax to pay is the sales VAT less the purchase VAT: at 10.00 @6 and 9.00 @21 that is 0.60 -
    // 1.89 = -1.29. The margin is rounded to two decimals, with a half going to the even digit:
    // 0.01 / 8.00 is 0.125 % and becomes 0.12.
    const Case cases[] = {
        {"10.00 on 8.00", 10.00, 8.00, 21, 21, 25.0, 0.42},
        {"no purchase price", 10.00, 0.0, 21, 21, 0.0, 2.10},
        {"sold below cost", 8.00, 10.00, 21, 21, -20.0, -0.42},
        // The purchase VAT exceeds the sales VAT: the VAT to pay is negative.
        {"purchase VAT higher", 10.00, 9.00, 6, 21, 11.11, -1.29},
        {"a third", 4.00, 3.00, 0, 0, 33.33, 0.0},
        {"a half cent of margin goes to the even cent", 8.01, 8.00, 0, 0, 0.12, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProductFigures f = DeriveProductFigures(
            {{"Price", c.price}, {"PricePur", c.pricePur}, {"Vat", c.vat}, {"VatPur", c.vatPur}, {"PriceInclVAT", 0.0}, {"PriceInclVatPur", 0.0}});
        EXPECT_DOUBLE_EQ(f.netto, c.netto);
        EXPECT_EQ(f.taxToPay, Money::fromDouble(c.taxToPay));
        EXPECT_DOUBLE_EQ(f.brutto, 0.0);
    }
}

TEST(ProductPicture, FitsIntoSixtyTwoByFiftyKeepingItsShape) {
    struct Case {
        QSize in, out;
    };
    // The tighter side sets the scale: 200x100 is held by its width, 62 / 200 = 0.31, and becomes
    // 62x31. A very flat picture keeps a height of 1, and one without width gives QSize's default,
    // which is not a valid size.
    for (const Case& c : {Case{{100, 100}, {50, 50}}, Case{{200, 100}, {62, 31}}, Case{{100, 200}, {25, 50}},
                          Case{{62, 50}, {62, 50}}, Case{{1000, 10}, {62, 1}}, Case{{0, 10}, {}}}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.in.width()).arg(c.in.height()).toStdString());
        EXPECT_EQ(FitProductPicture(c.in), c.out);
    }
}

TEST(StatusReduction, TakesTheStatusPercentThenTheFirstAgeBandThatHoldsTheMember) {
    // The first band has no upper age and so holds nobody, or age 16 would get its 90 percent.
    // Ages 15 to 20 fit both the second and the third band, and the earlier one wins.
    const std::array<AgeBand, 4> bands = {AgeBand{10, std::nullopt, 90}, AgeBand{12, 20, 50}, AgeBand{15, 30, 20}, AgeBand{}};
    struct Case {
        double reduction;
        std::optional<int> age;
        double price;
    };
    // The reductions follow each other: at age 16, 10.00 less 10 % is 9.00, and half of that is
    // 4.50. At 40 or with no age only the status percent counts. A percent above 100 gives 0.00
    // and a negative one leaves the price alone.
    for (const Case& c : {Case{10, 16, 4.50}, Case{10, 25, 7.20}, Case{10, 40, 9.00}, Case{10, std::nullopt, 9.00},
                          Case{0, 11, 10.00}, Case{100, 16, 0.00}, Case{150, 40, 0.00}, Case{-20, 40, 10.00}}) {
        SCOPED_TRACE(c.age.value_or(-1));
        EXPECT_EQ(StatusReducedPrice(Money::fromDouble(10.00), c.reduction, bands, c.age), Money::fromDouble(c.price));
    }
}

TEST(PostingRule, PriceExcludingVatIsTheLedgersSplitForEveryCentUpToAThousand) {
    for (const double rate : {6.0, 9.0, 12.0, 21.0})
        for (qint64 cents = 1; cents <= 100000; ++cents) {
            const Money incl = Money::fromCents(cents);
            const SalesPrices r = ApplyPostingRule({std::nullopt, incl, rate}, true);
            ASSERT_EQ(r.price, SplitInclVat(incl, rate).excl) << cents << " cents @" << rate;
        }
}
