// The cash count without a database: the denominations a country gives, the sum of a count and
// the keypad's rules for the count edits.
#include "pos/cash_count.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(CashCount, ExtractNumberAtReadsTheNumberAtABlankSeparatedPlace) {
    struct Case {
        const char* text;
        int n;
        int expected;
    };
    const Case cases[] = {
        {"5 10 20", 1, 5}, {"5 10 20", 2, 10}, {"5 10 20", 3, 20}, {"5 10 20", 4, 0},
        {"", 1, 0},        {"   ", 1, 0},      {"5  10", 2, 0},    {"5  10", 3, 10},  // every blank counts
        {" 5", 1, 0},      {"12ab 3", 1, 12},  {"x1 2", 1, 0},     {"1 2", 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtractNumberAt(QString::fromLatin1(c.text), c.n), c.expected) << c.text << " at " << c.n;
}

TEST(CashCount, ACountryOutsideTheEuroReplacesTheDenominationsAndHidesTheUnused) {
    const CurrencyDenominations euro = EuroDenominations();
    EXPECT_EQ(euro.coins[0].cents, 1);
    EXPECT_EQ(euro.coins[7].cents, 200);
    EXPECT_EQ(euro.notes[0].cents, 500);
    EXPECT_EQ(euro.notes[6].cents, 50000);
    EXPECT_EQ(DenominationsOf(std::nullopt).notes[6].cents, 50000);
    EXPECT_EQ(DenominationsOf(CountryCurrency{true, "1 2 5", "10", "kr", "ore"}).coins[3].cents, 10);  // a euro country

    const CurrencyDenominations nok = DenominationsOf(CountryCurrency{false, "50 100 500", "50 100 200 500 1000", "kr", "ore"});
    EXPECT_EQ(nok.coins[0].cents, 50);
    EXPECT_EQ(nok.coins[0].label, QStringLiteral("50 ore"));
    EXPECT_EQ(nok.coins[1].label, QStringLiteral("1 kr"));
    EXPECT_EQ(nok.coins[2].label, QStringLiteral("5 kr"));
    for (size_t i = 3; i < 8; ++i) EXPECT_FALSE(nok.coins[i].shown()) << i;
    EXPECT_EQ(nok.notes[4].cents, 100000);
    EXPECT_EQ(nok.notes[4].label, QStringLiteral("1000 kr"));
    EXPECT_FALSE(nok.notes[5].shown());
    EXPECT_EQ(nok.curName, QStringLiteral("kr"));
}

TEST(CashCount, CountCashSumsWholeCountsTimesTheirValues) {
    const CurrencyDenominations euro = EuroDenominations();
    std::array<QString, 8> coins;
    std::array<QString, 7> notes;
    EXPECT_EQ(CountCash(euro, coins, notes), Money());
    coins[1] = "3";   // 3 x 2 cents
    coins[6] = "5";   // 5 x 1 euro
    EXPECT_EQ(CountCash(euro, coins, notes), Money::fromCents(506));
    std::array<QString, 8> twoCents;
    std::array<QString, 7> oneNote;
    twoCents[1] = "3";
    oneNote[0] = "1";  // one note of 5 units
    EXPECT_EQ(CountCash(euro, twoCents, oneNote), Money::fromCents(506));
    coins[0] = "1.5";  // not a whole number: counts as 0
    coins[2] = "abc";
    notes[2] = " 2 ";  // 2 x 20 euro
    EXPECT_EQ(CountCash(euro, coins, notes), Money::fromCents(4506));
    // A hidden edit does not count whatever it holds.
    const CurrencyDenominations three = DenominationsOf(CountryCurrency{false, "1 2 5", "", "X", "x"});
    coins = {};
    coins[0] = "1";
    coins[5] = "9";
    notes = {};
    notes[0] = "4";
    EXPECT_EQ(CountCash(three, coins, notes), Money::fromCents(1));
}

TEST(CashCount, TheKeypadTakesOneSeparatorInTheTotalAndTwoDecimals) {
    struct Case {
        const char* text;
        char key;
        bool total;
        bool accepted;
    };
    const Case cases[] = {
        {"", '5', false, true},    {"12", '3', false, true},   {"12", ',', false, false},  // no separator in a coin edit
        {"12", ',', true, true},   {"12,5", ',', true, false},  // a second separator
        {"12,5", '0', true, true}, {"12,50", '1', true, false}, // a third decimal
        {"", ',', true, true},     {"7", 'x', true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeypadAcceptsKey(QString::fromLatin1(c.text), QLatin1Char(c.key), QLatin1Char(','), c.total), c.accepted)
            << c.text << " + " << c.key;
}
