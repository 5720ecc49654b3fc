/*
 * Turns a NutritionTest into a mesures row and back through shared column tables, and stores,
 * changes, marks and deletes such rows. Each write opens a Transaction, sends its change notice
 * when it has something to tell, and commits last. Adding a test first takes a claim for the
 * member, then reads the highest number and the earlier tests, so the numbering and the weight
 * result rest on the same state. The body-fat look-up hands ordered rows to BodyFatFromSkinfolds.
 * The menu-rotation functions look after the Bodyfat row, where a conditional update decides which
 * caller wins.
 */
#include "agenda/nutrition_tests.h"

#include "agenda/nutrition_test_editor.h"

#include "agenda/nutrition_formulas.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QMetaType>

namespace vd {

namespace mt = tbl::mesures;
namespace bf = tbl::Bodyfat;
namespace dw = tbl::durninwomersley;

namespace {

constexpr int kMsgConflict = 530;
constexpr int kMsgGone = 5386;

using T = NutritionTest;

// Ties a column to the struct member that holds it. Writing and reading both walk these tables, so
// one entry serves both directions, and a member without an entry would be neither stored nor read
// unless it is handled by name, as DATE and Stamp are.
struct NumField {
    ColumnName column;
    T::Num T::*member;
};
struct IntField {
    ColumnName column;
    T::Int T::*member;
};
struct TextField {
    ColumnName column;
    QString T::*member;
};

// Every number column of the test with its member; ID, CLIID and TESTID are the keys and go apart.
const NumField kNumbers[] = {
    {mt::WEIGHT, &T::WEIGHT}, {mt::BMI, &T::BMI}, {mt::BICEPS, &T::BICEPS}, {mt::TRICEPS, &T::TRICEPS},
    {mt::BELLY, &T::BELLY}, {mt::BACK, &T::BACK}, {mt::CURBODYFAT, &T::CURBODYFAT}, {mt::BODYMASS, &T::BODYMASS},
    {mt::LEANBODYMA, &T::LEANBODYMA}, {mt::WATER, &T::WATER}, {mt::WATERPERCENT, &T::WATERPERCENT},
    {mt::DESBODYFAT, &T::DESBODYFAT}, {mt::DESWEIGHT, &T::DESWEIGHT}, {mt::FATMIN, &T::FATMIN},
    {mt::FATMAX, &T::FATMAX}, {mt::LABORRAISEPERC, &T::LABORRAISEPERC}, {mt::BASICMETAB, &T::BASICMETAB},
    {mt::SPORTRAISE, &T::SPORTRAISE}, {mt::SPECIFICEF, &T::SPECIFICEF}, {mt::LABORRAISE, &T::LABORRAISE},
    {mt::NEEDENERGY, &T::NEEDENERGY}, {mt::Breast, &T::Breast}, {mt::UpperarmLeft, &T::UpperarmLeft},
    {mt::UpperarmRIGHT, &T::UpperarmRIGHT}, {mt::UpperleggLeft, &T::UpperleggLeft},
    {mt::UpperleggRight, &T::UpperleggRight}, {mt::kneeleft, &T::kneeleft}, {mt::kneeright, &T::kneeright},
    {mt::WASTE, &T::WASTE}, {mt::BELLY1, &T::BELLY1}, {mt::HIP, &T::HIP}, {mt::TotalCm, &T::TotalCm},
    {mt::Billen, &T::Billen}, {mt::Onderbillen, &T::Onderbillen}, {mt::BbnietLinks, &T::BbnietLinks},
    {mt::Bbnietrechts, &T::Bbnietrechts}, {mt::KuitLinks, &T::KuitLinks}, {mt::KuitRechts, &T::KuitRechts},
    {mt::BloeddrukOnder, &T::BloeddrukOnder}, {mt::BloeddrukBoven, &T::BloeddrukBoven},
    {mt::AstrandL, &T::AstrandL}, {mt::AstrandMl, &T::AstrandMl}, {mt::HFtest, &T::HFtest},
    {mt::HFtrain, &T::HFtrain}, {mt::BodyGem, &T::BodyGem},
};
const IntField kIntegers[] = {
    {mt::LENGTH, &T::LENGTH}, {mt::PROFESSION, &T::PROFESSION}, {mt::ACTIVITIES, &T::ACTIVITIES},
    {mt::SPORTS, &T::SPORTS}, {mt::SORTSPORTS, &T::SORTSPORTS}, {mt::STRESS, &T::STRESS},
    {mt::RESTPULSE, &T::RESTPULSE}, {mt::TRESHOLDHF, &T::TRESHOLDHF}, {mt::CARDIOMIN, &T::CARDIOMIN},
    {mt::CARDIOMAX, &T::CARDIOMAX}, {mt::CONDIMIN, &T::CONDIMIN}, {mt::CONDIMAX, &T::CONDIMAX},
    {mt::KCALGROUP, &T::KCALGROUP}, {mt::TYPECALCUL, &T::TYPECALCUL}, {mt::Weighttarget, &T::Weighttarget},
    {mt::STATUSPREV, &T::STATUSPREV}, {mt::Type1, &T::Type1}, {mt::Type3, &T::Type3}, {mt::Type4, &T::Type4},
    {mt::Result, &T::Result}, {mt::Age, &T::Age}, {mt::BodyType, &T::BodyType},
    {mt::NiveauTrain, &T::NiveauTrain}, {mt::TestType, &T::TestType},
};
const TextField kTexts[] = {{mt::BODYINJURY, &T::BODYINJURY}, {mt::DETAILS, &T::DETAILS}};

template <typename V>
QVariant nullOf() {
    return QVariant(QMetaType::fromType<V>());
}

T::Num numberOf(const QVariant& v) {
    // A null has to be caught first, because converting a null number would give 0, and an empty
    // field must stay apart from a typed 0. A text such as "abc" fails the conversion and becomes
    // empty too.
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const double x = v.toDouble(&ok);
    return ok ? T::Num(x) : std::nullopt;
}

// Goes through the double so that a whole-number field stored with a fraction still gives a value:
// 71.6 is read as 72 instead of being lost or cut to 71.
T::Int integerOf(const QVariant& v) {
    const T::Num x = numberOf(v);
    if (!x) return std::nullopt;
    return int(RoundedHalfEven(*x));
}

std::optional<NutritionTest> firstTest(const TData& data, const QString& where, const QVariantList& params) {
    // Ordered by ID, so if several rows match, the oldest one is taken.
    const std::vector<QVariantMap> rows = selectRows(data, mt::TABLE, where, params, QStringLiteral("ID"));
    if (rows.empty()) return std::nullopt;
    return NutritionTestOfRow(rows.front());
}

// The row an update compares and writes: the test's columns without its keys.
QVariantMap updatableRow(const NutritionTest& test) {
    // NutritionTestRow already leaves ID out. With CLIID and TESTID removed as well, an edit can't
    // move a test to another member or renumber it, whatever the edited copy holds in those
    // fields.
    QVariantMap row = NutritionTestRow(test);
    row.remove(mt::CLIID.toString());
    row.remove(mt::TESTID.toString());
    return row;
}

}  // namespace

// ID is absent from the row, so an insert gets its key from insertRow, which returns it.
QVariantMap NutritionTestRow(const NutritionTest& t) {
    QVariantMap row;
    row.insert(mt::CLIID.toString(), t.CLIID);
    row.insert(mt::TESTID.toString(), t.TESTID);
    row.insert(mt::DATE.toString(), t.DATE.isValid() ? QVariant(t.DATE) : nullOf<QDate>());
    row.insert(mt::TestTime.toString(), t.TestTime.isValid() ? QVariant(t.TestTime) : nullOf<QTime>());
    row.insert(mt::Stamp.toString(), t.Stamp.isValid() ? QVariant(t.Stamp) : nullOf<QDateTime>());
    row.insert(mt::AnamnesisPrinted.toString(), t.AnamnesisPrinted);
    // The condition asks whether the optional holds a value, not whether that value is nonzero: a
    // WEIGHT of 0 is written as 0, an empty WEIGHT as a null double.
    for (const NumField& f : kNumbers)
        row.insert(f.column.toString(), (t.*f.member) ? QVariant(*(t.*f.member)) : nullOf<double>());
    for (const IntField& f : kIntegers)
        row.insert(f.column.toString(), (t.*f.member) ? QVariant(*(t.*f.member)) : nullOf<int>());
    for (const TextField& f : kTexts) row.insert(f.column.toString(), t.*f.member);
    return row;
}

NutritionTest NutritionTestOfRow(const QVariantMap& row) {
    NutritionTest t;
    t.ID = valueOf(row, mt::ID.toString()).toInt();
    t.CLIID = valueOf(row, mt::CLIID.toString()).toInt();
    t.TESTID = valueOf(row, mt::TESTID.toString()).toInt();
    t.DATE = valueOf(row, mt::DATE.toString()).toDate();
    t.TestTime = valueOf(row, mt::TestTime.toString()).toTime();
    t.Stamp = valueOf(row, mt::Stamp.toString()).toDateTime();
    t.AnamnesisPrinted = valueOf(row, mt::AnamnesisPrinted.toString()).toBool();
    for (const NumField& f : kNumbers) t.*f.member = numberOf(valueOf(row, f.column.toString()));
    for (const IntField& f : kIntegers) t.*f.member = integerOf(valueOf(row, f.column.toString()));
    for (const TextField& f : kTexts) t.*f.member = valueOf(row, f.column.toString()).toString();
    return t;
}

double TotalCircumference(const NutritionTest& t) {
    double sum = 0;
    // These ten members must match the circumferences meant for TotalCm. Billen, the calves and
    // the other later measurements are not part of it. With WASTE 90, HIP 100 and the rest empty
    // the sum is 190.
    for (const T::Num* v : {&t.Breast, &t.UpperarmLeft, &t.UpperarmRIGHT, &t.UpperleggLeft, &t.UpperleggRight,
                            &t.kneeleft, &t.kneeright, &t.WASTE, &t.BELLY1, &t.HIP})
        sum += v->value_or(0.0);
    return sum;
}

bool FullPrintOffered(const NutritionTest& test) { return !test.AnamnesisPrinted; }

std::vector<NutritionTest> MemberNutritionTests(const TData& data, int memberNumber) {
    std::vector<NutritionTest> out;
    for (const QVariantMap& r : selectRows(data, mt::TABLE, QStringLiteral("CLIID = ?"), {memberNumber}, QStringLiteral("ID")))
        out.push_back(NutritionTestOfRow(r));
    return out;
}

std::optional<NutritionTest> NutritionTestById(const TData& data, int id) {
    return firstTest(data, QStringLiteral("ID = ?"), {id});
}

std::optional<NutritionTest> NutritionTestByNumber(const TData& data, int memberNumber, int testId) {
    return firstTest(data, QStringLiteral("CLIID = ? AND TESTID = ?"), {memberNumber, testId});
}

int NutritionTestCount(const TData& data, int memberNumber) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM mesures WHERE CLIID = ?"), {memberNumber}).toInt();
}

