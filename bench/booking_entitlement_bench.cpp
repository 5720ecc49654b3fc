// The booking entitlement on a copy of the generated chain (5,000,000 booking lines at 50,000
// members), on SQLite and PostgreSQL, each beside the bare SQL of the same job:
// - FindInscriptionForBooking for a member and a booking group beside its bare indexed reads:
//   the candidates (the member's inscriptions linked to the group, valid on the day), and for
//   the first the counts its limits ask (bookings on it this week and in all, the group's
//   bookings on it, of the month, the week and the day, its activity visits);
// - the login's relink of every future member line reserved without inscription beside the bare
//   candidates, the two counts of the inscription's own limits and the update, per line.
// Every inscription type of the chain may book every group, with a weekly, monthly and daily
// limit on the link, so that each search runs every test.
#include "bench/bench_support.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/booking_entitlement.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

using namespace vd;
using namespace vd::bench;

namespace {

const QDate g_today = QDate::currentDate();

struct Club : BenchClub {
    std::vector<int> groups;
    int members = 0;
    int futureLines = 0;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, "DELETE FROM InscrTypeReserv");
    // A chain made without its overview data has no booking groups: four, the resources spread
    // over them, as the overview data makes them.
    if (scalar(db, "SELECT COUNT(*) FROM BookGroupNames").toInt() == 0) {
        for (int g = 1; g <= 4; ++g) execSql(db, "INSERT INTO BookGroupNames (ID, Name) VALUES (?, ?)", {g, QStringLiteral("Group %1").arg(g)});
        execSql(db, "UPDATE Resourses SET IDBook = 1 + ID % 4");
    }
    QSqlQuery g = execSql(db, "SELECT ID FROM BookGroupNames ORDER BY ID");
    while (g.next()) c.groups.push_back(g.value(0).toInt());
    g.finish();
    for (const int group : c.groups)
        execSql(db, "INSERT INTO InscrTypeReserv (ID, ResID, VisitsPerMonth, VisitsPerWeek, VisitsPerDay) "
                    "SELECT ID, ?, 500, 200, 50 FROM InscrTypes",
                {group});
    if (scalar(db, "SELECT COUNT(*) FROM Registration").toInt() == 0) execSql(db, "INSERT INTO Registration (ID) VALUES (1)");
    tx.commit();
    if (c.groups.empty()) throw std::runtime_error("the chain has no booking groups");
    c.members = scalar(db, "SELECT MAX(Number) FROM Members").toInt();
    c.futureLines = scalar(db, "SELECT COUNT(*) FROM ReservDetails WHERE resDate >= ? AND CliType = 0 AND Status = 0 AND CliNum > 0",
                           {g_today})
                        .toInt();
    c.size = QStringLiteral("%1 members, %2 future lines").arg(c.members).arg(c.futureLines);
}

int memberFor(const Club& c, qint64 i) { return int((quint64(i) * 7919ULL) % quint64(c.members)) + 1; }
int groupFor(const Club& c, qint64 i) { return c.groups[size_t(i % qint64(c.groups.size()))]; }
QDate dayFor(qint64 i) { return g_today.addDays(1 + i % 14); }

Step find(Club& c) {
    return [&c](Iteration& it) {
        const qint64 i = it.index();
        benchmark::DoNotOptimize(FindInscriptionForBooking(*c.data, memberFor(c, i), groupFor(c, i), 0, dayFor(i), QTime(18, 0),
                                                           QDateTime(g_today, QTime(7, 0))));
    };
}

