// The Z of one day on a generated chain of ten years, as each engine plans it with the
// statistics the program gathers: every statement that reads the booked payments, the orders,
// their lines or the cash sessions starts from the sales day (or the session), so the Z costs
// the day and not the history.
#include "bench/chain_data.h"
#include "core/base/shared_codes.h"
#include "ledger/cash_sessions.h"
#include "pos/cash_count.h"
#include "pos/x_report.h"
#include "pos/xz_data.h"
#include "pos/z_report.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/query_plans.h"

#include <QRegularExpression>

using namespace vd;
using namespace vd::test;

namespace {

class ZQueryPlanTest : public ChainTest {};

const QRegularExpression kHistoryTables(QStringLiteral("\\b(BookedPayments|Orders|OrdersList|cashreg)\\b"), QRegularExpression::CaseInsensitiveOption);
// A step that reads a whole table of history: SQLite's SCAN of one (by its name or the Z's
// aliases), PostgreSQL's sequential scan.
const QRegularExpression kFullScan(QStringLiteral("^SCAN (\"?)(BookedPayments|Orders|OrdersList|cashreg|b|o|l|B|L)\\1\\b|"
                                                  "Seq Scan on (bookedpayments|orders|orderslist|cashreg)\\b"),
                                   QRegularExpression::CaseInsensitiveOption);
// The indexes that start with the sales day or the session (the Z days', walked back from the
// session to the point of sale's previous Z, stops there).
const QRegularExpression kDayIndex(QStringLiteral("\\bix_(bookedpayments_id_salesday|orders_id_salesday|orderslist_salesday|"
                                                  "cashreg_id_poszday|cashreg_id_pos|cashreg_id_zday)\\b|INTEGER PRIMARY KEY|cashreg_pkey"),
                                   QRegularExpression::CaseInsensitiveOption);

}  // namespace

TEST_P(ZQueryPlanTest, TheZOfADayReadsItThroughTheSalesDayIndexes) {
    const bool postgres = data_->dialect().isPostgres();
    // The desk's and the bar's last Z with sales, and the desk's first in the second year.
    const auto session = [this](const char* sql, const QVariantList& values) { return scalar(d(), QString::fromLatin1(sql), values).toInt(); };
    const struct {
        int pos, salesDay;
    } zs[] = {{1, session("SELECT MAX(Salesday) FROM BookedPayments WHERE Pos = ?", {1})},
              {2, session("SELECT MAX(Salesday) FROM BookedPayments WHERE Pos = ?", {2})},
              {1, session("SELECT MIN(Salesday) FROM BookedPayments WHERE Pos = ? AND Salesday >= ?", {1, bench::chainSalesDay(400, 1)})}};
    for (const auto& z : zs) {
        SCOPED_TRACE(testing::Message() << "sales day " << z.salesDay << ", point of sale " << z.pos);
        ZTicketRequest request;
        request.pos = z.pos;
        request.salesDay = z.salesDay;
        request.salesDate = scalar(d(), "SELECT DateIn FROM cashreg WHERE SalesDay = ?", {z.salesDay}).toDate();
        request.period = {LastZDayBefore(*data_, z.pos, request.salesDay), request.salesDay};
        EXPECT_EQ(request.period.afterSalesDay, z.salesDay - 2);  // the day before's Z of the same point of sale
        EXPECT_FALSE(BuildXReportDataByPos(*data_, XZSalesDays::period(request.period.afterSalesDay, z.salesDay), z.pos).rows.empty());
        StatementRecorder seen([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && kHistoryTables.match(sql).hasMatch(); });
        request.period = {LastZDayBefore(*data_, z.pos, request.salesDay), request.salesDay};  // as the close reads it, seen
        const std::vector<TicketLayout> tickets = BuildZTickets(*data_, request, StandardZTicketParts(*data_), true);
        ASSERT_FALSE(tickets.empty());
        const std::vector<StatementPlan> plans = seen.plans(data_->database(), postgres);
        ASSERT_GE(plans.size(), 4u);
        for (const StatementPlan& p : plans) {
            const QString text = p.sql + QStringLiteral("\n  ") + p.lines.join(QStringLiteral("\n  "));
            for (const QString& line : p.lines) EXPECT_FALSE(kFullScan.match(line.trimmed()).hasMatch()) << text.toStdString();
            EXPECT_TRUE(kDayIndex.match(p.lines.join(QLatin1Char('\n'))).hasMatch()) << text.toStdString();
        }
    }
}

VELDESK_INSTANTIATE_ENGINES(ZQueryPlanTest);