NutritionTestInsert InsertNutritionTest(TData& data, const NutritionTest& test) {
    Transaction tx(data.database());
    // The member's highest test number is read and the new one stored while no other desk may do
    // the same for this member. The highest, not the count: after a test was removed the count
    // would give the next test the number a kept one still has.
    claimInTransaction(data, QStringLiteral("mesures of member %1").arg(test.CLIID));
    NutritionTestInsert out;
    // MAX over no rows is null, which toInt() turns into 0, so a member's first test gets 1. With
    // tests 1, 2 and 4 kept the new one gets 5, where the count would have given 4 again.
    out.testId = scalar(data.database(), QStringLiteral("SELECT MAX(TESTID) FROM mesures WHERE CLIID = ?"), {test.CLIID}).toInt() + 1;
    NutritionTest stored = test;
    stored.TESTID = out.testId;
    // An empty Result stays empty. A filled one is computed anew, since the caller worked it out
    // before the claim.
    if (test.Result) {
        // The weight result is against the member's first test as it stands inside the claim: a
        // test another desk added since the coach pressed New counts.
        const std::vector<NutritionTest> earlier = MemberNutritionTests(data, test.CLIID);
        // The earlier tests are read before the insert, so the new test is never compared with
        // itself. Against a first weight of 80, a new weight of 80.3 gives 1, 82 gives 2 and 78
        // gives 3.
        stored.Result = earlier.empty() ? 0
                                        : NutritionWeightResult(out.testId, earlier.front().WEIGHT.value_or(0.0),
                                                                test.WEIGHT.value_or(0.0));
    }
    stored.TotalCm = TotalCircumference(test);
    out.id = insertRow(data, mt::TABLE, NutritionTestRow(stored)).toInt();
    data.notifyChanged(mt::TABLE.toString());
    tx.commit();
    return out;
}

