// "+client" in the booking dialog (every check, the entitlement, the line) beside the bare
// indexed counts and writes it needs, on a copy of the generated chain (its ten years of booking
// lines: 5,000,000 at 50,000 members), on SQLite and PostgreSQL. Each iteration books a member
// and takes his line away again, the bare side likewise, the two interleaved. The table at the
// end gives the ratio.
#include "bench/bench_support.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "resources/booking_lines.h"
#include "reservations/member_booking.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

const QDate g_today = QDate::currentDate();

struct Club : BenchClub {
    int court = 0;
    int atom = 0;
    int members = 0;
};

// On the copy of the chain: a court of its own in a group of its own, and one slot on it tomorrow
// that every iteration books a member on. The chain's booking lines are the history the checks
// count through.
void fill(Club& c) {
    // The chain's members have bookings still to come: no limit of open bookings stops them (the
    // checks still count them). Set here, after the run has made the settings anew.
    ws().MaxReservPerDay = 1000;
    ws().MaxOpenedReserv = 1000;
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    const int group = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM BookGroupNames").toInt();
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns) VALUES (?, 'Courts', ?, ?, ?)", {group, false, false, false});
    c.court = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM Resourses").toInt();
    execSql(db, "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, ClubcardRes, ResComplete) VALUES (?, 'Court', ?, 0, 12, ?, ?)",
            {c.court, group, false, false});
    execSql(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus) VALUES (?, ?, '10:00:00', '11:00:00', 0, 0, 0, 0)",
            {c.court, g_today.addDays(1)});
    tx.commit();
    c.atom = scalar(db, "SELECT MAX(ID) FROM Reservations WHERE ResID = ?", {c.court}).toInt();
    c.members = scalar(db, "SELECT MAX(Number) FROM Members").toInt();
}

BookingSlot slot(const Club& c) { return {c.atom, c.court, g_today.addDays(1), QTime(10, 0), 0, false}; }

// A member for iteration i: spread over the whole chain.
int memberFor(const Club& c, qint64 i) { return int((quint64(i) * 7919ULL) % quint64(c.members)) + 1; }

Step plusClient(Club& c) {
    return [&c](Iteration& it) {
        const QDateTime now(g_today, QTime(7, 0));
        const MemberBookingOutcome o = AddMemberToSlot(*c.data, slot(c), memberFor(c, it.index()), {}, now);
        if (!o.booked()) throw std::runtime_error("member " + std::to_string(memberFor(c, it.index())) + " not booked: message " + std::to_string(o.message));
        DeleteBookingLine(*c.data, o.lineId);
    };
}

// The counts "+client" asks, bare: the day and the open bookings, the line on the slot, the
// places, the member and his inscriptions; then the line written and taken away.
Step bare(Club& c) {
    return [&c](Iteration& it) {
        const QSqlDatabase db = c.data->database();
        const BookingSlot s = slot(c);
        const int member = memberFor(c, it.index());
        int n = 0;
        n += scalar(db, "SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND Status IN (?, ?) AND (resDate = ? OR resDate < ?)",
                    {member, srRESERVED, srCAME, s.date, g_today}).toInt();
        n += scalar(db, "SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND Status IN (?, ?) AND resDate <> ?",
                    {member, srRESERVED, srCAME, s.date}).toInt();
        n += scalar(db, "SELECT ID FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND CliNum = ? AND Status <> ?", {s.atomId, member, srCANCELED}).toInt();
        n += scalar(db, "SELECT SUM(QtyBooked) FROM ReservDetails WHERE AtomID = ? AND Status <> 2 AND CliType <> 1 AND Status <> 6", {s.atomId}).toInt();
        n += scalar(db, "SELECT Lastname FROM Members WHERE Number = ?", {member}).toString().size();
        n += scalar(db, "SELECT COUNT(*) FROM Inscriptions WHERE ClientID = ?", {member}).toInt();
        Transaction tx(db);
        execSql(db, "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, ExtStatus) VALUES (?, ?, ?, '10:00:00', 0, ?, 1, 0, 0)",
                {s.atomId, c.court, s.date, member});
        tx.commit();
        execSql(db, "DELETE FROM ReservDetails WHERE AtomID = ? AND CliNum = ?", {s.atomId, member});
        benchmark::DoNotOptimize(n);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare plus{"+client"};
    plus.jobStep = stepAs<Club>(plusClient);
    plus.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(plus);
    return runJobsAgainstBare(argc, argv, plan);
}
