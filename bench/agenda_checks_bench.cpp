// The checks before a participant or a product is booked on an appointment: the participant's
// other appointments at that time (HasAgendaConflict) and the product's bookings then
// (IsAgendaProductBusy), on the chain's agenda (60 staff users, ten years of about 100,000
// appointments a year with their participants and product lines; VELDESK_BENCH_AGENDA_YEARS and
// VELDESK_BENCH_AGENDA_ITEMS, items a year, for a smaller one; VELDESK_BENCH_MEMBERS members),
// beside the bare COUNT of the same rows, on SQLite and PostgreSQL, interleaved iteration by
// iteration. The goal is at most 3. With VELDESK_BENCH_AGENDA_CHAIN=1 it runs on the chain
// CHAIN_DIR and CHAIN_PG_DATABASE name instead, one generated with `veldesk_generate_chain --agenda`.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "agenda/agenda_bookings.h"
#include "core/db/sql.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

const bool g_onChain = agendaBenchOnChain();

struct Club : BenchClub {
    AgendaSpan span;
    int member = 0;
    int service = 0;
};

void fill(Club& c) {
    fillAgendaBenchClub(*c.data, QDate::currentDate());
    const QSqlDatabase db = c.data->database();
    const qint64 items = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Agenda")).toLongLong();
    c.size = QStringLiteral("%1 appointments").arg(items);
    // The service booked most, and a member on the day of an appointment in the middle of the
    // years that books it.
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ProductID FROM AgendaProducts WHERE Service = ? GROUP BY ProductID "
                                             "ORDER BY COUNT(*) DESC, ProductID"),
                          {true});
    if (!q.next()) throw std::runtime_error("the agenda books no service");
    c.service = q.value(0).toInt();
    q = execSql(db, QStringLiteral("SELECT A.\"date\", P.PartID FROM AgendaProducts L JOIN Agenda A ON A.ID = L.AgendaID "
                                   "JOIN AgendaParticipants P ON P.AgendaID = A.ID AND P.PartType = 0 "
                                   "WHERE L.ProductID = ? AND A.ID >= ? ORDER BY A.ID"),
                {c.service, items / 2});
    if (!q.next()) throw std::runtime_error("no appointment of a member books the service");
    c.span = {0, q.value(0).toDate(), QTime(10, 0), QTime(11, 0)};
    c.member = q.value(1).toInt();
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
    plan.data = g_onChain ? ClubData::Chain : ClubData::OwnFill;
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
