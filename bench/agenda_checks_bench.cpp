// The checks before a participant or a product is booked on an appointment: the participant's
// other appointments at that time (HasAgendaConflict) and the product's bookings then
// (IsAgendaProductBusy), on an agenda of 60 staff and about 100,000 appointments a year (ten
// years by default, VELDESK_BENCH_AGENDA_YEARS), each with two participants and a product line,
// beside the bare COUNT of the same rows, on SQLite and PostgreSQL, interleaved iteration by
// iteration. The goal is at most 3.
#include "bench/bench_support.h"

#include "agenda/agenda_bookings.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

const qint64 g_years = sizeFromEnvironment("VELDESK_BENCH_AGENDA_YEARS", 10);

struct Club : BenchClub {
    AgendaSpan span;
    int member = 0;
    int service = 0;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    const bool pg = c.data->dialect().isPostgres();
    const qint64 items = g_years * 100000;
    // x = 1 .. items: the day cycles through the years, the owner through the staff.
    const QString rows = pg ? QStringLiteral("SELECT CAST(x AS BIGINT) AS x FROM generate_series(1, %1) AS g(x)").arg(items)
                            : QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                                             "SELECT x FROM n")
                                  .arg(items);
    const qint64 days = g_years * 365;
    const QString n = QString::number(days);
    const QString day = pg ? QStringLiteral("DATE '2017-01-01' + CAST(x % ") + n + QStringLiteral(" AS INTEGER)")
                           : QStringLiteral("date('2017-01-01', (x % ") + n + QStringLiteral(") || ' days')");
    const auto hour = [pg](const QString& h) {
        return pg ? QStringLiteral("make_time(CAST(") + h + QStringLiteral(" AS INTEGER), 0, 0)")
                  : QStringLiteral("printf('%02d:00:00', ") + h + QStringLiteral(")");
    };
    Transaction tx(db);
    execSql(db, QStringLiteral("INSERT INTO Agenda (ID, UserID, \"date\", StartTime, EndTime, DBkey, GroupID) SELECT x, 1 + (x / ") + n +
                    QStringLiteral(") % 60, ") + day + QStringLiteral(", ") + hour(QStringLiteral("7 + (x * 7) % 12")) +
                    QStringLiteral(", ") + hour(QStringLiteral("8 + (x * 7) % 12")) + QStringLiteral(", x, 0 FROM (") + rows +
                    QStringLiteral(") s"));
    execSql(db, QStringLiteral("INSERT INTO AgendaParticipants (AgendaID, PartType, PartID) SELECT x, 0, (x * 7919) % 50000 FROM (") +
                    rows + QStringLiteral(") s UNION ALL SELECT x, x % 5, (x * 104729) % 50000 FROM (") + rows + QStringLiteral(") t"));
    execSql(db, QStringLiteral("INSERT INTO AgendaProducts (AgendaID, ProductID, Qty, FromStock, QTySold) "
                               "SELECT x, 1 + x % 200, 1, 0, 0 FROM (") + rows + QStringLiteral(") s"));
    for (int i = 1; i <= 200; ++i)
        execSql(db, QStringLiteral("INSERT INTO Products (ID, Name, Service, ServiceCapacity, ServiceTime) VALUES (?, ?, ?, 3, '00:30:00')"),
                {i, QStringLiteral("Service %1").arg(i), true});
    tx.commit();
    gatherPlannerStatistics(db, c.data->dialect());
    c.size = QStringLiteral("%1 appointments").arg(items);
    // A member with appointments, on a day of one of them.
    const int item = int(items / 2);
    c.member = scalar(db, QStringLiteral("SELECT PartID FROM AgendaParticipants WHERE AgendaID = ? AND PartType = 0"), {item}).toInt();
    QSqlQuery q = execSql(db, QStringLiteral("SELECT \"date\" FROM Agenda WHERE ID = ?"), {item});
    q.next();
    c.span = {0, q.value(0).toDate(), QTime(10, 0), QTime(11, 0)};
    c.service = 1 + item % 200;
}

const char* kOverlap = "((? >= A.StartTime AND ? < A.EndTime) OR (? > A.StartTime AND ? <= A.EndTime) "
                       "OR (? < A.StartTime AND ? > A.EndTime))";

QVariantList overlap(const AgendaSpan& s) {
    const QVariant ts = s.start.toString(QStringLiteral("HH:mm:ss")), te = s.end.toString(QStringLiteral("HH:mm:ss"));
    return {ts, ts, te, te, ts, te};
}

Step conflictJob(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(HasAgendaConflict(*c.data, c.span, kPartMember, c.member)); };
}
Step conflictBare(Club& c) {
    return [&c](Iteration&) {
        QVariantList params{kPartMember, c.member, c.span.date, c.span.id};
        params << overlap(c.span);
        benchmark::DoNotOptimize(scalar(c.data->database(),
                                        QStringLiteral("SELECT COUNT(*) FROM AgendaParticipants AP JOIN Agenda A ON A.ID = AP.AgendaID "
                                                       "WHERE AP.PartType = ? AND AP.PartID = ? AND A.\"date\" = ? AND A.ID <> ? AND %1")
                                            .arg(QLatin1String(kOverlap)),
                                        params)
                                     .toInt());
    };
}

Step busyJob(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(IsAgendaProductBusy(*c.data, c.service, c.span)); };
}
Step busyBare(Club& c) {
    return [&c](Iteration&) {
        const QSqlDatabase db = c.data->database();
        int n = drain(execSql(db, QStringLiteral("SELECT Service, ServiceCapacity, UserPriority, Stock FROM Products WHERE ID = ?"),
                              {c.service}));
        QVariantList params{c.service, c.span.date, c.span.id};
        params << overlap(c.span);
        n += drain(execSql(db,
                           QStringLiteral("SELECT COUNT(*), SUM(AP.Qty) FROM AgendaProducts AP JOIN Agenda A ON A.ID = AP.AgendaID "
                                          "WHERE AP.ProductID = ? AND A.\"date\" = ? AND A.ID <> ? AND %1")
                               .arg(QLatin1String(kOverlap)),
                           params));
        benchmark::DoNotOptimize(n);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_agenda");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare conflict{"agenda conflict check of a member"};
    conflict.goal = 3;
    conflict.jobStep = stepAs<Club>(conflictJob);
    conflict.bareStep = stepAs<Club>(conflictBare);
    plan.runs.push_back(conflict);
    JobAgainstBare busy{"agenda busy check of a service"};
    busy.goal = 3;
    busy.jobStep = stepAs<Club>(busyJob);
    busy.bareStep = stepAs<Club>(busyBare);
    plan.runs.push_back(busy);
    return runJobsAgainstBare(argc, argv, plan);
}
