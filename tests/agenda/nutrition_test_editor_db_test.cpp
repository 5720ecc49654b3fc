// The nutrition page's test editing without a window: the birth-date check, the first and the
// carried-over test, the weight result, the derivations as the coach leaves an edit, and the page
// change that waits for the energy need.
#include "agenda/nutrition_test_editor.h"

#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Runs NutritionTestEditor against a real database, once for each engine the last line
// instantiates. A test follows the coach's order: load() or browse(), then beginNew() or
// beginEdit(), then values set through test() and choices(), then a derivation, save() or
// cancel(). Refusals come back as message numbers with the control to focus, so no window is
// needed. Many expected figures are worked out from the values of fillFirstPage(), a birth date 40
// years back and, for the weight result, the first test's weight; changing one of these moves
// several results.
constexpr int kMember = 42;

class NutritionTestEditorTest : public DataTest {
protected:
    // Ten days past the 40th birthday, so the age is 40 on whatever day the tests run, also around
    // 29 February or when midnight passes during a run.
    static QDate birthDate() { return QDate::currentDate().addYears(-40).addDays(-10); }
    // The last argument is the sex: with 0 the body-fat look-up reads the 'Male' rows, which is
    // why the skin fold test below inserts such a row.
    NutritionTestEditor editor() { return NutritionTestEditor(kMember, birthDate(), 0); }

    // A test with everything the first page needs to let the coach go on.
    static void fillFirstPage(NutritionTestEditor& e) {
        NutritionTest& t = e.test();
        t.LENGTH = 180;
        t.WEIGHT = 80;
        t.CURBODYFAT = 25;
        t.DESBODYFAT = 20;
        NutritionChoices& c = e.choices();
        // Choices are positions in a list counted from 0, with -1 for nothing chosen. A 0 is thus
        // a real choice and passes the page check.
        c.profession = 1;
        c.activities = 0;
        c.sport = 2;
        c.aerobic = 0;
        c.stress = 1;
    }
    // Saves a new test with that weight; its stored row.
    NutritionTest saveNew(double weight) {
        NutritionTestEditor e = editor();
        e.load(*data_);
        EXPECT_TRUE(e.beginNew(*data_).ran);
        fillFirstPage(e);
        e.test().WEIGHT = weight;
        EXPECT_TRUE(e.save(*data_).saved);
        // save() leaves the new row's ID in test(). Reading the row back gives callers what was
        // stored, not what the editor still holds.
        return *NutritionTestById(*data_, e.test().ID);
    }
};

TEST_P(NutritionTestEditorTest, AMemberWithoutBirthDateGetsNoTest) {
    // An invalid QDate stands for a member whose birth date is not filled in.
    NutritionTestEditor e(kMember, QDate(), 0);
    e.load(*data_);
    const NutritionStep s = e.beginNew(*data_);
    EXPECT_EQ(s.message, 386);
    EXPECT_FALSE(e.NutritionEditFlag());
    EXPECT_EQ(NutritionTestCount(*data_, kMember), 0);
    EXPECT_FALSE(e.beginEdit(*data_).ran);  // no test to edit either
}

