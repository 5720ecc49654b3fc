// A series booking of a client group of 20 on the 52 Tuesdays of a year (52 group lines and
// 1,040 member lines, 1,092 in all): every occurrence in a transaction of its own, its slot made,
// the group and its members held, each member's entitlement and booking rules, the places
// claimed; beside the bare inserts and claims it needs, on a copy of the generated chain, on
// SQLite and PostgreSQL. Each iteration books the series and takes its slots and lines away
// again (untimed), the bare side likewise, the two interleaved. The goal is at most 3.
#include "bench/bench_support.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "members/client_groups.h"
#include "reservations/series_booking.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kGroupSize = 20;
constexpr int kWeeks = 52;
const QDate g_from = QDate(QDate::currentDate().year() + 1, 1, 1);

struct Club : BenchClub {
    int court = 0;
    int group = 0;
    std::vector<int> members;
};

// On the copy of the chain: a court of its own, without a place limit, in a booking group of its
// own, and a client group of 20 members spread over the chain.
void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    const int chainMembers = scalar(db, "SELECT MAX(Number) FROM Members").toInt();
    Transaction tx(db);
    const int bookGroup = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM BookGroupNames").toInt();
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns, Tick) VALUES (?, 'Series', ?, ?, ?, '01:00:00')",
            {bookGroup, false, false, false});
    c.court = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM Resourses").toInt();
    execSql(db, "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, ClubcardRes, ResComplete, StartTime, EndTime, IsActivity, "
                "Active, Visible) VALUES (?, 'Series hall', ?, 40, 12, ?, ?, '09:00:00', '22:00:00', ?, ?, ?)",
            {c.court, bookGroup, false, false, false, true, true});
    tx.commit();
    // The chain's booking lines name slots it does not hold: the series' new slots get IDs above
    // every one of them, so that no old line counts on them.
    const int highest = scalar(db, "SELECT COALESCE(MAX(AtomID), 0) FROM ReservDetails").toInt();
    if (scalar(db, "SELECT COALESCE(MAX(ID), 0) FROM Reservations").toInt() < highest) {
        Transaction pad(db);
        execSql(db, "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus) "
                    "VALUES (?, ?, ?, '08:00:00', '09:00:00', 0, 0, 0, 0)",
                {highest + 1, c.court, g_from.addDays(-400)});
        if (c.data->dialect().engine() == Engine::PostgreSQL)
            execSql(db, "SELECT setval(pg_get_serial_sequence('reservations', 'id'), ?)", {highest + 1});
        pad.commit();
    }
    c.group = SaveClientGroupName(*c.data, 0, "Series team", "").groupId;
    Transaction add(db);
    for (int i = 0; i < kGroupSize; ++i) {
        const int member = int((quint64(i + 1) * 7919ULL) % quint64(chainMembers)) + 1;
        InsertClientGroupMember(*c.data, c.group, member, QDateTime::currentDateTime());
        c.members.push_back(member);
    }
    add.commit();
}

void takeBack(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, "DELETE FROM ReservDetails WHERE ResID = ?", {c.court});
    execSql(db, "DELETE FROM Reservations WHERE ResID = ? AND resDate >= ?", {c.court, g_from});
    tx.commit();
}

std::vector<QDate> tuesdays() {
    std::vector<QDate> out;
    QDate d = g_from;
    while (d.dayOfWeek() != Qt::Tuesday) d = d.addDays(1);
    for (int i = 0; i < kWeeks; ++i) out.push_back(d.addDays(7 * i));
    return out;
}

Step series(Club& c) {
    return [&c](Iteration& it) {
        SeriesRequest rq;
        rq.resId = c.court;
        rq.client = SeriesClient{1, 0, c.group, {}};
        rq.from = tuesdays().front();
        rq.to = tuesdays().back();
        rq.selected[1] = {QTime(19, 0)};
        // The desk's answer to a question of the run (a booking without inscription): Yes, once
        // for the series, before it writes.
        SeriesUi ui;
        ui.ask = [](int, const QStringList&) { return true; };
        const SeriesRunResult r = BookSeriesRun(*c.data, rq, ui, MemberBookingHooks{}, QDateTime(g_from.addDays(-30), QTime(9, 0)));
        if (r.lineIds.size() != size_t(kWeeks))
            throw std::runtime_error("series not booked whole: " + std::to_string(r.lineIds.size()) + " occurrences, first refusal " +
                                     std::to_string(r.refused.empty() ? 0 : r.refused.front().message) + ", not possible " +
                                     std::to_string(r.check.notPossible.size()));
        it.pause();
        takeBack(c);
        it.resume();
    };
}

// The bare side: per occurrence, in one transaction, the slot inserted, the places of the 20
// claimed by one conditional update, the group line and the 20 member lines inserted.
Step bare(Club& c) {
    return [&c](Iteration& it) {
        const QSqlDatabase db = c.data->database();
        for (const QDate& day : tuesdays()) {
            Transaction tx(db);
            execSql(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus) "
                        "VALUES (?, ?, '19:00:00', '20:00:00', 40, 0, 0, 0)",
                    {c.court, day});
            const int atom = scalar(db, "SELECT ID FROM Reservations WHERE ResID = ? AND resDate = ? AND StartTime = '19:00:00'", {c.court, day}).toInt();
            QSqlQuery claim = execSql(db, "UPDATE Reservations SET QtyBooked = QtyBooked + ? WHERE ID = ? AND QtyBooked + ? <= QtyMax",
                                      {kGroupSize, atom, kGroupSize});
            if (claim.numRowsAffected() != 1) throw std::runtime_error("bare claim failed");
            execSql(db, "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, GroupID, QtyBooked, Status, ExtStatus, Periodic) "
                        "VALUES (?, ?, ?, '19:00:00', 1, ?, ?, ?, 0, 0, ?)",
                    {atom, c.court, day, c.group, c.group, kGroupSize, true});
            for (const int member : c.members)
                execSql(db, "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, GroupID, ResType, QtyBooked, Status, "
                            "ExtStatus, Periodic) VALUES (?, ?, ?, '19:00:00', 0, ?, ?, 4, 1, 0, 0, ?)",
                        {atom, c.court, day, member, c.group, true});
            tx.commit();
        }
        it.pause();
        takeBack(c);
        it.resume();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare run{"series of a group of 20, 52 weeks (1,092 lines)"};
    run.jobStep = stepAs<Club>(series);
    run.bareStep = stepAs<Club>(bare);
    run.unit = benchmark::kMillisecond;
    run.iterations = 5;
    run.goal = 3;
    plan.runs.push_back(run);
    return runJobsAgainstBare(argc, argv, plan);
}
