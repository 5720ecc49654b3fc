// The planner's day build beside the one SELECT the day needs, on a copy of the generated chain
// (CHAIN_DIR on SQLite, CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG names): its resources
// made one planner group of 07:00 to 23:00 at 30 minutes, with every slot of today made, over the
// chain's ten years of booking lines. Job and bare run interleaved, iteration by iteration; the
// table at the end gives the medians and the ratio build / bare.
#include "bench/bench_support.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "reservations/planner_grid.h"
#include "resources/booking_lines.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <cstdio>
#include <map>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kSlots = 32;  // 07:00 .. 22:30
const QDate g_today = QDate::currentDate();

// The chain's resources become one visible planner group; today's slots are made, each with a
// coach now and then. The chain's booking lines stay as they are.
void fill(BenchClub& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    const int group = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM BookGroupNames").toInt();
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, BlueColor) VALUES (?, 'Courts', '00:30:00', ?, ?, ?, ?, ?)",
            {group, true, false, false, false, true});
    // The chain's courts (its agenda-mode rooms and activities keep their own groups and slots).
    QSqlQuery res = execSql(db, "SELECT R.ID FROM Resourses R WHERE NOT EXISTS (SELECT 1 FROM BookGroupNames G WHERE G.ID = R.IDBook AND G.AgendaMode = ?) "
                            "ORDER BY R.ID", {true});
    std::vector<int> ids;
    while (res.next()) ids.push_back(res.value(0).toInt());
    for (int r : ids)
        execSql(db, "UPDATE Resourses SET IDBook = ?, MaxQty = 4, StartTime = '07:00:00', EndTime = '23:00:00', minutes = 0, Active = ?, "
                    "Visible = ?, IsActivity = ?, ResComplete = ? WHERE ID = ?",
                {group, true, true, false, false, r});
    const int coach = scalar(db, "SELECT COALESCE(MAX(Number), 0) + 1 FROM Users").toInt();
    for (int u = 0; u < 20; ++u)
        execSql(db, "INSERT INTO Users (Number, Name, Color) VALUES (?, ?, ?)", {coach + u, QStringLiteral("Coach %1").arg(u + 1), 100 + u});
    PreparedStatement atom(db, QStringLiteral("INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, UserID, LaunchStatus) "
                                              "VALUES (?, ?, ?, ?, 4, 3, 0, ?, 0)"));
    for (int r : ids)
        for (int s = 0; s < kSlots; ++s)
            atom.exec({r, g_today, QTime(7, 0).addSecs(1800 * s).toString(QStringLiteral("HH:mm:ss")),
                       QTime(7, 30).addSecs(1800 * s).toString(QStringLiteral("HH:mm:ss")), s % 5 == 0 ? QVariant(coach + s % 20) : QVariant(0)});
    // The chain's lines name slots it never made. As in a club, today's lines become the lines
    // of today's slots (by resource and start), and lines of other days that named the same IDs
    // are moved off them; each slot's places taken are then counted by their owner.
    std::map<std::pair<int, int>, int> atomAt;
    {
        QSqlQuery q = execSql(db, "SELECT ID, ResID, StartTime FROM Reservations WHERE resDate = ?", {g_today});
        while (q.next()) atomAt[{q.value(1).toInt(), q.value(2).toTime().msecsSinceStartOfDay()}] = q.value(0).toInt();
    }
    constexpr int kOff = 100000000;  // above every AtomID the chain writes
    execSql(db, "UPDATE ReservDetails SET AtomID = AtomID + ? WHERE resDate <> ? AND AtomID IN (SELECT ID FROM Reservations WHERE resDate = ?)",
            {kOff, g_today, g_today});
    {
        std::vector<std::pair<int, int>> moves;  // line, its slot
        QSqlQuery q = execSql(db, "SELECT ID, ResID, StartTime, AtomID FROM ReservDetails WHERE resDate = ?", {g_today});
        while (q.next()) {
            const auto it = atomAt.find({q.value(1).toInt(), q.value(2).toTime().msecsSinceStartOfDay()});
            moves.emplace_back(q.value(0).toInt(), it != atomAt.end() ? it->second : q.value(3).toInt() + kOff);
        }
        PreparedStatement move(db, QStringLiteral("UPDATE ReservDetails SET AtomID = ? WHERE ID = ?"));
        for (const auto& [line, atom] : moves) move.exec({atom, line});
    }
    for (const auto& [key, id] : atomAt) RecountAtomPlaces(*c.data, id);
    tx.commit();
    // What a running club's planner knows of the two tables the fill changed (autovacuum on
    // PostgreSQL, the start's gathering on SQLite).
    execSql(db, "ANALYZE Reservations");
    execSql(db, "ANALYZE ReservDetails");
}

