// The fitness-test formulas as one table of worked cases, then the cases that must give no value.
#include "agenda/nutrition_formulas.h"

#include <gtest/gtest.h>
#include <vector>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

using L = ActivityLevel;

// A few rows in the table's shape; the men's rows end at 60 mm, the women's go on to 80.
const std::vector<BodyFatRow> kTable = {
    {"Female", 80, "38.0", "39.5", "41.0", "43.0"},
    {"Male", 20, "8.1", "12.2", "12.2", "12.6"},
    {"Male", 30.3, "12.9", "16.2", "17.7", "19.4"},
    {"Female", 20, "14.1", "17.0", "19.8", "21.4"},
    {"Male", 40, "16.4", "19.2", "21.4", "24.6"},
    {"Female", 40, "24.0", "26.0", "28.8", "31.0"},
    {"Male", 60, "21.2", "24.8", "28.2", "31.5"},
    {"Male", 70, "", "", "", ""},  // not filled: no number to read
};

// The rows call the formulas directly and compare plain numbers. An optional result goes in
// through value_or(-1), and no row expects -1, so a formula that gives no value fails under its
// own row name while the other rows are still checked.
TEST(NutritionFormulas, WorkedExamplesGiveTheirFigures) {
    struct Case {
        const char* what;
        double got, want;
    };
    // With the length in metres, 81 / (1.8 x 1.8) = 25.
    const auto bmi = BodyMassIndex(180, 81);
    const auto mass = FatAndLeanMass(80, 25);
    // The expected zone limits fit 65, 75, 85 and 95 % of the threshold 177: 115.05, 132.75,
    // 150.45 and 168.15, each rounded to a whole beat. One zone ends on the beat where the next
    // begins.
    const auto zones = CalculateHeartRateZones(60, 40);
    // The table below dereferences these three while it is being built, so an empty one has to end
    // the test here.
    ASSERT_TRUE(bmi && mass && zones);
    const EnergyInputs web{60, L::None, L::Light, L::Average, false, 0, false};  // profession 1, activities 2, sport 3
    // Nothing is typed over, so each part is derived: basic metabolism 1770, sport raise 10 % =
    // 177, specific effect 15 % = 265.5, labour raise 15 % = 265.5. Together that is 2478, and the
    // next calorie group in steps of 50 is 2500.
    const EnergyNeed need = CalculateEnergyNeed(web);
    const Case cases[] = {
        {"BMI of 180 cm, 81 kg", *bmi, 25},
        {"fat mass of 80 kg at 25 %", mass->fatMass, 20},
        {"lean mass of 80 kg at 25 %", mass->leanMass, 60},
        {"desired weight at 20 %", DesiredWeight(60, 20).value_or(-1), 75.0},
        {"desired weight with no desired fat is the lean mass", DesiredWeight(61.3, std::nullopt).value_or(-1), 61.3},
        {"desired weight to one decimal", DesiredWeight(61, 17).value_or(-1), 73.5},  // 73.4939...
        {"threshold at rest pulse 60, age 40", double(zones->threshold), 177},
        {"fat burning low", double(zones->fatMin), 115},
        {"fat burning high", double(zones->fatMax), 133},
        {"cardio low", double(zones->cardioMin), 133},
        {"cardio high", double(zones->cardioMax), 150},
        {"condition low", double(zones->condiMin), 150},
        {"condition high", double(zones->condiMax), 168},
        {"max heart rate at 40", double(MaxHeartRate(40)), 180},
        {"labour % light, none, average (21.3)", LabourRaisePercentage(L::Light, L::None, L::Average), 25},
        {"labour % all none (11.1)", LabourRaisePercentage(L::None, L::None, L::None), 15},
        {"labour % all heavy (44.4)", LabourRaisePercentage(L::Heavy, L::Heavy, L::Heavy), 45},
        {"labour % of 14.1", LabourRaisePercentage(L::None, L::Heavy, L::None), 15},
        {"basic metabolism lean 60 aerobic", BasicMetabolism(60, true), 1440},
        {"basic metabolism lean 60 otherwise (1771.2)", BasicMetabolism(60, false), 1770},
        {"basic metabolism 1779.6 rounds up first", BasicMetabolism(1779.6 / 24, true), 1780},
        {"web example labour %", need.labourRaisePercentage, 15},
        {"web example basic metabolism", need.basicMetabolism, 1770},
        {"web example sport raise", need.sportRaise, 177},
        {"web example specific effect", need.specificEffect, 265.5},
        {"web example labour raise", need.labourRaise, 265.5},
        {"web example energy need", need.needEnergy, 2478},
        {"web example calorie group", double(WebCalorieGroup(need.needEnergy)), 2500},
        {"calorie group of 2000", double(CalorieGroupAbove(2000)), 2050},
        {"calorie group of 2049", double(CalorieGroupAbove(2049)), 2050},
        {"calorie group of 2050", double(CalorieGroupAbove(2050)), 2100},
        {"page calorie group of 3999", double(PageCalorieGroup(3999).value_or(-1)), 4000},
        {"web holds 900 at 1000", double(WebCalorieGroup(900)), 1000},
        {"web holds 5000 at 3300", double(WebCalorieGroup(5000)), 3300},
        {"Bodygem test: no specific effect", SpecificDynamicEffect(1770, L::Heavy, 2, false), 0},
        {"untyped test with BodyGym on: no specific effect", SpecificDynamicEffect(1770, L::Heavy, 0, true), 0},
        {"standard test with BodyGym on keeps it", SpecificDynamicEffect(1770, L::Heavy, 1, true), 265.5},
        {"sport light: 10 %", SpecificDynamicEffect(1770, L::Light, 0, false), 177},
        {"sport none: no sport raise", SportRaise(1770, L::None), 0},
        {"sport light: 10 % sport raise", SportRaise(1770, L::Light), 177},
        {"skin folds on a row", BodyFatFromSkinfolds(kTable, 0, 40, 35).value_or(-1), 19.2},
        {"skin folds between rows read the higher", BodyFatFromSkinfolds(kTable, 0, 41, 35).value_or(-1), 24.8},
        {"skin folds below the first row", BodyFatFromSkinfolds(kTable, 0, 5, 45).value_or(-1), 12.2},
        {"a sum a binary hair above a row reads it", BodyFatFromSkinfolds(kTable, 0, 10.1 + 20.2, 20).value_or(-1), 12.9},
        {"a woman reads the women's rows", BodyFatFromSkinfolds(kTable, 1, 30, 55).value_or(-1), 31.0},
        {"a woman beyond the men's rows", BodyFatFromSkinfolds(kTable, 2, 61, 20).value_or(-1), 38.0},
        {"age 16 reads 17-29", BodyFatFromSkinfolds(kTable, 0, 60, 16).value_or(-1), 21.2},
        {"age 50 reads 50+", BodyFatFromSkinfolds(kTable, 0, 60, 50).value_or(-1), 31.5},
        {"half to even: 2.5", double(RoundedHalfEven(2.5)), 2},
        {"half to even: 3.5", double(RoundedHalfEven(3.5)), 4},
        {"a written half: 0.65 x 170", double(RoundedHalfEven(0.65 * 170)), 110},
        {"a written half below: 0.1 x 25", double(RoundedHalfEven(0.1 * 25)), 2},
    };
    // The tolerance only absorbs binary noise. A result that skipped its rounding, such as 73.4939
    // where 73.5 is wanted, still fails.
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-9) << c.what;

    // Both ends of a band belong to it: 29 is still the first band and 30 opens the next. An age
    // below 17 falls in the first band instead of being refused. The texts are also the column
    // names of the skin-fold table, so they must match to the letter.
    EXPECT_EQ(SkinfoldAgeBand(16), "17-29");
    EXPECT_EQ(SkinfoldAgeBand(29), "17-29");
    EXPECT_EQ(SkinfoldAgeBand(30), "30-39");
    EXPECT_EQ(SkinfoldAgeBand(49), "40-49");
    EXPECT_EQ(SkinfoldAgeBand(50), "50+");
    EXPECT_EQ(BodyFatGender(0), "Male");
    EXPECT_EQ(BodyFatGender(1), "Female");
    // The four levels have codes 1 to 4. The codes just outside, 0 and 5, give caption number 0
    // and not a neighbour's caption.
    const int captions[] = {ActivityLevelCaption(1), ActivityLevelCaption(2), ActivityLevelCaption(3),
                            ActivityLevelCaption(4), ActivityLevelCaption(0), ActivityLevelCaption(5)};
    // The extra parentheses around the expected vector keep the commas inside its braces from
    // splitting the macro's arguments.
    EXPECT_EQ(std::vector<int>(std::begin(captions), std::end(captions)), (std::vector<int>{390, 2008, 1372, 2010, 0, 0}));
}

