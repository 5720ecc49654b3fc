// The inscription that entitles a member, as the desk asks it at every check-in, beside the bare
// indexed read of that member's inscriptions, on 50,000 members with 200,000 inscriptions (four
// each over ten years) made for the run: a temporary SQLite database, and a PostgreSQL database
// made anew on the server VELDESK_BENCH_PG names ("host=... port=... user=... dbname=...";
// VELDESK_BENCH_PG_DATABASE, default veldesk_inscription_bench). The table at the end gives the
// times and the ratio job / bare.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/base/app_paths.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscription_validity.h"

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
constexpr int kPerMember = 4;
constexpr int kTypes = 8;

struct Club : BenchClub {
    QDate today = QDate::currentDate();
};

int memberFor(qint64 i) { return int((quint64(i) * 7919ULL) % quint64(kMembers)) + 1; }

// Four one-year inscriptions per member, one after the other, the last ending within the coming
// year; every other type counts visits; what has ended is closed. Written 250 rows a statement.
void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    for (int t = 1; t <= kTypes; ++t)
        execSql(db, QStringLiteral("INSERT INTO InscrTypes (ID, Type, Name, MaxResDays) VALUES (?, ?, ?, ?)"),
                {t, t % 3, QStringLiteral("Type %1").arg(t), t * 2});
    constexpr int kBatch = 250;
    const QString head = QStringLiteral("INSERT INTO Inscriptions (ClientID, SubscrID, Type, StartDate, EndDate, ExpirDate, "
                                        "MaxVisits, VisitsDone, Status, BonusDays) VALUES ");
    QStringList marks;
    for (int r = 0; r < kBatch; ++r) marks << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    PreparedStatement batch(db, head + marks.join(QStringLiteral(", ")));
    QVariantList values;
    for (int m = 1; m <= kMembers; ++m) {
        QDate start = c.today.addDays(-(4 * 365) + (m * 37) % 365);
        for (int k = 0; k < kPerMember; ++k) {
            const int t = 1 + (m + k) % kTypes;
            const QDate end = start.addYears(1).addDays(-1);
            const QVariant maxVisits = t % 2 ? QVariant(100) : QVariant();
            values << m << t << t % 3 << start << end << end.addDays(-30) << maxVisits << (m + k) % 120
                   << (end < c.today ? 2 : 1) << (k % 2 ? 7 : 0);
            start = end.addDays(1);
            if (values.size() == kBatch * 10) {
                batch.exec(values);
                values.clear();
            }
        }
    }
    static_assert(kMembers * kPerMember % kBatch == 0, "whole batches only");
    tx.commit();
    gatherPlannerStatistics(db, c.data->dialect());
}

void job(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        qint64 i = 0;
        for (auto _ : state) benchmark::DoNotOptimize(HasValidInscription(*c.data, memberFor(++i), c.today));
    });
}

// The member's rows through the index of his list (ClientID, StartDate), on a statement prepared
// once, each row read with the columns the rule looks at; nothing decided.
void bare(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        QSqlQuery q(c.data->database());
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT ID, Type, SubscrID, ClientID, StartDate, EndDate, ExpirDate, MaxVisits, VisitsDone, "
                                      "BonusDays, Status, Restart FROM Inscriptions WHERE ClientID = ? ORDER BY ClientID, StartDate")))
            throw std::runtime_error(q.lastError().text().toStdString());
        qint64 i = 0;
        for (auto _ : state) {
            q.bindValue(0, memberFor(++i));
            if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
            int rows = 0;
            while (q.next()) {
                for (int k = 0; k < 12; ++k) benchmark::DoNotOptimize(q.value(k));
                ++rows;
            }
            if (rows != kPerMember) throw std::runtime_error("the member's inscriptions were not all read");
            q.finish();
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_inscription_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.runs.push_back({"valid inscription", runAs<Club>(job), runAs<Club>(bare), benchmark::kMicrosecond, 0});
    return runJobsAgainstBare(argc, argv, plan);
}
