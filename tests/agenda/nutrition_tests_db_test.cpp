// A member's tests as stored: numbered per member inside the write (also by desks at once), the
// circumferences summed, empty numbers kept apart from 0, the anamnesis mark; the body-fat look-up
// over the table of the member's sex; the one counter row of the menu rotation.
#include "agenda/nutrition_tests.h"

#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <set>

using namespace vd;
using namespace vd::test;

namespace {

class NutritionTestsTest : public DataTest {
protected:
    static NutritionTest testOf(int member) {
        NutritionTest t;
        t.CLIID = member;
        t.DATE = QDate(2024, 3, 4);
        t.TestTime = QTime(9, 30, 0);
        return t;
    }
    void bodyFatRow(const char* gender, double sum, const char* young) {
        execSql(d(), "INSERT INTO durninwomersley (GENDER, SUM__MM, \"17-29\", \"30-39\", \"40-49\", \"50+\") "
                     "VALUES (?, ?, ?, '0', '0', '0')",
                {QString(gender), sum, QString(young)});
    }
};

TEST_P(NutritionTestsTest, TestsAreNumberedPerMemberAndKeepWhatWasTyped) {
    NutritionTest first = testOf(7);
    first.WEIGHT = 80.5;
    first.BICEPS = 0.0;  // a typed 0 is not an empty field
    first.LENGTH = 180;
    first.DETAILS = "knee";
    first.Breast = 100;
    first.WASTE = 80.5;
    first.HIP = 95;  // the other seven circumferences are empty
    first.TotalCm = 1;  // stale: the store sums anew
    first.TESTID = 9;   // ignored: the store numbers
    const NutritionTestInsert a = InsertNutritionTest(*data_, first);
    const NutritionTestInsert b = InsertNutritionTest(*data_, testOf(7));
    const NutritionTestInsert other = InsertNutritionTest(*data_, testOf(8));
    EXPECT_EQ(a.testId, 1);
    EXPECT_EQ(b.testId, 2);
    EXPECT_EQ(other.testId, 1);
    EXPECT_EQ(NutritionTestCount(*data_, 7), 2);

    const std::vector<NutritionTest> tests = MemberNutritionTests(*data_, 7);
    ASSERT_EQ(tests.size(), 2u);
    const NutritionTest& stored = tests[0];
    EXPECT_EQ(stored.ID, a.id);
    EXPECT_EQ(stored.TESTID, 1);
    EXPECT_EQ(stored.DATE, QDate(2024, 3, 4));
    EXPECT_EQ(stored.TestTime, QTime(9, 30, 0));
    EXPECT_EQ(stored.WEIGHT, 80.5);
    EXPECT_EQ(stored.BICEPS, 0.0);
    EXPECT_FALSE(stored.TRICEPS.has_value());
    EXPECT_FALSE(stored.KCALGROUP.has_value());
    EXPECT_EQ(stored.LENGTH, 180);
    EXPECT_EQ(stored.DETAILS, "knee");
    EXPECT_EQ(stored.TotalCm, 275.5);
    EXPECT_EQ(tests[1].TotalCm, 0.0);
    ASSERT_TRUE(NutritionTestByNumber(*data_, 7, 2).has_value());
    EXPECT_EQ(NutritionTestByNumber(*data_, 7, 2)->ID, b.id);
    EXPECT_FALSE(NutritionTestByNumber(*data_, 7, 3).has_value());

    // An update writes what changed, sums anew and keeps the test's number and member.
    NutritionTest edited = stored;
    edited.HIP = 90;
    edited.WEIGHT = std::nullopt;
    edited.TESTID = 5;
    edited.CLIID = 8;
    NutritionTest loaded = stored;
    const NutritionTestUpdate u = UpdateNutritionTest(*data_, loaded, edited);
    EXPECT_TRUE(u.saved);
    const NutritionTest after = *NutritionTestById(*data_, a.id);
    EXPECT_EQ(after.TotalCm, 270.5);
    EXPECT_FALSE(after.WEIGHT.has_value());
    EXPECT_EQ(after.TESTID, 1);
    EXPECT_EQ(after.CLIID, 7);

    // Another desk changed the hip meanwhile: refused, nothing written.
    NutritionTest mine = stored;
    mine.HIP = 85;
    const NutritionTestUpdate refused = UpdateNutritionTest(*data_, stored, mine);
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.message, 530);
    EXPECT_EQ(NutritionTestById(*data_, a.id)->HIP, 90.0);

    // A test is changed, marked and deleted only as one of its member's.
    NutritionTest foreign = *NutritionTestById(*data_, other.id);
    foreign.CLIID = 7;
    EXPECT_EQ(UpdateNutritionTest(*data_, foreign, foreign).message, 5386);
    EXPECT_FALSE(MarkAnamnesisPrinted(*data_, 7, other.id));
    EXPECT_FALSE(DeleteNutritionTest(*data_, 7, other.id));
    EXPECT_TRUE(NutritionTestById(*data_, other.id).has_value());
    EXPECT_TRUE(DeleteNutritionTest(*data_, 8, other.id));
    EXPECT_FALSE(NutritionTestById(*data_, other.id).has_value());
}