// A missing result is an empty optional, not 0, so a caller can tell "cannot be computed" from a
// real figure. The checks here rely on the optional's conversion to bool.
TEST(NutritionFormulas, WhatCannotBeComputedGivesNoValue) {
    // The length is the divisor of the index, so 0 has to be refused before the division.
    EXPECT_FALSE(BodyMassIndex(0, 81));
    EXPECT_FALSE(BodyMassIndex(180, 0.4));  // rounds to 0
    EXPECT_FALSE(FatAndLeanMass(0.4, 25));
    // 100 % or more would divide by zero or below it.
    EXPECT_FALSE(DesiredWeight(60, 100));
    // The lean mass is divided by the share that is not fat, as in 60 / (1 - 0.20) = 75. At 120 %
    // that share is -0.2 and the weight would come out negative.
    EXPECT_FALSE(DesiredWeight(60, 120));
    // Just under 100 % there is still an answer, however unlikely: 60 / 0.001 is about 60000 kg.
    // The limit guards the division and does not judge whether the weight is plausible.
    EXPECT_TRUE(DesiredWeight(60, 99.9));
    // No rest pulse: the zones stay as they are.
    EXPECT_FALSE(CalculateHeartRateZones(std::nullopt, 40));
    // 4000 gives 4050, beyond the page's list: none selected.
    EXPECT_FALSE(PageCalorieGroup(4000));
    // The page selects nothing for a need this low, while WebCalorieGroup answers 1000 for the
    // same 900.
    EXPECT_FALSE(PageCalorieGroup(900));
    // A man beyond the men's rows never reads a woman's row, nor a row without a number.
    EXPECT_FALSE(BodyFatFromSkinfolds(kTable, 0, 71, 20));
    // The sum matches the men's row of 70 exactly, but its cells are empty. An empty cell must not
    // be read as 0 % fat.
    EXPECT_FALSE(BodyFatFromSkinfolds(kTable, 0, 70, 20));
    // The women's rows end at 80, so 81 has no row at or above it to read.
    EXPECT_FALSE(BodyFatFromSkinfolds(kTable, 1, 81, 20));
    EXPECT_FALSE(BodyFatFromSkinfolds({}, 0, 30, 20));
    EXPECT_TRUE(GetActivityLevelCaption(0).isEmpty());
    // Codes start at 1, so 0 is an unanswered question and not the lowest level.
    EXPECT_FALSE(ActivityLevelOfCode(0));
    EXPECT_FALSE(ActivityLevelOfCode(5));
}

