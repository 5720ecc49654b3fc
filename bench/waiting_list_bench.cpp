// The day's waiting list (the planner's waiting-list window: every waiting line of a date with
// its resource, slot, client and the places free on its slot) beside the bare reads of the same
// rows with the same two statements, prepared once and read to their end: the waiting lines with
// their resource, slot, member and day visitor, and the places taken on the day's slots summed
// per slot. On a copy of the chain, whose five million booking lines the sums reach through the
// slots' index, with a day of its own added: 40 courts of 20 places, ten slots each, every slot
// booked 0 to 19 times (a client group's line on every fourth) and 2,000 waiting lines of the
// chain's members and of day visitors spread over them. Job and bare run interleaved, iteration
// by iteration; goal: within 2x.
#include "bench/bench_support.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "reservations/waiting_moves.h"

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kCourts = 40;
constexpr int kSlots = 10;
constexpr int kWaitingLines = 2000;
const QDate g_day = QDate::currentDate().addDays(3);

struct Club : BenchClub {};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    // A smoke run (BENCH_SMOKE) only checks that both sides run: a small day.
    const bool smoke = !qEnvironmentVariableIsEmpty("BENCH_SMOKE");
    const int courts = smoke ? 4 : kCourts;
    const int waitingLines = smoke ? 40 : kWaitingLines;
    const int members = std::max(1, scalar(db, "SELECT COUNT(*) FROM Members").toInt());
    Transaction tx(db);
    const int group = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM BookGroupNames").toInt();
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible) VALUES (?, 'Waiting courts', '01:00:00', ?)", {group, true});
    const int firstCourt = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM Resourses").toInt();
    const int firstAtom = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM Reservations").toInt();
    // Above every AtomID the chain's lines carry, so that no chain line joins the new slots.
    const int atomBase = std::max(firstAtom, scalar(db, "SELECT COALESCE(MAX(AtomID), 0) + 1 FROM ReservDetails").toInt());
    const int firstVisitor = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM DayVisitors").toInt();
    PreparedStatement atom(db, QStringLiteral("INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, "
                                              "LaunchStatus, IBlocked, CBlocked) VALUES (?, ?, ?, ?, ?, 20, ?, ?, 0, ?, ?)"));
    PreparedStatement line(db, QStringLiteral("INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, GroupID, QtyBooked, "
                                              "Status, ExtStatus) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"));
    PreparedStatement wait(db, QStringLiteral("INSERT INTO ReservWaitList (AtomID, ResID, resDate, StartTime, CliType, CliNum, DayVisNo, Cliname, "
                                              "QtyBooked, Qtycame, PhoneNo, Bookdate, BookTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '0611', ?, ?)"));
    PreparedStatement visitor(db, QStringLiteral("INSERT INTO DayVisitors (ID, Name, LastName, Phone) VALUES (?, 'Vera', ?, '0655')"));
    std::vector<std::pair<int, int>> madeSlots;  // atom, court
    int atomId = atomBase;
    for (int k = 0; k < courts; ++k) {
        const int court = firstCourt + k;
        execSql(db, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, Active, Visible, IsActivity, StartTime, EndTime) "
                    "VALUES (?, ?, ?, 20, ?, ?, ?, '08:00:00', '18:00:00')",
                {court, group, QStringLiteral("Waiting court %1").arg(k + 1), true, true, false});
        for (int s = 0; s < kSlots; ++s) {
            const QTime start = QTime(8, 0).addSecs(3600 * s);
            const int booked = (k * 7 + s * 3) % 20;
            atom.exec({atomId, court, g_day, start, start.addSecs(3600), booked, (k + s) % 17 == 0 ? 1 : 0, false, false});
            for (int p = 0; p < booked; ++p) line.exec({atomId, court, g_day, start, 0, 1 + (atomId * 13 + p) % members, 0, 1});
            if (s % 4 == 0) line.exec({atomId, court, g_day, start, rtGROUP, 1, 1, 6});
            madeSlots.emplace_back(atomId, court);
            ++atomId;
        }
    }
    for (int i = 0; i < waitingLines; ++i) {
        const auto [slotAtom, court] = madeSlots[size_t(i) % madeSlots.size()];
        const QTime start = QTime(8, 0).addSecs(3600 * ((slotAtom - atomBase) % kSlots));
        const bool dayVisitor = i % 10 == 0;
        const int member = 1 + (i * 7919) % members;
        if (dayVisitor) visitor.exec({firstVisitor + i, QStringLiteral("Guest %1").arg(i)});
        wait.exec({slotAtom, court, g_day, start, dayVisitor ? rtDAYVISITOR : 0, dayVisitor ? 0 : member, dayVisitor ? firstVisitor + i : 0,
                   QStringLiteral("Client %1").arg(i, 5, 10, QLatin1Char('0')), 1 + i % 3, QDate::currentDate(), QTime(7, 0).addSecs(i)});
    }
    for (const char* table : {"Reservations", "DayVisitors"}) {
        const QString sync = c.data->dialect().syncIdentity(QString::fromLatin1(table), QStringLiteral("ID"));
        if (!sync.isEmpty()) execSql(db, sync);
    }
    tx.commit();
    execSql(db, "ANALYZE Reservations");
    execSql(db, "ANALYZE ReservDetails");
    execSql(db, "ANALYZE ReservWaitList");
}

