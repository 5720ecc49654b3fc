/*
 * Computes body composition, heart-rate zones and daily energy need from plain values, without
 * shared state. Most whole-number results pass through one half-even rounding function, which also
 * decides whether a weight counts as zero. The energy need is a chain: labour percentage and basic
 * metabolism come first, the raises are taken from them, and the sum leads to a calorie group.
 * Typed values can replace links of that chain, while the web entry point checks its codes and
 * then runs the same chain with none typed.
 */
#include "agenda/nutrition_formulas.h"

#include "core/base/money.h"
#include "core/texts/captions.h"

#include <algorithm>
#include <cmath>

namespace vd {

namespace {

// Skin folds are typed to a tenth of a millimetre; a sum a binary hair above a row's sum
// (10.1 + 20.2 gives 30.299999999999997 or 30.300000000000001) still reads that row.
constexpr double kSumTolerance = 1e-6;

int levelValue(ActivityLevel level) { return static_cast<int>(level); }

}  // namespace

int64_t RoundedHalfEven(double x) {
    // NaN and infinity become 0, so the weight checks built on this function treat them as a
    // missing weight.
    if (!std::isfinite(x)) return 0;
    // In nanos the binary noise of a product like 0.65 × 170 falls away and a written half
    // stays a half; beyond this size there are no fractions left to round.
    if (std::fabs(x) >= 9e9) return int64_t(std::nearbyint(x));
    // Below 9e9 the scaled value stays under 9e18, which still fits in 64 bits. 2.5 becomes
    // 2500000000 and gives 2.
    return divRoundHalfEven(std::llround(x * 1e9), 1000000000);
}

std::optional<double> BodyMassIndex(int lengthCm, double weightKg) {
    // Weights up to 0.5 kg round to 0 and give nothing. For 180 cm and 81 kg the result is 810000
    // / 32400 = 25.
    if (lengthCm <= 0 || RoundedHalfEven(weightKg) <= 0) return std::nullopt;
    // weight × 10000 / length² is weight / (length / 100)² without the binary tenths of metres.
    return weightKg * 10000.0 / (double(lengthCm) * double(lengthCm));
}

std::optional<FatAndLean> FatAndLeanMass(double weightKg, double bodyFatPercent) {
    if (RoundedHalfEven(weightKg) == 0) return std::nullopt;
    FatAndLean r;
    r.fatMass = bodyFatPercent * weightKg / 100.0;
    // Taken by subtraction so that both parts add up to the weight: 80 kg at 25 % gives 20 kg fat
    // and 60 kg lean.
    r.leanMass = weightKg - r.fatMass;
    return r;
}

std::optional<double> DesiredWeight(double leanMass, std::optional<double> desiredBodyFatPercent) {
    const double desired = desiredBodyFatPercent.value_or(0.0);
    // At 100 the division below would be by zero, and above it the weight would turn negative. A
    // lean mass of 60 kg with 20 % desired gives 75 kg.
    if (desired >= 100.0) return std::nullopt;
    return RoundToOneDecimal(leanMass * 100.0 / (100.0 - desired));
}

QString BodyFatGender(int sex) { return sex == 0 ? QStringLiteral("Male") : QStringLiteral("Female"); }

QString SkinfoldAgeBand(int age) {
    if (age < 30) return QStringLiteral("17-29");
    if (age < 40) return QStringLiteral("30-39");
    if (age < 50) return QStringLiteral("40-49");
    return QStringLiteral("50+");
}

std::optional<double> BodyFatFromSkinfolds(std::span<const BodyFatRow> rows, int sex, double skinfoldSum, int age) {
    const QString gender = BodyFatGender(sex);
    const BodyFatRow* found = nullptr;
    for (const BodyFatRow& row : rows) {
        if (row.gender.trimmed().compare(gender, Qt::CaseInsensitive) != 0) continue;
        if (row.sumMm < skinfoldSum - kSumTolerance) continue;
        // Keeps the smallest sum that still covers the measured one, whatever the row order: with
        // rows for 20 and 25, a sum of 22 reads 25. Of two rows with equal sums the first stays.
        if (!found || row.sumMm < found->sumMm) found = &row;
    }
    if (!found) return std::nullopt;
    const QString band = SkinfoldAgeBand(age);
    // These strings must match those of SkinfoldAgeBand; a band not recognised here would fall
    // through to the 50+ column.
    const QString& text = band == QLatin1String("17-29")   ? found->band17_29
                          : band == QLatin1String("30-39") ? found->band30_39
                          : band == QLatin1String("40-49") ? found->band40_49
                                                           : found->band50;
    QString number = text.trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

int MaxHeartRate(int age) { return 220 - age; }

std::optional<HeartRateZones> CalculateHeartRateZones(std::optional<int> restPulse, int age) {
    if (!restPulse) return std::nullopt;
    HeartRateZones z;
    z.threshold = int(RoundedHalfEven(double(*restPulse) + double(MaxHeartRate(age)) * 0.65));
    // The zones start from the rounded threshold, not the raw sum. Rest pulse 60 at age 40 gives
    // 60 + 180 × 0.65 = 177, then fat 115 to 133, cardio 133 to 150 and condition 150 to 168.
    const double t = z.threshold;
    z.fatMin = int(RoundedHalfEven(t * 0.65));
    z.fatMax = int(RoundedHalfEven(t * 0.75));
    z.cardioMin = int(RoundedHalfEven(t * 0.75));
    z.cardioMax = int(RoundedHalfEven(t * 0.85));
    z.condiMin = int(RoundedHalfEven(t * 0.85));
    z.condiMax = int(RoundedHalfEven(t * 0.95));
    return z;
}

std::optional<ActivityLevel> ActivityLevelOfCode(int code) {
    // Checked before the cast, which would otherwise produce a level that has no name.
    if (code < 1 || code > 4) return std::nullopt;
    return static_cast<ActivityLevel>(code);
}

int ActivityLevelCaption(int code) {
    switch (code) {
        case 1: return 390;
        case 2: return 2008;
        case 3: return 1372;
        case 4: return 2010;
        default: return 0;
    }
}

QString GetActivityLevelCaption(int code) {
    const int number = ActivityLevelCaption(code);
    return number == 0 ? QString() : GetCaption(number);
}

double LabourRaisePercentage(ActivityLevel profession, ActivityLevel activities, ActivityLevel sport) {
    // (100 p + 10 a + s) / 10 truncated is the whole-number division of the code.
    const int code = 100 * levelValue(profession) + 10 * levelValue(activities) + levelValue(sport);
    // Levels 2, 3 and 4 make 234, cut to 23; 23 / 5 is 4, plus 1 is 5, times 5 gives 25 %. Sport
    // is the last digit, so the first division drops it.
    return double((code / 10 / 5 + 1) * 5);
}

double BasicMetabolism(double leanMassKg, bool aerobic) {
    const double kcal = aerobic ? leanMassKg * 24.0 : leanMassKg * 1.23 * 24.0;
    // Rounding has to come before the cut to tens: 1439.6 becomes 1440 and stays there, while
    // cutting first would give 1430.
    return double(RoundedHalfEven(kcal) / 10 * 10);
}

bool IsBodygemTest(int testType, bool bodyGym) { return testType == 2 || (bodyGym && testType == 0); }

double SportRaise(double basicMetabolism, ActivityLevel sport) {
    return sport == ActivityLevel::None ? 0.0 : basicMetabolism * 0.1;
}

double SpecificDynamicEffect(double basicMetabolism, ActivityLevel sport, int testType, bool bodyGym) {
    if (IsBodygemTest(testType, bodyGym)) return 0.0;
    // Relies on the numeric order of the levels. A basic metabolism of 1800 gives 180 for light
    // sport and 270 for heavy.
    const double percent = levelValue(sport) < levelValue(ActivityLevel::Average) ? 10.0 : 15.0;
    return basicMetabolism / 100.0 * percent;
}

int CalorieGroupAbove(double needEnergy) { return int((RoundedHalfEven(needEnergy) / 50 + 1) * 50); }

std::optional<int> PageCalorieGroup(double needEnergy) {
    const int group = CalorieGroupAbove(needEnergy);
    // Rounded needs from 950 to 3999 find a group here; 949 gives 950, which is too low.
    if (group < 1000 || group > 4000) return std::nullopt;
    return group;
}

int WebCalorieGroup(double needEnergy) { return std::clamp(CalorieGroupAbove(needEnergy), 1000, 3300); }

EnergyNeed CalculateEnergyNeed(const EnergyInputs& in, const EnergyTyped& typed) {
    EnergyNeed r;
    // The order matters, as later figures use earlier ones, typed or computed. Lean mass 60,
    // aerobic, with levels 2, 3 and 3 gives 25 %, 1440 basic, 144 sport, 216 specific and 360
    // labour, together 2160. A typed total replaces only the sum, not its parts.
    r.labourRaisePercentage =
        typed.labourRaisePercentage.value_or(LabourRaisePercentage(in.profession, in.activities, in.sport));
    r.basicMetabolism = typed.basicMetabolism.value_or(BasicMetabolism(in.leanMass, in.aerobic));
    r.sportRaise = in.sport == ActivityLevel::None ? 0.0 : typed.sportRaise.value_or(SportRaise(r.basicMetabolism, in.sport));
    r.specificEffect = SpecificDynamicEffect(r.basicMetabolism, in.sport, in.testType, in.bodyGym);
    r.labourRaise = typed.labourRaise.value_or(r.basicMetabolism * r.labourRaisePercentage / 100.0);
    r.needEnergy =
        typed.needEnergy.value_or(r.basicMetabolism + r.sportRaise + r.specificEffect + r.labourRaise);
    return r;
}

int EnergyNeedRefusal(const EnergyNeedEntries& e) {
    if (e.lengthCm == 0) return 385;
    if (RoundedHalfEven(e.weightKg) == 0) return 384;
    if (!e.bodyFatGiven) return 388;
    if (!e.profession) return 379;
    if (!e.activities) return 380;
    if (!e.sport) return 381;
    // Tests whether a choice was made, not what it was: an answer of "not aerobic" passes.
    if (!e.aerobic) return 382;
    if (!e.stress) return 383;
    return 0;
}

std::optional<WebEnergyNeed> ComputeEnergyNeed(const WebEnergyTest& test, bool bodyGym) {
    if (test.lengthCm == 0 || RoundedHalfEven(test.weightKg) == 0) return std::nullopt;
    const auto profession = ActivityLevelOfCode(test.profession);
    const auto activities = ActivityLevelOfCode(test.activities);
    const auto sport = ActivityLevelOfCode(test.sports);
    // Stress has to be answered although it enters none of the figures.
    if (!profession || !activities || !sport || test.lifeStyle < 1 || test.stress < 1) return std::nullopt;
    EnergyInputs in;
    in.leanMass = test.leanMass;
    in.profession = *profession;
    in.activities = *activities;
    in.sport = *sport;
    // Any accepted life style other than 1 is computed as not aerobic.
    in.aerobic = test.lifeStyle == 1;
    in.testType = test.testType;
    in.bodyGym = bodyGym;
    WebEnergyNeed r;
    r.need = CalculateEnergyNeed(in);
    r.kcalGroup = WebCalorieGroup(r.need.needEnergy);
    return r;
}

}  // namespace vd
