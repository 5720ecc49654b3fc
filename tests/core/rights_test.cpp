// Access levels and the two rights strings.
#include "core/users/rights.h"
#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>
#include <set>

using namespace vd;

namespace {

TUser user(int level, const QString& rights, const QString& manage) {
    TUser u;
    u.AccessLevel = quint8(level);
    u.ManageItem = rights;
    u.ManageItem1 = manage;
    return u;
}

QString withOnes(std::initializer_list<int> positions) {
    QString s = NoRightsString();
    for (int p : positions) s[p - 1] = QLatin1Char('1');
    return s;
}

TEST(Rights, RightsByLevelAndString) {
    struct Case { int level; QString rights; int n; bool expected; };
    const Case cases[] = {
        {7, NoRightsString(), 5, true},            // level 7 has every right
        {7, QString(), 96, true},
        {1, withOnes({16}), 16, true},             // position 16 set, level 1
        {1, withOnes({16}), 15, false},
        {6, withOnes({1}), 2, false},              // a high level below 7 has only its string
        {3, QStringLiteral("01"), 2, true},        // a short string is read as far as it goes
        {3, QStringLiteral("01"), 3, false},
        {3, withOnes({1}), 0, false},              // outside the string
        {3, withOnes({1}), 97, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasRight(user(c.level, c.rights, QString()), c.n), c.expected) << c.level << " " << c.n;
}

TEST(Rights, ManagementRightsByLevelAndString) {
    struct Case { int level; QString manage; int n; bool expected; };
    const Case cases[] = {
        {7, NoRightsString(), 3, true},
        {3, QString(), 3, true},                   // not set: level 3 and more have all of them
        {2, QString(), 3, false},                  // not set: level 2 has none
        {5, QStringLiteral("1111"), 40, true},     // a string that is not 96 long counts as not set
        {4, withOnes({3}), 3, true},
        {4, withOnes({3}), 4, false},              // a string of 96 decides alone, whatever the level
        {1, withOnes({55}), 55, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasManagementRight(user(c.level, QString(), c.manage), c.n), c.expected) << c.level << " " << c.n;
}

TEST(Rights, TheCurrentUserIsAsked) {
    CurrentUser() = user(1, withOnes({9}), QString());
    EXPECT_TRUE(HasRight(9));
    EXPECT_FALSE(HasRight(10));
    EXPECT_FALSE(HasManagementRight(1));
    CurrentUser() = TUser();
}

TEST(Rights, AllAndNoRights) {
    EXPECT_EQ(AllRightsString(), QString(96, QLatin1Char('1')));
    EXPECT_EQ(NoRightsString(), QString(96, QLatin1Char('0')));
}

TEST(Rights, EditorStartsFromTheStoredStrings) {
    EXPECT_EQ(effectiveRights(QStringLiteral("11")), NoRightsString());
    EXPECT_EQ(effectiveRights(withOnes({4})), withOnes({4}));
    EXPECT_EQ(effectiveManagementRights(QString(), 3), AllRightsString());
    EXPECT_EQ(effectiveManagementRights(QString(), 2), NoRightsString());
    EXPECT_EQ(effectiveManagementRights(withOnes({7}), 7), withOnes({7}));
}

TEST(Rights, EditorListsCoverTheirPositionsOnce) {
    ASSERT_EQ(RightsLines().size(), 41u);
    for (size_t i = 0; i < RightsLines().size(); ++i) EXPECT_EQ(RightsLines()[i].position, int(i) + 1);
    EXPECT_EQ(RightsLines()[14].caption, 0);  // position 15: an empty line
    ASSERT_EQ(ManagementRightsLines().size(), 52u);
    std::set<int> positions;
    for (const RightLine& l : ManagementRightsLines()) positions.insert(l.position);
    EXPECT_EQ(positions.size(), 52u);
    for (int notOffered : {6, 23, 41}) EXPECT_FALSE(positions.count(notOffered)) << notOffered;
    EXPECT_EQ(ManagementRightsLines()[15].position, 11);
    EXPECT_STREQ(ManagementRightsLines()[15].fixedText, "Kelvo");
}

TEST(Rights, NobodyGrantsOrTakesARightHeDoesNotHold) {
    const TUser actor = user(4, withOnes({1, 2, 3}), withOnes({5}));
    // The actor holds 1 to 3: those follow his wish. Position 10 he lacks: it keeps its stored value.
    EXPECT_EQ(limitGrantedRights(actor, withOnes({10}), withOnes({1, 3})), withOnes({1, 3, 10}));
    EXPECT_EQ(limitGrantedRights(actor, NoRightsString(), AllRightsString()), withOnes({1, 2, 3}));
    EXPECT_EQ(limitGrantedManagementRights(actor, NoRightsString(), AllRightsString()), withOnes({5}));
    // Level 7 may hand out everything.
    const TUser admin = user(7, QString(), QString());
    EXPECT_EQ(limitGrantedRights(admin, NoRightsString(), AllRightsString()), AllRightsString());
    // A management string that is not set gives a level-3 actor every management right.
    const TUser manager = user(3, QString(), QString());
    EXPECT_EQ(limitGrantedManagementRights(manager, NoRightsString(), withOnes({8})), withOnes({8}));
}

TEST(Rights, LevelsAboveTheActorsOwnAreOutOfReach) {
    const TUser actor = user(4, QString(), QString());
    EXPECT_TRUE(MayManageLevel(actor, 4));
    EXPECT_TRUE(MayManageLevel(actor, 1));
    EXPECT_FALSE(MayManageLevel(actor, 5));
}

}  // namespace
