// The session control's minute walk beside the bare reads it needs, on a day of 40 courts with
// 1,000 slots whose start has passed and that nobody booked (each walk of the day looks at them
// again) and 1,000 open sessions in their bonus minutes (looked at, not finished), over 200,000
// booking lines of earlier days. The walk writes nothing here, so every iteration walks the same
// day. The walk reads today's slots and sessions and the sessions still open of earlier days,
// rows the generated chain does not have (its booking lines have no slots or sessions), so the
// club is its own. Job and bare run interleaved, iteration by iteration. The table at the end
// gives the times and the ratio walk / bare.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "reservations/session_control.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kCourts = 40;
constexpr int kSlotsPerCourt = 25;  // 1,000 slots today, 07:00 .. 19:30
// The booking lines of earlier days (VELDESK_BENCH_SESSION_LINES for another number).
const int kEarlierLines = int(sizeFromEnvironment("VELDESK_BENCH_SESSION_LINES", 200000));
const QDate g_today = QDate::currentDate();
const QDateTime g_now(g_today, QTime(20, 0));

QString hhmm(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

void fill(TData& data) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tanning) VALUES (1, 'Courts', ?)", {false});
    for (int r = 1; r <= kCourts; ++r)
        execSql(db, "INSERT INTO Resourses (ID, IDBook, Name, ResComplete, BonusTime, IsActivity) VALUES (?, 1, ?, ?, 15, ?)",
                {r, QStringLiteral("Court %1").arg(r), true, false});
    PreparedStatement atom(db, QStringLiteral("INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, "
                                              "Status, LaunchStatus, ExtStatus) VALUES (?, ?, ?, ?, ?, 4, 0, 0, ?, 0)"));
    PreparedStatement session(db, QStringLiteral("INSERT INTO ResSessions (AtomID, ResID, ResDate, ToStart, ToFinish, StartTime, "
                                                 "Session, ExtStatus, QTYmax, Reservee, CheckoutInTime, Tanning) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, 0, 2, 4, 12, 1, ?)"));
    PreparedStatement line(db, QStringLiteral("INSERT INTO ReservDetails (AtomID, ResID, resDate, CliType, CliNum, QtyBooked, "
                                              "Status, ExtStatus, Session) VALUES (?, ?, ?, 0, ?, 1, 3, 4, 0)"));
    int id = 0;
    // Today: the unbooked slots, and as many launched slots whose sessions end at 19:50.
    for (int r = 1; r <= kCourts; ++r)
        for (int s = 0; s < kSlotsPerCourt; ++s) {
            const QTime start = QTime(7, 0).addSecs(1800 * s);
            atom.exec({++id, r, g_today, hhmm(start), hhmm(start.addSecs(1800)), 0});
            atom.exec({++id, r, g_today, hhmm(QTime(19, 20).addSecs(s)), hhmm(QTime(19, 50)), 1});
            session.exec({id, r, g_today, hhmm(QTime(19, 20)), hhmm(QTime(19, 50)), hhmm(QTime(19, 20)), false});
        }
    // Earlier days: launched slots with their lines, their sessions done.
    for (int n = 0; n < kEarlierLines / 4; ++n) {
        const QDate day = g_today.addDays(-1 - n / (kCourts * 28));
        atom.exec({++id, 1 + n % kCourts, day, hhmm(QTime(7, 0).addSecs(1800 * ((n / kCourts) % 28))), hhmm(QTime(23, 0)), 1});
        for (int k = 0; k < 4; ++k) line.exec({id, 1 + n % kCourts, day, 12 + k});
    }
    tx.commit();
    gatherPlannerStatistics(db, data.dialect());
}

Step walk(BenchClub& club) {
    return [&club, hooks = SessionControlHooks()](Iteration&) {
        const SessionWalk w = ProcessSessions(*club.data, g_now, hooks);
        if (w.launched || w.finished) throw std::runtime_error("the walk changed the day");
        benchmark::DoNotOptimize(w.launched);
    };
}

// The same reads, bare: the resources, today's due slots with their lines, today's sessions due
// to finish, today's open sessions, the open sessions of earlier days.
Step bare(BenchClub& club) {
    return [&club](Iteration&) {
        const QSqlDatabase db = club.data->database();
        const QVariant now = hhmm(g_now.time());
        int n = 0;
        n += drain(execSql(db, QStringLiteral("SELECT ID, ResComplete, BonusTime, IDBook FROM Resourses")));
        n += drain(execSql(db, QStringLiteral("SELECT d.ID, d.AtomID FROM ReservDetails d JOIN Reservations a ON a.ID = d.AtomID "
                                              "WHERE a.resDate = ? AND a.StartTime <= ? AND a.LaunchStatus <> 1"),
                           {g_today, now}));
        n += drain(execSql(db, QStringLiteral("SELECT ID, ResID, ToFinish, Reservee FROM ResSessions WHERE ResDate = ? AND ExtStatus < 4 "
                                              "AND ToFinish <= ?"),
                           {g_today, now}));
        n += drain(execSql(db, QStringLiteral("SELECT ID, ResID, ToFinish FROM ResSessions WHERE ResDate = ? AND ExtStatus < 4"), {g_today}));
        n += drain(execSql(db, QStringLiteral("SELECT ID FROM ResSessions WHERE ExtStatus < 4 AND ResDate < ?"), {g_today}));
        benchmark::DoNotOptimize(n);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_sessions");
    plan.fill = [](BenchClub& c) { fill(*c.data); };
    JobAgainstBare minuteWalk{"minute walk"};
    minuteWalk.jobStep = walk;
    minuteWalk.bareStep = bare;
    plan.runs.push_back(minuteWalk);
    return runJobsAgainstBare(argc, argv, plan);
}
