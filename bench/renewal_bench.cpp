// The monthly renewal run beside the bare inserts of the rows it writes, on 50,000 members with one
// inscription each, of which 5,000 are due: a temporary SQLite database, and a PostgreSQL database
// made anew on the server VELDESK_BENCH_PG names ("host=... port=... user=... dbname=...";
// VELDESK_BENCH_PG_DATABASE, default veldesk_renewal_bench). The run renews each inscription in a
// transaction of its own, so the bare inserts commit once per inscription as well. Between two
// iterations (not timed) the renewals are taken back. The table at the end gives the times of one
// run of 5,000 and the ratio job / bare.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/base/app_paths.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscription_renewal.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kMembers = 50000;
constexpr int kDue = 5000;
const QDate kToday(2024, 1, 25);

struct Club : BenchClub {
    int lastOldId = 0;
    QVariantMap newInscription;  // a row the run wrote, for the bare inserts
    QVariantMap paymentRow;
};

// One monthly type; every member has one inscription renewed automatically, every tenth one due
// today, the others later in the year.
void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, QStringLiteral("INSERT INTO InscrTypes (ID, Type, Name, MaxPeriod, PeriodUnits, Expdays, ExpPeriodUnits, "
                               "PaymentPeriod, Restart) VALUES (1, 1, 'Monthly', 1, 0, 7, 1, 1, ?)"),
            {true});
    constexpr int kBatch = 250;
    auto batched = [&](const QString& head, int columns, const std::function<void(int, QVariantList&)>& row) {
        QStringList marks;
        const QString one = QStringLiteral("(") + QStringList(columns, QStringLiteral("?")).join(QStringLiteral(", ")) + QStringLiteral(")");
        for (int r = 0; r < kBatch; ++r) marks << one;
        PreparedStatement batch(db, head + marks.join(QStringLiteral(", ")));
        QVariantList values;
        for (int m = 1; m <= kMembers; ++m) {
            row(m, values);
            if (values.size() == kBatch * columns) {
                batch.exec(values);
                values.clear();
            }
        }
    };
    batched(QStringLiteral("INSERT INTO Members (Number, Name, Status, Days) VALUES "), 4, [](int m, QVariantList& v) {
        v << m << QStringLiteral("Member %1").arg(m) << 1 << 0;
    });
    batched(QStringLiteral("INSERT INTO Inscriptions (ClientID, SubscrID, Type, TypeDef, StartDate, EndDate, ExpirDate, "
                           "StartPayDate, Status, Restart, Restarted, PaymentPeriods, PriceInclVat, AmountInclVat2, VATPercent) VALUES "),
            15, [](int m, QVariantList& v) {
                const bool due = m % (kMembers / kDue) == 0;
                const QDate start = due ? QDate(2024, 1, 1) : QDate(2024, 1, 1).addDays(30 + m % 300);
                const QDate end = start.addMonths(1);
                v << m << 1 << 1 << 1 << start << end << end.addDays(-7) << start << 1 << true << false << 1 << 50.0 << 50.0
                  << 21.0;
            });
    static_assert(kMembers % 250 == 0, "whole batches only");
    tx.commit();
    c.lastOldId = scalar(db, QStringLiteral("SELECT MAX(ID) FROM Inscriptions")).toInt();
    gatherPlannerStatistics(db, c.data->dialect());
}

// Takes the renewals (or the bare rows) back, so that the next iteration finds the same club.
void reset(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, QStringLiteral("DELETE FROM Inscriptions WHERE ID > ?"), {c.lastOldId});
    execSql(db, QStringLiteral("DELETE FROM MonthlyPayments"));
    execSql(db, QStringLiteral("UPDATE Inscriptions SET Restarted = ? WHERE Restarted = ?"), {false, true});
    execSql(db, QStringLiteral("UPDATE Members SET Days = 0 WHERE Days <> 0"));
    tx.commit();
}

// Drops the key and the empty values: the bare insert writes what the run stored.
QVariantMap written(QVariantMap row) {
    row.remove(QStringLiteral("ID"));
    for (auto it = row.begin(); it != row.end();) it = it.value().isNull() ? row.erase(it) : std::next(it);
    return row;
}

void job(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        WorkstationSettings s;
        for (auto _ : state) {
            RenewalRequest r;
            r.Date = r.today = kToday;
            const RenewalResult out = RenewInscriptions(*c.data, r, s);
            if (out.newInscriptions != kDue) throw std::runtime_error("not every due inscription was renewed");
            state.PauseTiming();
            if (c.newInscription.isEmpty()) {
                c.newInscription = written(selectRows(*c.data, QStringLiteral("Inscriptions"), QStringLiteral("ID = ?"),
                                                      {out.NewInscriptionID}).front());
                c.paymentRow = written(selectRows(*c.data, QStringLiteral("MonthlyPayments"), QStringLiteral("OrderNoSubscrID = ?"),
                                                  {out.NewInscriptionID}).front());
            }
            reset(c);
            state.ResumeTiming();
        }
    });
}

// The same rows (one inscription and its payment row per due inscription) on statements prepared
// once, one transaction per inscription; nothing read, nothing decided.
void bare(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        if (c.newInscription.isEmpty()) throw std::runtime_error("the job runs first");
        const QSqlDatabase db = c.data->database();
        auto insertSql = [&](const char* table, const QVariantMap& row) {
            QStringList cols;
            for (auto it = row.begin(); it != row.end(); ++it) cols << c.data->dialect().ident(it.key());
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QString::fromLatin1(table), cols.join(QStringLiteral(", ")),
                     QStringList(int(cols.size()), QStringLiteral("?")).join(QStringLiteral(", ")));
        };
        PreparedStatement ins(db, insertSql("Inscriptions", c.newInscription));
        PreparedStatement pay(db, insertSql("MonthlyPayments", c.paymentRow));
        const QVariantList insValues = c.newInscription.values();
        const QVariantList payValues = c.paymentRow.values();
        for (auto _ : state) {
            for (int i = 0; i < kDue; ++i) {
                Transaction tx(db);
                ins.exec(insValues);
                pay.exec(payValues);
                tx.commit();
            }
            state.PauseTiming();
            reset(c);
            state.ResumeTiming();
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_renewal_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.runs.push_back({"monthly renewal", runAs<Club>(job), runAs<Club>(bare), benchmark::kMillisecond, 3});
    return runJobsAgainstBare(argc, argv, plan);
}
