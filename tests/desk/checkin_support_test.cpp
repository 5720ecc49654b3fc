// The age and gender limits of an activity.
#include "desk/checkin_support.h"

#include "core/texts/messages.h"

#include <QSqlField>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace vd;

// Checks an activity's age and gender limits against a member's traits, on a fixed day so that
// ages don't drift. Each refusal both returns true and passes a message number to the notice
// callback, except while the check-in screen is open, when only the return value remains. The
// limits are also read from a database row, where a null or absent column means no limit.
TEST(ActivityLimitsTest, AgeAndGenderRefusals) {
    const QDate today(2025, 6, 4);
    // Born exactly that many years before today: 18 gives 4 June 2007, a birthday today, which
    // already counts as 18.
    const auto bornAged = [&](int years) { return today.addYears(-years); };
    const struct {
        const char* name;
        ActivityLimits activity;
        MemberTraits member;
        // Expected refusals; an unset limit, birth date or sex refuses nobody.
        bool byAge, byGender;
    } cases[] = {
        {"17 under a minimum of 18", {18, {}, {}}, {bornAged(17), 0}, true, false},
        {"18 at a minimum of 18", {18, {}, {}}, {bornAged(18), 0}, false, false},
        {"13 over a maximum of 12", {{}, 12, {}}, {bornAged(13), 0}, true, false},
        {"12 at a maximum of 12", {{}, 12, {}}, {bornAged(12).addDays(-300), 0}, false, false},
        {"no birth date", {18, 12, {}}, {QDate(), 0}, false, false},
        {"gender 2 and sex 1", {{}, {}, 2}, {bornAged(30), 1}, false, false},
        {"gender 2 and sex 0", {{}, {}, 2}, {bornAged(30), 0}, false, true},
        {"gender 1 and sex 1", {{}, {}, 1}, {bornAged(30), 1}, false, true},
        {"gender 0 admits all", {{}, {}, 0}, {bornAged(30), 1}, false, false},
        {"sex unknown", {{}, {}, 2}, {bornAged(30), std::nullopt}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> told;
        const RefusalNotice notice = [&](int n) { told.push_back(n); };
        EXPECT_EQ(IsRefusedByAge(c.activity, c.member, today, notice), c.byAge);
        EXPECT_EQ(IsRefusedByGender(c.activity, c.member, notice), c.byGender);
        std::vector<int> expected;
        if (c.byAge) expected.push_back(279);
        if (c.byGender) expected.push_back(353);
        // Comparing the whole list also catches a repeated notice, or one sent without a refusal.
        EXPECT_EQ(told, expected);
    }
}

TEST(ActivityLimitsTest, TheUnattendedScreenShowsNoRefusalMessage) {
    int told = 0;
    setCheckinScreenOpen(true);
    const bool refused = IsRefusedByAge({18, {}, {}}, {QDate(2020, 1, 1), 0}, QDate(2025, 6, 4), [&](int) { ++told; });
    // The flag outlives this call, so it is reset before later tests expect their notices.
    setCheckinScreenOpen(false);
    EXPECT_TRUE(refused);
    EXPECT_EQ(told, 0);
}

TEST(ActivityLimitsTest, ReadFromTheActivityRow) {
    QSqlRecord withGender;
    for (const char* f : {"AgeMin", "AgeMax", "Gender"}) withGender.append(QSqlField(QString::fromLatin1(f), QMetaType(QMetaType::Int)));
    // Positions follow the append order above: 0 is AgeMin, 2 is Gender; AgeMax at 1 stays null.
    withGender.setValue(0, 16);
    withGender.setValue(2, 2);
    const ActivityLimits a = activityLimitsOf(withGender);
    EXPECT_EQ(a.AgeMin, 16);
    EXPECT_FALSE(a.AgeMax.has_value());
    EXPECT_EQ(a.Gender, 2);
    QSqlRecord without;
    without.append(QSqlField(QStringLiteral("AgeMin"), QMetaType(QMetaType::Int)));
    EXPECT_FALSE(activityLimitsOf(without).Gender.has_value());  // no field: everybody
}
