// "+client" in the booking dialog (every check, the entitlement, the line) beside the bare
// indexed counts and writes it needs, over 5,000,000 booking lines of 50,000 members
// (VELDESK_BENCH_BOOKING_LINES makes it smaller for a quick run). Each run books one member and
// takes his line away again, the bare run likewise. The table at the end gives the ratio.
#include "bench/bench_support.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "resources/booking_lines.h"
#include "reservations/member_booking.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kMembers = 50000;
constexpr int kCourt = 6;
const QDate g_today = QDate::currentDate();
int g_atom = 0;

qint64 lineCount() { return sizeFromEnvironment("VELDESK_BENCH_BOOKING_LINES", 5000000); }

void fill(TData& data) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns) VALUES (1, 'Courts', ?, ?, ?)", {false, false, false});
    execSql(db, "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, ClubcardRes, ResComplete) VALUES (?, 'Court', 1, 0, 12, ?, ?)",
            {kCourt, false, false});
    constexpr int kChunk = 500;
    for (int first = 1; first <= kMembers; first += kChunk) {
        QString sql = QStringLiteral("INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate, ClubID) VALUES ");
        QVariantList params;
        for (int n = first; n < first + kChunk && n <= kMembers; ++n) {
            sql += (n == first ? QString() : QStringLiteral(",")) + QStringLiteral("(?, 'M', 'Member', 0, 0, '1980-01-01', 0)");
            params << n;
        }
        execSql(db, sql, params);
    }
    // The lines over ten years back, a hundred per member, most of them came or cancelled.
    const qint64 lines = lineCount();
    for (qint64 first = 0; first < lines; first += kChunk) {
        QString sql = QStringLiteral("INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, ExtStatus) VALUES ");
        QVariantList params;
        for (qint64 i = first; i < first + kChunk && i < lines; ++i) {
            sql += (i == first ? QString() : QStringLiteral(",")) + QStringLiteral("(0, ?, ?, '10:00:00', 0, ?, 1, ?, 0)");
            params << kCourt << g_today.addDays(-1 - int(i % 3650)) << int(i % kMembers) + 1 << (i % 7 == 0 ? srCANCELED : srCAMEINSCR);
        }
        execSql(db, sql, params);
    }
    execSql(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus) VALUES (?, ?, '10:00:00', '11:00:00', 0, 0, 0, 0)",
            {kCourt, g_today.addDays(1)});
    tx.commit();
    g_atom = scalar(db, "SELECT ID FROM Reservations").toInt();
    execSql(db, "ANALYZE");
}

BookingSlot slot() { return {g_atom, kCourt, g_today.addDays(1), QTime(10, 0), 0, false}; }

void plusClient(benchmark::State& state, BenchClub& club) {
    int member = 0;
    const QDateTime now(g_today, QTime(7, 0));
    for (auto _ : state) {
        member = member % kMembers + 1;
        const MemberBookingOutcome o = AddMemberToSlot(*club.data, slot(), member, {}, now);
        if (!o.booked()) state.SkipWithError("not booked");
        DeleteBookingLine(*club.data, o.lineId);
    }
}

// The counts "+client" asks, bare: the day and the open bookings, the line on the slot, the
// places, the member and his inscriptions; then the line written and taken away.
void bare(benchmark::State& state, BenchClub& club) {
    const QSqlDatabase db = club.data->database();
    const BookingSlot s = slot();
    int member = 0;
    for (auto _ : state) {
        member = member % kMembers + 1;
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
                {s.atomId, kCourt, s.date, member});
        tx.commit();
        execSql(db, "DELETE FROM ReservDetails WHERE AtomID = ? AND CliNum = ?", {s.atomId, member});
        benchmark::DoNotOptimize(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ws().MaxReservPerDay = 1000;
    ws().MaxOpenedReserv = 1000;
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_member_booking_bench");
    plan.fill = [](BenchClub& c) { fill(*c.data); };
    plan.runs.push_back({"+client", plusClient, bare, benchmark::kMicrosecond, 0});
    return runJobsAgainstBare(argc, argv, plan);
}
