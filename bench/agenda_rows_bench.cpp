// The group-activities view of the agenda-mode planner over a week of every activity group:
// 12 activities, each with 12 schedule entries a day, 1,008 entries in all. Built
// (EnsureGroupActivityRows on a week without rows or slots: each entry's agenda row and slot
// made and linked, in one transaction) beside the bare inserts of the same rows and slots, and
// rebuilt (the same call on the built week: only read) beside the bare SELECTs of the week's
// rows and their slots. On a new club of its own on SQLite, and on PostgreSQL on the server
// VELDESK_BENCH_PG names (veldesk_agenda_rows_bench): the job touches one week of its own
// activities and nothing of a club's history. Goals: at most 3 for both. Job and bare run
// interleaved, iteration by iteration.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "reservations/agenda_rows.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kActivities = 12;
constexpr int kEntriesADay = 12;
constexpr int kUser = 1;
const QDate kMonday(2026, 3, 2);
const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0));

struct Club : BenchClub {
    std::vector<GroupActivityItem> week;
};

void fill(Club& c) {
    for (int a = 1; a <= kActivities; ++a)
        execSql(c.data->database(),
                "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, IsActivity, Active, Startdate, EndDate) VALUES (?, ?, 1, 12, ?, ?, ?, ?)",
                {a, QStringLiteral("Activity %1").arg(a), true, true, kMonday.addDays(-30), kMonday.addDays(60)});
    for (int a = 1; a <= kActivities; ++a)
        for (int d = 0; d < 7; ++d)
            for (int e = 0; e < kEntriesADay; ++e) {
                GroupActivityItem it;
                it.resId = a;
                it.day = kMonday.addDays(d);
                it.start = QTime(8 + e, 0);
                it.end = QTime(9 + e, 0);
                it.maxQty = 12;
                it.caption = it.start.toString(QStringLiteral("HH:mm")) + QLatin1Char('-') + it.end.toString(QStringLiteral("HH:mm"));
                c.week.push_back(it);
            }
    c.size = QStringLiteral("%1 schedule entries").arg(c.week.size());
}

void clearWeek(const QSqlDatabase& db) {
    Transaction tx(db);
    execSql(db, "DELETE FROM ResAgenda WHERE \"date\" >= ? AND \"date\" <= ?", {kMonday, kMonday.addDays(6)});
    execSql(db, "DELETE FROM Reservations WHERE resDate >= ? AND resDate <= ?", {kMonday, kMonday.addDays(6)});
    tx.commit();
}

Step build(Club& c) {
    return [&c](Iteration& it) {
        it.pause();
        clearWeek(c.data->database());
        it.resume();
        benchmark::DoNotOptimize(EnsureGroupActivityRows(*c.data, c.week, kUser, kNow).size());
    };
}

// The same rows and slots by one prepared insert each, in one transaction.
Step bareInserts(Club& c) {
    const QSqlDatabase db = c.data->database();
    auto slot = std::make_shared<PreparedStatement>(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, "
                                                        "Status, LaunchStatus, IBlocked, AgendaID) VALUES (?, ?, ?, ?, 12, 0, 0, 0, ?, ?)");
    auto row = std::make_shared<PreparedStatement>(
        db, "INSERT INTO ResAgenda (ResID, \"date\", StartTime, EndTime, GroupID, Created, LastModified, CreatedBy, ModifiedBy, "
            "NotModifyDuration, Color, FontColor, TrackColor, captionFontColor, CaptionText, AtomID) "
            "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)");
    return [&c, db, slot, row](Iteration& it) {
        it.pause();
        clearWeek(db);
        it.resume();
        Transaction tx(db);
        int n = 0;
        for (const GroupActivityItem& e : c.week) {
            const QString start = e.start.toString("HH:mm:ss"), end = e.end.toString("HH:mm:ss");
            slot->exec({e.resId, e.day, start, end, false, ++n});
            row->exec({e.resId, e.day, start, end, kNow, kNow, kUser, kUser, false, e.color, e.captionFontColor, e.caption, n});
        }
        tx.commit();
    };
}

Step rebuild(Club& c) {
    return [&c](Iteration& it) {
        if (it.index() == 0) {
            it.pause();
            clearWeek(c.data->database());
            EnsureGroupActivityRows(*c.data, c.week, kUser, kNow);
            it.resume();
        }
        benchmark::DoNotOptimize(EnsureGroupActivityRows(*c.data, c.week, kUser, kNow).size());
    };
}

// The week's rows and the slots they hold, read.
Step bareSelects(Club& c) {
    auto reads = std::make_shared<BareReads>();
    reads->add(c.data->database(),
               "SELECT ID, ResID, \"date\", StartTime, AtomID FROM ResAgenda WHERE ResID >= ? AND ResID <= ? AND \"date\" >= ? AND \"date\" <= ?",
               {1, kActivities, kMonday, kMonday.addDays(6)});
    reads->add(c.data->database(),
               "SELECT ID, AgendaID FROM Reservations WHERE ResID >= ? AND ResID <= ? AND resDate >= ? AND resDate <= ? AND AgendaID IS NOT NULL",
               {1, kActivities, kMonday, kMonday.addDays(6)});
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_agenda_rows_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare built{"week of activity groups built"};
    built.unit = benchmark::kMillisecond;
    built.goal = 3;
    built.jobStep = stepAs<Club>(build);
    built.bareStep = stepAs<Club>(bareInserts);
    plan.runs.push_back(built);
    JobAgainstBare rebuilt{"week of activity groups rebuilt"};
    rebuilt.unit = benchmark::kMillisecond;
    rebuilt.goal = 3;
    rebuilt.jobStep = stepAs<Club>(rebuild);
    rebuilt.bareStep = stepAs<Club>(bareSelects);
    plan.runs.push_back(rebuilt);
    return runJobsAgainstBare(argc, argv, plan);
}
