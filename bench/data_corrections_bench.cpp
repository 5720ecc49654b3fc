// The once-only money repairs of the login on a copy of the generated chain (116,000
// inscriptions and 1,020,000 booked payments at 50,000 members), on SQLite and PostgreSQL, each
// beside a bare set-based UPDATE of the same rule:
// - CorrectPaidInscriptions over every inscription not marked paid, beside one UPDATE whose
//   condition adds up each inscription's closed payments in a subquery;
// - CorrectBookedPaymentVat over every booked payment, beside the two UPDATEs (inscription
//   payments, membership payments) that set the split by the engine's own rounding.
// The fill links the chain's inscription payments to the member's inscriptions (an instalment
// each) and its membership payments to memberships, gives the objects their VAT, marks every
// inscription unpaid and a third of them paid in full by their payments. Each iteration of either
// side runs in a transaction that is rolled back untimed, so every iteration finds the same rows.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "ledger/data_corrections.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    int inscriptions = 0;
    int payments = 0;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    const int inscriptions = scalar(db, "SELECT MAX(ID) FROM Inscriptions").toInt();
    const int memberships = scalar(db, "SELECT MAX(ID) FROM MemberShips").toInt();
    // Every inscription payment an instalment of an inscription, every membership payment of a
    // membership, spread over them by number.
    execSql(db, "UPDATE BookedPayments SET SubsOrderNo = 1 + ID % ?, PeriodVisit = 1 WHERE Type = 1", {std::max(1, inscriptions)});
    execSql(db, "UPDATE BookedPayments SET SubsOrderNo = 1 + ID % ? WHERE Type = 3", {std::max(1, memberships)});
    // Half the inscriptions with a second price part at 6 %.
    execSql(db, "UPDATE Inscriptions SET PaymentStatus = 0, VATPercent = 21, VAT1 = 6, "
                "AmountInclVat1 = CASE WHEN ID % 2 = 0 THEN 50 ELSE 0 END");
    execSql(db, "UPDATE MemberShips SET VATPercent = CASE WHEN ID % 3 = 2 THEN 6 ELSE 21 END");
    // A third of them paid in full by their closed payments.
    execSql(db, "UPDATE Inscriptions SET AmountInclVat1 = 0, PriceInclVat = COALESCE((SELECT SUM(COALESCE(AmountPaid, 0)) "
                "FROM BookedPayments b WHERE b.Type = 1 AND b.SubsOrderNo = Inscriptions.ID AND b.PaymentStatus = 1), 0) "
                "WHERE ID % 3 = 0");
    tx.commit();
    c.inscriptions = scalar(db, "SELECT COUNT(*) FROM Inscriptions").toInt();
    c.payments = scalar(db, "SELECT COUNT(*) FROM BookedPayments").toInt();
    c.size = QStringLiteral("%1 inscriptions, %2 booked payments").arg(c.inscriptions).arg(c.payments);
}

// One iteration in a transaction rolled back untimed.
Step undone(Club& c, std::function<void(QSqlDatabase&)> work) {
    return [&c, work](Iteration& it) {
        QSqlDatabase db = c.data->database();
        auto tx = std::make_unique<Transaction>(db);
        work(db);
        it.pause();
        tx.reset();
        it.resume();
    };
}

Step markInscriptions(Club& c) {
    return undone(c, [&c](QSqlDatabase&) { benchmark::DoNotOptimize(CorrectPaidInscriptions(*c.data, {}, {})); });
}

Step bareMarkInscriptions(Club& c) {
    return undone(c, [](QSqlDatabase& db) {
        const int n = execSql(db,
                              "UPDATE Inscriptions SET PaymentStatus = 1 WHERE COALESCE(PaymentStatus, 0) <> 1 AND "
                              "ROUND(COALESCE(PriceInclVat, 0) + COALESCE(AmountInclVat1, 0) + COALESCE(AdvancedPayment, 0) + "
                              "COALESCE(AdvancedPayment1, 0) + COALESCE(StopPayment, 0) + COALESCE(Month1, 0), 2) - "
                              "COALESCE((SELECT SUM(COALESCE(b.AmountPaid, 0)) FROM BookedPayments b WHERE b.Type = ? "
                              "AND b.SubsOrderNo = Inscriptions.ID AND b.PaymentStatus = ?), 0) < 0.5",
                              {1, 1})
                          .numRowsAffected();
        benchmark::DoNotOptimize(n);
    });
}

Step splitVat(Club& c) {
    return undone(c, [&c](QSqlDatabase&) { benchmark::DoNotOptimize(CorrectBookedPaymentVat(*c.data, {}, {})); });
}

Step bareSplitVat(Club& c) {
    return undone(c, [](QSqlDatabase& db) {
        // The membership payments at the membership's rate, the instalments at the price part's
        // rate (the bare side leaves the second part's rate out).
        int n = execSql(db,
                        "UPDATE BookedPayments SET AmountExclVat = ROUND(CAST(AmountInclVat * 100 / (m.VATPercent + 100) AS NUMERIC), 2), "
                        "AmountVAT = AmountInclVat - ROUND(CAST(AmountInclVat * 100 / (m.VATPercent + 100) AS NUMERIC), 2) FROM MemberShips m "
                        "WHERE BookedPayments.Type = ? AND m.ID = BookedPayments.SubsOrderNo AND COALESCE(BookedPayments.AmountExclVat, 0) <> 0",
                        {3})
                    .numRowsAffected();
        n += execSql(db,
                     "UPDATE BookedPayments SET AmountExclVat = ROUND(CAST(AmountInclVat * 100 / (i.VATPercent + 100) AS NUMERIC), 2), "
                     "AmountVAT = AmountInclVat - ROUND(CAST(AmountInclVat * 100 / (i.VATPercent + 100) AS NUMERIC), 2) FROM Inscriptions i "
                     "WHERE BookedPayments.Type = ? AND BookedPayments.PeriodVisit > 0 AND i.ID = BookedPayments.SubsOrderNo "
                     "AND COALESCE(BookedPayments.AmountExclVat, 0) <> 0",
                     {1})
                 .numRowsAffected();
        benchmark::DoNotOptimize(n);
    });
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.postgresDatabase = QStringLiteral("veldesk_data_corrections_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare paid{"inscriptions marked paid (once at login)"};
    paid.jobStep = stepAs<Club>(markInscriptions);
    paid.bareStep = stepAs<Club>(bareMarkInscriptions);
    paid.unit = benchmark::kMillisecond;
    paid.iterations = 3;
    paid.goal = 3;
    plan.runs.push_back(paid);
    JobAgainstBare vat{"VAT split of booked payments (once at login)"};
    vat.jobStep = stepAs<Club>(splitVat);
    vat.bareStep = stepAs<Club>(bareSplitVat);
    vat.unit = benchmark::kMillisecond;
    vat.iterations = 3;
    vat.goal = 3;
    plan.runs.push_back(vat);
    return runJobsAgainstBare(argc, argv, plan);
}