TEST_P(NutritionTestsTest, ATestAddedAfterARemovalNeverRepeatsAKeptNumber) {
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(InsertNutritionTest(*data_, testOf(7)).id);
    ASSERT_TRUE(DeleteNutritionTest(*data_, 7, ids[1]));
    const NutritionTestInsert next = InsertNutritionTest(*data_, testOf(7));
    EXPECT_EQ(next.testId, 4);
    EXPECT_EQ(NutritionTestByNumber(*data_, 7, 3)->ID, ids[2]);
}

TEST_P(NutritionTestsTest, TheAnamnesisMarkLeavesTheWaterAlone) {
    NutritionTest t = testOf(7);
    t.WATERPERCENT = 55.5;  // the web service's water
    const int id = InsertNutritionTest(*data_, t).id;
    EXPECT_TRUE(FullPrintOffered(*NutritionTestById(*data_, id)));
    EXPECT_TRUE(MarkAnamnesisPrinted(*data_, 7, id));
    const NutritionTest marked = *NutritionTestById(*data_, id);
    EXPECT_FALSE(FullPrintOffered(marked));
    EXPECT_EQ(marked.WATERPERCENT, 55.5);
}

TEST_P(NutritionTestsTest, DesksAddingTestsForOneMemberAtOnceGetDistinctNumbers) {
    constexpr int kDesks = 4, kEach = 5;
    QString failures[kDesks];
    runOnDesks(db(), kDesks, failures, [&](TData& data, int) {
        for (int i = 0; i < kEach; ++i) InsertNutritionTest(data, testOf(7));
    });
    for (const QString& f : failures) EXPECT_EQ(f, "");
    std::set<int> numbers;
    for (const NutritionTest& t : MemberNutritionTests(*data_, 7)) numbers.insert(t.TESTID);
    EXPECT_EQ(numbers.size(), size_t(kDesks * kEach));
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), kDesks * kEach);
}

TEST_P(NutritionTestsTest, BodyFatIsReadFromTheRowsOfTheMembersSexOnly) {
    // An empty table (it is installation data) gives no value.
    EXPECT_FALSE(LookupBodyFat(*data_, 0, 25, 25).has_value());
    bodyFatRow("Male", 20, "10.5");
    bodyFatRow("Male", 30, "12.5");
    bodyFatRow("Female", 20, "20");
    bodyFatRow("Female", 80, "40");
    EXPECT_EQ(LookupBodyFat(*data_, 0, 25, 25), 12.5);  // between two rows: the higher
    EXPECT_EQ(LookupBodyFat(*data_, 0, 20, 25), 10.5);
    EXPECT_FALSE(LookupBodyFat(*data_, 0, 31, 25).has_value());  // beyond the men's rows
    EXPECT_EQ(LookupBodyFat(*data_, 1, 31, 25), 40.0);
}

TEST_P(NutritionTestsTest, TheCounterRowIsMadeOnceAndResetOnTheFirstStartOfADay) {
    const QDate day(2024, 5, 6);
    EXPECT_EQ(StartMenuRotationDay(*data_, day), MenuRotationStart::Made);
    EXPECT_EQ(MenuRotationLastToday(*data_), 0);
    EXPECT_TRUE(ClaimMenuRotationStart(*data_, 0, 12));
    EXPECT_FALSE(ClaimMenuRotationStart(*data_, 0, 13));  // another desk moved it first
    EXPECT_EQ(StartMenuRotationDay(*data_, day), MenuRotationStart::Unchanged);
    EXPECT_EQ(MenuRotationLastToday(*data_), 12);

    // Two desks starting on the next day at once: one row, one reset.
    QString failures[2];
    std::atomic<int> resets{0}, unchanged{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        const MenuRotationStart r = StartMenuRotationDay(data, day.addDays(1));
        if (r == MenuRotationStart::Reset) ++resets;
        if (r == MenuRotationStart::Unchanged) ++unchanged;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(resets.load(), 1);
    EXPECT_EQ(unchanged.load(), 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Bodyfat").toInt(), 1);
    EXPECT_EQ(MenuRotationLastToday(*data_), 0);
    EXPECT_EQ(scalar(d(), "SELECT Today FROM Bodyfat").toDate(), day.addDays(1));
}

TEST_P(NutritionTestsTest, TwoDesksStartingOnAnEmptyCounterMakeOneRow) {
    QString failures[2];
    std::atomic<int> made{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        if (StartMenuRotationDay(data, QDate(2024, 5, 6)) == MenuRotationStart::Made) ++made;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Bodyfat").toInt(), 1);
}

VELDESK_INSTANTIATE_ENGINES(NutritionTestsTest);

}  // namespace
