// The inscription that entitles a member, as the desk asks it at every check-in, beside the bare
// indexed read of that member's inscriptions, on the generated chain itself (CHAIN_DIR on SQLite,
// CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG names; nothing is written), the two
// interleaved iteration by iteration. The table at the end gives the times and the ratio.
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

struct Club : BenchClub {
    QDate today = QDate::currentDate();
    int members = 0;
};

// A member for iteration i: spread over the whole chain, never the same twice in a row.
int memberFor(const Club& c, qint64 i) { return int((quint64(i) * 7919ULL) % quint64(c.members)) + 1; }

void fill(Club& c) { c.members = scalar(c.data->database(), QStringLiteral("SELECT MAX(Number) FROM Members")).toInt(); }

Step job(Club& c) {
    return [&c](Iteration& it) { benchmark::DoNotOptimize(HasValidInscription(*c.data, memberFor(c, it.index()), c.today)); };
}

// The member's rows through the index of his list (ClientID, StartDate), on a statement prepared
// once, each row read with the columns the rule looks at; nothing decided.
Step bare(Club& c) {
    auto q = std::make_shared<QSqlQuery>(c.data->database());
    q->setForwardOnly(true);
    if (!q->prepare(QStringLiteral("SELECT ID, Type, SubscrID, ClientID, StartDate, EndDate, ExpirDate, MaxVisits, VisitsDone, "
                                   "BonusDays, Status, Restart FROM Inscriptions WHERE ClientID = ? ORDER BY ClientID, StartDate")))
        throw std::runtime_error(q->lastError().text().toStdString());
    return [&c, q](Iteration& it) {
        q->bindValue(0, memberFor(c, it.index()));
        if (!q->exec()) throw std::runtime_error(q->lastError().text().toStdString());
        int rows = 0;
        while (q->next()) {
            for (int k = 0; k < 12; ++k) benchmark::DoNotOptimize(q->value(k));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
        q->finish();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::Chain;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare valid{"valid inscription"};
    valid.jobStep = stepAs<Club>(job);
    valid.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(valid);
    return runJobsAgainstBare(argc, argv, plan);
}