// The candidates of a member for a group on a day, bare (the indexed read of his inscriptions
// joined with the group's link), and the counts of the first one's limits.
Step bareFind(Club& c) {
    return [&c](Iteration& it) {
        const qint64 i = it.index();
        const QSqlDatabase db = c.data->database();
        const int member = memberFor(c, i), group = groupFor(c, i);
        const QDate day = dayFor(i);
        const QDate week = day.addDays(1 - day.dayOfWeek());
        const QDate month(day.year(), day.month(), 1);
        int n = 0;
        QSqlQuery q = execSql(db,
                              "SELECT i.ID FROM Inscriptions i JOIN InscrTypeReserv R ON R.ID = i.SubscrID "
                              "WHERE i.ClientID = ? AND R.ResID = ? AND i.StartDate <= ? AND i.Status <> 2 AND i.Status <> 3",
                              {member, group, day});
        const int ins = q.next() ? q.value(0).toInt() : 0;
        q.finish();
        const char* groupCount = "SELECT COUNT(R.ID) FROM ReservDetails R JOIN Resourses Re ON Re.ID = R.ResID WHERE R.CliNum = ? "
                                 "AND R.Status <> 2 AND R.Status <> 6 AND Re.IDBook = ? AND R.resDate >= ? AND R.resDate <= ?";
        n += scalar(db, "SELECT COUNT(ID) FROM ReservDetails WHERE CliNum = ? AND Status <> 2 AND Status <> 6 AND SubscrID = ? "
                        "AND resDate >= ? AND resDate <= ?",
                    {member, ins, week, week.addDays(6)})
                 .toInt();
        n += scalar(db, "SELECT COUNT(ID) FROM ReservDetails WHERE CliNum = ? AND Status <> 2 AND Status <> 6 AND SubscrID = ?", {member, ins})
                 .toInt();
        n += scalar(db, "SELECT VisitsDone FROM ActVisits WHERE InscrID = ? AND ActID = ?", {ins, group}).toInt();
        n += scalar(db, groupCount, {member, group, month, month.addMonths(1).addDays(-1)}).toInt();
        n += scalar(db, groupCount, {member, group, week, week.addDays(6)}).toInt();
        n += scalar(db, groupCount, {member, group, day, day}).toInt();
        benchmark::DoNotOptimize(n);
    };
}

// Every future line back to reserved without inscription, and the relink to do again: left out
// of the time of both sides.
void resetLines(Club& c, const std::vector<int>& ids) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, "UPDATE Registration SET ResRecalc = 0");
    QSqlQuery q(db);
    q.prepare("UPDATE ReservDetails SET Status = 0, SubscrID = 0 WHERE ID = ?");
    for (const int id : ids) {
        q.addBindValue(id);
        if (!q.exec()) throw std::runtime_error("reset failed");
    }
    tx.commit();
}

std::vector<int> futureLineIds(Club& c) {
    std::vector<int> ids;
    QSqlQuery q = execSql(c.data->database(),
                          "SELECT ID FROM ReservDetails WHERE resDate >= ? AND CliType = 0 AND Status = 0 AND CliNum > 0", {g_today});
    while (q.next()) ids.push_back(q.value(0).toInt());
    return ids;
}

Step relink(Club& c) {
    auto ids = std::make_shared<std::vector<int>>(futureLineIds(c));
    return [&c, ids](Iteration& it) {
        const int linked = LinkReservationsToInscriptions(*c.data);
        if (linked < 0) throw std::runtime_error("the relink did not run");
        it.pause();
        resetLines(c, *ids);
        it.resume();
    };
}

