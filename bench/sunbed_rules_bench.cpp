// The sun-bed rules a booking asks of a member's history, beside their bare SQL, on a copy of
// the generated chain (its ten years of booking lines: 5,000,000 at 50,000 members, a fifth of
// them made sun-bed lines here), on SQLite and PostgreSQL: the next session number (one indexed
// count and one ordered read of the latest session) and the week's limit (one indexed count over
// the ISO week's dates and the member's tanning record). The table at the end gives the ratios.
#include "bench/bench_support.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "resources/booking_lines.h"
#include "resources/sunbed_checks.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

const QDate g_today = QDate::currentDate();

struct Club : BenchClub {
    int members = 0;
};

// A fifth of the chain's booking lines become sun-bed lines, and every member gets a tanning
// record with a weekly limit; the statistics are gathered again afterwards.
void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    {
        Transaction tx(db);
        execSql(db, "UPDATE ReservDetails SET Tanning = ? WHERE ID % 5 = 0", {true});
        execSql(db, "INSERT INTO Tanning (PersNo, SkinType, MaxVisits) SELECT Number, 2, 3 FROM Members "
                    "WHERE Number NOT IN (SELECT PersNo FROM Tanning WHERE PersNo IS NOT NULL)");
        execSql(db, "UPDATE Tanning SET MaxVisits = 3");
        tx.commit();
    }
    gatherPlannerStatistics(db, c.data->dialect());
    c.members = scalar(db, "SELECT MAX(Number) FROM Members").toInt();
}

int memberFor(const Club& c, qint64 i) { return int((quint64(i) * 7919ULL) % quint64(c.members)) + 1; }
QDate dayFor(qint64 i) { return g_today.addDays(-int((quint64(i) * 37ULL) % 3000ULL)); }

Step sessionNumber(Club& c) {
    return [&c](Iteration& it) {
        benchmark::DoNotOptimize(GetTanningSessionNumber(*c.data, memberFor(c, it.index()), g_today, 60).number);
    };
}

Step bareSessionNumber(Club& c) {
    return [&c](Iteration& it) {
        const QSqlDatabase db = c.data->database();
        const int member = memberFor(c, it.index());
        int n = scalar(db, "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND Tanning = true AND Status >= ?", {member, srCAME}).toInt();
        QSqlQuery q = execSql(db, "SELECT resDate, BookTime FROM ReservDetails WHERE CliNum = ? AND Tanning = true AND Status >= ? "
                                  "ORDER BY resDate DESC, BookTime DESC LIMIT 1", {member, srCAME});
        if (q.next()) n += q.value(0).toDate().day();
        benchmark::DoNotOptimize(n);
    };
}

Step weekLimit(Club& c) {
    return [&c](Iteration& it) {
        benchmark::DoNotOptimize(IsTanningWeekLimitReached(*c.data, memberFor(c, it.index()), dayFor(it.index())));
    };
}

Step bareWeekLimit(Club& c) {
    return [&c](Iteration& it) {
        const QSqlDatabase db = c.data->database();
        const int member = memberFor(c, it.index());
        const WeekRange week = weekRangeOf(dayFor(it.index()));
        const int n = scalar(db, "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND resDate >= ? AND resDate <= ? "
                                 "AND Tanning = true AND Status <> ?", {member, week.first, week.last, srCANCELED}).toInt();
        const int max = scalar(db, "SELECT MaxVisits FROM Tanning WHERE PersNo = ?", {member}).toInt();
        benchmark::DoNotOptimize(n >= max);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare number{"sun-bed session number"};
    number.jobStep = stepAs<Club>(sessionNumber);
    number.bareStep = stepAs<Club>(bareSessionNumber);
    number.goal = 2;
    plan.runs.push_back(number);
    JobAgainstBare week{"sun-bed week limit"};
    week.jobStep = stepAs<Club>(weekLimit);
    week.bareStep = stepAs<Club>(bareWeekLimit);
    week.goal = 2;
    plan.runs.push_back(week);
    return runJobsAgainstBare(argc, argv, plan);
}
