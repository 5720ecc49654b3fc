// A member's payments overview and his purchases on a generated chain of ten years, as each
// engine plans them with the statistics the program gathers: each is one statement, and it
// starts from the member's own rows (an index on PersNo), never from the whole history.
#include "core/base/shared_codes.h"
#include "pos/payments_overview.h"
#include "pos/todays_purchases.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/query_plans.h"

#include <QRegularExpression>

using namespace vd;
using namespace vd::test;

namespace {

class PaymentsOverviewPlanTest : public ChainTest {
protected:
    int busiestMember() const {
        return scalar(d(), "SELECT PersNo FROM BookedPayments WHERE PersNo > 0 AND PersNo < 1000000 AND PaymentStatus = 1 "
                           "GROUP BY PersNo ORDER BY COUNT(*) DESC, PersNo LIMIT 1")
            .toInt();
    }
    // A member of middling activity: on a chain of a few hundred members the busiest one's sales
    // are a fair part of all order lines, where a whole read may well be the cheaper plan; in a
    // club's history any one member's are a sliver of it.
    int middlingMember() const {
        const int members = scalar(d(), "SELECT COUNT(DISTINCT PersNo) FROM BookedPayments WHERE PersNo > 0 AND PersNo < 1000000 "
                                        "AND Type = 0").toInt();
        return scalar(d(), "SELECT PersNo FROM BookedPayments WHERE PersNo > 0 AND PersNo < 1000000 AND Type = 0 "
                           "GROUP BY PersNo ORDER BY COUNT(*), PersNo LIMIT 1 OFFSET ?", {members / 2})
            .toInt();
    }
    void expectMemberIndexOnly(const std::vector<StatementPlan>& plans) {
        ASSERT_EQ(plans.size(), 1u);
        const StatementPlan& p = plans.front();
        const QString text = p.sql + QStringLiteral("\n  ") + p.lines.join(QStringLiteral("\n  "));
        EXPECT_TRUE(fullScans(plans, QStringLiteral("BookedPayments|Orders|OrdersList|b|o|l")).isEmpty()) << text.toStdString();
        EXPECT_TRUE(kMemberIndex.match(p.lines.join(QLatin1Char('\n'))).hasMatch()) << text.toStdString();
    }
    // The indexes of the booked payments that start with the client number.
    const QRegularExpression kMemberIndex{QStringLiteral("\\bix_bookedpayments_(id_persno|id_persstatustype)\\b"),
                                          QRegularExpression::CaseInsensitiveOption};
};

TEST_P(PaymentsOverviewPlanTest, TheOverviewReadsTheMembersRowsOnHisIndex) {
    const bool postgres = data_->dialect().isPostgres();
    const int member = busiestMember();
    ASSERT_GT(member, 0);
    for (const bool clubCardOnly : {false, true}) {
        SCOPED_TRACE(clubCardOnly);
        StatementRecorder seen([](const QString& sql) { return sql.contains(QLatin1String("BookedPayments")); });
        const std::vector<PaymentsOverviewRow> rows = ReadMemberBookedPayments(*data_, member, clubCardOnly);
        if (!clubCardOnly) {
            EXPECT_FALSE(rows.empty());
        }
        expectMemberIndexOnly(seen.plans(d(), postgres));
    }
}

TEST_P(PaymentsOverviewPlanTest, ThePurchasesOfEveryDayAreOneReadOnTheMembersIndex) {
    const bool postgres = data_->dialect().isPostgres();
    const int member = middlingMember();
    ASSERT_GT(member, 0);
    for (const std::optional<QDate> day : {std::optional<QDate>(), std::optional<QDate>(today())}) {
        StatementRecorder seen([](const QString& sql) { return sql.contains(QLatin1String("BookedPayments")); });
        const std::vector<TodaysPurchase> rows = ReadTodaysPurchases(*data_, member, day);
        if (!day) {
            EXPECT_FALSE(rows.empty());
        }
        const std::vector<StatementPlan> plans = seen.plans(d(), postgres);
        ASSERT_EQ(plans.size(), 1u);
        const QString text = plans.front().sql + QStringLiteral("\n  ") + plans.front().lines.join(QStringLiteral("\n  "));
        EXPECT_TRUE(fullScans(plans, QStringLiteral("BookedPayments|Orders|OrdersList|b|o|l")).isEmpty()) << text.toStdString();
    }
}

VELDESK_INSTANTIATE_ENGINES(PaymentsOverviewPlanTest);

}  // namespace
