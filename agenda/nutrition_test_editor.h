#pragma once
// What the nutrition page does with a member's test, without a window: a new test with the values
// carried over from the member's first test, an edit, the derivations that run as the coach leaves
// an edit (body-mass index, body fat from the skin folds, fat and lean mass, desired weight,
// heart-rate zones, energy need and calorie group), the page change they guard, and the save. The
// page is a thin form over it: it shows test() and choices(), writes what the coach types into
// them, tells which energy edits he modified, shows the message a step returns and focuses the
// control it names.
#include "agenda/nutrition_tests.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vd {

class TData;

constexpr int kMsgNutritionNoBirthDate = 386;
constexpr int kMsgNutritionNoWeight = 384;
constexpr int kMsgNutritionNoLength = 385;
constexpr int kMsgNutritionNoBodyFatRow = 387;
constexpr int kMsgNutritionNoBodyFat = 388;
constexpr int kMsgNutritionNoDesiredBodyFat = 391;
constexpr int kMsgNutritionRemoveTest = 393;

// The controls of the page a step sends the focus to.
enum class NutritionControl {
    None,
    Length,
    Weight,
    CurBodyFat,
    DesBodyFat,
    Profession,
    Activities,
    Sport,
    Aerobic,
    Stress,
};

// The choice controls of a test as item indexes, -1 for no item.
struct NutritionChoices {
    int profession = -1, activities = -1, sport = -1;  // none, light, average, heavy
    int aerobic = -1;                                  // 0 aerobic, 1 non-aerobic
    int stress = -1;                                   // 0 yes, 1 no
    int calorieGroup = -1;                             // in NutritionCalorieGroupTexts()
    int composition = -1;                              // in NutritionCompositionTexts()
    int weightGoal = -1;                               // 0 lose weight, 1 keep, 2 gain
    int bodyType = -1;                                 // 0 ectomorph, 1 mesomorph, 2 endomorph
    bool operator==(const NutritionChoices&) const = default;
};

// The choice controls as a stored test sets them (each field - 1; the calorie group by its text).
NutritionChoices NutritionTestChoices(const NutritionTest& test);

// The calorie-group list: "1000", "1050", ... "4000".
const QStringList& NutritionCalorieGroupTexts();
// The composition list: "", "60-20-20", "65-20-15", "65-15-20" (TYPECALCUL 1..4).
const QStringList& NutritionCompositionTexts();
// The composition text of a test (its menutype1); empty for none.
QString NutritionCompositionText(const NutritionTest& test);
// The caption of a weight result (StatusStr) by what it says: 2096 "First test" for Result 0,
// 2064 "Keep weight" for 1 (stable), 2065 "Gain weight" for 2 (gained), 2063 "Lose weight" for 3
// (lost); 0 otherwise. NutritionStatusText is its text, empty for 0.
int NutritionStatusCaption(std::optional<int> result);
QString NutritionStatusText(const NutritionTest& test);
// The caption of a body type (BodyTypeStr): 2048, 2049, 2050 for 1, 2, 3; 0 otherwise.
int NutritionBodyTypeCaption(std::optional<int> bodyType);
QString NutritionBodyTypeText(const NutritionTest& test);

// The weight result of a test against the member's first test: 0 for test number 1, else 1 when
// the weights differ by less than 0.5 kg, 2 when it is as heavy or heavier, 3 when lighter.
int NutritionWeightResult(int testId, double previousWeight, double weight);

// What one step gave the page.
struct NutritionStep {
    bool ran = false;             // false: the step did not apply (no edit, inputs blank)
    int message = 0;              // to show; 0 for none
    NutritionControl focus = NutritionControl::None;
    QStringList changed;          // the columns of test() the step set
};

// Leaving the first page: every step that gave a message, in order, and whether the page may change.
struct NutritionPageLeave {
    bool allowed = false;
    std::vector<NutritionStep> messages;
};

// The five energy edits a coach may type over (the labour-raise percentage too).
enum class NutritionEnergyEdit { LabourRaisePercentage, BasicMetabolism, SportRaise, LabourRaise, NeedEnergy };

