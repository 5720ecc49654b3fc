// The portal's schedule of a booking group ("req_activity_group_details") on a copy of the
// generated chain (CHAIN_DIR on SQLite, CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG names):
// a group of 12 courts, 08:00 to 22:00 at 30 minutes (28 slots each), of 4 places so that every
// slot's places are checked against its lines, with a week ahead's slots made and booked over
// the chain's five million booking lines. The whole reply (the group, the holiday, the
// resources, breaks, schedule rows, slots and their lines read, the free places worked out and
// the JSON written) beside the bare reads of the same rows with the same statements, prepared
// once and read to their end. Job and bare run interleaved, iteration by iteration; goal: within
// 3x.
#include "bench/bench_support.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "online/schedule_methods.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kCourts = 12;
constexpr int kSlots = 28;  // 08:00 .. 21:30
const QDate g_day = QDate::currentDate().addDays(7);

struct Club : BenchClub {
    int group = 0;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    c.group = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM BookGroupNames").toInt();
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Internet) VALUES (?, 'Portal courts', '00:30:00', ?, ?)",
            {c.group, true, true});
    const int firstCourt = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM Resourses").toInt();
    const int firstAtom = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM Reservations").toInt();
    // Above every AtomID the chain's lines carry, so that no chain line joins the new slots.
    const int atomBase = std::max(firstAtom, scalar(db, "SELECT COALESCE(MAX(AtomID), 0) + 1 FROM ReservDetails").toInt());
    PreparedStatement line(db, QStringLiteral("INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status) "
                                              "VALUES (?, ?, ?, ?, 0, ?, 1, ?)"));
    PreparedStatement atom(db, QStringLiteral("INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, "
                                              "LaunchStatus, IBlocked, CBlocked) VALUES (?, ?, ?, ?, ?, 4, ?, 0, 0, ?, ?)"));
    int atomId = atomBase;
    for (int k = 0; k < kCourts; ++k) {
        const int court = firstCourt + k;
        execSql(db, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, Active, Visible, IsActivity, StartTime, EndTime) "
                    "VALUES (?, ?, ?, 4, ?, ?, ?, '08:00:00', '22:00:00')",
                {court, c.group, QStringLiteral("Portal court %1").arg(k + 1), true, true, false});
        // A break before the opening: read, but no slot falls in it.
        execSql(db, "INSERT INTO ResBreaks (ResID, StartTime, EndTime) VALUES (?, '07:00:00', '08:00:00')", {court});
        for (int s = 0; s < kSlots; ++s) {
            const QString start = QTime(8, 0).addSecs(1800 * s).toString(QStringLiteral("HH:mm:ss"));
            const QString end = QTime(8, 30).addSecs(1800 * s).toString(QStringLiteral("HH:mm:ss"));
            const int booked = (k + s) % 5;  // 0 .. 4 places taken
            atom.exec({atomId, court, g_day, start, end, booked, s % 13 == 0, false});
            for (int p = 0; p < booked; ++p) line.exec({atomId, court, g_day, start, 1 + (atomId * 7 + p) % 40000, srRESERVED});
            if (s % 3 == 0) line.exec({atomId, court, g_day, start, 1 + atomId % 40000, srCANCELED});
            ++atomId;
        }
    }
    const QString sync = c.data->dialect().syncIdentity(QStringLiteral("Reservations"), QStringLiteral("ID"));
    if (!sync.isEmpty()) execSql(db, sync);
    tx.commit();
    execSql(db, "ANALYZE Reservations");
    execSql(db, "ANALYZE ReservDetails");
}

Step job(BenchClub& base) {
    auto& club = static_cast<Club&>(base);
    const QHash<QString, QString> values{{QStringLiteral("method"), QStringLiteral("req_activity_group_details")},
                                         {QStringLiteral("group_id"), QString::number(club.group)},
                                         {QStringLiteral("date"), g_day.toString(Qt::ISODate)},
                                         {QStringLiteral("id"), QStringLiteral("7")}};
    auto request = std::make_shared<online::JsonRequest>(online::JsonRequest::fromValues(values));
    {
        online::MethodContext context{*club.data, *request, 0, QDateTime(QDate::currentDate(), QTime(6, 0)), {}};
        const QString reply = online::ReqActivityGroupDetails(context);
        if (reply.count(QStringLiteral("\"start\"")) != kCourts * kSlots)
            throw std::runtime_error("the schedule does not list every slot: " + reply.left(300).toStdString());
    }
    return [&club, request](Iteration&) {
        online::MethodContext context{*club.data, *request, 0, QDateTime(QDate::currentDate(), QTime(6, 0)), {}};
        benchmark::DoNotOptimize(online::ReqActivityGroupDetails(context).size());
    };
}

