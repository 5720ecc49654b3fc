// A court's new capacity carried to a year of its slots: the resource editor's save of an
// existing court whose capacity goes from 4 to 6 and back (the coming atoms updated as a claim
// against their places, the places of the open booking lines read when it is lowered, the
// resource row written), beside the bare UPDATE of the same atoms' QtyMax in a transaction. A
// court open 08:00-22:00 by the hour for a year (5,110 atoms, every tenth with a booked place). On
// a new club of its own on SQLite, and on PostgreSQL on the server VELDESK_BENCH_PG names
// (veldesk_capacity_bench). Job and bare run interleaved, iteration by iteration.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "resources/resource_editor.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kCourt = 1;
const QDate kFirst(2026, 1, 1);
const QDate kLast(2026, 12, 31);

struct Club : BenchClub {
    int capacity = 4;
    int bareCapacity = 4;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick) VALUES (1, 'Courts', '01:00:00')");
    execSql(db,
            "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, IsActivity, Active, Visible, StartTime, EndTime) "
            "VALUES (?, 'Court 1', 1, 4, ?, ?, ?, '08:00:00', '22:00:00')",
            {kCourt, false, true, true});
    // A second court whose atoms the update must leave alone.
    execSql(db,
            "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, IsActivity, Active, Visible, StartTime, EndTime) "
            "VALUES (2, 'Court 2', 1, 4, ?, ?, ?, '08:00:00', '22:00:00')",
            {false, true, true});
    Transaction tx(db);
    PreparedStatement atom(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, "
                               "IBlocked) VALUES (?, ?, ?, ?, 4, ?, 0, 0, ?)");
    int n = 0;
    for (int res : {kCourt, 2})
        for (QDate d = kFirst; d <= kLast; d = d.addDays(1))
            for (int h = 8; h < 22; ++h) {
                const bool booked = ++n % 10 == 0;
                atom.exec({res, d, QTime(h, 0).toString("HH:mm:ss"), QTime(h + 1, 0).toString("HH:mm:ss"), booked ? 1 : 0, false});
            }
    // One open line on each booked slot.
    execSql(db, "INSERT INTO ReservDetails (AtomID, ResID, resDate, QtyBooked, Status) "
                "SELECT ID, ResID, resDate, 1, 0 FROM Reservations WHERE QtyBooked = 1");
    tx.commit();
}

Step save(Club& c) {
    return [&c](Iteration&) {
        ResourceEditBase base;
        base.isNew = false;
        base.oldMaxQty = c.capacity;
        c.capacity = c.capacity == 4 ? 6 : 4;
        const ResourceSaveResult r = SaveEditedResource(*c.data, kCourt, base, {{"MaxQty", c.capacity}}, kFirst);
        if (!r.saved()) throw DbError(QStringLiteral("the capacity was refused"));
        benchmark::DoNotOptimize(r.atomsResized);
    };
}

Step bareUpdate(Club& c) {
    const QSqlDatabase db = c.data->database();
    auto update = std::make_shared<PreparedStatement>(db, "UPDATE Reservations SET QtyMax = ? WHERE ResID = ? AND resDate >= ?");
    return [&c, db, update](Iteration&) {
        c.bareCapacity = c.bareCapacity == 4 ? 6 : 4;
        Transaction tx(db);
        update->exec({c.bareCapacity, kCourt, kFirst});
        tx.commit();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_capacity_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare run{"carry a court's new capacity to a year of atoms"};
    run.unit = benchmark::kMillisecond;
    run.goal = 2.0;
    run.jobStep = stepAs<Club>(save);
    run.bareStep = stepAs<Club>(bareUpdate);
    plan.runs.push_back(run);
    return runJobsAgainstBare(argc, argv, plan);
}
