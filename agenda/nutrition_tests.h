#pragma once
// A member's fitness and nutrition tests (table mesures): the one write path of the table, the
// body-fat look-up over the durninwomersley table, and the menu-rotation counter row (Bodyfat).
// The desk's nutrition page and the member web service both store their tests here, so that a
// test is numbered, summed and marked the same way wherever it comes from.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace vd {

class TData;

// One test, a value for every column. An empty number (nothing typed, or a web reply's empty
// field) is std::nullopt and stays apart from 0. The members are named as the columns are.
struct NutritionTest {
    using Num = std::optional<double>;
    using Int = std::optional<int>;

    int ID = 0;     // 0 while the test is not stored
    int CLIID = 0;  // member number
    int TESTID = 0; // the member's own test number, 1 for the first
    QDate DATE;
    QTime TestTime;
    Int LENGTH;
    Num WEIGHT, BMI;
    Num BICEPS, TRICEPS, BELLY, BACK;
    Num CURBODYFAT, BODYMASS, LEANBODYMA;
    Num WATER, WATERPERCENT;
    Num DESBODYFAT, DESWEIGHT;
    Int PROFESSION, ACTIVITIES, SPORTS, SORTSPORTS, STRESS;
    QString BODYINJURY, DETAILS;
    Int RESTPULSE, TRESHOLDHF;
    Num FATMIN, FATMAX;
    Int CARDIOMIN, CARDIOMAX, CONDIMIN, CONDIMAX;
    Num LABORRAISEPERC, BASICMETAB, SPORTRAISE, SPECIFICEF, LABORRAISE, NEEDENERGY;
    Int KCALGROUP, TYPECALCUL, Weighttarget, STATUSPREV;
    Int Type1, Type3, Type4;
    Int Result, Age, BodyType;
    // The ten circumferences that TotalCm sums.
    Num Breast, UpperarmLeft, UpperarmRIGHT, UpperleggLeft, UpperleggRight, kneeleft, kneeright, WASTE, BELLY1, HIP;
    Num TotalCm;
    Num Billen, Onderbillen, BbnietLinks, Bbnietrechts, KuitLinks, KuitRechts;
    Num BloeddrukOnder, BloeddrukBoven, AstrandL, AstrandMl, HFtest, HFtrain;
    Int NiveauTrain;
    Num BodyGem;
    QDateTime Stamp;
    Int TestType;  // 0 or empty no choice offered, 1 standard test, 2 Bodygem test
    bool AnamnesisPrinted = false;

    bool operator==(const NutritionTest&) const = default;
};

// The row of a test: every column but ID, each under its declared name; an empty value is a null
// of the column's type.
QVariantMap NutritionTestRow(const NutritionTest& test);
// The test of a row as selectRows reads it; a null or a text that is not a number is empty.
NutritionTest NutritionTestOfRow(const QVariantMap& row);

// The sum of the ten circumferences, an empty one counting as 0.
double TotalCircumference(const NutritionTest& test);
// Whether the test may still be printed in full: not once it was printed as the anamnesis report.
bool FullPrintOffered(const NutritionTest& test);

// --- Reads --------------------------------------------------------------------------------------

// The member's tests, oldest first (by ID); the first is the one a new test is weighed against.
std::vector<NutritionTest> MemberNutritionTests(const TData& data, int memberNumber);
std::optional<NutritionTest> NutritionTestById(const TData& data, int id);
std::optional<NutritionTest> NutritionTestByNumber(const TData& data, int memberNumber, int testId);
int NutritionTestCount(const TData& data, int memberNumber);

// --- Writes -------------------------------------------------------------------------------------

struct NutritionTestInsert {
    int id = 0;      // the new row's ID
    int testId = 0;  // the TESTID it was given
};
// Stores a new test of test.CLIID. Its TESTID is one above the member's highest (the number of
// tests + 1 while none was removed), read inside the writing transaction while the member's tests
// are claimed, so that two desks (or a desk and the web) adding a test for one member at once get
// n + 1 and n + 2, and a test added after a removal never repeats a kept test's number. TotalCm is the sum of the
// circumferences; test.ID and test.TESTID are ignored.
NutritionTestInsert InsertNutritionTest(TData& data, const NutritionTest& test);

struct NutritionTestUpdate {
    bool saved = false;
    int message = 0;        // 530 another desk changed a field this edit changed; 5386 the test is gone
    QStringList conflicts;  // the columns another desk changed as well
};
// Writes the fields that `edited` changed against `loaded` (the test as it was read when the edit
// began) on the stored test loaded.ID of member loaded.CLIID, refused when another desk changed one
// of them meanwhile. The test keeps its ID, member and TESTID; TotalCm follows the circumferences.
NutritionTestUpdate UpdateNutritionTest(TData& data, const NutritionTest& loaded, const NutritionTest& edited);

// Deletes the test `id` when it is one of the member's; false otherwise (nothing deleted).
bool DeleteNutritionTest(TData& data, int memberNumber, int id);

// Marks the member's test `id` as printed as the anamnesis report; false when there is no such test.
bool MarkAnamnesisPrinted(TData& data, int memberNumber, int id);

// --- Body fat from the skin folds ----------------------------------------------------------------

// The body-fat percentage of a skin-fold sum for a member of that sex (Members.Sex) and age, read
// from the durninwomersley rows of that sex only: the first row whose sum is not below it. Nothing
// when the sum lies beyond the sex's rows, the table has none of them (it is installation data and
// may be empty), or the cell is no number.
std::optional<double> LookupBodyFat(const TData& data, int sex, double skinfoldSum, int age);

// --- The menu-rotation counter (one row of Bodyfat) ----------------------------------------------

// What StartMenuRotationDay did.
enum class MenuRotationStart { Unchanged, Made, Reset };
// At start-up: makes the counter row (Today := today, LastToday := 0) when there is none, and on
// the first start of a later day sets Today := today and LastToday := 0. Two desks starting at once
// leave one row and one reset; a second start on the same day changes nothing.
MenuRotationStart StartMenuRotationDay(TData& data, const QDate& today);
// The menu number where the next member's menus start; 0 without a row or value.
int MenuRotationLastToday(const TData& data);
// Moves LastToday from `expected` to `next` when it still holds `expected` (an empty value counts
// as 0), in the caller's transaction when there is one; whether the claim held. A desk whose claim
// failed reads the counter again.
bool ClaimMenuRotationStart(TData& data, int expected, int next);

}  // namespace vd