// A typed value replaces the derived one, and what is computed after it builds on the typed value.
TEST(NutritionFormulas, TypedEnergyValuesStayAndTheRestFollowsThem) {
    const EnergyInputs in{60, L::None, L::Light, L::Average, false, 0, false};
    EnergyTyped typed;
    typed.basicMetabolism = 2000;
    typed.labourRaisePercentage = 30;
    // From the typed 2000 follow the sport raise of 10 % = 200 and the specific effect of 15 % =
    // 300, and the typed 30 % gives a labour raise of 600. The sum is 3100. Without typed values
    // the same inputs give 2478.
    const EnergyNeed n = CalculateEnergyNeed(in, typed);
    EXPECT_DOUBLE_EQ(n.basicMetabolism, 2000);
    EXPECT_DOUBLE_EQ(n.labourRaisePercentage, 30);
    EXPECT_DOUBLE_EQ(n.sportRaise, 200);
    EXPECT_DOUBLE_EQ(n.specificEffect, 300);
    EXPECT_DOUBLE_EQ(n.labourRaise, 600);
    EXPECT_DOUBLE_EQ(n.needEnergy, 3100);

    // A typed need stays; a typed sport raise holds only while there is sport.
    typed = {};
    typed.needEnergy = 2222;
    typed.sportRaise = 50;
    // The parts would add up to 1770 + 50 + 265.5 + 265.5 = 2351, so 2222 shows that the typed
    // need is not recomputed from them.
    EXPECT_DOUBLE_EQ(CalculateEnergyNeed(in, typed).needEnergy, 2222);
    EXPECT_DOUBLE_EQ(CalculateEnergyNeed(in, typed).sportRaise, 50);
    // The typed 50 is still set here; only the sport level changes.
    EnergyInputs noSport = in;
    noSport.sport = L::None;
    EXPECT_DOUBLE_EQ(CalculateEnergyNeed(noSport, typed).sportRaise, 0);
}