// The rows the reply is made of, with the statements the reply reads them by.
Step bare(BenchClub& base) {
    auto& club = static_cast<Club&>(base);
    const QSqlDatabase db = club.data->database();
    struct Read {
        std::shared_ptr<PreparedStatement> statement;
        QVariantList params;
    };
    auto reads = std::make_shared<std::vector<Read>>();
    const auto add = [&](const char* sql, QVariantList params) {
        reads->push_back({std::make_shared<PreparedStatement>(db, QString::fromLatin1(sql)), std::move(params)});
    };
    const int weekday = g_day.dayOfWeek() - 1;
    add("SELECT * FROM BookGroupNames WHERE ID = ?", {club.group});
    add("SELECT 1 FROM holidays WHERE Dt = ?", {g_day});
    add("SELECT R.ID, R.IDBook, R.Name, R.Active, R.Visible, R.IsActivity, R.StartTime, R.EndTime, R.Startdate, R.EndDate, R.MaxQty "
        "FROM Resourses R WHERE R.IDBook = ? ORDER BY R.ID",
        {club.group});
    add("SELECT B.ID, B.ResID, B.StartTime, B.EndTime FROM ResBreaks B JOIN Resourses R ON R.ID = B.ResID WHERE R.IDBook = ? "
        "ORDER BY B.StartTime, B.ID",
        {club.group});
    add("SELECT S.resID, S.StartTime, S.StartDate, S.EndDate, COALESCE(S.MappedTo, 0) FROM ResActShedule S JOIN Resourses R "
        "ON R.ID = S.resID WHERE R.IDBook = ? AND S.Weekday = ? ORDER BY S.StartTime, S.resID",
        {club.group, weekday});
    add("SELECT S.resID, S.StartTime, S.StartDate, S.EndDate, COALESCE(S.MappedTo, 0) FROM ResActShedule S JOIN Resourses R "
        "ON R.ID = S.MappedTo WHERE R.IDBook = ? AND S.Weekday = ? ORDER BY S.StartTime, S.resID",
        {club.group, weekday});
    add("SELECT A.ID, A.ResID, A.StartTime, A.QtyBooked, A.Status, A.IBlocked, A.CBlocked FROM Reservations A JOIN Resourses R "
        "ON R.ID = A.ResID WHERE R.IDBook = ? AND A.resDate = ? ORDER BY A.ID",
        {club.group, g_day});
    add("SELECT AtomID, SUM(CASE WHEN COALESCE(Status, 0) <> ? AND COALESCE(Status, 0) <> ? AND COALESCE(CliType, 0) <> ? "
        "THEN COALESCE(QtyBooked, 0) ELSE 0 END) FROM ReservDetails WHERE AtomID IN (SELECT A.ID FROM Reservations A "
        "JOIN Resourses R ON R.ID = A.ResID WHERE R.IDBook = ? AND A.resDate = ?) GROUP BY AtomID",
        {srCANCELED, srREPLACED, rtGROUP, club.group, g_day});
    return [reads](Iteration&) {
        int rows = 0;
        for (Read& r : *reads) {
            rows += drainRows(r.statement->exec(r.params));
        }
        benchmark::DoNotOptimize(rows);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = [] { return std::make_unique<Club>(); };
    plan.fill = [](BenchClub& c) { fill(static_cast<Club&>(c)); };
    JobAgainstBare details{"group schedule, 12 courts x 28 slots"};
    details.unit = benchmark::kMicrosecond;
    details.goal = 3;
    details.jobStep = job;
    details.bareStep = bare;
    plan.runs.push_back(details);
    return runJobsAgainstBare(argc, argv, plan);
}
