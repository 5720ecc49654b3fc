// The benchmarks' chain with its retention data, on both engines: every visit names its
// inscription and that inscription's type as the desk writes them and falls within it; each
// inscription's VisitsDone and LastVisit are those of its visits; some inscriptions renew
// themselves (the renewal starts the day after), renewed predecessors say so, a part are limited
// and some of those used up; the types sit in analysis groups; stop periods exist. Without the
// switch the same members get none of it.
#include "core/db/sql.h"
#include "tests/support/chain_fixture.h"

using namespace vd;
using namespace vd::test;

namespace {

class ChainRetentionDataTest : public ChainTest {
protected:
    bench::ChainSize chainSize() const override {
        bench::ChainSize size;
        size.members = 200;
        size.retentionData = retention_;
        return size;
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    bool retention_ = true;
};

class ChainWithoutRetentionDataTest : public ChainRetentionDataTest {
protected:
    void SetUp() override {
        retention_ = false;
        ChainRetentionDataTest::SetUp();
    }
};

}  // namespace

TEST_P(ChainRetentionDataTest, VisitsAndInscriptionsAgree) {
    // The chain's own inscriptions are those of types below 900 (the planner's contract
    // inscriptions come after them).
    ASSERT_GT(count("SELECT COUNT(*) FROM Visits"), 1000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits V LEFT JOIN Inscriptions I ON I.ID = V.SubscrID "
                    "WHERE I.ID IS NULL OR V.InscrID <> I.SubscrID OR V.ClientID <> I.ClientID "
                    "OR V.VisitDate < I.StartDate OR V.VisitDate > I.EndDate"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions I WHERE I.SubscrID < 900 AND "
                    "(I.VisitsDone <> (SELECT COUNT(*) FROM Visits V WHERE V.SubscrID = I.ID) OR NOT ("
                    "(I.LastVisit IS NULL AND NOT EXISTS (SELECT 1 FROM Visits V WHERE V.SubscrID = I.ID)) "
                    "OR I.LastVisit = (SELECT MAX(V.VisitDate) FROM Visits V WHERE V.SubscrID = I.ID)))"),
              0);
    const int all = count("SELECT COUNT(*) FROM Inscriptions I WHERE I.SubscrID < 900");
    const int restart = count("SELECT COUNT(*) FROM Inscriptions I WHERE I.SubscrID < 900 AND I.Restart = ?", {true});
    EXPECT_GT(restart, all / 5);
    EXPECT_LT(restart, all / 2);
    // A renewal of its own starts the day after its predecessor ends, and that one is marked renewed.
    const QString gap = data_->dialect().daysBetween(QStringLiteral("I.EndDate"), QStringLiteral("N.StartDate"));
    const QString next = QStringLiteral("SELECT COUNT(*) FROM Inscriptions I JOIN Inscriptions N ON N.ClientID = I.ClientID AND N.ID = I.ID + 1 "
                                        "WHERE I.SubscrID < 900 AND N.SubscrID < 900 AND I.Restart = ? AND ");
    EXPECT_GT(count(next + QStringLiteral("I.Restarted = ? AND %1 = 1").arg(gap), {true, true}), 0);
    EXPECT_EQ(count(next + QStringLiteral("(I.Restarted = ? OR %1 <> 1)").arg(gap), {true, false}), 0);
    // The last inscription of a member was never renewed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions I WHERE I.SubscrID < 900 AND I.Restarted = ? AND NOT EXISTS "
                    "(SELECT 1 FROM Inscriptions N WHERE N.ClientID = I.ClientID AND N.ID = I.ID + 1 AND N.SubscrID < 900)",
                    {true}),
              0);
    const int limited = count("SELECT COUNT(*) FROM Inscriptions I WHERE I.SubscrID < 900 AND I.MaxVisits IS NOT NULL");
    EXPECT_GT(limited, all / 10);
    EXPECT_LT(limited, all / 2);
    EXPECT_GT(count("SELECT COUNT(*) FROM Inscriptions I WHERE I.SubscrID < 900 AND I.MaxVisits = I.VisitsDone AND I.VisitsDone > 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions I WHERE I.SubscrID < 900 AND I.MaxVisits < I.VisitsDone"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AnalytGroups WHERE ID >= 7"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InscrTypes WHERE ID < 900 AND GroupID IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT GroupID) FROM InscrTypes WHERE ID < 900 AND GroupID >= 7"), 2);
    EXPECT_GT(count("SELECT COUNT(DISTINCT ClientNo) FROM StopPeriods"), 0);
}

TEST_P(ChainWithoutRetentionDataTest, TheChainHasNoneOfIt) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions I WHERE I.SubscrID < 900 AND I.Restart = ?", {true}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions I WHERE I.SubscrID < 900 AND I.LastVisit IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AnalytGroups"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM StopPeriods"), 0);
    // The visits still name the inscription's type as the desk does.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits V JOIN Inscriptions I ON I.ID = V.SubscrID WHERE V.InscrID <> I.SubscrID"), 0);
}

VELDESK_INSTANTIATE_ENGINES(ChainRetentionDataTest);
VELDESK_INSTANTIATE_ENGINES(ChainWithoutRetentionDataTest);
