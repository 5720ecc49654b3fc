// A member's card at the reservation kiosk until he is shown, beside the bare SQL of the same
// reads, on a copy of the generated chain (its ten years of booking lines): the member by his
// card code, the no-show scan, the four dues sums with the overdue check, the validity of his
// inscription and membership, his current inscription and his bookings of today. Every check of
// the way in is switched on; the fill gives every member a card code. The table at the end
// gives the ratios.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/kiosk_bookings.h"
#include "reservations/reservation_kiosk.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

using namespace vd;
using namespace vd::bench;

namespace {

const QDate g_today = QDate::currentDate();
constexpr qint64 kCardBase = 900000000;

struct Club : BenchClub {
    std::vector<int> shown;  // members the kiosk shows with his list (none refused)
};

void switchChecksOn() {
    ws().BlockOnReservIsDue = ws().BlockNotvalidCli = ws().Usemembership = ws().ValidWithMship = true;
}

// Every member gets a card code of his own; the statistics are gathered again afterwards. The
// members timed are those the kiosk shows: a refused one stops before the validity and the list.
void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    {
        Transaction tx(db);
        execSql(db, "UPDATE Members SET FSNo = Number + ?, HasCard = ?", {kCardBase, true});
        tx.commit();
    }
    gatherPlannerStatistics(db, c.data->dialect());
    switchChecksOn();
    ReservationKiosk kiosk(*c.data, {});
    QSqlQuery q = execSql(db, c.data->dialect().limit(QStringLiteral("SELECT Number FROM Members ORDER BY Number"), 3000));
    std::vector<int> numbers;
    while (q.next()) numbers.push_back(q.value(0).toInt());
    for (int n : numbers) {
        kiosk.IdentifyByCardCode(kCardBase + n);
        if (kiosk.display().listVisible) c.shown.push_back(n);
    }
    c.size = QStringLiteral("%1 members (%2 of the first %3 shown)")
                 .arg(scalar(db, "SELECT COUNT(*) FROM Members").toInt())
                 .arg(c.shown.size())
                 .arg(numbers.size());
    if (c.shown.empty()) throw std::runtime_error("no member passes the kiosk's checks");
}

int memberFor(const Club& c, qint64 i) { return c.shown[std::size_t((quint64(i) * 7919ULL) % c.shown.size())]; }

Step kioskCard(Club& c) {
    switchChecksOn();
    struct State {
        KioskSession* session = nullptr;
        std::unique_ptr<ReservationKiosk> kiosk;
    };
    auto s = std::make_shared<State>();
    ReservationKioskDevices devices;
    devices.clock = [] { return QDateTime(g_today, QTime(10, 0)); };
    TData* data = c.data.get();
    devices.loadList = [s, data](int m) {
        benchmark::DoNotOptimize(LoadClientReservations(*data, m, QDateTime(g_today, QTime(10, 0)), *s->session).size());
    };
    s->kiosk = std::make_unique<ReservationKiosk>(*c.data, devices);
    s->session = &s->kiosk->session();
    return [&c, s](Iteration& it) {
        s->kiosk->IdentifyByCardCode(kCardBase + memberFor(c, it.index()));
        benchmark::DoNotOptimize(s->kiosk->display().hello);
    };
}

