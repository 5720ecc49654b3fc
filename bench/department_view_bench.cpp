// The Departments page's seven-day view of a department of 64 staff users (the chain's 60 staff
// and four more, moved into one department of their own), loaded as the page loads it
// (ReadDepartmentUsers and LoadDepartmentPlanners: the users, their appointments with their
// participant flag, their work hours, the other owners' appointments they are staff on, and the
// planner items of 64 planners) beside the bare SELECTs of the same rows: the same four
// statements, prepared once, their rows fetched with nothing else. On a club with the chain's
// agenda (ten years of about 100,000 appointments a year; VELDESK_BENCH_AGENDA_YEARS and
// VELDESK_BENCH_AGENDA_ITEMS, items a year, for a smaller one; VELDESK_BENCH_MEMBERS members), on
// SQLite and PostgreSQL, interleaved iteration by iteration. The goal is at most 3. With
// VELDESK_BENCH_AGENDA_CHAIN=1 it runs on a copy of the chain CHAIN_DIR and CHAIN_PG_DATABASE
// name instead, one generated with `veldesk_generate_chain --agenda`.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "agenda/agenda_department.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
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

constexpr int kDepartment = 64;  // the department of the benchmark's own

struct Club : BenchClub {
    QDate today;
    QDate date;  // a day of the shown week
    QDate from, to;
    std::vector<int> users;
};

void fill(Club& c) {
    c.today = QDate::currentDate();
    fillAgendaBenchClub(*c.data, c.today);
    const QSqlDatabase db = c.data->database();
    // The staff, and as many new users as it takes, in one department of 64.
    {
        Transaction tx(db);
        const int staff = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Users WHERE Number <= ?"), {kDepartmentMaxPlanners}).toInt();
        for (int n = 1; n <= kDepartmentMaxPlanners && staff < kDepartmentMaxPlanners; ++n)
            if (!scalar(db, QStringLiteral("SELECT Number FROM Users WHERE Number = ?"), {n}).isValid())
                insertRow(*c.data, "Users", {{"Number", n}, {"UserName", QStringLiteral("dep%1").arg(n)}, {"Name", QStringLiteral("Staff %1").arg(n)},
                                             {"MinutesStep", 1}});
        execSql(db, QStringLiteral("UPDATE Users SET Department = ? WHERE Number >= 1 AND Number <= ?"), {kDepartment, kDepartmentMaxPlanners});
        tx.commit();
    }
    c.date = c.today.addDays(-182);
    if (g_years < 1 || c.date < c.today.addYears(-int(g_years))) c.date = c.today.addDays(-7);
    const AgendaView view = MakeAgendaView(AgendaViewMode::SevenDays, c.date, QString(), false, c.today);
    c.from = view.start;
    c.to = view.last;
    for (const UserRecord& u : ReadDepartmentUsers(*c.data, kDepartment).shown) c.users.push_back(u.Number);
    if (c.users.size() != size_t(kDepartmentMaxPlanners)) throw std::runtime_error("the department has not 64 users");
    GetCaption(1);  // the texts are read once, before any timing
    const qint64 items = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Agenda")).toLongLong();
    const qint64 week = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Agenda A JOIN Users U ON U.Number = A.UserID WHERE U.Department = ? "
                                                  "AND A.\"date\" >= ? AND A.\"date\" <= ?"),
                               {kDepartment, c.from, c.to})
                            .toLongLong();
    c.size = QStringLiteral("%1 appointments, %2 of the department in the week").arg(items).arg(week);
}

Step viewJob(Club& c) {
    return [&c](Iteration&) {
        const DepartmentUsers users = ReadDepartmentUsers(*c.data, kDepartment);
        const auto loads = LoadDepartmentPlanners(*c.data, users.shown, AgendaViewMode::SevenDays, c.date, false, c.today, {});
        size_t items = 0;
        for (const DepartmentPlannerLoad& l : loads) items += l.items.size();
        if (loads.size() != size_t(kDepartmentMaxPlanners) || items == 0) throw std::runtime_error("the department's week is empty");
        benchmark::DoNotOptimize(items);
    };
}

const char* const kItemColumns =
    "A.ID, A.UserID, A.\"date\", A.StartTime, A.EndTime, A.CaptionText, A.Description, A.Color, A.FontColor, "
    "A.CaptionFontColor, A.TrackColor, A.DBkey, A.GroupID, A.TaskType";

Step viewBare(Club& c) {
    auto bare = std::make_shared<BareReads>();
    const QSqlDatabase db = c.data->database();
    const bool pg = c.data->dialect().isPostgres();
    const QString cols = QLatin1String(kItemColumns);
    const QString range = QStringLiteral(" AND A.\"date\" >= ? AND A.\"date\" <= ? ORDER BY A.\"date\", A.StartTime, A.ID");
    QVariantList users;
    for (const int u : c.users) users << u;
    const QString in = QStringList(int(c.users.size()), QStringLiteral("?")).join(QStringLiteral(", "));
    bare->add(db,
              QStringLiteral("SELECT Number, UserName, Name, Password, AccessLevel, ManageItem, ManageItem1, Coach, MultBooking, Color, "
                             "Department, ClubTS, Email, MinutesStep, Columns, AstartTime, AEndTime, AgendaAccess, Support, "
                             "PasswordSupport, LeftAlign, code FROM Users WHERE Department = ? ORDER BY Name, Number"),
              {kDepartment});
    bare->add(db,
              QStringLiteral("SELECT %1, (SELECT COUNT(*) FROM AgendaParticipants P WHERE P.AgendaID = A.ID) FROM Agenda A WHERE A.UserID IN (%2)")
                      .arg(cols, in) +
                  range,
              users + QVariantList{c.from, c.to});
    bare->add(db, QStringLiteral("SELECT %1, A.bAllowRes FROM AgendaWorkHours A WHERE A.UserID IN (%2)").arg(cols, in) + range,
              users + QVariantList{c.from, c.to});
    const QString staff = QStringLiteral("P.AgendaID = A.ID AND P.PartType + 0 = ? AND P.PartID + 0 IN (%1) AND P.PartID <> A.UserID").arg(in);
    const QString join = pg ? QStringLiteral("CROSS JOIN LATERAL (SELECT P.PartID, P.ID FROM AgendaParticipants P WHERE %1 OFFSET 0) AP ").arg(staff)
                            : QStringLiteral("JOIN AgendaParticipants P ON %1 ").arg(staff);
    const QString part = pg ? QStringLiteral("AP") : QStringLiteral("P");
    bare->add(db,
              QStringLiteral("SELECT %1, U.Name, %2.PartID, %2.ID FROM Agenda A %3LEFT JOIN Users U ON U.Number = A.UserID "
                             "WHERE A.\"date\" >= ? AND A.\"date\" <= ? ORDER BY A.\"date\", A.StartTime, A.ID, %2.PartID, %2.ID")
                      .arg(cols, part, join),
              QVariantList{4} + users + QVariantList{c.from, c.to});
    return [bare](Iteration&) { benchmark::DoNotOptimize(bare->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_department_view");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.data = g_onChain ? ClubData::ChainCopy : ClubData::OwnFill;
    JobAgainstBare view{"seven-day view of a department of 64 staff"};
    view.goal = 3;
    view.jobStep = stepAs<Club>(viewJob);
    view.bareStep = stepAs<Club>(viewBare);
    plan.runs.push_back(view);
    return runJobsAgainstBare(argc, argv, plan);
}
