// The product screens' rules without a window: the checks of a save, the values stored from
// the lists, and the wizard's page order with its skip rules and checks.
#include "pos/product_editor.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(ProductEditorRules, SaveChecks) {
    // The fields are filled by position: name, tokens in use, number of tokens, no sales price,
    // bookkeeping page shown, domestic number empty. Swapping two of the flags in the struct would
    // still compile and change what the rows mean.
    struct Case {
        ProductSaveFields fields;
        int refusal;
        bool warnTokens, askBookkeeping;
    };
    const Case cases[] = {
        {{"  ", true, 2, true, true, true}, 11, false, false},    // no name: nothing else is asked
        {{"Cola", true, 2, true, true, false}, 0, true, false},   // tokens without a sales price
        {{"Cola", false, 2, true, true, false}, 0, false, false}, // tokens not in use
        {{"Cola", true, 0, true, true, false}, 0, false, false},  // no tokens
        {{"Cola", true, 2, false, true, false}, 0, false, false}, // priced
        {{"Cola", false, 0, false, true, true}, 0, false, true},  // no domestic number
        {{"Cola", false, 0, false, false, true}, 0, false, false},// its page is not shown
    };
    for (const Case& c : cases) {
        const ProductSaveCheck check = CheckProductSave(c.fields);
        EXPECT_EQ(check.refusal, c.refusal) << c.fields.name.toStdString();
        EXPECT_EQ(check.warnTokensNoPrice, c.warnTokens) << c.fields.tokens;
        EXPECT_EQ(check.askBookkeeping, c.askBookkeeping) << c.fields.domesticBookkeepingEmpty;
    }
}

TEST(ProductEditorRules, StoredValuesOfTheFields) {
    // A text of blanks counts as empty and takes the second argument; a rate typed in wins over
    // it.
    EXPECT_EQ(VatTextToStore(" ", "21"), QStringLiteral("21"));
    EXPECT_EQ(VatTextToStore("9", "21"), QStringLiteral("9"));
    // The stored value is the list index plus one, so nothing chosen (-1) becomes 0. On the way
    // back both 0 and a null value mean no choice.
    const std::pair<int, int> sexes[] = {{-1, 0}, {0, 1}, {1, 2}, {2, 3}};
    for (const auto& [index, stored] : sexes) {
        EXPECT_EQ(SexToStore(index), stored);
        EXPECT_EQ(SexListIndex(stored), stored ? index : -1);
    }
    EXPECT_EQ(SexListIndex(QVariant()), -1);
}

TEST(ProductWizardRules, NextAndBackWithTheSkipRules) {
    // The routes differ in three pages, 9, 14 and 18, which `none` leaves out in both directions.
    const WizardRoute none{false, false, false}, all{true, true, true};
    const WizardPageFields filled{"Cola", false};
    struct Case {
        int from;
        WizardRoute route;
        int next, back;
    };
    // From 8 without page 9, Next gives 10 and Back from 10 gives 8. Back on page 0 stays there,
    // and Next on 19 gives kWizardFinished instead of a page.
    const Case cases[] = {
        {0, none, 1, 0},   {2, none, 3, 1},    {7, none, 8, 6},   {8, none, 10, 7},  {8, all, 9, 7},
        {9, all, 10, 8},   {10, none, 11, 8},  {10, all, 11, 9},  {12, none, 13, 11}, {13, none, 15, 12},
        {13, all, 14, 12}, {14, all, 15, 13},  {15, none, 16, 13}, {15, all, 16, 14}, {16, none, 17, 15},
        {17, none, 19, 16}, {17, all, 18, 16}, {18, all, 19, 17}, {19, none, kWizardFinished, 17},
        {19, all, kWizardFinished, 18},
    };
    for (const Case& c : cases) {
        const WizardMove move = WizardNext(c.from, c.route, filled);
        EXPECT_EQ(move.page, c.next) << "Next from " << c.from;
        EXPECT_EQ(move.message, 0) << c.from;
        EXPECT_EQ(WizardBack(c.from, c.route), c.back) << "Back from " << c.from;
    }
}

TEST(ProductWizardRules, PageChecksCaptionsAndHelp) {
    // A blank name keeps the wizard on page 1 with a plain message, so there is no way past it.
    const WizardMove noName = WizardNext(1, {}, {" ", false});
    EXPECT_EQ(noName.page, 1);
    EXPECT_EQ(noName.message, 14);
    EXPECT_FALSE(noName.question);
    // Here the move already names page 16, and the message comes as a question, so the missing
    // number does not hold the page as a missing name does.
    const WizardMove noNumber = WizardNext(15, {}, {"Cola", true});
    EXPECT_EQ(noNumber.page, 16);
    EXPECT_EQ(noNumber.message, 241);
    EXPECT_TRUE(noNumber.question);
    EXPECT_EQ(WizardNext(14, {}, {"Cola", true}).message, 0) << "only the bookkeeping page asks";
    for (int page = 0; page < kWizardPages; ++page) {
        // Page 19 alone has the other caption, being the one where Next finishes. Help texts run
        // on from 105, so page 16 has 121.
        EXPECT_EQ(WizardNextCaption(page), page == 19 ? 1856 : 723);
        EXPECT_EQ(WizardHelpText(page), 105 + page);
    }
}