TEST_P(NutritionTestEditorTest, TheFirstTestStartsEmptyAndTheNextCarriesItsValues) {
    NutritionTestEditor e = editor();
    e.load(*data_);
    ASSERT_EQ(e.beginNew(*data_).focus, NutritionControl::Length);
    EXPECT_TRUE(e.NutritionEditFlag());
    EXPECT_EQ(e.test().TESTID, 1);
    EXPECT_EQ(e.test().DATE, QDate::currentDate());
    EXPECT_FALSE(e.test().LENGTH.has_value());
    EXPECT_EQ(e.choices(), NutritionChoices());
    EXPECT_FALSE(e.previousTest().shown);
    fillFirstPage(e);
    NutritionTest& t = e.test();
    t.BICEPS = 4;
    t.TRICEPS = 8;
    t.BELLY = 12;
    // A stored 0 comes back as an empty field in the next test, while the 4 and 12 beside it are
    // carried over.
    t.BACK = 0;  // not carried
    t.RESTPULSE = 60;
    t.DETAILS = "shoulder";
    t.Breast = 100;
    t.HIP = 95.5;
    t.NEEDENERGY = 2300;
    e.choices().calorieGroup = 0;  // "1000"
    e.choices().composition = 2;
    e.choices().weightGoal = 0;
    ASSERT_TRUE(e.save(*data_).saved);
    EXPECT_FALSE(e.NutritionEditFlag());
    const NutritionTest first = *NutritionTestById(*data_, e.test().ID);
    EXPECT_EQ(first.TESTID, 1);
    EXPECT_EQ(first.Result, 0);
    EXPECT_EQ(first.Age, 40);
    // Breast 100 plus HIP 95.5. The skin folds 4, 8 and 12 are no circumferences and stay out of
    // the sum.
    EXPECT_EQ(first.TotalCm, 195.5);
    // The list choices are stored one higher than their position: profession 1 becomes 2,
    // activities 0 becomes 1. The calorie group differs, as its number itself is stored: position
    // 0, text "1000", becomes 1000.
    EXPECT_EQ(first.PROFESSION, 2);
    EXPECT_EQ(first.ACTIVITIES, 1);
    EXPECT_EQ(first.SPORTS, 3);
    EXPECT_EQ(first.SORTSPORTS, 1);
    EXPECT_EQ(first.STRESS, 2);
    EXPECT_EQ(first.KCALGROUP, 1000);
    EXPECT_EQ(first.TYPECALCUL, 3);
    EXPECT_EQ(first.STATUSPREV, 1);
    EXPECT_FALSE(first.BodyType.has_value());  // no body type chosen: none stored
    // Turning the stored columns back into positions must give the choices that were saved, so the
    // two conversions have to stay each other's inverse.
    EXPECT_EQ(NutritionTestChoices(first), e.choices());

    ASSERT_TRUE(e.beginNew(*data_).ran);
    const NutritionTest& second = e.test();
    EXPECT_EQ(second.TESTID, 2);
    EXPECT_EQ(second.LENGTH, 180);
    EXPECT_EQ(second.WEIGHT, 80.0);
    EXPECT_EQ(second.BICEPS, 4.0);
    EXPECT_EQ(second.BELLY, 12.0);
    EXPECT_FALSE(second.BACK.has_value());
    EXPECT_EQ(second.DESBODYFAT, 20.0);
    EXPECT_EQ(second.DETAILS, "shoulder");
    EXPECT_EQ(second.RESTPULSE, 60);
    EXPECT_FALSE(second.Breast.has_value());  // additional measurements are off
    // The energy need and its calorie group are not carried into the new test. They can be read
    // through previousTest(), checked below.
    EXPECT_FALSE(second.NEEDENERGY.has_value());
    EXPECT_EQ(e.choices().profession, 1);
    EXPECT_EQ(e.choices().sport, 2);
    EXPECT_EQ(e.choices().stress, 1);
    EXPECT_EQ(e.choices().weightGoal, 0);
    EXPECT_EQ(e.choices().calorieGroup, -1);
    EXPECT_TRUE(e.previousTest().shown);
    EXPECT_EQ(e.previousTest().needEnergy, 2300.0);
    EXPECT_EQ(e.previousTest().kcalGroup, 1000);
    EXPECT_EQ(e.previousTest().composition, 2);
    EXPECT_EQ(e.PreviousTestWeight(), 80.0);
    e.cancel();
    EXPECT_EQ(e.test().ID, first.ID);  // back on the test browsed before
    // beginNew() stores nothing: the cancelled second test left no row behind, and only save()
    // adds one.
    EXPECT_EQ(NutritionTestCount(*data_, kMember), 1);

    // The setting is read when a test is begun, so the same editor now carries the two
    // circumferences it left empty above.
    ws().bShowAddmeas = true;
    ASSERT_TRUE(e.beginNew(*data_).ran);
    EXPECT_EQ(e.test().Breast, 100.0);
    EXPECT_EQ(e.test().HIP, 95.5);
}

