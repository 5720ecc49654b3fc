// The agenda page's seven-day view of a busy staff user (a coach, so that every kind of row is
// read: his appointments, his work hours, other staff's appointments he takes part in, the slots
// he coaches), loaded as the page loads it (LoadAgendaView: the user, the rows, the planner items)
// beside the bare SELECTs of the same rows: the same statements, prepared once, their rows
// fetched with nothing else. On a club with the chain's agenda (60 staff users, ten years of about
// 100,000 appointments a year; VELDESK_BENCH_AGENDA_YEARS and VELDESK_BENCH_AGENDA_ITEMS, items a
// year, for a smaller one; VELDESK_BENCH_MEMBERS members), on SQLite and PostgreSQL, interleaved
// iteration by iteration. The goal is at most 3. With VELDESK_BENCH_AGENDA_CHAIN=1 it runs on the
// chain CHAIN_DIR and CHAIN_PG_DATABASE name instead, one generated with
// `veldesk_generate_chain --agenda`.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "agenda/agenda_view_reads.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"

#include <QSqlError>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

const int g_years = agendaBenchYears();
const bool g_onChain = agendaBenchOnChain();

struct Club : BenchClub {
    QDate today;
    int user = 0;  // the busiest coach
    QDate date;    // a day of the shown week
    QDate from, to;
};

void fill(Club& c) {
    c.today = QDate::currentDate();
    fillAgendaBenchClub(*c.data, c.today);
    const QSqlDatabase db = c.data->database();
    // The coach with the most appointments, in a week half a year back (a whole working week).
    QSqlQuery q = execSql(db, QStringLiteral("SELECT A.UserID, COUNT(*) FROM Agenda A JOIN Users U ON U.Number = A.UserID WHERE U.Coach = ? "
                                             "GROUP BY A.UserID ORDER BY COUNT(*) DESC, A.UserID"),
                          {true});
    if (!q.next()) throw std::runtime_error("the club has no agenda of a coach");
    c.user = q.value(0).toInt();
    c.date = c.today.addDays(-182);
    if (g_years < 1 || c.date < c.today.addYears(-int(g_years))) c.date = c.today.addDays(-7);
    const AgendaView view = MakeAgendaView(AgendaViewMode::SevenDays, c.date, QString(), false, c.today);
    c.from = view.start;
    c.to = view.last;
    GetCaption(1);  // the texts are read once, before any timing
    const qint64 items = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Agenda")).toLongLong();
    const qint64 week = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Agenda WHERE UserID = ? AND \"date\" >= ? AND \"date\" <= ?"),
                               {c.user, c.from, c.to})
                            .toLongLong();
    c.size = QStringLiteral("%1 appointments, %2 in the week").arg(items).arg(week);
}

Step viewJob(Club& c) {
    return [&c](Iteration&) {
        const auto load = LoadAgendaView(*c.data, c.user, AgendaViewMode::SevenDays, c.date, false, c.today);
        if (!load || load->items.empty()) throw std::runtime_error("the view of the busy coach is empty");
        benchmark::DoNotOptimize(load->items.size());
    };
}

const char* const kItemColumns =
    "A.ID, A.UserID, A.\"date\", A.StartTime, A.EndTime, A.CaptionText, A.Description, A.Color, A.FontColor, "
    "A.CaptionFontColor, A.TrackColor, A.DBkey, A.GroupID, A.TaskType";

Step viewBare(Club& c) {
    auto bare = std::make_shared<BareReads>();
    const QSqlDatabase db = c.data->database();
    const QString range = QStringLiteral(" AND A.\"date\" >= ? AND A.\"date\" <= ? ORDER BY A.\"date\", A.StartTime, A.ID");
    const QString cols = QLatin1String(kItemColumns);
    bare->add(db,
              QStringLiteral("SELECT Number, UserName, Name, Password, AccessLevel, ManageItem, ManageItem1, Coach, MultBooking, Color, "
                             "Department, ClubTS, Email, MinutesStep, Columns, AstartTime, AEndTime, AgendaAccess, Support, "
                             "PasswordSupport, LeftAlign, code FROM Users WHERE Number = ?"),
              {c.user});
    bare->add(db,
              QStringLiteral("SELECT %1, 0, CASE WHEN EXISTS (SELECT 1 FROM AgendaParticipants P WHERE P.AgendaID = A.ID) THEN 1 ELSE 0 END "
                             "FROM Agenda A WHERE A.UserID = ?")
                      .arg(cols) +
                  range,
              {c.user, c.from, c.to});
    bare->add(db, QStringLiteral("SELECT %1, A.bAllowRes FROM AgendaWorkHours A WHERE A.UserID = ?").arg(cols) + range, {c.user, c.from, c.to});
    bare->add(db,
              QStringLiteral("SELECT %1, U.Name FROM Agenda A LEFT JOIN Users U ON U.Number = A.UserID WHERE A.\"date\" >= ? AND A.\"date\" <= ? "
                             "AND A.UserID <> ? AND (SELECT COUNT(*) FROM AgendaParticipants AP WHERE AP.AgendaID = A.ID AND AP.PartType + 0 = ? "
                             "AND AP.PartID = ?) > 0 ORDER BY A.\"date\", A.StartTime, A.ID")
                      .arg(cols),
              {c.from, c.to, c.user, 4, c.user});
    bare->add(db,
              QStringLiteral("SELECT A.ID, A.ResID, A.\"date\", A.StartTime, A.EndTime, A.Color, A.FontColor, A.captionFontColor, A.TrackColor, "
                             "A.DBkey, A.Description, R.Name FROM ResAgendaCoach AC JOIN ResAgenda A ON A.ID = AC.AgendaID "
                             "LEFT JOIN Resourses R ON R.ID = A.ResID WHERE AC.PartID = ? AND AC.ResDate >= ? AND AC.ResDate <= ?") +
                  range,
              {c.user, c.from, c.to, c.from, c.to});
    return [bare](Iteration&) { benchmark::DoNotOptimize(bare->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_agenda_view");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.data = g_onChain ? ClubData::Chain : ClubData::OwnFill;
    JobAgainstBare view{"seven-day agenda view of a busy coach"};
    view.goal = 3;
    view.jobStep = stepAs<Club>(viewJob);
    view.bareStep = stepAs<Club>(viewBare);
    plan.runs.push_back(view);
    return runJobsAgainstBare(argc, argv, plan);
}
