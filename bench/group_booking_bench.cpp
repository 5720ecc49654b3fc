// "+group" in the booking dialog (the group, its members and the slot held, every member's
// entitlement and booking rules, the group line and one line per member) for a group of 20,
// beside the bare indexed counts and writes it needs, on a copy of the generated chain (its ten
// years of booking lines and inscriptions are what the counts go through), on SQLite and
// PostgreSQL. Each iteration books the group and takes its lines away again (untimed), the bare
// side likewise, the two interleaved. The goal is at most 3.
#include "bench/bench_support.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "members/client_groups.h"
#include "reservations/member_booking.h"
#include "resources/booking_lines.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

const QDate g_today = QDate::currentDate();
constexpr int kGroupSize = 20;

struct Club : BenchClub {
    int court = 0;
    int atom = 0;
    int group = 0;
    std::vector<int> members;
};

// On the copy of the chain: a court of its own in a booking group of its own, one slot on it
// tomorrow, and a client group of 20 members spread over the chain.
void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    const int chainMembers = scalar(db, "SELECT MAX(Number) FROM Members").toInt();
    Transaction tx(db);
    const int bookGroup = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM BookGroupNames").toInt();
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns) VALUES (?, 'Classes', ?, ?, ?)",
            {bookGroup, false, false, false});
    c.court = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM Resourses").toInt();
    execSql(db, "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, ClubcardRes, ResComplete) VALUES (?, 'Hall', ?, 0, 12, ?, ?)",
            {c.court, bookGroup, false, false});
    execSql(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus) "
                "VALUES (?, ?, '10:00:00', '11:00:00', 0, 0, 0, 0)",
            {c.court, g_today.addDays(1)});
    tx.commit();
    c.atom = scalar(db, "SELECT MAX(ID) FROM Reservations WHERE ResID = ?", {c.court}).toInt();
    c.group = SaveClientGroupName(*c.data, 0, "Bench team", "").groupId;
    Transaction add(db);
    for (int i = 0; i < kGroupSize; ++i) {
        const int member = int((quint64(i + 1) * 7919ULL) % quint64(chainMembers)) + 1;
        InsertClientGroupMember(*c.data, c.group, member, QDateTime::currentDateTime());
        c.members.push_back(member);
    }
    add.commit();
}

BookingSlot slot(const Club& c) { return {c.atom, c.court, g_today.addDays(1), QTime(10, 0), 0, false}; }

void takeBack(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, "DELETE FROM ReservDetails WHERE AtomID = ?", {c.atom});
    execSql(db, "UPDATE Reservations SET QtyBooked = 0 WHERE ID = ?", {c.atom});
    tx.commit();
}

Step plusGroup(Club& c) {
    return [&c](Iteration& it) {
        const QDateTime now(g_today, QTime(7, 0));
        // With VELDESK_BENCH_TRACE the statements of the first booking are printed.
        const bool trace = it.index() == 0 && qEnvironmentVariableIsSet("VELDESK_BENCH_TRACE");
        int n = 0;
        QElapsedTimer clock;
        clock.start();
        // Each statement with the microseconds since the one before (what the one before took,
        // with the program's own work after it).
        if (trace)
            setStatementObserver([&n, &clock](const QSqlDatabase&, const QString& sql, const QVariantList&) {
                std::fprintf(stderr, "%3d %6lld %s\n", ++n, static_cast<long long>(clock.nsecsElapsed() / 1000), qPrintable(sql.left(200)));
                clock.restart();
            });
        const GroupBookingOutcome o = BookClientGroup(*c.data, slot(c), c.group, {}, now);
        if (!o.booked() || o.memberLines.size() != c.members.size())
            throw std::runtime_error("group not booked whole: message " + std::to_string(o.message));
        if (trace) setStatementObserver({});
        it.pause();
        takeBack(c);
        it.resume();
    };
}

// What booking the group needs at least, bare: the group and its members read, per member his
// row (name, phone, age and sex), his inscriptions (what entitles him), whether a stop period
// holds him and whether he is on the slot, the places counted, then the group line and the
// members' lines written with the slot's places in one transaction.
Step bare(Club& c) {
    return [&c](Iteration& it) {
        const QSqlDatabase db = c.data->database();
        const BookingSlot s = slot(c);
        int n = scalar(db, "SELECT Name FROM ClientGroupNames WHERE ID = ?", {c.group}).toString().size();
        n += scalar(db, "SELECT COUNT(*) FROM ClientGroups WHERE GroupID = ?", {c.group}).toInt();
        n += scalar(db, "SELECT SUM(QtyBooked) FROM ReservDetails WHERE AtomID = ? AND Status <> 2 AND CliType <> 1 AND Status <> 6", {s.atomId}).toInt();
        for (const int member : c.members) {
            for (QSqlQuery q = execSql(db, "SELECT * FROM Members WHERE Number = ?", {member}); q.next();) ++n;
            for (QSqlQuery q = execSql(db, "SELECT * FROM Inscriptions WHERE ClientID = ?", {member}); q.next();) ++n;
            n += scalar(db, "SELECT 1 FROM StopPeriods WHERE ClientNo = ? AND DateFrom <= ? AND DateUntil >= ?", {member, s.date, s.date}).toInt();
            n += scalar(db, "SELECT ID FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND CliNum = ? AND Status <> ?", {s.atomId, member, srCANCELED}).toInt();
        }
        Transaction tx(db);
        execSql(db, "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, GroupID, QtyBooked, Status, ExtStatus) "
                    "VALUES (?, ?, ?, '10:00:00', 1, ?, ?, ?, 0, 0)",
                {s.atomId, c.court, s.date, c.group, c.group, kGroupSize});
        for (const int member : c.members) {
            execSql(db, "UPDATE Reservations SET QtyBooked = QtyBooked + 1 WHERE ID = ?", {s.atomId});
            execSql(db, "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, GroupID, ResType, QtyBooked, Status, ExtStatus) "
                        "VALUES (?, ?, ?, '10:00:00', 0, ?, ?, 4, 1, 0, 0)",
                    {s.atomId, c.court, s.date, member, c.group});
        }
        tx.commit();
        benchmark::DoNotOptimize(n);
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
    JobAgainstBare group{"+group of 20"};
    group.jobStep = stepAs<Club>(plusGroup);
    group.bareStep = stepAs<Club>(bare);
    group.goal = 3;
    plan.runs.push_back(group);
    return runJobsAgainstBare(argc, argv, plan);
}