TEST_P(NutritionTestEditorTest, TheWeightResultIsAgainstTheFirstTest) {
    // This call must stay first, as the later weights are compared with its 80 kg. Less than 0.5
    // kg away is 1, from 0.5 kg up is 2 and from 0.5 kg down is 3. The third call proves that the
    // first test counts and not the previous one: 79.6 is 0.8 below the 80.4 before it, yet gives
    // 1.
    EXPECT_EQ(saveNew(80).Result, 0);
    EXPECT_EQ(saveNew(80.4).Result, 1);
    EXPECT_EQ(saveNew(79.6).Result, 1);
    EXPECT_EQ(saveNew(80.5).Result, 2);
    EXPECT_EQ(saveNew(79.5).Result, 3);
}

TEST_P(NutritionTestEditorTest, ATestAddedElsewhereWhileTheCoachTypesCountsAsTheFirst) {
    NutritionTestEditor e = editor();
    e.load(*data_);
    ASSERT_TRUE(e.beginNew(*data_).ran);
    // Only provisional: the number and the result are settled in save(), as the end of this test
    // shows.
    EXPECT_EQ(e.test().TESTID, 1);
    // Meanwhile the web service stores the member's first test.
    NutritionTest web;
    web.CLIID = kMember;
    web.WEIGHT = 80;
    // Written directly to the table, so the open editor learns nothing of it until it saves.
    InsertNutritionTest(*data_, web);
    fillFirstPage(e);
    // 0.2 kg above the other test's 80 is within the half kilo, hence result 1. Had the result
    // been fixed when the test was begun, it would be 0.
    e.test().WEIGHT = 80.2;
    ASSERT_TRUE(e.save(*data_).saved);
    EXPECT_EQ(e.test().TESTID, 2);
    EXPECT_EQ(e.test().Result, 1);  // stable against the first test, not a first test itself
    EXPECT_EQ(NutritionTestById(*data_, e.test().ID)->Result, 1);
}

TEST_P(NutritionTestEditorTest, AnEditKeepsTheTestsNumberAndSumsItsCircumferences) {
    saveNew(80);
    const NutritionTest second = saveNew(81);
    NutritionTestEditor e = editor();
    // browse() hands the editor a stored test without load(), which is enough for beginEdit() to
    // run.
    e.browse(second);
    ASSERT_TRUE(e.beginEdit(*data_).ran);
    e.test().WASTE = 70;
    e.test().BELLY1 = 75.5;
    e.choices().calorieGroup = -1;  // no group chosen: none stored, never 0
    ASSERT_TRUE(e.save(*data_).saved);
    const NutritionTest stored = *NutritionTestById(*data_, second.ID);
    EXPECT_EQ(stored.TESTID, 2);
    // WASTE 70 plus BELLY1 75.5; the other circumferences are empty.
    EXPECT_EQ(stored.TotalCm, 145.5);
    EXPECT_EQ(stored.Result, 2);  // 81 kg against the first test's 80
    EXPECT_FALSE(stored.KCALGROUP.has_value());
}