// The same reads as bare statements: the member by card, the unconfirmed lines of the past, the
// club card, basket, bookings and memberships due, the open batch items and instalments, the
// running inscription and membership, a VIP one, the days ahead, the current inscription with
// its type, and today's lines with their slots.
Step bareCard(Club& c) {
    return [&c](Iteration& it) {
        const QSqlDatabase db = c.data->database();
        const QDate today = g_today;
        const int m = scalar(db, "SELECT MIN(Number) FROM Members WHERE FSNo = ?", {kCardBase + memberFor(c, it.index())}).toInt();
        QSqlQuery member = execSql(db, "SELECT Number, NativeLang, Name, Interjection, LastName, HasCard, Points, Amount, Minutes, "
                                       "IDMethod FROM Members WHERE Number = ?", {m});
        drainRows(member);
        benchmark::DoNotOptimize(scalar(db, "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND CliType = 0 AND ExtStatus = 0 "
                                            "AND resDate <= ? AND Status IN (0, 1) AND BasketID IS NULL", {m, today}));
        benchmark::DoNotOptimize(scalar(db, "SELECT SUM(AmountInclVat - COALESCE(AmountPaid, 0)) FROM BookedPayments "
                                            "WHERE PersNo = ? AND PaymentStatus = 0", {m}));
        benchmark::DoNotOptimize(scalar(db, "SELECT SUM(QtyBooked * Price) FROM ReservDetails WHERE CliNum = ? AND CliType = 0 "
                                            "AND Status IN (0, 3) AND Price <> 0 AND resDate <= ?", {m, today}));
        benchmark::DoNotOptimize(scalar(db, "SELECT SUM(AmountInclVat2 - COALESCE(Amountpaid, 0)) FROM MemberShips WHERE ClientID = ? "
                                            "AND StartPayDate <= ?", {m, today}));
        benchmark::DoNotOptimize(scalar(db, "SELECT SUM(AmountInclVAT - COALESCE(AmountPaid, 0)) FROM MonthlyPayments WHERE ClientID = ? "
                                            "AND Booked = false AND ActDate <= ?", {m, today}));
        benchmark::DoNotOptimize(scalar(db, "SELECT 1 FROM BankExport e JOIN BankBatch b ON b.BatchID = e.BatchID WHERE e.ClientID = ? "
                                            "AND COALESCE(e.Status, 0) = 0 AND e.Batchdate < ? LIMIT 1", {m, today}));
        QSqlQuery instalments = execSql(db, "SELECT m.ActDate, m.AmountInclVAT, i.PaymentPeriods FROM MonthlyPayments m "
                                            "LEFT JOIN Inscriptions i ON i.ID = m.OrderNoSubscrID WHERE m.Type = 1 AND m.ClientID = ? "
                                            "AND COALESCE(m.Booked, false) = false AND m.ActDate <= ?", {m, today});
        drainRows(instalments);
        benchmark::DoNotOptimize(scalar(db, "SELECT COUNT(*) FROM Inscriptions WHERE ClientID = ? AND StartDate <= ? AND EndDate >= ?",
                                        {m, today, today}));
        benchmark::DoNotOptimize(scalar(db, "SELECT COUNT(*) FROM Inscriptions I JOIN InscrTypes T ON T.ID = I.SubscrID "
                                            "WHERE I.ClientID = ? AND T.VIP = true AND I.StartDate <= ? AND I.EndDate >= ?",
                                        {m, today, today}));
        benchmark::DoNotOptimize(scalar(db, "SELECT MAX(T.MaxResDays) FROM Inscriptions I JOIN InscrTypes T ON T.ID = I.SubscrID "
                                            "WHERE I.ClientID = ? AND I.StartDate <= ? AND I.EndDate >= ?", {m, today, today}));
        benchmark::DoNotOptimize(scalar(db, "SELECT COUNT(*) FROM MemberShips WHERE ClientID = ? AND StartDate <= ? AND EndDate >= ?",
                                        {m, today, today}));
        QSqlQuery ins = execSql(db, "SELECT I.EndDate, I.BonusDays, I.MaxVisits, I.VisitsDone, T.ID, T.ShowVisDone, T.NotShowEndDate "
                                    "FROM Inscriptions I LEFT JOIN InscrTypes T ON T.ID = I.SubscrID WHERE I.ClientID = ? "
                                    "AND I.StartDate <= ? AND I.EndDate >= ? ORDER BY I.ID", {m, today, today});
        drainRows(ins);
        QSqlQuery lines = execSql(db, "SELECT D.ID, D.StartTime, R.EndTime, D.ExtStatus, D.Status FROM ReservDetails D "
                                      "JOIN Reservations R ON R.ID = D.AtomID WHERE D.CliNum = ? AND D.CliType = 0 AND D.resDate = ? "
                                      "AND D.Status <> 2 ORDER BY D.StartTime", {m, today});
        drainRows(lines);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare card{"kiosk card to member shown"};
    card.jobStep = stepAs<Club>(kioskCard);
    card.bareStep = stepAs<Club>(bareCard);
    card.goal = 3;
    plan.runs.push_back(card);
    return runJobsAgainstBare(argc, argv, plan);
}
