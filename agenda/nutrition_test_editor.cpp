/*
 * Fills in, calculates and stores one fitness test of a member. The editor either browses a test
 * or edits one: beginNew and beginEdit keep the browsed test for cancel, and save returns to
 * browsing once the test is stored. While editing, the list choices are held apart from the test,
 * and save turns them back into stored codes. The calculations build on each other: body fat gives
 * the lean mass, which the desired weight and the energy need read. Their results come back as a
 * step with the changed fields, a message and the control to focus.
 */
#include "agenda/nutrition_test_editor.h"

#include "agenda/nutrition_formulas.h"
#include "core/base/date_routines.h"
#include "core/base/person_names.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"

#include <cmath>

namespace vd {

namespace {

// A choice index from a stored level or code (field - 1), -1 for none.
int indexOf(std::optional<int> field) { return field && *field >= 1 ? *field - 1 : -1; }
// The field a choice stores (index + 1); no item chosen stores nothing.
std::optional<int> fieldOf(int index) { return index >= 0 ? std::optional<int>(index + 1) : std::nullopt; }

std::optional<ActivityLevel> levelOf(int index) { return index >= 0 ? ActivityLevelOfCode(index + 1) : std::nullopt; }
// No item chosen stays empty rather than false, so that energyNeed can tell a missing answer from
// the second item.
std::optional<bool> firstItemOf(int index) {
    if (index < 0) return std::nullopt;
    return index == 0;
}

// An empty weight counts as 0, so once this returns false WEIGHT has a value and may be
// dereferenced, as fatAndLeanMassOnto does.
bool noWeight(const NutritionTest& t) { return RoundedHalfEven(t.WEIGHT.value_or(0.0)) == 0; }

// A refusal counts as run, which sets it apart from the empty step returned when there was nothing
// to do. A caller has to look at the message as well as at `ran` to know that a calculation
// succeeded.
NutritionStep refused(int message, NutritionControl focus) {
    NutritionStep s;
    s.ran = true;
    s.message = message;
    s.focus = focus;
    return s;
}

// The numbers are messages of EnergyNeedRefusal; one without a case here is still shown but moves
// the focus nowhere.
NutritionControl focusOfEnergyRefusal(int message) {
    switch (message) {
        case 385: return NutritionControl::Length;
        case 384: return NutritionControl::Weight;
        case 388: return NutritionControl::CurBodyFat;
        case 379: return NutritionControl::Profession;
        case 380: return NutritionControl::Activities;
        case 381: return NutritionControl::Sport;
        case 382: return NutritionControl::Aerobic;
        case 383: return NutritionControl::Stress;
        default: return NutritionControl::None;
    }
}

// A value of the first test carried into a new one only when it is above 0.
void carryPositive(std::optional<double>& to, const std::optional<double>& from) {
    // Otherwise `to` keeps what it had, which in a new test is nothing: a first test with WATER 0
    // leaves WATER empty.
    if (from && *from > 0) to = from;
}

}  // namespace

// Stored codes start at 1 and list positions at 0, so PROFESSION 3 selects item 2, and an empty
// field or a code below 1 selects none. The save reverses this with fieldOf.
NutritionChoices NutritionTestChoices(const NutritionTest& t) {
    NutritionChoices c;
    c.profession = indexOf(t.PROFESSION);
    c.activities = indexOf(t.ACTIVITIES);
    c.sport = indexOf(t.SPORTS);
    c.aerobic = indexOf(t.SORTSPORTS);
    c.stress = indexOf(t.STRESS);
    // The group is stored as the number itself, not as a code, so it is looked up by its text:
    // 1200 is item 4. A number that is not on the list, such as 1225, selects none.
    c.calorieGroup = t.KCALGROUP ? int(NutritionCalorieGroupTexts().indexOf(QString::number(*t.KCALGROUP))) : -1;
    c.composition = indexOf(t.TYPECALCUL);
    c.weightGoal = indexOf(t.STATUSPREV);
    c.bodyType = indexOf(t.BodyType);
    return c;
}

const QStringList& NutritionCalorieGroupTexts() {
    static const QStringList texts = [] {
        QStringList out;
        // Item i is 1000 + 50 x i, so 2150 is item 23 and 4000 is item 60, the last. The texts
        // must stay plain digits, because save converts them back to numbers and energyNeed
        // searches them by number.
        for (int kcal = 1000; kcal <= 4000; kcal += 50) out << QString::number(kcal);
        return out;
    }();
    return texts;
}

const QStringList& NutritionCompositionTexts() {
    // The position is the stored code less 1: code 2 gives 60-20-20 and code 4 gives 65-15-20. A
    // new order would change what already stored tests show.
    static const QStringList texts{QString(), QStringLiteral("60-20-20"), QStringLiteral("65-20-15"),
                                   QStringLiteral("65-15-20")};
    return texts;
}

QString NutritionCompositionText(const NutritionTest& test) {
    const int index = indexOf(test.TYPECALCUL);
    // The upper bound is needed because indexOf rules out only codes below 1: code 5 gives index
    // 4, past the last of the four texts.
    return index >= 0 && index < NutritionCompositionTexts().size() ? NutritionCompositionTexts().at(index) : QString();
}

int NutritionStatusCaption(std::optional<int> result) {
    // These are the results of NutritionWeightResult. An empty or unknown result gives 0, which
    // NutritionStatusText takes as no caption.
    switch (result.value_or(-1)) {
        case 0: return 2096;
        case 1: return 2064;
        case 2: return 2065;
        case 3: return 2063;
        default: return 0;
    }
}

QString NutritionStatusText(const NutritionTest& test) {
    const int caption = NutritionStatusCaption(test.Result);
    return caption ? GetCaption(caption) : QString();
}

int NutritionBodyTypeCaption(std::optional<int> bodyType) {
    const int v = bodyType.value_or(0);
    // Body types 1 to 3 give captions 2048 to 2050; an empty or other type gives 0, for no
    // caption.
    return v >= 1 && v <= 3 ? 2047 + v : 0;
}

QString NutritionBodyTypeText(const NutritionTest& test) {
    const int caption = NutritionBodyTypeCaption(test.BodyType);
    return caption ? GetCaption(caption) : QString();
}

// Test 1 gives 0 whatever the weights. Against a previous 80, a weight of 80.4 gives 1, 80.5 gives
// 2 and 79.5 gives 3, because a difference of exactly 0.5 already counts as a change. The editor
// passes the weight of the member's first test as the previous one.
int NutritionWeightResult(int testId, double previousWeight, double weight) {
    if (testId == 1) return 0;
    if (std::abs(previousWeight - weight) < 0.5) return 1;
    return weight >= previousWeight ? 2 : 3;
}

NutritionTestEditor::NutritionTestEditor(int memberNumber, const QDate& birthDate, int sex)
    : memberNumber_(memberNumber), birthDate_(birthDate), sex_(sex) {
    test_.CLIID = memberNumber;
}

void NutritionTestEditor::load(const TData& data) {
    const std::vector<NutritionTest> tests = MemberNutritionTests(data, memberNumber_);
    NutritionTest first;
    first.CLIID = memberNumber_;
    browse(tests.empty() ? first : tests.front());
}

void NutritionTestEditor::browse(const NutritionTest& test) {
    // Replaces the test and its choices without asking, so an edit in progress ends here; save
    // relies on that for its last step.
    state_ = State::Browsing;
    test_ = test;
    choices_ = NutritionTestChoices(test);
    previous_ = {};
}

void NutritionTestEditor::clearModified() {
    for (bool& m : modified_) m = false;
}

// A marked figure is one that energyNeed keeps instead of computing it. The enum value is the
// index into modified_, so the array must have room for each of them.
void NutritionTestEditor::setModified(NutritionEnergyEdit edit, bool modified) { modified_[int(edit)] = modified; }
bool NutritionTestEditor::modified(NutritionEnergyEdit edit) const { return modified_[int(edit)]; }

bool NutritionTestEditor::energyFieldsEditable() const { return IsBodygemTest(test_.TestType.value_or(0), ws().BodyGym); }

// The live settings are read at each call, so a port saved by SaveNutritionSettings counts at
// once.
bool NutritionTestEditor::scaleOffered() const { return editing() && ws().TanitaPort > 0; }

std::optional<NutritionMember> ReadNutritionMember(const TData& data, int number) {
    // Numbers of 0 and below are not looked up and give the same empty result as a member who is
    // not found.
    if (number <= 0) return std::nullopt;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Name, Interjection, Lastname, BirthDate, Sex FROM Members WHERE Number = ?"), {number});
    if (!q.next()) return std::nullopt;
    NutritionMember m;
    m.number = number;
    m.fullName = GetFullName(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    m.birthDate = storedDate(q.value(3));
    m.sex = q.value(4).toInt();
    return m;
}

std::vector<NutritionMenuType> NutritionMenuTypes(const TData& data) {
    std::vector<NutritionMenuType> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, English FROM MenuTypes ORDER BY ID"));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

// A missing id and an id that is not in the list both give an empty name.
QString NutritionMenuTypeName(const std::vector<NutritionMenuType>& types, std::optional<int> id) {
    if (!id) return {};
    for (const NutritionMenuType& t : types)
        if (t.id == *id) return t.name;
    return {};
}

NutritionStep NutritionTestEditor::beginNew(const TData& data, bool bodygemChosen) {
    if (editing()) return {};
    // Checked before anything changes, so a refusal leaves the browsed test and the state as they
    // were.
    if (!birthDate_.isValid()) return refused(kMsgNutritionNoBirthDate, NutritionControl::None);
    const std::vector<NutritionTest> tests = MemberNutritionTests(data, memberNumber_);
    // cancel puts these two back, so they have to be taken before test_ and choices_ are replaced
    // below.
    browsed_ = test_;
    browsedChoices_ = choices_;

    NutritionTest t;
    NutritionChoices c;
    NutritionPreviousTest previous;
    t.CLIID = memberNumber_;
    // The number the store will give it: one above the member's highest.
    t.TESTID = 1;
    // Stored numbers 1, 2 and 5 give 6: gaps are not filled. The number is provisional, since save
    // takes over the one InsertNutritionTest returns, but until then it decides whether
    // NutritionWeightResult treats this as test 1.
    for (const NutritionTest& old : tests) t.TESTID = std::max(t.TESTID, old.TESTID + 1);
    t.DATE = QDate::currentDate();
    const QTime now = QTime::currentTime();
    // Leaves out the milliseconds, so the time holds whole seconds.
    t.TestTime = QTime(now.hour(), now.minute(), now.second());
    // Without the BodyGym setting the type is 0 and bodygemChosen has no effect.
    t.TestType = ws().BodyGym ? (bodygemChosen ? 2 : 1) : 0;
    previousTestWeight_ = tests.empty() ? 0.0 : tests.front().WEIGHT.value_or(0.0);

    if (!tests.empty()) {
        // The member's first test is what a new one starts from and is weighed against.
        const NutritionTest& f = tests.front();
        t.LENGTH = f.LENGTH;
        t.PROFESSION = f.PROFESSION;
        t.ACTIVITIES = f.ACTIVITIES;
        t.SPORTS = f.SPORTS;
        t.SORTSPORTS = f.SORTSPORTS;
        t.STRESS = f.STRESS;
        t.DESBODYFAT = f.DESBODYFAT;
        t.BODYINJURY = f.BODYINJURY;
        t.DETAILS = f.DETAILS;
        // The choices must be filled as well as the fields: save overwrites the coded fields from
        // choices_, so a code set in `t` alone would be lost.
        c.profession = indexOf(f.PROFESSION);
        c.activities = indexOf(f.ACTIVITIES);
        c.sport = indexOf(f.SPORTS);
        c.aerobic = indexOf(f.SORTSPORTS);
        c.stress = indexOf(f.STRESS);
        for (auto m : {&NutritionTest::WEIGHT, &NutritionTest::BICEPS, &NutritionTest::TRICEPS, &NutritionTest::BELLY,
                       &NutritionTest::BACK, &NutritionTest::CURBODYFAT, &NutritionTest::WATER, &NutritionTest::DESWEIGHT})
            carryPositive(t.*m, f.*m);
        t.RESTPULSE = f.RESTPULSE;
        t.TRESHOLDHF = f.TRESHOLDHF;
        t.FATMIN = f.FATMIN;
        t.FATMAX = f.FATMAX;
        t.CARDIOMIN = f.CARDIOMIN;
        t.CARDIOMAX = f.CARDIOMAX;
        t.CONDIMIN = f.CONDIMIN;
        t.CONDIMAX = f.CONDIMAX;
        // These figures go into previous_ and not into the new test, whose own energy need,
        // calorie group and composition stay empty until they are computed or entered.
        previous.shown = true;
        previous.labourRaisePercentage = f.LABORRAISEPERC;
        previous.needEnergy = f.NEEDENERGY;
        previous.kcalGroup = f.KCALGROUP;
        previous.composition = indexOf(f.TYPECALCUL);
        c.weightGoal = indexOf(f.STATUSPREV);
        // With the setting off a new test starts without these values. Zeros are copied here too,
        // unlike the fields that go through carryPositive.
        if (ws().bShowAddmeas) {
            c.bodyType = indexOf(f.BodyType);
            for (auto m : {&NutritionTest::Breast, &NutritionTest::UpperarmLeft, &NutritionTest::UpperarmRIGHT,
                           &NutritionTest::UpperleggLeft, &NutritionTest::UpperleggRight, &NutritionTest::kneeleft,
                           &NutritionTest::kneeright, &NutritionTest::WASTE, &NutritionTest::BELLY1, &NutritionTest::HIP,
                           &NutritionTest::KuitLinks, &NutritionTest::KuitRechts, &NutritionTest::BbnietLinks,
                           &NutritionTest::Bbnietrechts, &NutritionTest::Billen, &NutritionTest::Onderbillen,
                           &NutritionTest::BloeddrukOnder, &NutritionTest::BloeddrukBoven, &NutritionTest::AstrandL,
                           &NutritionTest::AstrandMl, &NutritionTest::HFtest, &NutritionTest::HFtrain})
                t.*m = f.*m;
            t.NiveauTrain = f.NiveauTrain;
        }
    }
    test_ = t;
    loaded_ = t;
    choices_ = c;
    previous_ = previous;
    // Marks left from an earlier edit would make energyNeed keep figures that nobody typed for
    // this test.
    clearModified();
    state_ = State::New;
    NutritionStep s;
    s.ran = true;
    s.focus = NutritionControl::Length;
    return s;
}

NutritionStep NutritionTestEditor::beginEdit(const TData& data) {
    // A test with ID 0 cannot be edited. The empty step, with no message, tells the caller that
    // nothing was started.
    if (editing() || test_.ID == 0) return {};
    const std::vector<NutritionTest> tests = MemberNutritionTests(data, memberNumber_);
    if (tests.empty()) return {};
    previousTestWeight_ = tests.front().WEIGHT.value_or(0.0);
    browsed_ = test_;
    browsedChoices_ = choices_;
    // UpdateNutritionTest receives this copy beside the edited test, so it must stay as it was
    // when the edit began.
    loaded_ = test_;
    previous_ = {};
    clearModified();
    state_ = State::Edited;
    NutritionStep s;
    s.ran = true;
    s.focus = NutritionControl::Length;
    return s;
}

void NutritionTestEditor::cancel() {
    if (!editing()) return;
    // The marks in modified_ are left alone here, as beginNew and beginEdit clear them before the
    // next edit.
    test_ = browsed_;
    choices_ = browsedChoices_;
    previous_ = {};
    state_ = State::Browsing;
}

NutritionTestUpdate NutritionTestEditor::save(TData& data) {
    NutritionTestUpdate out;
    if (!editing()) return out;
    // Works on a copy, so an update that is not saved leaves test_, the choices and the editing
    // state in place, with the entries still there.
    NutritionTest t = test_;
    t.PROFESSION = fieldOf(choices_.profession);
    t.ACTIVITIES = fieldOf(choices_.activities);
    t.SPORTS = fieldOf(choices_.sport);
    t.SORTSPORTS = fieldOf(choices_.aerobic);
    t.STRESS = fieldOf(choices_.stress);
    // The calorie group is the list's text; no item chosen is no group, never group 0.
    const QStringList& groups = NutritionCalorieGroupTexts();
    t.KCALGROUP = choices_.calorieGroup >= 0 && choices_.calorieGroup < groups.size()
                      ? std::optional<int>(groups.at(choices_.calorieGroup).toInt())
                      : std::nullopt;
    t.TYPECALCUL = fieldOf(choices_.composition);
    t.STATUSPREV = fieldOf(choices_.weightGoal);
    t.BodyType = fieldOf(choices_.bodyType);
    t.Age = birthDate_.isValid() ? std::optional<int>(GetAge(birthDate_)) : std::nullopt;
    // Compares with the weight taken when the edit began, not with one read now.
    t.Result = NutritionWeightResult(t.TESTID, previousTestWeight_, t.WEIGHT.value_or(0.0));
    t.TotalCm = TotalCircumference(t);
    if (state_ == State::New) {
        const NutritionTestInsert stored = InsertNutritionTest(data, t);
        // The stored number can differ from the provisional TESTID, so both keys come from the
        // store. If the row cannot be read back, `t` with these keys is what gets browsed.
        t.ID = stored.id;
        t.TESTID = stored.testId;
        // The store numbers the test and weighs it against the first one inside its claim.
        if (const std::optional<NutritionTest> back = NutritionTestById(data, stored.id)) t = *back;
        out.saved = true;
    } else {
        out = UpdateNutritionTest(data, loaded_, t);
        if (!out.saved) return out;
    }
    browse(t);
    return out;
}

NutritionStep NutritionTestEditor::bodyMassIndex() {
    NutritionStep s;
    if (!editing()) return s;
    const std::optional<double> bmi = BodyMassIndex(test_.LENGTH.value_or(0), test_.WEIGHT.value_or(0.0));
    // When no index can be calculated, BMI keeps its old value and no message is given.
    if (!bmi) return s;
    test_.BMI = *bmi;
    s.ran = true;
    s.changed << QStringLiteral("BMI");
    return s;
}

NutritionStep NutritionTestEditor::skinfoldBodyFat(const TData& data) {
    // All four skinfolds are needed. With one of them empty the step does nothing and gives no
    // message, so a body fat entered by hand stays.
    if (!editing() || !test_.BICEPS || !test_.TRICEPS || !test_.BELLY || !test_.BACK) return {};
    if (noWeight(test_)) return refused(kMsgNutritionNoWeight, NutritionControl::Weight);
    if (!birthDate_.isValid()) return refused(kMsgNutritionNoBirthDate, NutritionControl::None);
    const double sum = *test_.BICEPS + *test_.TRICEPS + *test_.BELLY + *test_.BACK;
    const std::optional<double> fat = LookupBodyFat(data, sex_, sum, GetAge(birthDate_));
    // A looked-up value below 1 counts as not found. CURBODYFAT is set only after this check and
    // so keeps its old value on a refusal.
    if (!fat || *fat < 1) return refused(kMsgNutritionNoBodyFatRow, NutritionControl::None);
    test_.CURBODYFAT = *fat;
    NutritionStep s;
    s.ran = true;
    s.changed << QStringLiteral("CURBODYFAT");
    // Carries on to the masses so that they match the new body fat; on success the step lists
    // CURBODYFAT, BODYMASS and LEANBODYMA.
    return fatAndLeanMassOnto(s);
}

NutritionStep NutritionTestEditor::fatAndLeanMass() {
    if (!editing()) return {};
    NutritionStep s;
    s.ran = true;
    return fatAndLeanMassOnto(s);
}

NutritionStep NutritionTestEditor::fatAndLeanMassOnto(NutritionStep s) {
    if (noWeight(test_)) return refused(kMsgNutritionNoWeight, NutritionControl::Weight);
    if (!test_.CURBODYFAT) return refused(kMsgNutritionNoBodyFat, NutritionControl::CurBodyFat);
    const std::optional<FatAndLean> r = FatAndLeanMass(*test_.WEIGHT, *test_.CURBODYFAT);
    if (!r) return refused(kMsgNutritionNoWeight, NutritionControl::Weight);
    test_.BODYMASS = r->fatMass;
    test_.LEANBODYMA = r->leanMass;
    s.changed << QStringLiteral("BODYMASS") << QStringLiteral("LEANBODYMA");
    s.focus = NutritionControl::DesBodyFat;
    return s;
}

NutritionStep NutritionTestEditor::desiredWeight() {
    if (!editing()) return {};
    if (noWeight(test_)) return refused(kMsgNutritionNoWeight, NutritionControl::Weight);
    if (!test_.CURBODYFAT) return refused(kMsgNutritionNoBodyFat, NutritionControl::CurBodyFat);
    // With bCutmenuPrint on, an empty desired body fat is let through, and DesiredWeight decides
    // whether there is a result.
    if (!test_.DESBODYFAT && !ws().bCutmenuPrint)
        return refused(kMsgNutritionNoDesiredBodyFat, NutritionControl::DesBodyFat);
    // A desired body fat of 100 % or more leaves no weight for the lean mass: refused like a blank.
    const std::optional<double> w = DesiredWeight(test_.LEANBODYMA.value_or(0.0), test_.DESBODYFAT);
    if (!w) return refused(kMsgNutritionNoDesiredBodyFat, NutritionControl::DesBodyFat);
    test_.DESWEIGHT = *w;
    NutritionStep s;
    s.ran = true;
    s.changed << QStringLiteral("DESWEIGHT");
    return s;
}

NutritionStep NutritionTestEditor::heartRateZones() {
    if (!editing()) return {};
    const std::optional<HeartRateZones> z = CalculateHeartRateZones(test_.RESTPULSE, GetAge(birthDate_));
    // Without zones the seven fields keep what they had, including values carried over from the
    // first test.
    if (!z) return {};
    test_.TRESHOLDHF = z->threshold;
    test_.FATMIN = z->fatMin;
    test_.FATMAX = z->fatMax;
    test_.CARDIOMIN = z->cardioMin;
    test_.CARDIOMAX = z->cardioMax;
    test_.CONDIMIN = z->condiMin;
    test_.CONDIMAX = z->condiMax;
    NutritionStep s;
    s.ran = true;
    s.changed << QStringLiteral("TRESHOLDHF") << QStringLiteral("FATMIN") << QStringLiteral("FATMAX")
              << QStringLiteral("CARDIOMIN") << QStringLiteral("CARDIOMAX") << QStringLiteral("CONDIMIN")
              << QStringLiteral("CONDIMAX");
    return s;
}

NutritionStep NutritionTestEditor::energyNeed() {
    if (!editing()) return {};
    EnergyNeedEntries entries;
    entries.lengthCm = test_.LENGTH.value_or(0);
    entries.weightKg = test_.WEIGHT.value_or(0.0);
    entries.bodyFatGiven = test_.CURBODYFAT.has_value();
    entries.profession = levelOf(choices_.profession);
    entries.activities = levelOf(choices_.activities);
    entries.sport = levelOf(choices_.sport);
    entries.aerobic = firstItemOf(choices_.aerobic);
    entries.stress = firstItemOf(choices_.stress);
    // Has to come before the values below are dereferenced, because a choice not made is an empty
    // optional.
    if (const int message = EnergyNeedRefusal(entries)) return refused(message, focusOfEnergyRefusal(message));

    EnergyInputs in;
    in.leanMass = test_.LEANBODYMA.value_or(0.0);
    in.profession = *entries.profession;
    in.activities = *entries.activities;
    in.sport = *entries.sport;
    in.aerobic = *entries.aerobic;
    in.testType = test_.TestType.value_or(0);
    in.bodyGym = ws().BodyGym;
    // What the coach typed stays; everything else is computed anew.
    // An edit the coach emptied is computed again, and counts as computed from then on.
    auto typed = [this](NutritionEnergyEdit edit, const std::optional<double>& value) {
        if (modified(edit) && !value) setModified(edit, false);
        return modified(edit) ? value : std::nullopt;
    };
    EnergyTyped t;
    t.labourRaisePercentage = typed(NutritionEnergyEdit::LabourRaisePercentage, test_.LABORRAISEPERC);
    t.basicMetabolism = typed(NutritionEnergyEdit::BasicMetabolism, test_.BASICMETAB);
    t.sportRaise = typed(NutritionEnergyEdit::SportRaise, test_.SPORTRAISE);
    t.labourRaise = typed(NutritionEnergyEdit::LabourRaise, test_.LABORRAISE);
    t.needEnergy = typed(NutritionEnergyEdit::NeedEnergy, test_.NEEDENERGY);
    const EnergyNeed r = CalculateEnergyNeed(in, t);
    // The fields take what the calculation returns, also for figures the coach typed; those
    // reached it through `t`.
    test_.LABORRAISEPERC = r.labourRaisePercentage;
    test_.BASICMETAB = r.basicMetabolism;
    test_.SPORTRAISE = r.sportRaise;
    test_.SPECIFICEF = r.specificEffect;
    test_.LABORRAISE = r.labourRaise;
    test_.NEEDENERGY = r.needEnergy;
    // A computed sport raise then counts as the coach's: later runs leave it as it is.
    if (in.sport != ActivityLevel::None) setModified(NutritionEnergyEdit::SportRaise, true);
    const std::optional<int> group = PageCalorieGroup(r.needEnergy);
    // A run replaces the calorie group chosen so far. With no group, or one that is not on the
    // list, no item is chosen.
    choices_.calorieGroup = group ? int(NutritionCalorieGroupTexts().indexOf(QString::number(*group))) : -1;

    NutritionStep s;
    s.ran = true;
    s.changed << QStringLiteral("LABORRAISEPERC") << QStringLiteral("BASICMETAB") << QStringLiteral("SPORTRAISE")
              << QStringLiteral("SPECIFICEF") << QStringLiteral("LABORRAISE") << QStringLiteral("NEEDENERGY");
    return s;
}

NutritionPageLeave NutritionTestEditor::leaveFirstPage(const TData& data) {
    NutritionPageLeave out;
    // While browsing there is nothing to calculate, so the page may be left at once.
    if (!editing()) {
        out.allowed = true;
        return out;
    }
    // The steps in the braces run from left to right, and the order matters: skinfoldBodyFat can
    // set the body fat that fatAndLeanMass needs, which sets the lean mass for desiredWeight and
    // for energyNeed below. Their messages are collected but do not keep the coach on the page.
    // One cause can be reported more than once: without a weight but with all four skinfolds,
    // three of these steps refuse.
    for (const NutritionStep& s : {bodyMassIndex(), skinfoldBodyFat(data), fatAndLeanMass(), desiredWeight(), heartRateZones()})
        if (s.message) out.messages.push_back(s);
    const NutritionStep energy = energyNeed();
    if (energy.message) out.messages.push_back(energy);
    // The energy need alone decides whether the page may be left. A refusal also has `ran` set, so
    // the message has to be tested too.
    out.allowed = energy.ran && energy.message == 0;
    return out;
}

}  // namespace vd
