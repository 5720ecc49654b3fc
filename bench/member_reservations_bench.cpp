// The member reservations report's lines for the member with the most booking lines on a copy of
// the generated chain (ReadMemberReservations: his lines latest first with the resource, the
// session's real times and a whole court's other player, in one statement) beside that one
// statement run bare (goal 2), and for the record beside the bare select of his lines alone in
// the same order (no goal), on SQLite and PostgreSQL, interleaved iteration by iteration. The
// fill makes each of his lines a played session with one other line of its slot (the chain's
// slots hold some fifty lines each) and his resources whole courts, so that every line looks up
// its session and its other player.
#include "bench/bench_support.h"

#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "reservations/member_reservations_report.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    int member = 0;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    c.member = scalar(db, QStringLiteral("SELECT CliNum FROM ReservDetails WHERE CliType = 0 GROUP BY CliNum "
                                         "ORDER BY COUNT(*) DESC, CliNum LIMIT 1"))
                   .toInt();
    {
        Transaction tx(db);
        // His line and the first other line of each of his slots are one session.
        const QString his = QStringLiteral("SELECT ID, AtomID FROM ReservDetails WHERE CliType = 0 AND CliNum = ?");
        execSql(db, QStringLiteral("UPDATE ReservDetails SET Session = 1 WHERE ID IN (SELECT ID FROM (%1) H) OR ID IN "
                                   "(SELECT MIN(O.ID) FROM ReservDetails O JOIN (%1) M ON O.AtomID = M.AtomID AND O.ID <> M.ID GROUP BY M.ID)")
                        .arg(his),
                {c.member, c.member});
        execSql(db, QStringLiteral("INSERT INTO ResSessions (AtomID, ResID, ResDate, Session, ToStart, ToFinish, StartTime, EndTime, ExtStatus) "
                                   "SELECT AtomID, ResID, resDate, 1, StartTime, StartTime, StartTime, StartTime, 4 FROM ReservDetails "
                                   "WHERE CliType = 0 AND CliNum = ?"),
                {c.member});
        execSql(db, QStringLiteral("UPDATE Resourses SET ResComplete = ? WHERE ID IN (SELECT ResID FROM ReservDetails WHERE CliType = 0 AND CliNum = ?)"),
                {true, c.member});
        tx.commit();
    }
    gatherPlannerStatistics(db, c.data->dialect());
    const int lines = scalar(db, QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0 AND CliNum = ?"), {c.member}).toInt();
    c.size = QStringLiteral("%1 lines").arg(lines);
}

Step reportJob(Club& c) {
    return [&c](Iteration&) {
        benchmark::DoNotOptimize(ReadMemberReservations(*c.data, c.member, {}, QDateTime::currentDateTime()).size());
    };
}

// The statement the report needs, run bare: the lines with their resource, session and other
// player joined.
Step reportBare(Club& c) {
    auto reads = std::make_shared<BareReads>();
    const MemberReservationsStatement statement = MemberReservationsQuery(c.member, {}, QDateTime::currentDateTime());
    reads->add(c.data->database(), statement.sql, statement.params);
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

// His lines alone in the same order, as a list without the calculated fields would read them.
Step linesBare(Club& c) {
    auto reads = std::make_shared<BareReads>();
    reads->add(c.data->database(),
               QStringLiteral("SELECT ID, resDate, StartTime, Status, ExtStatus, ResID, SecondPlayer, AtomID, Session FROM ReservDetails "
                              "WHERE CliType = 0 AND CliNum = ? ORDER BY resDate DESC, StartTime DESC"),
               {c.member});
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare report{"member reservations report"};
    report.goal = 2;
    report.jobStep = stepAs<Club>(reportJob);
    report.bareStep = stepAs<Club>(reportBare);
    plan.runs.push_back(report);
    // For the record: what the joins cost beside the member's lines alone (no goal).
    JobAgainstBare lines{"member reservations report beside his lines alone"};
    lines.jobStep = stepAs<Club>(reportJob);
    lines.bareStep = stepAs<Club>(linesBare);
    plan.runs.push_back(lines);
    return runJobsAgainstBare(argc, argv, plan);
}