// The first missing entry decides the message. Several rows also spoil a later entry, so they fail
// if the checks change places: without length and weight the answer must be 385, not the weight's
// 384. The message numbers do not rise in the order of the checks.
TEST(NutritionFormulas, ThePageChecksItsEntriesInOrder) {
    // The last answer is false and this set still passes in the first row: a "no" is an answer,
    // and only an empty optional counts as not chosen.
    const EnergyNeedEntries full{180, 81, true, L::Light, L::None, L::Average, true, false};
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so a row can change
        // nothing but the entries handed to it.
        void (*spoil)(EnergyNeedEntries&);
        int message;
    } cases[] = {
        {"all given", [](EnergyNeedEntries&) {}, 0},
        {"no length", [](EnergyNeedEntries& e) { e.lengthCm = 0; e.weightKg = 0; }, 385},
        {"weight rounds to 0", [](EnergyNeedEntries& e) { e.weightKg = 0.4; e.bodyFatGiven = false; }, 384},
        {"no body fat", [](EnergyNeedEntries& e) { e.bodyFatGiven = false; e.profession.reset(); }, 388},
        {"no profession", [](EnergyNeedEntries& e) { e.profession.reset(); e.sport.reset(); }, 379},
        {"no activities", [](EnergyNeedEntries& e) { e.activities.reset(); }, 380},
        {"no sport", [](EnergyNeedEntries& e) { e.sport.reset(); e.stress.reset(); }, 381},
        {"aerobic not chosen", [](EnergyNeedEntries& e) { e.aerobic.reset(); }, 382},
        {"stress not chosen", [](EnergyNeedEntries& e) { e.stress.reset(); }, 383},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh copy, otherwise the spoiled entries would add up and every
        // later row would report the first one.
        EnergyNeedEntries e = full;
        c.spoil(e);
        EXPECT_EQ(EnergyNeedRefusal(e), c.message) << c.what;
    }
}

TEST(NutritionFormulas, TheWebServiceRefusesMissingAnswersAndHoldsItsGroups) {
    // The same case as the web example in the first test, now as answer codes: profession 1 is
    // none, activities 2 light, sport 3 average, and life style 2 is not aerobic. The need must
    // therefore be 2478 again.
    const WebEnergyTest example{180, 81, 60, 1, 2, 3, 2, 1, 0};
    const auto r = ComputeEnergyNeed(example, false);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->need.needEnergy, 2478);
    EXPECT_EQ(r->kcalGroup, 2500);

    // BodyGym on and no test type: a Bodygem test.
    EXPECT_DOUBLE_EQ(ComputeEnergyNeed(example, true)->need.specificEffect, 0);
    // Life style 1: aerobic.
    WebEnergyTest aerobic = example;
    // An aerobic life style counts 24 kcal per kg of lean mass: 60 x 24 = 1440 instead of 1770.
    aerobic.lifeStyle = 1;
    EXPECT_DOUBLE_EQ(ComputeEnergyNeed(aerobic, false)->need.basicMetabolism, 1440);
    // Sport 1: no sport raise.
    WebEnergyTest none = example;
    // Code 1 is a given answer meaning no sport, so a result comes back, unlike with code 0 below.
    none.sports = 1;
    EXPECT_DOUBLE_EQ(ComputeEnergyNeed(none, false)->need.sportRaise, 0);
    // A huge lean mass is held at the highest group the menus have.
    WebEnergyTest big = example;
    // The basic metabolism alone is then about 5900, far above the highest group.
    big.leanMass = 200;
    EXPECT_EQ(ComputeEnergyNeed(big, false)->kcalGroup, 3300);

    struct Case {
        const char* what;
        void (*spoil)(WebEnergyTest&);
    } refused[] = {
        {"no length", [](WebEnergyTest& t) { t.lengthCm = 0; }},
        {"weight 0.4", [](WebEnergyTest& t) { t.weightKg = 0.4; }},
        {"profession 0", [](WebEnergyTest& t) { t.profession = 0; }},
        {"activities 0", [](WebEnergyTest& t) { t.activities = 0; }},
        {"sport 0", [](WebEnergyTest& t) { t.sports = 0; }},
        {"sport 5, beyond the list", [](WebEnergyTest& t) { t.sports = 5; }},
        {"life style 0", [](WebEnergyTest& t) { t.lifeStyle = 0; }},
        {"stress 0", [](WebEnergyTest& t) { t.stress = 0; }},
    };
    for (const Case& c : refused) {
        WebEnergyTest t = example;
        c.spoil(t);
        // Unlike the page, which names the missing entry by a message number, the service just
        // returns no result. One bad answer is enough, as each row spoils a single field of a
        // valid test.
        EXPECT_FALSE(ComputeEnergyNeed(t, false)) << c.what;
    }
}

}  // namespace
