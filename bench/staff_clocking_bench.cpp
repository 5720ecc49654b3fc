// The clocking overview's list of a year (ListClocking over the period from a year back to
// today: every row with its user's and department's names and the hours of the closed rows) on
// a chain of its own with the staff clocking (ChainSize::staffData: 200 staff, about 48,000 rows
// in a year), beside the bare SELECT of the same rows, on SQLite and PostgreSQL, interleaved
// iteration by iteration. The goal is at most 2.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/db/sql.h"
#include "desk/clocking_overview.h"

#include <QDate>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

const qint64 g_members = sizeFromEnvironment("VELDESK_BENCH_MEMBERS", 50000);

struct Club : BenchClub {
    QDate from, to;
    size_t rows = 0;
};

void fill(Club& c) {
    ChainSize size = ChainSize::membersOnly(int(g_members));
    size.staffData = true;
    c.to = QDate::currentDate();
    generateChain(*c.data, size, c.to, {});
    c.from = c.to.addDays(-364);
    c.rows = size_t(scalar(c.data->database(), QStringLiteral("SELECT COUNT(*) FROM StaffClocking WHERE CheckinDate >= ? AND CheckinDate <= ?"),
                           {c.from, c.to})
                        .toLongLong());
    if (c.rows < 10000) throw std::runtime_error("the chain has no year of clocking");
    c.size = QStringLiteral("%1 clocking rows of %2 staff in the year").arg(c.rows).arg(kChainClockingStaff);
}

Step listJob(Club& c) {
    return [&c](Iteration&) {
        ClockingFilter f;
        f.period = true;
        f.from = c.from;
        f.to = c.to;
        const std::vector<ClockingListRow> rows = ListClocking(*c.data, f);
        if (rows.size() != c.rows) throw std::runtime_error("the year's clocking rows are missing");
        benchmark::DoNotOptimize(rows.data());
    };
}

Step listBare(Club& c) {
    auto bare = std::make_shared<BareReads>();
    bare->add(c.data->database(),
              QStringLiteral("SELECT c.ID, c.UserID, u.Name, c.CheckinDate, c.CheckinTime, c.CheckoutDate, c.CheckoutTime, c.Weekday, "
                             "c.Department, dep.Name, c.OvertIme FROM StaffClocking c "
                             "LEFT JOIN Users u ON u.Number = c.UserID LEFT JOIN Departments dep ON dep.ID = c.Department "
                             "WHERE c.CheckinDate >= ? AND c.CheckinDate <= ? ORDER BY c.CheckinDate, c.CheckinTime, c.ID"),
              {c.from, c.to});
    return [bare](Iteration&) { benchmark::DoNotOptimize(bare->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_staff_clocking");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.data = ClubData::OwnFill;
    JobAgainstBare list{"clocking overview of a year, 200 staff"};
    list.goal = 2;
    list.jobStep = stepAs<Club>(listJob);
    list.bareStep = stepAs<Club>(listBare);
    plan.runs.push_back(list);
    return runJobsAgainstBare(argc, argv, plan);
}