// The previous-test indicators a new test shows: the first test's figures.
struct NutritionPreviousTest {
    bool shown = false;
    std::optional<double> labourRaisePercentage, needEnergy;
    std::optional<int> kcalGroup;
    int composition = -1;
};

// The member a test is of, as the page needs him: his full name (the overview's caption), birth
// date and Sex (0 a man). Nothing when there is no such member.
struct NutritionMember {
    int number = 0;
    QString fullName;
    QDate birthDate;
    int sex = 0;
};
std::optional<NutritionMember> ReadNutritionMember(const TData& data, int number);

// The menu types a test may prefer (MenuTypes), by ID, with their English names.
struct NutritionMenuType {
    int id = 0;
    QString name;
};
std::vector<NutritionMenuType> NutritionMenuTypes(const TData& data);
// The English name of a menu type (the overview's menutype column); empty for none or unknown.
QString NutritionMenuTypeName(const std::vector<NutritionMenuType>& types, std::optional<int> id);

class NutritionTestEditor {
public:
    enum class State { Browsing, New, Edited };

    // The member the tests are of: his number, birth date and sex (Members.Sex).
    NutritionTestEditor(int memberNumber, const QDate& birthDate, int sex);

    // Browses the member's first test (an empty test when he has none).
    void load(const TData& data);
    // Browses a stored test of the member (the overview's choice).
    void browse(const NutritionTest& test);

    // A new test: refused with 386 when the member has no birth date (nothing is made). The test
    // gets the TESTID one above his highest, today's date and the time now, and from his first test
    // the values that carry over. With the setting BodyGym on, `bodygemChosen` is the test-type
    // dialog's choice (true: a Bodygem test, its preselected item). Focus goes to the length.
    NutritionStep beginNew(const TData& data, bool bodygemChosen = true);
    // Edits the browsed test; nothing (ran false) when the member has no tests or one is edited.
    NutritionStep beginEdit(const TData& data);
    // Drops the edit; the test browsed before stays.
    void cancel();
    // Stores the edit: the choices into their fields, the age, the weight result, then the insert
    // or the update. A refused update (another desk, message 530 or 5386) keeps the edit open.
    NutritionTestUpdate save(TData& data);

    // --- The steps on leaving an edit ------------------------------------------------------------
    NutritionStep bodyMassIndex();
    NutritionStep skinfoldBodyFat(const TData& data);
    NutritionStep fatAndLeanMass();
    NutritionStep desiredWeight();
    NutritionStep heartRateZones();
    // The energy need, always computed anew (force) save the values the coach typed.
    NutritionStep energyNeed();
    // Runs the six steps in order; the page changes only when the energy need passed.
    NutritionPageLeave leaveFirstPage(const TData& data);

    // Whether the five energy edits may be typed in (a Bodygem test's energy figures are measured).
    bool energyFieldsEditable() const;

    // The coach typed in (or the page cleared) an energy edit.
    void setModified(NutritionEnergyEdit edit, bool modified);
    bool modified(NutritionEnergyEdit edit) const;

    State state() const { return state_; }
    bool NutritionEditFlag() const { return state_ != State::Browsing; }
    NutritionTest& test() { return test_; }
    const NutritionTest& test() const { return test_; }
    NutritionChoices& choices() { return choices_; }
    const NutritionChoices& choices() const { return choices_; }
    double PreviousTestWeight() const { return previousTestWeight_; }
    const NutritionPreviousTest& previousTest() const { return previous_; }
    // Whether the scale button shows while a test is edited (a scale port is set).
    bool scaleOffered() const;

private:
    bool editing() const { return state_ != State::Browsing; }
    void clearModified();
    NutritionStep fatAndLeanMassOnto(NutritionStep step);

    int memberNumber_ = 0;
    QDate birthDate_;
    int sex_ = 0;
    State state_ = State::Browsing;
    NutritionTest test_;
    NutritionTest loaded_;    // the test as stored when the edit began
    NutritionTest browsed_;   // the test browsed before the edit, back on cancel
    NutritionChoices choices_;
    NutritionChoices browsedChoices_;
    double previousTestWeight_ = 0;
    NutritionPreviousTest previous_;
    bool modified_[5] = {false, false, false, false, false};
};

}  // namespace vd
