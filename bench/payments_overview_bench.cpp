// A member's payments overview and his purchases of every day on the generated chain, each
// beside the bare reads it needs, on SQLite and PostgreSQL, interleaved iteration by iteration:
// - the overview of the member with the most closed booked payments (one statement: his rows
//   newest first with the user's and the payment method's names and the bank export row) beside
//   the bare indexed select of those rows in that order;
// - the purchases of every day of the member with the most product payments (one statement: the
//   product payments joined to their orders and lines, and the reservation payments to their
//   resources, each line's paid share spread as the ledger spreads it) beside the two bare joins.
// The chain is only read. The goal of both is at most 3.
#include "bench/bench_support.h"

#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "pos/payments_overview.h"
#include "pos/todays_purchases.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    int overviewMember = 0;
    int purchasesMember = 0;
};

// The member (not a company, not anonymous) with the most rows of the condition.
int busiest(const QSqlDatabase& db, const QString& condition) {
    return scalar(db, QStringLiteral("SELECT PersNo FROM BookedPayments WHERE PersNo > 0 AND PersNo < 1000000 AND %1 "
                                     "GROUP BY PersNo ORDER BY COUNT(*) DESC, PersNo LIMIT 1")
                          .arg(condition))
        .toInt();
}

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    c.overviewMember = busiest(db, QStringLiteral("PaymentStatus = 1"));
    c.purchasesMember = busiest(db, QStringLiteral("Type = 0"));
    const int rows = scalar(db, QStringLiteral("SELECT COUNT(*) FROM BookedPayments WHERE PersNo = ? AND PaymentStatus = 1"),
                            {c.overviewMember})
                         .toInt();
    c.size = QStringLiteral("%1 rows").arg(rows);
}

Step overviewJob(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(ReadMemberBookedPayments(*c.data, c.overviewMember, false).size()); };
}

Step overviewBare(Club& c) {
    auto reads = std::make_shared<BareReads>();
    reads->add(c.data->database(),
               QStringLiteral("SELECT ID, Name, Date, BookTime, Type, SubsOrderNo, PeriodVisit, AmountInclVat, AmountPaid, "
                              "PaymentStatus, PaymentMethod, BatchID, CNNo, CNfrom, Invoice, UserID FROM BookedPayments "
                              "WHERE PersNo = ? AND PaymentStatus = ? ORDER BY ID DESC"),
               {c.overviewMember, psCLOSED});
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

Step purchasesJob(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(ReadTodaysPurchases(*c.data, c.purchasesMember, std::nullopt).size()); };
}

Step purchasesBare(Club& c) {
    auto reads = std::make_shared<BareReads>();
    const QSqlDatabase db = c.data->database();
    reads->add(db,
               QStringLiteral("SELECT l.OrderNo, b.ID, l.IDN, l.ProductName, l.Amount, l.PriceExclVAT, l.VAT, l.PriceInclVAT, "
                              "b.AmountInclVat, b.AmountPaid, b.PaymentMethod, b.CCBefore, b.CCAfter, b.Date, b.BookTime, b.UserID "
                              "FROM BookedPayments b JOIN OrdersList l ON l.OrderNo = b.SubsOrderNo "
                              "WHERE b.PersNo = ? AND b.Type = ?"),
               {c.purchasesMember, ptPRODUCT});
    reads->add(db,
               QStringLiteral("SELECT b.ID, b.Name, b.AmountInclVat, b.AmountPaid, b.PaymentMethod, b.CCBefore, b.CCAfter, b.Date, "
                              "b.BookTime, b.UserID FROM BookedPayments b JOIN Resourses r ON r.ID = b.SubsOrderNo "
                              "WHERE b.PersNo = ? AND b.Type = ?"),
               {c.purchasesMember, ptRESERVATION});
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::Chain;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare overview{"member's payments overview"};
    overview.goal = 3;
    overview.jobStep = stepAs<Club>(overviewJob);
    overview.bareStep = stepAs<Club>(overviewBare);
    plan.runs.push_back(overview);
    JobAgainstBare purchases{"member's purchases of every day"};
    purchases.goal = 3;
    purchases.jobStep = stepAs<Club>(purchasesJob);
    purchases.bareStep = stepAs<Club>(purchasesBare);
    plan.runs.push_back(purchases);
    return runJobsAgainstBare(argc, argv, plan);
}