NutritionTestUpdate UpdateNutritionTest(TData& data, const NutritionTest& loaded, const NutritionTest& edited) {
    NutritionTestUpdate out;
    NutritionTest next = edited;
    // Summed before the rows are compared, so TotalCm counts as a changed column whenever the sum
    // moves. Two desks that edit different circumferences of one test can therefore still meet in
    // a conflict on TotalCm.
    next.TotalCm = TotalCircumference(edited);
    Transaction tx(data.database());
    // The condition uses the keys of the loaded test, not those of the edited copy. If the coach
    // changes WEIGHT from 80 to 78 while another desk stored 79, the save is refused; if that desk
    // changed just DETAILS, both changes stand. Both refusals below return before the commit.
    const EditedRowWrite w = writeEditedRow(data, mt::TABLE, updatableRow(loaded), updatableRow(next),
                                            QStringLiteral("ID = ? AND CLIID = ?"), {loaded.ID, loaded.CLIID});
    if (!w.found) {
        out.message = kMsgGone;
        return out;
    }
    if (!w.conflicts.empty()) {
        for (const ColumnConflict& c : w.conflicts) out.conflicts << c.column;
        out.message = kMsgConflict;
        return out;
    }
    // An edit that changed nothing sends no notice but still counts as saved.
    if (!w.written.isEmpty()) data.notifyChanged(mt::TABLE.toString());
    tx.commit();
    out.saved = true;
    return out;
}