Step build(BenchClub& club) {
    PlannerOptions o;
    o.date = g_today;
    o.now = QDateTime(g_today, QTime(6, 0));
    if (qEnvironmentVariableIsSet("VELDESK_BENCH_TRACE")) {
        // The statements of one build after the first (which makes the day's missing atoms).
        PlannerGrid first;
        first.build(*club.data, o, standardPlannerAtomWrites());
        // Each statement with the time until the next one begins (its run and what the build does
        // with its rows).
        std::vector<std::pair<QString, qint64>> seen;
        QElapsedTimer clock;
        clock.start();
        setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList&) {
            if (!seen.empty()) seen.back().second = clock.nsecsElapsed() - seen.back().second;
            seen.emplace_back(sql.left(120), clock.nsecsElapsed());
        });
        const StatementCounts before = statementCounts(club.data->database().connectionName());
        PlannerGrid g;
        g.build(*club.data, o, standardPlannerAtomWrites());
        const StatementCounts after = statementCounts(club.data->database().connectionName());
        setStatementObserver({});
        if (!seen.empty()) seen.back().second = clock.nsecsElapsed() - seen.back().second;
        std::printf("%s: %lld statements run by one build, %.0f us\n", qPrintable(club.engine),
                    static_cast<long long>(after.executed - before.executed), clock.nsecsElapsed() / 1000.0);
        for (const auto& [sql, ns] : seen) std::printf("  %8.0f us  %s\n", ns / 1000.0, qPrintable(sql));
    }
    return [&club, o, writes = standardPlannerAtomWrites()](Iteration&) {
        PlannerGrid g;
        g.build(*club.data, o, writes);
        benchmark::DoNotOptimize(g.rows().size());
    };
}

// What the day's grid must read, in one statement: every resource in the planner's order with
// its slots of the day and the places their booking lines take, read to its end.
Step bare(BenchClub& club) {
    auto q = std::make_shared<PreparedStatement>(
        club.data->database(),
        QStringLiteral("SELECT Res.ID, Res.MaxQty, Res.StartTime, Res.EndTime, A.StartTime, A.ID, A.QtyBooked, A.Status, A.UserID, "
                       "A.IBlocked, A.CBlocked, L.Places FROM Resourses Res "
                       "LEFT JOIN Reservations A ON A.ResID = Res.ID AND A.resDate = ? "
                       "LEFT JOIN (SELECT AtomID, SUM(CASE WHEN COALESCE(Status, 0) <> ? AND COALESCE(Status, 0) <> ? AND COALESCE(CliType, 0) <> ? "
                       "THEN COALESCE(QtyBooked, 0) ELSE 0 END) AS Places FROM ReservDetails WHERE resDate = ? GROUP BY AtomID) L ON L.AtomID = A.ID "
                       "ORDER BY Res.IDBook, Res.minutes, Res.OrderNo, Res.Name, A.StartTime"));
    return [q](Iteration&) { benchmark::DoNotOptimize(drainRows(q->exec({g_today, srCANCELED, srREPLACED, rtGROUP, g_today}))); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.fill = fill;
    JobAgainstBare day{"planner day"};
    day.unit = benchmark::kMicrosecond;
    day.goal = 3;
    day.jobStep = build;
    day.bareStep = bare;
    plan.runs.push_back(day);
    return runJobsAgainstBare(argc, argv, plan);
}
