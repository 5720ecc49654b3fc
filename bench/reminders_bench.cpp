// The login's payment-reminder run (invoices, every level) on a copy of the generated chain with
// 100,000 documents added (invoices, payment slips and credit notes over three years, a fifth of
// them open), beside the bare statements it cannot do without: its four indexed selects of the
// documents due at each level (with each one's inscription), read to their end. The copy's
// reminders are brought up to date once before the timing; then before each iteration, untimed,
// 200 invoices fall due (on the bare side they are taken up afterwards, untimed, as the run takes
// them), so each login queues that day's 200 reminders with their claims. The goal is at most 3.
#include "bench/bench_support.h"

#include "billing/payment_reminders.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

const QDate kToday(2026, 5, 20);
constexpr int kDueEachLogin = 200;

void settings() {
    ws().RemindDays1 = 14;
    ws().RemindDays2 = 30;
    ws().RemindDays3 = 45;
    ws().RemindDays4 = 60;
}

void fill(BenchClub& c) {
    const QSqlDatabase db = c.data->database();
    const bool pg = c.engine == QStringLiteral("PostgreSQL");
    const QString day = pg ? QStringLiteral("DATE '2023-06-01' + (x % 1080)") : QStringLiteral("date('2023-06-01', (x % 1080) || ' days')");
    {
        Transaction tx(db);
        execSql(db, QStringLiteral("INSERT INTO Invoices (InvType, InvNoStr, InvZip, CliType, ClientID, Status, Amount, AmountPaid, PayDate, "
                                   "RegDate) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000) "
                                   "SELECT CASE WHEN x % 10 < 6 THEN 2 WHEN x % 10 < 9 THEN 9 ELSE 3 END, 'R' || x, '1621', 0, 1 + x % 2000, "
                                   "CASE WHEN x % 5 = 0 THEN 0 ELSE 1 END, 50, CASE WHEN x % 5 = 0 THEN 0 ELSE 50 END, %1, %1 FROM n")
                        .arg(day));
        tx.commit();
    }
    gatherPlannerStatistics(db, c.data->dialect());
    settings();
    // The club's reminders as they stand after years of logins: every level reached is queued.
    for (int i = 0; i < 4; ++i) QueueLoginReminders(*c.data, kToday);
    c.size = QStringLiteral("100,000 documents added");
}

// The day's invoices that fell due: open, due 20 days ago, no reminder yet.
void fallDue(BenchClub& c) {
    Transaction tx(c.data->database());
    execSql(c.data->database(),
            QStringLiteral("INSERT INTO Invoices (InvType, InvNoStr, InvZip, CliType, ClientID, Status, Amount, AmountPaid, PayDate, RegDate) "
                           "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                           "SELECT 2, 'N' || x, '1621', 0, 1 + x, 0, 50, 0, ?, ? FROM n")
                .arg(kDueEachLogin),
            {kToday.addDays(-20), kToday.addDays(-50)});
    tx.commit();
}

Step job(BenchClub& c) {
    return [&c](Iteration& it) {
        it.pause();
        settings();
        fallDue(c);
        it.resume();
        const ReminderRun run = QueueLoginReminders(*c.data, kToday);
        if (run.queued != kDueEachLogin) throw std::runtime_error("the day's reminders were not queued");
    };
}

Step bare(BenchClub& c) {
    return [&c](Iteration& it) {
        it.pause();
        settings();
        fallDue(c);
        it.resume();
        const QSqlDatabase db = c.data->database();
        int rows = 0;
        for (const int level : {4, 3, 2, 1}) {
            rows += drain(execSql(db,
                                  QStringLiteral("SELECT ID, InvType, InvNoStr, InvZip, CliType, ClientID, (SELECT L.ProdNo FROM InvoiceList L "
                                                 "WHERE L.InvoiceNo = Invoices.ID AND L.ProdType = ? ORDER BY L.ID LIMIT 1) FROM Invoices "
                                                 "WHERE Status = 0 AND COALESCE(AmountPaid, 0) < Amount - 0.001 AND InvType = ? "
                                                 "AND COALESCE(Reminders, 0) = ? AND PayDate <= ? ORDER BY ID"),
                                  {1, 2, level - 1, ReminderDeadline(level, kToday)}));
        }
        benchmark::DoNotOptimize(rows);
        it.pause();
        execSql(db, QStringLiteral("UPDATE Invoices SET Reminders = 1 WHERE InvNoStr LIKE 'N%' AND Reminders IS NULL"));
        it.resume();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.postgresDatabase = QStringLiteral("veldesk_reminders_bench");
    plan.fill = fill;
    JobAgainstBare login{"the login's reminder run"};
    login.goal = 3;
    login.unit = benchmark::kMillisecond;
    login.jobStep = job;
    login.bareStep = bare;
    plan.runs.push_back(login);
    return runJobsAgainstBare(argc, argv, plan);
}
