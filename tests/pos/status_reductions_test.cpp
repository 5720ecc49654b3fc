// The reductions' typed fields and the grid's price of a line, without a database.
#include "pos/status_reductions.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(ReductionTexts, TypedFieldsBecomeNumbersOrNameTheFieldThatIsNone) {
    struct Case {
        const char* what;
        ReductionTexts typed;
        int message;
    };
    // The comma in " 12,5 " and the point in "7.25" are both read as decimal marks, and the
    // surrounding spaces are dropped: row.reduction becomes 12.5. Blank fields leave their
    // optional empty instead of 0.
    const ReductionTexts fine{" 12,5 ", {"10", "", "", ""}, {"20", "", "", ""}, {"50", "", "", "7.25"}};
    ReductionTexts word = fine, wholeAge = fine, percentOver = fine, ageWord = fine;
    // Each copy of fine spoils one field, so the message can come from that field alone: ages must
    // be whole numbers, and a percentage may not exceed 100.
    word.reduction = "ten";
    wholeAge.from[1] = "1.5";
    percentOver.r[2] = "100.01";
    ageWord.to[3] = "x";
    for (const Case& c : {Case{"fine", fine, 0}, Case{"word", word, kMsgReductionPercent},
                          Case{"decimal age", wholeAge, kMsgReductionAges}, Case{"over 100", percentOver, kMsgReductionPercent},
                          Case{"age word", ageWord, kMsgReductionAges}}) {
        SCOPED_TRACE(c.what);
        ProductReduction row;
        // Status is preset because the reader fills the typed fields and must leave this one
        // alone.
        row.status = 3;
        EXPECT_EQ(ReadReductionTexts(c.typed, row), c.message);
        if (c.message) {
            EXPECT_FALSE(row.reduction);  // a refused entry leaves the row as it was
            continue;
        }
        EXPECT_EQ(row.status, 3);
        EXPECT_EQ(row.reduction, 12.5);
        EXPECT_EQ(row.from[0], 10);
        EXPECT_FALSE(row.from[1]);
        EXPECT_EQ(row.r[3], 7.25);
        EXPECT_FALSE(row.r[1]);
    }
}

TEST(ReductionGridPrice, ALinesPriceIsTheProductsPriceLessTheWholePercentTyped) {
    struct Case {
        std::optional<Money> price;
        const char* typed;
        std::optional<QString> shown;
    };
    const Money p = Money::fromString("9.99");
    // 9.99 less 15 % is 8.4915, shown as 8.49; less 99 % it is 0.0999, shown as 0.10. An empty
    // QString is a valid blank result, while nullopt marks a refused entry such as 100 or 1.5.
    for (const Case& c : {Case{p, "15", QString("8.49")}, Case{p, "0", QString("9.99")}, Case{p, "99", QString("0.10")},
                          Case{p, "", QString()}, Case{std::nullopt, "15", QString()}, Case{p, "100", std::nullopt},
                          Case{p, "1.5", std::nullopt}, Case{p, "x", std::nullopt}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(GridLinePrice(c.price, QString::fromLatin1(c.typed)), c.shown);
    }
}