bool DeleteNutritionTest(TData& data, int memberNumber, int id) {
    Transaction tx(data.database());
    // The member number is part of the condition, so an ID that belongs to another member's test
    // deletes nothing and gives false.
    const bool deleted = deleteRows(data, mt::TABLE, QStringLiteral("ID = ? AND CLIID = ?"), {id, memberNumber}) > 0;
    if (deleted) data.notifyChanged(mt::TABLE.toString());
    tx.commit();
    return deleted;
}

bool MarkAnamnesisPrinted(TData& data, int memberNumber, int id) {
    Transaction tx(data.database());
    // Writes the one flag directly, without comparing a loaded copy, so it can't be refused over
    // other fields that changed meanwhile.
    const bool marked = updateRows(data, mt::TABLE, {{mt::AnamnesisPrinted.toString(), true}},
                                   QStringLiteral("ID = ? AND CLIID = ?"), {id, memberNumber}) > 0;
    if (marked) data.notifyChanged(mt::TABLE.toString());
    tx.commit();
    return marked;
}

std::optional<double> LookupBodyFat(const TData& data, int sex, double skinfoldSum, int age) {
    // Only the rows of the member's sex are read: a sum beyond them never lands on the other sex.
    std::vector<BodyFatRow> rows;
    // The order by sum matters because the look-up takes the first row not below the given sum:
    // with rows for 20, 25 and 30, a sum of 22 uses the row for 25. The age cells are passed on as
    // text, so an empty cell doesn't turn into 0 here.
    for (const QVariantMap& r : selectRows(data, dw::TABLE, QStringLiteral("UPPER(TRIM(GENDER)) = ?"), {BodyFatGender(sex).toUpper()},
                                           QStringLiteral("SUM__MM")))
        rows.push_back({valueOf(r, dw::GENDER.toString()).toString(), valueOf(r, dw::SUM_MM_.toString()).toDouble(),
                        valueOf(r, dw::_17_29_.toString()).toString(), valueOf(r, dw::_30_39_.toString()).toString(),
                        valueOf(r, dw::_40_49_.toString()).toString(), valueOf(r, dw::_50_.toString()).toString()});
    return BodyFatFromSkinfolds(rows, sex, skinfoldSum, age);
}

