// The court grid's day build beside the bare reads it needs, on a copy of the generated chain
// (CHAIN_DIR on SQLite, CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG names): the chain's
// resources made one racket group of courts on four panels, 08:00 to 22:00 hourly, today's slots
// made with four lines each, over the chain's ten years of booking lines. Job and bare run
// interleaved, iteration by iteration.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "reservations/court_grid.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace vd;
using namespace vd::bench;

namespace {

// Slot s runs from 8+s to 9+s o'clock, so the last one (s = 13) ends at 22:00, the EndTime given
// to the courts in fill; the two must change together.
constexpr int kSlots = 14;  // 08:00 .. 21:00
// Read once at start, so the slots made by fill and the dates asked for by both sides stay the
// same day even when a run passes midnight.
const QDate g_today = QDate::currentDate();

struct Club : BenchClub {
    int group = 0;
    int racket = 0;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    // One past the highest ID, or 1 in an empty table, so the new groups can't collide with those
    // of the chain.
    const int racket = c.racket = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM RacketGroups").toInt();
    c.group = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM BookGroupNames").toInt();
    execSql(db, "INSERT INTO RacketGroups (ID, Name, Color) VALUES (?, 'Squash', 255)", {racket});
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Racket) VALUES (?, 'Squash', '01:00:00', ?, ?)", {c.group, true, true});
    std::vector<int> courts;
    // A resource whose IDBook matches no group counts as a court too, since NOT EXISTS drops just
    // those in an agenda group. The list is read to its end before the updates below change the
    // IDBook it is chosen by.
    QSqlQuery q = execSql(db, "SELECT R.ID FROM Resourses R WHERE NOT EXISTS (SELECT 1 FROM BookGroupNames G WHERE G.ID = R.IDBook AND G.AgendaMode = ?) "
                            "ORDER BY R.ID", {true});
    while (q.next()) courts.push_back(q.value(0).toInt());
    // Courts are dealt over the panels in turn: k = 0 to 3 go to panels 1 to 4, k = 4 to panel 1
    // again. The bare side loops over the same four numbers.
    for (std::size_t k = 0; k < courts.size(); ++k)
        execSql(db, "UPDATE Resourses SET IDBook = ?, Number = ?, MaxQty = 4, StartTime = '08:00:00', EndTime = '22:00:00', Active = ?, Visible = ?, "
                    "IsActivity = ?, RacketGroup = ?, Panel = ? WHERE ID = ?",
                {c.group, int(k) + 1, true, true, false, racket, 1 + int(k) % 4, courts[k]});
    // An invalid value means that no row came back, so the status is added once and one already in
    // the chain is kept.
    if (!scalar(db, "SELECT 1 FROM RStatuses WHERE ID = 19").isValid())
        execSql(db, "INSERT INTO RStatuses (ID, Name, UseColor, Color, CharCode, ID1) VALUES (19, 'Limited', ?, 100, 'L', 19)", {true});
    // Both maxima serve as divisors below, so the chain needs at least one inscription and one
    // member. Numbers within the range may have gaps.
    const int inscriptions = scalar(db, "SELECT MAX(ID) FROM Inscriptions").toInt();
    const int members = scalar(db, "SELECT MAX(Number) FROM Members").toInt();
    PreparedStatement line(db, QStringLiteral("INSERT INTO ReservDetails (AtomID, ResID, resDate, CliType, CliNum, QtyBooked, Status, ExtStatus, SubscrID, Cliname) "
                                              "VALUES (?, ?, ?, ?, ?, 1, ?, 0, ?, 'Player')"));
    int n = 0;
    for (int court : courts)
        for (int s = 0; s < kSlots; ++s) {
            // The slot goes in first because its lines carry the new ID as AtomID. QtyBooked is 3
            // for four lines, as the line with k = 3 gets Status 2, which the bare read leaves
            // out.
            const int atom = insertRow(*c.data, QStringLiteral("Reservations"),
                                       {{QStringLiteral("ResID"), court}, {QStringLiteral("resDate"), g_today},
                                        {QStringLiteral("StartTime"), QTime(8 + s, 0)}, {QStringLiteral("EndTime"), QTime(9 + s, 0)},
                                        {QStringLiteral("QtyMax"), 4}, {QStringLiteral("QtyBooked"), 3}, {QStringLiteral("Status"), 0},
                                        {QStringLiteral("LaunchStatus"), 0}})
                                 .toInt();
            // n runs on across slots and courts, so the players vary: the first slot takes numbers
            // 1 to 4, the next 5 to 8, wrapping at the highest member. Just the line with k = 0
            // has an inscription; the others store 0.
            for (int k = 0; k < 4; ++k, ++n)
                line.exec({atom, court, g_today, k == 2 ? 2 : 0, 1 + n % members, k == 3 ? 2 : 0, k == 0 ? QVariant(1 + n % inscriptions) : QVariant(0)});
        }
    tx.commit();
}

CourtGridOptions options(const Club& c) {
    CourtGridOptions o;
    o.groupId = c.group;
    o.date = g_today;
    // An hour before the first slot, so none of the slots made here has begun, whatever the time
    // of the run.
    o.now = QDateTime(g_today, QTime(7, 0));
    return o;
}

Step build(Club& c) {
    return [&c](Iteration&) {
        // A new grid per iteration, so no state carries over from the previous build.
        CourtGrid g;
        g.build(*c.data, options(c));
        benchmark::DoNotOptimize(g.panels().size());
    };
}

// The same reads, bare: per panel its courts, its slots of the day and their shown lines.
Step bare(Club& c) {
    return [&c](Iteration&) {
        const QSqlDatabase db = c.data->database();
        const int racket = c.racket;
        int n = 0;
        for (int p = 1; p <= 4; ++p) {
            n += drain(execSql(db, QStringLiteral("SELECT ID, Number, Name, StartTime, EndTime FROM Resourses WHERE RacketGroup = ? AND Panel = ?"), {racket, p}));
            n += drain(execSql(db, QStringLiteral("SELECT A.ID, A.ResID, A.StartTime, A.Status, A.RStatus FROM Reservations A JOIN Resourses R ON R.ID = A.ResID "
                                                  "WHERE R.RacketGroup = ? AND R.Panel = ? AND A.resDate = ?"),
                               {racket, p, g_today}));
            // The LEFT JOIN keeps the lines without an inscription, which are two of the three
            // shown per slot. Of the rows made by fill this reads 14 * 3 = 42 lines per court.
            n += drain(execSql(db, QStringLiteral("SELECT D.AtomID, D.CliType, D.SubscrID, D.Status, D.ExtStatus, D.Price, D.Cliname, I.MaxVisits FROM ReservDetails D "
                                                  "JOIN Reservations A ON A.ID = D.AtomID JOIN Resourses R ON R.ID = A.ResID "
                                                  "LEFT JOIN Inscriptions I ON I.ID = D.SubscrID WHERE R.RacketGroup = ? AND R.Panel = ? AND A.resDate = ? AND D.Status <> 2"),
                               {racket, p, g_today}));
        }
        benchmark::DoNotOptimize(n);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    // A copy, because fill rewrites the resources and adds groups, slots and lines.
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare day{"court grid day"};
    day.jobStep = stepAs<Club>(build);
    day.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(day);
    return runJobsAgainstBare(argc, argv, plan);
}