// Per line the bare candidates with the counts of the inscription's own limits, and the update,
// in one transaction.
Step bareRelink(Club& c) {
    auto ids = std::make_shared<std::vector<int>>(futureLineIds(c));
    return [&c, ids](Iteration& it) {
        const QSqlDatabase db = c.data->database();
        Transaction tx(db);
        execSql(db, "UPDATE Registration SET ResRecalc = 1 WHERE COALESCE(ResRecalc, 0) = 0");
        struct Line {
            int id, member, group;
            QDate day;
        };
        std::vector<Line> lines;
        {
            QSqlQuery q = execSql(db, "SELECT R.ID, R.CliNum, Re.IDBook, R.resDate FROM ReservDetails R JOIN Resourses Re ON Re.ID = R.ResID "
                                      "WHERE R.resDate >= ? AND R.CliType = 0 AND R.Status = 0 AND R.CliNum > 0",
                                  {g_today});
            while (q.next()) lines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toDate()});
        }
        QSqlQuery cand(db), week(db), total(db), update(db);
        cand.prepare("SELECT i.ID FROM Inscriptions i JOIN InscrTypeReserv R ON R.ID = i.SubscrID "
                     "WHERE i.ClientID = ? AND R.ResID = ? AND i.StartDate <= ? AND i.Status <> 2 AND i.Status <> 3");
        week.prepare("SELECT COUNT(ID) FROM ReservDetails WHERE CliNum = ? AND Status <> 2 AND Status <> 6 AND SubscrID = ? "
                     "AND resDate >= ? AND resDate <= ?");
        total.prepare("SELECT COUNT(ID) FROM ReservDetails WHERE CliNum = ? AND Status <> 2 AND Status <> 6 AND SubscrID = ?");
        update.prepare("UPDATE ReservDetails SET SubscrID = ?, Status = 1 WHERE ID = ? AND Status = 0");
        // The group's bookings of the member between two days, as the link's limits count them.
        QSqlQuery group(db);
        group.prepare("SELECT COUNT(R.ID) FROM ReservDetails R JOIN Resourses Re ON Re.ID = R.ResID WHERE R.CliNum = ? "
                      "AND R.Status <> 2 AND R.Status <> 6 AND Re.IDBook = ? AND R.resDate >= ? AND R.resDate <= ?");
        const auto countGroup = [&group](const Line& l, const QDate& from, const QDate& to) {
            group.addBindValue(l.member);
            group.addBindValue(l.group);
            group.addBindValue(from);
            group.addBindValue(to);
            group.exec();
            const int n = group.next() ? group.value(0).toInt() : 0;
            group.finish();
            return n;
        };
        int n = 0;
        for (const Line& l : lines) {
            cand.addBindValue(l.member);
            cand.addBindValue(l.group);
            cand.addBindValue(l.day);
            cand.exec();
            const int ins = cand.next() ? cand.value(0).toInt() : 0;
            cand.finish();
            if (ins == 0) continue;
            const QDate monday = l.day.addDays(1 - l.day.dayOfWeek());
            week.addBindValue(l.member);
            week.addBindValue(ins);
            week.addBindValue(monday);
            week.addBindValue(monday.addDays(6));
            week.exec();
            n += week.next() ? week.value(0).toInt() : 0;
            week.finish();
            total.addBindValue(l.member);
            total.addBindValue(ins);
            total.exec();
            n += total.next() ? total.value(0).toInt() : 0;
            total.finish();
            const QDate first(l.day.year(), l.day.month(), 1);
            n += countGroup(l, first, first.addMonths(1).addDays(-1)) + countGroup(l, monday, monday.addDays(6)) + countGroup(l, l.day, l.day);
            update.addBindValue(ins);
            update.addBindValue(l.id);
            update.exec();
        }
        tx.commit();
        benchmark::DoNotOptimize(n);
        it.pause();
        resetLines(c, *ids);
        it.resume();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.postgresDatabase = QStringLiteral("veldesk_booking_entitlement_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare search{"FindInscriptionForBooking"};
    search.jobStep = stepAs<Club>(find);
    search.bareStep = stepAs<Club>(bareFind);
    search.goal = 3;
    plan.runs.push_back(search);
    JobAgainstBare all{"relink of all future member lines"};
    all.jobStep = stepAs<Club>(relink);
    all.bareStep = stepAs<Club>(bareRelink);
    all.unit = benchmark::kMillisecond;
    all.iterations = 3;
    all.goal = 3;
    plan.runs.push_back(all);
    return runJobsAgainstBare(argc, argv, plan);
}