TEST_P(NutritionTestEditorTest, TheFirstPageIsLeftOnlyOnceTheEnergyNeedPasses) {
    struct Case {
        const char* what;
        std::function<void(NutritionTestEditor&)> spoil;
        int message;
        NutritionControl focus;
    };
    // Each case spoils one field of an otherwise complete page, so the message can be traced to
    // that field. A weight of 0.4 is refused with 384, as too small to count as one.
    const Case cases[] = {
        {"no length", [](NutritionTestEditor& e) { e.test().LENGTH.reset(); }, 385, NutritionControl::Length},
        {"no weight", [](NutritionTestEditor& e) { e.test().WEIGHT = 0.4; }, 384, NutritionControl::Weight},
        {"no body fat", [](NutritionTestEditor& e) { e.test().CURBODYFAT.reset(); }, 388, NutritionControl::CurBodyFat},
        {"no profession", [](NutritionTestEditor& e) { e.choices().profession = -1; }, 379, NutritionControl::Profession},
        {"no activities", [](NutritionTestEditor& e) { e.choices().activities = -1; }, 380, NutritionControl::Activities},
        {"no sport", [](NutritionTestEditor& e) { e.choices().sport = -1; }, 381, NutritionControl::Sport},
        {"no life style", [](NutritionTestEditor& e) { e.choices().aerobic = -1; }, 382, NutritionControl::Aerobic},
        {"no stress", [](NutritionTestEditor& e) { e.choices().stress = -1; }, 383, NutritionControl::Stress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NutritionTestEditor e = editor();
        e.load(*data_);
        ASSERT_TRUE(e.beginNew(*data_).ran);
        fillFirstPage(e);
        // After fillFirstPage(), which would otherwise fill the spoiled field again.
        c.spoil(e);
        const NutritionPageLeave leave = e.leaveFirstPage(*data_);
        EXPECT_FALSE(leave.allowed);
        // ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(leave.messages.empty());
        EXPECT_EQ(leave.messages.back().message, c.message);  // the energy need's, after the others
        EXPECT_EQ(leave.messages.back().focus, c.focus);
    }

    NutritionTestEditor e = editor();
    e.load(*data_);
    ASSERT_TRUE(e.beginNew(*data_).ran);
    fillFirstPage(e);
    const NutritionPageLeave leave = e.leaveFirstPage(*data_);
    EXPECT_TRUE(leave.allowed);
    EXPECT_TRUE(leave.messages.empty());
    const NutritionTest& t = e.test();
    EXPECT_EQ(t.BMI.value_or(0), 80.0 / (1.8 * 1.8));
    // 25 % of 80 kg is 20 kg of fat, which leaves 60 kg lean. At the desired 20 % fat those 60 kg
    // are 80 % of the weight, so the desired weight is 60 / 0.8 = 75.
    EXPECT_EQ(t.BODYMASS, 20.0);
    EXPECT_EQ(t.LEANBODYMA, 60.0);
    EXPECT_EQ(t.DESWEIGHT, 75.0);
    EXPECT_FALSE(t.TRESHOLDHF.has_value());  // rest pulse empty: the zones are left alone
    EXPECT_EQ(t.LABORRAISEPERC, 25.0);
    // 1440 is 24 for each of the 60 kg lean mass, and the labour raise is 25 % of it, 360. The
    // energy need is the sum of the four parts: 1440 + 144 + 216 + 360 = 2160.
    EXPECT_EQ(t.BASICMETAB, 1440.0);
    EXPECT_EQ(t.SPORTRAISE, 144.0);
    EXPECT_EQ(t.SPECIFICEF, 216.0);
    EXPECT_EQ(t.LABORRAISE, 360.0);
    EXPECT_EQ(t.NEEDENERGY, 2160.0);
    // The first group above the need is chosen: 2160 gives 2200.
    EXPECT_EQ(NutritionCalorieGroupTexts().value(e.choices().calorieGroup), "2200");
    // The test never calls setModified(), so leaving the page has set this mark itself.
    EXPECT_TRUE(e.modified(NutritionEnergyEdit::SportRaise));
}

TEST_P(NutritionTestEditorTest, TheDerivationsOfTheFirstPage) {
    NutritionTestEditor e = editor();
    e.load(*data_);
    EXPECT_FALSE(e.bodyMassIndex().ran);  // browsing: nothing is derived
    ASSERT_TRUE(e.beginNew(*data_).ran);
    e.test().LENGTH = 180;
    e.test().WEIGHT = 81;
    EXPECT_TRUE(e.bodyMassIndex().ran);
    EXPECT_DOUBLE_EQ(e.test().BMI.value_or(0), 25.0);

    // Skin folds: a blank one runs nothing; an empty table has no row for the sum.
    e.test().BICEPS = 4;
    e.test().TRICEPS = 8;
    e.test().BELLY = 12;
    EXPECT_FALSE(e.skinfoldBodyFat(*data_).ran);
    e.test().BACK = 16;
    // The four folds add up to 40, but the look-up table has no rows yet. This call must therefore
    // come before the insert below.
    EXPECT_EQ(e.skinfoldBodyFat(*data_).message, 387);
    // No row for 40 is needed: the look-up takes the next higher sum, 45, and age 40 falls in the
    // column "40-49", which gives 20.
    execSql(d(), "INSERT INTO durninwomersley (GENDER, SUM__MM, \"17-29\", \"30-39\", \"40-49\", \"50+\") "
                 "VALUES ('Male', 45, '10', '15', '20', '25')");
    const NutritionStep fat = e.skinfoldBodyFat(*data_);
    EXPECT_EQ(fat.message, 0);
    EXPECT_EQ(e.test().CURBODYFAT, 20.0);  // age 40
    EXPECT_EQ(fat.focus, NutritionControl::DesBodyFat);
    EXPECT_TRUE(fat.changed.contains("LEANBODYMA"));
    // The same step goes on to the lean mass: 80 % of 81 kg is 64.8.
    EXPECT_DOUBLE_EQ(e.test().LEANBODYMA.value_or(0), 64.8);

    // Desired weight: blank, and 100 % which leaves nothing for the lean mass, are refused.
    EXPECT_EQ(e.desiredWeight().message, 391);
    e.test().DESBODYFAT = 100;
    EXPECT_EQ(e.desiredWeight().message, 391);
    EXPECT_EQ(e.desiredWeight().focus, NutritionControl::DesBodyFat);
    e.test().DESBODYFAT = 10;
    EXPECT_EQ(e.desiredWeight().message, 0);
    // 64.8 kg lean is 90 % of the desired weight: 64.8 / 0.9 = 72.
    EXPECT_EQ(e.test().DESWEIGHT, 72.0);

    // Heart rate: nothing without a rest pulse.
    EXPECT_FALSE(e.heartRateZones().ran);
    e.test().RESTPULSE = 60;
    EXPECT_TRUE(e.heartRateZones().ran);
    EXPECT_EQ(e.test().TRESHOLDHF, 177);
    EXPECT_EQ(e.test().FATMIN, 115.0);
    EXPECT_EQ(e.test().CONDIMAX, 168);
}

TEST_P(NutritionTestEditorTest, AValueTheCoachTypedStays) {
    NutritionTestEditor e = editor();
    e.load(*data_);
    ASSERT_TRUE(e.beginNew(*data_).ran);
    fillFirstPage(e);
    // Set by hand because energyNeed() is called directly here. Through leaveFirstPage() the same
    // 60 follows from 80 kg and 25 % fat.
    e.test().LEANBODYMA = 60;
    e.test().NEEDENERGY = 3000;
    // The mark protects a value, not its mere presence: NEEDENERGY keeps its 3000, while the
    // unmarked 999 below is replaced by 60 x 24 = 1440.
    e.setModified(NutritionEnergyEdit::NeedEnergy, true);
    e.test().BASICMETAB = 999;  // not marked as typed: computed anew
    ASSERT_EQ(e.energyNeed().message, 0);
    EXPECT_EQ(e.test().NEEDENERGY, 3000.0);
    EXPECT_EQ(e.test().BASICMETAB, 1440.0);
    // A need that equals a group goes to the next one, so 3000 selects 3050.
    EXPECT_EQ(NutritionCalorieGroupTexts().value(e.choices().calorieGroup), "3050");

    // An energy need beyond the list selects no group, and the save stores none.
    e.test().NEEDENERGY = 4000;
    ASSERT_EQ(e.energyNeed().message, 0);
    EXPECT_EQ(e.choices().calorieGroup, -1);
    ASSERT_TRUE(e.save(*data_).saved);
    EXPECT_FALSE(NutritionTestById(*data_, e.test().ID)->KCALGROUP.has_value());
}

TEST_P(NutritionTestEditorTest, BodygemTestsTakeTheirTypeAndTheirEnergyFiguresAsTyped) {
    NutritionTestEditor e = editor();
    e.load(*data_);
    ASSERT_TRUE(e.beginNew(*data_).ran);
    EXPECT_EQ(e.test().TestType, 0);
    EXPECT_FALSE(e.energyFieldsEditable());
    e.cancel();
    // With BodyGym on, the second argument of beginNew() decides the type: false gives 1, leaving
    // it out gives 2. Only type 2 opens the energy fields for typing.
    ws().BodyGym = true;
    ASSERT_TRUE(e.beginNew(*data_, false).ran);
    EXPECT_EQ(e.test().TestType, 1);
    EXPECT_FALSE(e.energyFieldsEditable());
    e.cancel();
    ASSERT_TRUE(e.beginNew(*data_).ran);
    EXPECT_EQ(e.test().TestType, 2);
    EXPECT_TRUE(e.energyFieldsEditable());
    fillFirstPage(e);
    e.test().LEANBODYMA = 60;
    ASSERT_EQ(e.energyNeed().message, 0);
    // The same page values give 216 in an ordinary test; in a test of type 2 this figure comes out
    // as 0.
    EXPECT_EQ(e.test().SPECIFICEF, 0.0);
}

TEST_P(NutritionTestEditorTest, CalculatedTexts) {
    NutritionTest t;
    // Result is still empty here, which gives caption number 0. An empty result differs from a
    // stored 0, which reads "First test".
    EXPECT_EQ(NutritionStatusCaption(t.Result), 0);
    t.Result = 0;
    EXPECT_EQ(NutritionStatusText(t), "First test");
    // Each result reads as what happened to the weight.
    for (const auto& [result, text] : {std::pair{1, "Keep weight"}, {2, "Gain weight"}, {3, "Lose weight"}}) {
        t.Result = result;
        EXPECT_EQ(NutritionStatusText(t), text) << result;
    }
    t.BodyType = 2;
    EXPECT_EQ(NutritionBodyTypeText(t), "Mesomorph");
    // A number without a body type gives an empty text, not an error.
    t.BodyType = 4;
    EXPECT_EQ(NutritionBodyTypeText(t), "");
    t.TYPECALCUL = 4;
    EXPECT_EQ(NutritionCompositionText(t), "65-15-20");
    // From 1000 to 4000 in steps of 50: 3000 / 50 + 1 = 61 texts.
    EXPECT_EQ(NutritionCalorieGroupTexts().size(), 61);
    EXPECT_EQ(NutritionCalorieGroupTexts().back(), "4000");
}

TEST_P(NutritionTestEditorTest, ThePageReadsTheMemberAndTheMenuTypesItOffers) {
    execSql(d(), "INSERT INTO Members (Number, Name, Interjection, Lastname, IDMethod, Status, BirthDate, Sex) "
                 "VALUES (42, 'Ann', 'van', 'Dam', 1042, 1, ?, 1)",
            {QDate(1984, 2, 29)});
    // Bo has neither an interjection nor a birth date, so the read must cope with empty columns.
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status) VALUES (43, 'Bo', 'Berg', 1043, 1)");
    const std::optional<NutritionMember> ann = ReadNutritionMember(*data_, 42);
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->fullName, "Ann van Dam");
    EXPECT_EQ(ann->birthDate, QDate(1984, 2, 29));
    EXPECT_EQ(ann->sex, 1);
    const std::optional<NutritionMember> bo = ReadNutritionMember(*data_, 43);
    ASSERT_TRUE(bo);
    EXPECT_FALSE(bo->birthDate.isValid());  // no birth date: a new test is refused with 386
    // An unknown number gives no member at all, unlike Bo, who is found but lacks a birth date.
    EXPECT_FALSE(ReadNutritionMember(*data_, 44));
    EXPECT_FALSE(ReadNutritionMember(*data_, 0));

    execSql(d(), "INSERT INTO MenuTypes (English, Dutch) VALUES ('Vegetarian', 'Vegetarisch')");
    execSql(d(), "INSERT INTO MenuTypes (English) VALUES ('Fish')");
    const std::vector<NutritionMenuType> types = NutritionMenuTypes(*data_);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].name, "Vegetarian");
    EXPECT_EQ(NutritionMenuTypeName(types, types[1].id), "Fish");
    EXPECT_EQ(NutritionMenuTypeName(types, std::nullopt), "");
    // One past the last listed id: an id that is not in the list gives an empty name, just as no
    // id does.
    EXPECT_EQ(NutritionMenuTypeName(types, types[1].id + 1), "");
}

// TEST_P only defines the tests; without an instantiation none of them would run.
VELDESK_INSTANTIATE_ENGINES(NutritionTestEditorTest);

}  // namespace
