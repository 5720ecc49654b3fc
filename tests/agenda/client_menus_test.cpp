// What a menu's name says, the language columns of the food names, a day's energy split and the
// groupings of a day's meals and of a grocery list.
#include "agenda/client_menus.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

// Passes literals to plain functions and compares what comes back, with no database, window or
// shared state, so the tests can run in any order. Names and languages become numbers and column
// names, nutrient totals become kcal and percentages, and ordered lines become groups. Many cases
// sit at the edges, such as unknown languages or a total of zero.
TEST(ClientMenuNames, TheCalorieGroupAndTheMenuIdComeFromTheName) {
    struct Case {
        const char* name;
        int group, id;
    } cases[] = {
        {"1500.12", 1500, 12}, {"1500", 1500, 0}, {"1500.", 1500, 0}, {".7", 0, 7},
        {"abc", 0, 0},         {"1500.x", 1500, 0}, {"", 0, 0},        {"2000.3.4", 2000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetIntegerPart(c.name), c.group) << c.name;
        // For 2000.3.4 the id is 0: what follows the first dot is 3.4, no whole number, and it is
        // not cut down to 3.
        EXPECT_EQ(GetFractionPart(c.name), c.id) << c.name;
    }
}

TEST(ClientMenuNames, OnlyFourLanguagesNameAColumnAnyOtherReadsEnglish) {
    EXPECT_EQ(FoodNameColumn(NutritionLanguageOf("Dutch")), "DescriptionDutch");
    EXPECT_EQ(FoodNameColumn(NutritionLanguageOf("french")), "DescriptionFrench");
    EXPECT_EQ(FoodNameColumn(NutritionLanguageOf("German")), "Descriptiongerman");
    EXPECT_EQ(GroupNameColumn(NutritionLanguageOf("German")), "German");
    // The last entry holds SQL text: the result is a column name, so none of the input may end up
    // in it.
    for (const char* other : {"English", "Greek", "", "Dutch, Name FROM x --"}) {
        EXPECT_EQ(FoodNameColumn(NutritionLanguageOf(other)), "DescriptionEnglish") << other;
        EXPECT_EQ(GroupNameColumn(NutritionLanguageOf(other)), "English") << other;
    }
}

TEST(MenuEnergy, FatCountsNineKcalPerGramAndADayWithoutKcalHasNoShares) {
    // 50 g protein, 200 g carbohydrate, 33.3 g fat of 1500 kcal: 200, 800 and 299.7 kcal.
    const EnergySplit s = SplitMenuEnergy({1500, 50, 200, 33.3});
    EXPECT_DOUBLE_EQ(s.protein, 200);
    EXPECT_DOUBLE_EQ(s.carb, 800);
    EXPECT_DOUBLE_EQ(s.fat, 299.7);
    // Shares are rounded to one decimal: 299.7 / 1500 is 19.98 % and gives 20.0.
    EXPECT_EQ(s.proteinPercent, 13.3);
    EXPECT_EQ(s.carbPercent, 53.3);
    EXPECT_EQ(s.fatPercent, 20.0);

    const EnergySplit none = SplitMenuEnergy({0, 1, 2, 3});
    EXPECT_DOUBLE_EQ(none.fat, 27);
    EXPECT_FALSE(none.proteinPercent || none.carbPercent || none.fatPercent);

    EXPECT_EQ(KcalPercentOfTotal(150, 1500), 10.0);
    EXPECT_EQ(KcalPercentOfTotal(100, 1500), 6.7);
    EXPECT_FALSE(KcalPercentOfTotal(150, 0));
}

TEST(MenuGroupings, ANewGroupBeginsWheneverTheKeyDiffersFromTheLineBefore) {
    std::vector<MenuLine> lines;
    for (int meal : {1, 1, 2, 1}) lines.push_back({0, meal});
    // Only neighbours are joined: 1, 1, 2, 1 gives {1, 1}, {2} and {1}.
    const std::vector<MealGroup> meals = GroupLinesByMeal(lines);
    ASSERT_EQ(meals.size(), 3u);
    EXPECT_EQ(meals[0].lines.size(), 2u);
    EXPECT_EQ(meals[2].meal, 1);
    EXPECT_TRUE(GroupLinesByMeal({}).empty());

    std::vector<GroceryLine> groceries;
    for (const char* group : {"Dairy", "Dairy", "Fruit", "Dairy"}) groceries.push_back({0, 0, group});
    EXPECT_EQ(GroupGroceryLines(groceries).size(), 3u);

    // Meals 1 to 8 give 2086 plus the meal; outside that range the result is 0.
    EXPECT_EQ(MealCaptionNumber(1), 2087);
    EXPECT_EQ(MealCaptionNumber(8), 2094);
    EXPECT_EQ(MealCaptionNumber(0), 0);
    EXPECT_EQ(MealCaptionNumber(9), 0);
    EXPECT_EQ(MenuSheetDayCount(FamilyChoice::Medical), 2);
    EXPECT_EQ(MenuSheetDayCount(FamilyChoice::Random), 7);
}

}  // namespace