Step job(BenchClub& club) {
    return [&club](Iteration&) { benchmark::DoNotOptimize(ReadDayWaitingList(*club.data, g_day).size()); };
}

Step bare(BenchClub& club) {
    const QSqlDatabase db = club.data->database();
    auto lines = std::make_shared<PreparedStatement>(
        db, QStringLiteral("SELECT W.ID, W.CliType, W.CliNum, W.Cliname, W.QtyBooked, W.PhoneNo, W.DayVisNo, W.Status, W.Bookdate, W.BookTime, "
                           "lpm.Name, lpm.Lastname, lpm.Phone1, lpm.IDMethod, lpm.Number, lpv.Name, lpv.LastName, W.AtomID, W.ResID, "
                           "W.StartTime, R.Name, R.MaxQty, A.ID, A.Status FROM ReservWaitList W "
                           "LEFT JOIN Members lpm ON COALESCE(W.CliType, 0) = 0 AND lpm.Number = W.CliNum "
                           "LEFT JOIN DayVisitors lpv ON W.CliType = 2 AND lpv.ID = CASE WHEN COALESCE(W.CliNum, 0) = 0 THEN W.DayVisNo "
                           "ELSE W.CliNum END LEFT JOIN Resourses R ON R.ID = W.ResID LEFT JOIN Reservations A ON A.ID = W.AtomID "
                           "WHERE W.resDate = ? ORDER BY W.Cliname, W.ID"));
    auto places = std::make_shared<PreparedStatement>(
        db, QStringLiteral("SELECT AtomID, SUM(CASE WHEN COALESCE(Status, 0) <> ? AND COALESCE(Status, 0) <> ? AND COALESCE(CliType, 0) <> ? "
                           "THEN COALESCE(QtyBooked, 0) ELSE 0 END) FROM ReservDetails "
                           "WHERE AtomID IN (SELECT ID FROM Reservations WHERE resDate = ?) GROUP BY AtomID"));
    return [lines, places](Iteration&) {
        int rows = drainRows(places->exec({srCANCELED, srREPLACED, rtGROUP, g_day}));
        rows += drainRows(lines->exec({g_day}));
        benchmark::DoNotOptimize(rows);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = [] { return std::make_unique<Club>(); };
    plan.fill = [](BenchClub& c) { fill(static_cast<Club&>(c)); };
    JobAgainstBare day{"day's waiting list, 2,000 lines"};
    day.unit = benchmark::kMillisecond;
    day.goal = 2;
    day.jobStep = job;
    day.bareStep = bare;
    plan.runs.push_back(day);
    return runJobsAgainstBare(argc, argv, plan);
}
