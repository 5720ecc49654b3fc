// What a client owes now (GetClientAmountDue) beside the bare aggregates it needs, over 500,000
// booked payments and 200,000 instalments of 50,000 clients (VELDESK_BENCH_BOOKED_PAYMENTS makes
// it smaller for a quick run). The table at the end gives the ratio.
#include "bench/bench_support.h"
#include "ledger/dues.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kClients = 50000;
const QDate g_today = QDate::currentDate();

qint64 bookedCount() { return sizeFromEnvironment("VELDESK_BENCH_BOOKED_PAYMENTS", 500000); }

template <typename Row>
void insertChunked(const QSqlDatabase& db, const QString& head, const QString& values, qint64 rows, Row row) {
    constexpr int kChunk = 400;
    for (qint64 first = 0; first < rows; first += kChunk) {
        QString sql = head;
        QVariantList params;
        for (qint64 i = first; i < first + kChunk && i < rows; ++i) {
            sql += (i == first ? QString() : QStringLiteral(",")) + values;
            row(i, params);
        }
        execSql(db, sql, params);
    }
}

void fill(TData& data) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    insertChunked(db, QStringLiteral("INSERT INTO Members (Number, Name, Lastname, Amount, Minutes) VALUES "), QStringLiteral("(?, 'M', 'Member', ?, 0)"),
                  kClients, [](qint64 i, QVariantList& p) { p << int(i) + 1 << (i % 5 == 0 ? -10 : 0); });
    // Ten years of booked payments, most of them paid; one in eight still open.
    insertChunked(db,
                  QStringLiteral("INSERT INTO BookedPayments (PersNo, Type, PaymentStatus, AmountInclVat, AmountPaid, \"date\", PaymentMethod) VALUES "),
                  QStringLiteral("(?, ?, ?, 25, ?, ?, 1)"), bookedCount(), [](qint64 i, QVariantList& p) {
                      const bool open = i % 8 == 0;
                      p << int(i % kClients) + 1 << int(i % 4) << (open ? 0 : 1) << (open ? 5 : 25) << g_today.addDays(-int(i % 3650));
                  });
    insertChunked(db,
                  QStringLiteral("INSERT INTO MonthlyPayments (ClientID, Type, OrderNoSubscrID, ActDate, AmountInclVAT, AmountPaid, Booked, DateAfter) VALUES "),
                  QStringLiteral("(?, 1, ?, ?, 30, 0, ?, ?)"), 4 * kClients, [](qint64 i, QVariantList& p) {
                      p << int(i % kClients) + 1 << int(i) << g_today.addMonths(int(i % 24) - 20) << (i % 3 != 0) << false;
                  });
    insertChunked(db, QStringLiteral("INSERT INTO MemberShips (ClientID, StartPayDate, AmountInclVat2, Amountpaid) VALUES "),
                  QStringLiteral("(?, ?, 40, ?)"), kClients, [](qint64 i, QVariantList& p) {
                      p << int(i) + 1 << g_today.addDays(-int(i % 400)) << (i % 2 ? 40 : 0);
                  });
    tx.commit();
    execSql(db, "ANALYZE");
}

void job(benchmark::State& state, BenchClub& club) {
    int client = 0;
    const QDateTime now(g_today, QTime(12, 0));
    for (auto _ : state) {
        client = client % kClients + 1;
        benchmark::DoNotOptimize(GetClientAmountDue(*club.data, client, now));
    }
}

// The same sums as bare statements: open booked payments, open instalments, the club-card
// balances, the memberships without and with a payment row, future borrowing and bookings due.
void bare(benchmark::State& state, BenchClub& club) {
    const QSqlDatabase db = club.data->database();
    int client = 0;
    for (auto _ : state) {
        client = client % kClients + 1;
        double n = 0;
        n += scalar(db, "SELECT SUM(AmountInclVat - COALESCE(AmountPaid, 0)) FROM BookedPayments WHERE PersNo = ? AND PaymentStatus = 0 AND Type <> 3",
                    {client}).toDouble();
        n += scalar(db, "SELECT SUM(AmountInclVAT - COALESCE(AmountPaid, 0)) FROM MonthlyPayments WHERE ClientID = ? AND Booked = false "
                        "AND ActDate <= ? AND DateAfter = false",
                    {client, g_today}).toDouble();
        n += scalar(db, "SELECT Amount FROM Members WHERE Number = ?", {client}).toDouble();
        n += scalar(db, "SELECT SUM(AmountInclVat2 - COALESCE(Amountpaid, 0)) FROM MemberShips m WHERE ClientID = ? AND StartPayDate <= ? "
                        "AND NOT EXISTS (SELECT 1 FROM MonthlyPayments p WHERE p.Type = 3 AND p.OrderNoSubscrID = m.ID)",
                    {client, g_today}).toDouble();
        n += scalar(db, "SELECT SUM(b.AmountInclVat - COALESCE(b.AmountPaid, 0)) FROM BookedPayments b WHERE b.PersNo = ? AND b.Type = 3 "
                        "AND b.PaymentStatus = 0 AND EXISTS (SELECT 1 FROM MonthlyPayments p WHERE p.Type = 3 AND p.OrderNoSubscrID = b.SubsOrderNo)",
                    {client}).toDouble();
        n += scalar(db, "SELECT Minutes FROM Members WHERE Number = ?", {client}).toDouble();
        n += scalar(db, "SELECT SUM(QtyBooked * Price) FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND Price <> 0", {client}).toDouble();
        benchmark::DoNotOptimize(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ws().ShowDues = true;
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_client_dues_bench");
    plan.fill = [](BenchClub& c) { fill(*c.data); };
    plan.runs.push_back({"GetClientAmountDue", job, bare, benchmark::kMicrosecond, 0});
    return runJobsAgainstBare(argc, argv, plan);
}
