// The kiosk's day grid and day list of a booking group of 20 courts with 28 slots a day each,
// beside the bare statements they need, on a copy of the generated chain (its ten years of
// booking lines: 5,000,000 at 50,000 members), on SQLite and PostgreSQL. The fill adds the
// group, its courts, their slots of the day (made by a first build, untimed) and members' lines
// on a third of them; the build then makes nothing and reads in a fixed number of statements.
// Each iteration builds the grid (the list) and its bare side reads the same rows, the two
// interleaved. Goals: 2 for both.
#include "bench/bench_support.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/kiosk_day_grid.h"
#include "reservations/kiosk_day_list.h"
#include "resources/booking_lines.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <tuple>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kCourts = 20;
const QDate g_today = QDate::currentDate();
const QDate g_day = g_today.addDays(1);
const QDateTime g_now(g_today, QTime(7, 0));

struct Club : BenchClub {
    int group = 0;
};

KioskDayGridOptions options(const Club& c) {
    KioskDayGridOptions o;
    o.groupId = c.group;
    o.date = g_day;
    o.now = g_now;
    return o;
}

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    {
        Transaction tx(db);
        c.group = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM BookGroupNames").toInt();
        execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, SubscrRes, Vertical, BlueColor, Client, Visible) "
                    "VALUES (?, 'Kiosk courts', '00:30:00', ?, ?, ?, ?, ?)",
                {c.group, false, false, true, true, true});
        const int first = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM Resourses").toInt();
        for (int i = 0; i < kCourts; ++i)
            execSql(db, "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, StartTime, EndTime, Active, Visible, minutes, OrderNo, ResComplete) "
                        "VALUES (?, ?, ?, 4, '08:00:00', '22:00:00', ?, ?, 0, ?, ?)",
                    {first + i, QStringLiteral("Court %1").arg(i + 1), c.group, true, true, i, i % 2 == 1});
        tx.commit();
    }
    KioskDayGrid g;
    g.build(*c.data, options(c));  // makes the day's 560 slots
    const int members = scalar(db, "SELECT MAX(Number) FROM Members").toInt();
    Transaction tx(db);
    QSqlQuery atoms = execSql(db, "SELECT A.ID, A.ResID, A.StartTime FROM Reservations A JOIN Resourses R ON R.ID = A.ResID "
                                  "WHERE R.IDBook = ? AND A.resDate = ? ORDER BY A.ID",
                              {c.group, g_day});
    std::vector<std::tuple<int, int, QVariant>> made;
    while (atoms.next()) made.emplace_back(atoms.value(0).toInt(), atoms.value(1).toInt(), atoms.value(2));
    int n = 0;
    for (const auto& [atom, res, start] : made) {
        if (n++ % 3) continue;
        const int member = (n * 7919) % members + 1;
        InsertBookingLine(*c.data, {{"AtomID", atom}, {"ResID", res}, {"resDate", g_day}, {"StartTime", start}, {"CliType", 0},
                                    {"CliNum", member}, {"Cliname", "Member"}, {"QtyBooked", 1}, {"Status", srBOOKED}});
        execSql(db, "UPDATE Reservations SET QtyBooked = 1 WHERE ID = ?", {atom});
    }
    tx.commit();
    c.size = QStringLiteral("20 x 28 slots");
}

Step grid(Club& c) {
    return [&c](Iteration&) {
        KioskDayGrid g;
        g.build(*c.data, options(c));
        if (g.rowCount() != kCourts + 1) throw std::runtime_error("unexpected grid");
        benchmark::DoNotOptimize(g.colCount());
    };
}

// The rows the grid is made of, read bare: the group, its courts, their schedules and breaks,
// the day's slots, their places and their lines with the bookers' names, the coaches' colours.
Step gridBare(Club& c) {
    return [&c](Iteration&) {
        const QSqlDatabase db = c.data->database();
        int n = 0;
        n += drain(execSql(db, "SELECT ID, Name, Tick, Vertical, SubscrRes, BlueColor FROM BookGroupNames WHERE ID = ?", {c.group}));
        n += drain(execSql(db, "SELECT * FROM Resourses WHERE IDBook = ? ORDER BY minutes, OrderNo, Name", {c.group}));
        n += drain(execSql(db, "SELECT * FROM ResActShedule WHERE Weekday = ? AND resID IN (SELECT ID FROM Resourses WHERE IDBook = ?)",
                           {g_day.dayOfWeek() - 1, c.group}));
        n += drain(execSql(db, "SELECT * FROM ResBreaks WHERE ResID IN (SELECT ID FROM Resourses WHERE IDBook = ?)", {c.group}));
        n += drain(execSql(db, "SELECT A.* FROM Reservations A JOIN Resourses R ON R.ID = A.ResID WHERE R.IDBook = ? AND A.resDate = ?",
                           {c.group, g_day}));
        n += drain(execSql(db, "SELECT D.AtomID, D.QtyBooked, D.Status, D.CliNum, D.Cliname, M.LastName FROM ReservDetails D "
                               "LEFT JOIN Members M ON M.Number = D.CliNum WHERE D.AtomID IN (SELECT A.ID FROM Reservations A "
                               "JOIN Resourses R ON R.ID = A.ResID WHERE R.IDBook = ? AND A.resDate = ?)",
                           {c.group, g_day}));
        n += drain(execSql(db, "SELECT Number, Color FROM Users WHERE Color > 0"));
        benchmark::DoNotOptimize(n);
    };
}

KioskDayListOptions listOptions(const Club& c) {
    KioskDayListOptions o;
    o.groupId = c.group;
    o.date = g_day;
    o.now = g_now;
    return o;
}

Step list(Club& c) {
    return [&c](Iteration&) {
        const std::vector<KioskListLine> lines = BuildKioskDayList(*c.data, listOptions(c));
        if (lines.size() != size_t(kCourts) * 28) throw std::runtime_error("unexpected list");
        benchmark::DoNotOptimize(lines.data());
    };
}

// The list's rows bare: the day's slots with their resources, and the places of their lines
// summed per slot.
Step listBare(Club& c) {
    return [&c](Iteration&) {
        const QSqlDatabase db = c.data->database();
        int n = 0;
        n += drain(execSql(db, "SELECT R.*, Res.* FROM Reservations R JOIN Resourses Res ON R.ResID = Res.ID "
                               "WHERE Res.IDBook = ? AND R.resDate = ? AND COALESCE(R.Status, -1) <> 1 ORDER BY R.StartTime",
                           {c.group, g_day}));
        n += drain(execSql(db, "SELECT AtomID, SUM(QtyBooked) FROM ReservDetails WHERE AtomID IN (SELECT A.ID FROM Reservations A "
                               "JOIN Resourses R ON R.ID = A.ResID WHERE R.IDBook = ? AND A.resDate = ?) AND Status <> 2 GROUP BY AtomID",
                           {c.group, g_day}));
        benchmark::DoNotOptimize(n);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare g{"kiosk day grid"};
    g.jobStep = stepAs<Club>(grid);
    g.bareStep = stepAs<Club>(gridBare);
    g.goal = 2.0;
    plan.runs.push_back(g);
    JobAgainstBare l{"kiosk day list"};
    l.jobStep = stepAs<Club>(list);
    l.bareStep = stepAs<Club>(listBare);
    l.goal = 2.0;
    plan.runs.push_back(l);
    return runJobsAgainstBare(argc, argv, plan);
}
