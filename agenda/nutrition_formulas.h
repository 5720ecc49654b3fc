#pragma once
// The body-composition and energy-need formulas of a fitness test: pure functions of the values a
// coach types or a nutrition front-end sends. The nutrition page and the member web service both
// call them, so that a test gives the same figures wherever it is entered. They read no table and
// touch no window; a result that cannot be computed (a division by zero, a skin-fold sum beyond
// the table of the member's sex, a missing input) is std::nullopt, never a made-up number.
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

namespace vd {

// x rounded to the nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4);
// x is taken as the decimal it prints as, so 0.65 × 170 (110.5 written, a hair above in binary)
// is a half.
int64_t RoundedHalfEven(double x);

// --- Body composition -------------------------------------------------------------------------

// weight / (length / 100)²; nothing unless the length and the rounded weight are above 0.
std::optional<double> BodyMassIndex(int lengthCm, double weightKg);

struct FatAndLean {
    double fatMass = 0;   // BODYMASS, kg
    double leanMass = 0;  // LEANBODYMA, kg
};
// Fat mass = body fat % × weight / 100, lean mass = weight - fat mass; nothing for a rounded
// weight of 0.
std::optional<FatAndLean> FatAndLeanMass(double weightKg, double bodyFatPercent);

// The weight at which the lean mass makes up 100 - desired % of the body, to one decimal
// (`RoundCurrencyToOneDecimal`, here RoundToOneDecimal). An empty desired body fat counts as 0
// (the desired weight is then the lean mass). 100 % or more leaves no body for the lean mass:
// nothing.
std::optional<double> DesiredWeight(double leanMass, std::optional<double> desiredBodyFatPercent);

// --- Body fat from four skin folds ------------------------------------------------------------

// "Male" for Sex 0 (or empty), "Female" for any other value: the GENDER of the body-fat table.
QString BodyFatGender(int sex);

// The age column of the body-fat table: below 30 (also below 17) "17-29", below 40 "30-39",
// below 50 "40-49", else "50+".
QString SkinfoldAgeBand(int age);

// One row of the body-fat table (durninwomersley), as read.
struct BodyFatRow {
    QString gender;    // GENDER
    double sumMm = 0;  // SUM__MM
    QString band17_29, band30_39, band40_49, band50;  // the age columns, text
};

// The body-fat percentage of a skin-fold sum (biceps + triceps + belly + back, mm): the row of
// the member's sex with the smallest sum not below it (a sum between two rows reads the higher),
// its age column read as a number. Nothing when the sum lies beyond the sex's rows (the other
// sex's rows are never read) or the column's text is not a number. The rows may come in any order.
std::optional<double> BodyFatFromSkinfolds(std::span<const BodyFatRow> rows, int sex, double skinfoldSum, int age);

// --- Heart rate ---------------------------------------------------------------------------------

// 220 - age.
int MaxHeartRate(int age);

struct HeartRateZones {
    int threshold = 0;  // TRESHOLDHF: rounded(rest pulse + (220 - age) × 0.65)
    int fatMin = 0, fatMax = 0;        // 65 % and 75 % of the threshold, rounded
    int cardioMin = 0, cardioMax = 0;  // 75 % and 85 %
    int condiMin = 0, condiMax = 0;    // 85 % and 95 %
};
// Nothing without a rest pulse (the stored zones then stay as they are).
std::optional<HeartRateZones> CalculateHeartRateZones(std::optional<int> restPulse, int age);

// --- Energy need --------------------------------------------------------------------------------

// The levels of profession, activities and sport; the value is the code the web service sends and
// the test stores (PROFESSION, ACTIVITIES, SPORTS), the page's radio index + 1.
enum class ActivityLevel { None = 1, Light = 2, Average = 3, Heavy = 4 };
// The level of a stored or sent code 1..4; nothing for any other code.
std::optional<ActivityLevel> ActivityLevelOfCode(int code);

// Caption 390, 2008, 1372 or 2010 for code 1, 2, 3 or 4 (none, light, average, heavy); 0 otherwise.
int ActivityLevelCaption(int code);
// That caption's text; empty for any other code.
QString GetActivityLevelCaption(int code);

// The labour raise in percent: the next multiple of 5 strictly above the whole part of
// (100 × profession + 10 × activities + sport) / 10 (15 for all none, 45 for all heavy).
double LabourRaisePercentage(ActivityLevel profession, ActivityLevel activities, ActivityLevel sport);

// kcal per day from the lean mass: 24 per kg for an aerobic life style, 1.23 × 24 otherwise,
// rounded and then cut down to a multiple of 10 (60 kg: 1440 aerobic, 1771.2 → 1770 otherwise).
double BasicMetabolism(double leanMassKg, bool aerobic);

// A Bodygem test (TestType 2), or any test without a type when the workstation setting BodyGym is
// on: its energy figures are measured, not derived, and it has no specific dynamic effect.
bool IsBodygemTest(int testType, bool bodyGym);

// 10 % of the basic metabolism for a sport level above none, 0 for none.
double SportRaise(double basicMetabolism, ActivityLevel sport);
// 10 % of the basic metabolism for sport none or light, 15 % for average or heavy; 0 for a
// Bodygem test.
double SpecificDynamicEffect(double basicMetabolism, ActivityLevel sport, int testType, bool bodyGym);

// The next multiple of 50 strictly above the rounded energy need (2000 gives 2050).
int CalorieGroupAbove(double needEnergy);
// The page's calorie group: CalorieGroupAbove when the list of groups (1000 to 4000) holds it,
// nothing otherwise (4000 gives 4050, which is not in the list).
std::optional<int> PageCalorieGroup(double needEnergy);
// The web service's calorie group: CalorieGroupAbove held between 1000 and 3300, the groups its
// menus are made for (900 gives 1000, 5000 gives 3300).
int WebCalorieGroup(double needEnergy);

struct EnergyInputs {
    double leanMass = 0;  // LEANBODYMA
    ActivityLevel profession = ActivityLevel::None;
    ActivityLevel activities = ActivityLevel::None;
    ActivityLevel sport = ActivityLevel::None;
    bool aerobic = true;  // the page's aerobic choice; the web's life style (SORTSPORTS) 1
    int testType = 0;     // TestType, empty read as 0
    bool bodyGym = false; // workstation setting BodyGym
};
// The values a coach typed over the computed ones (the edits he modified); they stay as typed
// and the figures after them are computed from them. An empty modified edit is computed.
struct EnergyTyped {
    std::optional<double> labourRaisePercentage, basicMetabolism, sportRaise, labourRaise, needEnergy;
};
struct EnergyNeed {
    double labourRaisePercentage = 0;  // LABORRAISEPERC
    double basicMetabolism = 0;        // BASICMETAB
    double sportRaise = 0;             // SPORTRAISE
    double specificEffect = 0;         // SPECIFICEF
    double labourRaise = 0;            // LABORRAISE
    double needEnergy = 0;             // NEEDENERGY: the sum of the four before
};
// The energy need, step by step, each step on the figures before it. A typed sport raise stays
// only while the sport level is above none; the specific dynamic effect is always computed.
EnergyNeed CalculateEnergyNeed(const EnergyInputs& in, const EnergyTyped& typed = {});

// What the page checks before it computes the energy need, in its order; the message of the first
// that fails: 385 no length, 384 no weight (rounded), 388 no current body fat, 379 no profession
// level, 380 no activities level, 381 no sport level, 382 aerobic not chosen, 383 stress not
// chosen; 0 when all are there.
struct EnergyNeedEntries {
    int lengthCm = 0;
    double weightKg = 0;
    bool bodyFatGiven = false;
    std::optional<ActivityLevel> profession, activities, sport;
    std::optional<bool> aerobic;
    std::optional<bool> stress;
};
int EnergyNeedRefusal(const EnergyNeedEntries& entries);

// A test as the web service receives it: the numbered answers as sent (1..4; life style 1
// aerobic; stress 1 or 2), empty fields as 0.
struct WebEnergyTest {
    int lengthCm = 0;
    double weightKg = 0;
    double leanMass = 0;
    int profession = 0, activities = 0, sports = 0, lifeStyle = 0, stress = 0;
    int testType = 0;
};
struct WebEnergyNeed {
    EnergyNeed need;
    int kcalGroup = 0;  // KCALGROUP: WebCalorieGroup of the need
};
// The web service's energy need (its "0"), or nothing (its "106", no field written) when the
// length or the rounded weight is 0 or an answer is not one of its list's codes.
std::optional<WebEnergyNeed> ComputeEnergyNeed(const WebEnergyTest& test, bool bodyGym);

}  // namespace vd
