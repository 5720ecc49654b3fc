#pragma once
// A generated club chain for the tests that check how a job's statements are planned on data
// shaped like a club's: a few hundred members with ten years of history (inscriptions and
// instalments, memberships, booked payments with the sales' orders and lines, the desk's and the
// bar's cash session of every day, visits, booking lines), made by the benchmarks' generator
// (bench/chain_data.h) and with the planner statistics gathered as the program gathers them.
//
// Use: derive the test from ChainTest, instantiate it for both engines, record the job's
// statements and look at their plans:
//
//   class RenewalPlanTest : public vd::test::ChainTest {};
//   TEST_P(RenewalPlanTest, TheRenewalReadsThroughIndexes) {
//       vd::test::StatementRecorder seen([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT")); });
//       runTheJob(*data_, today());  // anything on the chain (bench::chainSalesDay names its sessions)
//       for (const vd::test::StatementPlan& p : seen.plans(d(), data_->dialect().isPostgres()))
//           EXPECT_FALSE(p.lines.join('\n').contains("Seq Scan on monthlypayments")) << p.sql.toStdString();
//   }
//   VELDESK_INSTANTIATE_ENGINES(RenewalPlanTest);
//
// chainSize() gives a different chain (ChainSize::membersOnly(n) and its rates). The chain is
// made anew for each test: a few hundred milliseconds on SQLite, a few seconds on PostgreSQL.
#include "bench/chain_data.h"
#include "tests/support/test_db.h"

#include <QDate>

namespace vd::test {

class ChainTest : public DataTest {
protected:
    void SetUp() override;
    // The chain made; 300 members unless a test asks for another.
    virtual bench::ChainSize chainSize() const;
    // The chain's last day; its first is ten years (chainSize().years) before.
    static QDate today() { return QDate(2026, 6, 30); }
    // Days from the chain's first day, as bench::chainSalesDay counts them.
    int dayNumber(const QDate& day) const { return int(today().addYears(-chainSize().years).daysTo(day)); }
    int lastDay() const { return dayNumber(today()); }
};

}  // namespace vd::test
