// A booking from the reservation kiosk's day grid (the road's checks, the entitlement, the
// price, the line and its payment from the minute card, in one transaction) beside the bare
// reads and writes it needs, on a copy of the generated chain (its ten years of booking lines:
// 5,000,000 at 50,000 members), on SQLite and PostgreSQL. Each iteration books a member of the
// chain and takes his line and its minute-card row away again (untimed), the bare side likewise,
// the two interleaved. The table at the end gives the ratio; the goal is 3.
#include "bench/bench_support.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/kiosk_booking.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

const QDate g_today = QDate::currentDate();
const QDate g_day = g_today.addDays(90);  // beyond the chain's bookings still to come: no clash with his own
const QTime g_start(10, 0);

struct Club : BenchClub {
    int court = 0;
    int atom = 0;
    int members = 0;
};

// On the copy of the chain: a court of its own in a group of its own, priced 12.00, and one slot
// on it in three months without a place limit that every iteration books a member on, paid from his
// minute card (the credit allowed covers it). The chain's lines are what the checks look through.
void fill(Club& c) {
    ws().MinCardMaxCredit = 1000000000;
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    const int group = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM BookGroupNames").toInt();
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns, UseEnd) VALUES (?, 'Kiosk courts', ?, ?, ?, ?)",
            {group, false, false, false, false});
    c.court = scalar(db, "SELECT COALESCE(MAX(ID), 0) + 1 FROM Resourses").toInt();
    execSql(db, "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, ClubcardRes, ResComplete, PriorRes) "
                "VALUES (?, 'Kiosk court', ?, 0, 12, ?, ?, ?)",
            {c.court, group, false, false, false});
    tx.commit();
    c.atom = EnsureAtom(*c.data, {c.court, g_day, g_start}, QTime(11, 0), std::nullopt);
    c.members = scalar(db, "SELECT MAX(Number) FROM Members").toInt();
}

int memberFor(const Club& c, qint64 i) { return int((quint64(i) * 7919ULL) % quint64(c.members)) + 1; }

// What an iteration wrote, taken away untimed: the line, its place and its minute-card row.
void takeBack(Club& c, int member) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, "DELETE FROM MinuteCard WHERE ClientID = ? AND idresdet IN (SELECT ID FROM ReservDetails WHERE AtomID = ?)", {member, c.atom});
    execSql(db, "DELETE FROM ReservDetails WHERE AtomID = ? AND CliNum = ?", {c.atom, member});
    execSql(db, "UPDATE Reservations SET QtyBooked = 0 WHERE ID = ?", {c.atom});
    tx.commit();
}

Step kioskBooking(Club& c) {
    return [&c](Iteration& it) {
        const int member = memberFor(c, it.index());
        KioskSession s;
        s.memberNumber = member;
        KioskCellTarget t;
        t.text = QStringLiteral(".");
        t.column = 1;
        t.resId = c.court;
        t.rowName = QStringLiteral("Kiosk court");
        t.date = g_day;
        t.start = g_start;
        t.slotLength = 60;
        KioskBookingHooks h;
        h.askYesNo = [](int, const QStringList&) { return true; };
        const KioskBookingOutcome o = BookKioskCell(*c.data, s, t, h, QDateTime(g_today, QTime(7, 0)));
        if (!o.booked) throw std::runtime_error("member " + std::to_string(member) + " not booked: message " + std::to_string(o.message));
        it.pause();
        takeBack(c, member);
        it.resume();
    };
}

// The reads the road and the payment need, bare (the resource and its group, the member's
// inscriptions for the entitlement, his lines of the day for the child-care clash, the slot, the
// member locked), then the writes in one transaction: the place claimed, the line, the minute
// card's row and the member's balance.
Step bare(Club& c) {
    return [&c](Iteration& it) {
        const QSqlDatabase db = c.data->database();
        const int member = memberFor(c, it.index());
        const bool pg = c.data->dialect().isPostgres();
        int n = 0;
        n += drain(execSql(db, "SELECT * FROM Resourses WHERE ID = ?", {c.court}));
        n += drain(execSql(db, "SELECT UseEnd, SubscrRes, WithoutInscr, Tick FROM BookGroupNames WHERE ID = (SELECT IDBook FROM Resourses WHERE ID = ?)",
                           {c.court}));
        n += drain(execSql(db, "SELECT * FROM Inscriptions WHERE ClientID = ?", {member}));
        n += drain(execSql(db, "SELECT BirthDate, Sex FROM Members WHERE Number = ?", {member}));
        n += drain(execSql(db, "SELECT ID, ResID, StartTime FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND resDate = ? AND Status <> ?",
                           {member, g_day, srCANCELED}));
        n += drain(execSql(db, "SELECT * FROM Reservations WHERE ResID = ? AND resDate = ? AND StartTime = ?", {c.court, g_day, slotTimeValue(g_start)}));
        Transaction tx(db);
        const QString lock = pg ? QStringLiteral(" FOR UPDATE") : QString();
        QSqlQuery m = execSql(db, QStringLiteral("SELECT * FROM Members WHERE Number = ?") + lock, {member});
        const Money before = m.next() ? Money::fromVariant(m.value(QStringLiteral("Minutes"))) : Money();
        execSql(db, "UPDATE Reservations SET QtyBooked = QtyBooked + 1 WHERE ID = ?", {c.atom});
        execSql(db, "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, ExtStatus, ResType, Price, "
                    "Bookdate, BookTime) VALUES (?, ?, ?, '10:00:00', 0, ?, 1, ?, 0, 1, 12, ?, ?)",
                {c.atom, c.court, g_day, member, srBOOKED, g_today, slotTimeValue(QTime(7, 0))});
        const int line = scalar(db, "SELECT MAX(ID) FROM ReservDetails WHERE AtomID = ?", {c.atom}).toInt();
        const Money after = before - Money::fromUnits(12);
        const Dialect& dl = c.data->dialect();
        execSql(db,
                QStringLiteral("INSERT INTO MinuteCard (ClientID, idresdet, %1, %2, %3, %4, %5, Reason, ResDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(dl.ident("Date"), dl.ident("Time"), dl.ident("Before"), dl.ident("Change"), dl.ident("After")),
                {member, line, g_today, slotTimeValue(QTime(7, 0)), before.toVariant(), Money::fromUnits(-12).toVariant(), after.toVariant(),
                 QStringLiteral("10:00:00 Kiosk court"), g_day});
        execSql(db, "UPDATE Members SET Minutes = ? WHERE Number = ?", {after.toVariant(), member});
        tx.commit();
        benchmark::DoNotOptimize(n);
        it.pause();
        takeBack(c, member);
        it.resume();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare booking{"kiosk booking"};
    booking.jobStep = stepAs<Club>(kioskBooking);
    booking.bareStep = stepAs<Club>(bare);
    booking.goal = 3.0;
    plan.runs.push_back(booking);
    return runJobsAgainstBare(argc, argv, plan);
}
