// The member look-ups and the duplicate tests of a member save, as SQLite plans them on a table
// of members with its statistics gathered: none of them may read the whole table.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "members/member_lookups.h"
#include "members/member_store.h"
#include "platform/secret_store.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>
#include <memory>

using namespace vd;
using namespace vd::test;

namespace {

class MemberQueryPlanTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
        // Two thousand members with the spread of a club: a few share a birth date, most have
        // an address, some a portal login.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, BirthDate, EMail, IDMethod, FSNo, Par2, BarCode, ClubID, ClubNumber, "
                     "UserName, Password) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) "
                     "SELECT x, 'N' || (x % 50), 'L' || (x % 70), date('1950-01-01', (x * 7 % 20000) || ' days'), "
                     "'m' || x || '@mail.example', 100000 + x, 1000000 + x, CASE WHEN x % 10 = 0 THEN 2000000 + x END, "
                     "'2' || (100000000 + x), 1, x, CASE WHEN x % 3 = 0 THEN 'm' || x END, CASE WHEN x % 3 = 0 THEN 'PW' END FROM n");
        gatherPlannerStatistics(d(), data_->dialect());
        seen_ = std::make_unique<test::StatementRecorder>([](const QString& sql) {
            return sql.contains(QRegularExpression(QStringLiteral("\\bMembers\\b"), QRegularExpression::CaseInsensitiveOption));
        });
    }
    void TearDown() override {
        seen_.reset();
        DataTest::TearDown();
    }
    // The plan lines of each statement seen that read the whole of Members.
    QStringList fullScans() { return seen_->fullScans(d(), QStringLiteral("Members")); }
    std::unique_ptr<test::StatementRecorder> seen_;
};

}  // namespace

TEST_P(MemberQueryPlanTest, LookUpsReadOnlyTheMembersTheyFind) {
    ws().Use2Swipe = true;  // the second card code is looked up as well
    EXPECT_EQ(FindMemberByNumber(*data_, 17), 17);
    EXPECT_EQ(FindMemberByNumber(*data_, 17, 1), 17);  // by club number
    EXPECT_EQ(FindMemberByCardCode(*data_, 1000017), 17);
    EXPECT_EQ(FindMemberByCardCode(*data_, 2000020), 20);  // found by the second code
    EXPECT_EQ(FindMemberByBarcode(*data_, QStringLiteral("2100000017")), 17);
    EXPECT_FALSE(FindMemberByBarcode(*data_, QStringLiteral("999")));  // tried again with "$"
    EXPECT_EQ(FindMemberByIDMethod(*data_, 100017), 17);
    EXPECT_EQ(QuickSearchByIDMethod(*data_, QStringLiteral("id 100018")).member, 18);
    EXPECT_TRUE(CheckMemberLogin(*data_, QStringLiteral("m3"), QStringLiteral("PW")));
    ASSERT_GE(seen_->size(), 10u);
    const QStringList scans = fullScans();
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

TEST_P(MemberQueryPlanTest, TheDuplicateTestsOfASaveReadOnlyTheirCandidates) {
    MemberStore store(*data_);
    // A member with an e-mail address and a portal password, and one without a birth date.
    std::optional<MemberDraft> m = store.editMember(30);
    ASSERT_TRUE(m);
    m->set(QStringLiteral("Password"), QStringLiteral("PWPW"));  // long enough for the portal
    m->set(QStringLiteral("Sex"), 0);
    seen_->clear();
    store.check(*m);
    MemberDraft fresh = store.newMember();
    fresh.set(QStringLiteral("Name"), QStringLiteral("Ann"));
    fresh.set(QStringLiteral("Lastname"), QStringLiteral("Peeters"));
    fresh.set(QStringLiteral("Sex"), 1);
    fresh.set(QStringLiteral("IDMethod"), 100030);
    store.check(fresh);
    ASSERT_GE(seen_->size(), 5u);
    const QStringList scans = fullScans();
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(MemberQueryPlanTest);