// The counter is reset together with the date, in one statement. A Today equal to or later than
// the given day fails the condition, so a repeated start, or one with the clock set back, keeps
// the counter.
MenuRotationStart StartMenuRotationDay(TData& data, const QDate& today) {
    MenuRotationStart out = MenuRotationStart::Unchanged;
    Transaction tx(data.database());
    // The row must exist once: its check and insert run while no other desk may run them.
    claimInTransaction(data, QStringLiteral("Bodyfat row"));
    if (scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM Bodyfat")).toInt() == 0) {
        insertRow(data, bf::TABLE, {{bf::Today.toString(), today}, {bf::LastToday.toString(), 0}});
        out = MenuRotationStart::Made;
    } else if (updateRows(data, bf::TABLE, {{bf::Today.toString(), today}, {bf::LastToday.toString(), 0}},
                          QStringLiteral("Today < ? OR Today IS NULL"), {today}) > 0) {
        // Claimed by its condition: of two desks starting on a new day, only the first moves Today.
        out = MenuRotationStart::Reset;
    }
    if (out != MenuRotationStart::Unchanged) data.notifyChanged(bf::TABLE.toString());
    tx.commit();
    return out;
}

int MenuRotationLastToday(const TData& data) {
    return scalar(data.database(), data.dialect().limit(QStringLiteral("SELECT LastToday FROM Bodyfat"), 1)).toInt();
}

bool ClaimMenuRotationStart(TData& data, int expected, int next) {
    Transaction tx(data.database());
    // The first check spares the claim in the usual case where the row exists. The check after the
    // claim is needed because another caller may have made the row in between. The claim must
    // carry the same name as in StartMenuRotationDay, or the two could each insert a row.
    if (!scalar(data.database(), data.dialect().limit(QStringLiteral("SELECT 1 FROM Bodyfat"), 1)).isValid()) {
        // A database no desk has started on today (the web service's) may have no counter row yet:
        // two callers that find none make one between them.
        claimInTransaction(data, QStringLiteral("Bodyfat row"));
        if (!scalar(data.database(), data.dialect().limit(QStringLiteral("SELECT 1 FROM Bodyfat"), 1)).isValid())
            insertRow(data, bf::TABLE, {{bf::Today.toString(), QDate::currentDate()}, {bf::LastToday.toString(), 0}});
    }
    // Comparing and moving happen in one statement. If two callers both read 12 and want 19 and
    // 21, the first update finds 12 and stores 19; the second no longer finds 12, changes nothing
    // and returns false.
    const bool held = updateRows(data, bf::TABLE, {{bf::LastToday.toString(), next}},
                                 QStringLiteral("COALESCE(LastToday, 0) = ?"), {expected}) > 0;
    if (held) data.notifyChanged(bf::TABLE.toString());
    tx.commit();
    return held;
}

}  // namespace vd
