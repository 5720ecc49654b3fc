// A turnstile monitor's refresh (MonitorPasses: the passes of one turnstile, earliest first, with
// their status texts) beside the bare SELECT of the same rows, on a day of 20 turnstiles with
// 2,500 passes each (50,000 in TgPasses), on SQLite and PostgreSQL, interleaved iteration by
// iteration. The refresh is one statement however many passes there are; the goal is at most 2.
#include "bench/bench_support.h"

#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "desk/turnstile_monitors.h"

#include <QDate>
#include <QTime>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kTurnstiles = 20;
constexpr int kPassesEach = 2500;
constexpr int kShown = -7;

struct Club : BenchClub {};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    const QDate today = QDate::currentDate();
    Transaction tx(db);
    PreparedStatement insert(db, QStringLiteral("INSERT INTO TgPasses (Visitdate, VisTime, Turngate, VisType, ClientID, CliIDMethod, "
                                                "CliName, Reason, DueOnCheckin) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int gate = 1; gate <= kTurnstiles; ++gate)
        for (int i = 0; i < kPassesEach; ++i) {
            const int member = gate * 10000 + i;
            insert.exec({today, QTime(6, 0).addSecs(i * 20).toString(QStringLiteral("HH:mm:ss")), -gate, i % 9 == 0 ? 1 : 0, member,
                        member + 1000, QStringLiteral("Member %1").arg(member), QStringLiteral("Fitness"), i % 5 == 0 ? 12.5 : 0.0});
        }
    tx.commit();
    GetCaption(1338);  // the texts are read once, before any timing
    c.size = QStringLiteral("%1 passes, %2 at the turnstile shown").arg(kTurnstiles * kPassesEach).arg(kPassesEach);
}

Step refreshJob(Club& c) {
    return [&c](Iteration&) {
        const auto passes = MonitorPasses(*c.data, kShown);
        if (passes.size() != size_t(kPassesEach)) throw std::runtime_error("the turnstile's passes are missing");
        benchmark::DoNotOptimize(passes.data());
    };
}

Step refreshBare(Club& c) {
    auto bare = std::make_shared<BareReads>();
    bare->add(c.data->database(),
              QStringLiteral("SELECT VisTime, VisType, CliIDMethod, CliName, DueOnCheckin, Birthdate, Reason, ClientID "
                             "FROM TgPasses WHERE Turngate = ? ORDER BY VisTime, ID"),
              {kShown});
    return [bare](Iteration&) { benchmark::DoNotOptimize(bare->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_turnstile_monitor");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.data = ClubData::OwnFill;
    JobAgainstBare refresh{"turnstile monitor refresh of 2,500 passes"};
    refresh.goal = 2;
    refresh.jobStep = stepAs<Club>(refreshJob);
    refresh.bareStep = stepAs<Club>(refreshBare);
    plan.runs.push_back(refresh);
    return runJobsAgainstBare(argc, argv, plan);
}
