// The basket of one member as the payment screen collects it (24 instalments due, 3 memberships
// due, 50 booking lines to pay, a basket sale and a club-card debt), added to a copy of the
// generated chain among its members and their ten years of rows, beside the six bare indexed
// reads of the same open items, on SQLite and PostgreSQL, the two interleaved iteration by
// iteration. The table at the end gives the times and the ratio job / bare; the goal is at most 3.
#include "bench/bench_support.h"

#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "pos/basket.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    QDate today = QDate::currentDate();
    int member = 0;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    c.member = scalar(db, QStringLiteral("SELECT MAX(Number) FROM Members")).toInt() + 1;
    Transaction tx(db);
    execSql(db, QStringLiteral("INSERT INTO Members (Number, Amount) VALUES (?, -12.5)"), {c.member});
    execSql(db, QStringLiteral("INSERT INTO Resourses (Name, VatPercent) VALUES ('Court', 21)"));
    const int res = scalar(db, QStringLiteral("SELECT MAX(ID) FROM Resourses")).toInt();
    execSql(db, QStringLiteral("INSERT INTO MShipsTypes (Name) VALUES ('Gold')"));
    const int type = scalar(db, QStringLiteral("SELECT MAX(ID) FROM MShipsTypes")).toInt();
    for (int i = 0; i < 24; ++i)
        execSql(db, QStringLiteral("INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, ActDate, AmountExclvat, AmountVAT, "
                                   "AmountInclVAT, AmountPaid, Booked) VALUES (1, 1, ?, 'Fitness', ?, 24.79, 5.21, 30, 0, ?)"),
                {c.member, c.today.addMonths(-i), false});
    for (int i = 0; i < 3; ++i)
        execSql(db, QStringLiteral("INSERT INTO MemberShips (MShipID, ClientID, VATPercent, PriceInclVat, AmountInclVat2, StartPayDate) "
                                   "VALUES (?, ?, 21, 60, 60, ?)"),
                {type, c.member, c.today.addDays(-i)});
    for (int i = 0; i < 50; ++i)
        execSql(db, QStringLiteral("INSERT INTO ReservDetails (ResID, resDate, CliType, CliNum, QtyBooked, Status, Price) "
                                   "VALUES (?, ?, 0, ?, 1, 0, 7.5)"),
                {res, c.today.addDays(-i), c.member});
    execSql(db, QStringLiteral("INSERT INTO BookedPayments (PersNo, Type, Name, PaymentStatus, PaymentMethod, AmountInclVat, AmountPaid) "
                               "VALUES (?, 0, 'Sale', 0, ?, 8, 0)"),
            {c.member, pmBASKET});
    tx.commit();
}

Step job(Club& c) {
    return [&c](Iteration&) {
        BasketRequest r = StandardBasketRequest(c.member, 1);
        r.today = c.today;
        benchmark::DoNotOptimize(CollectOpenItemsIntoBasket(*c.data, r));
    };
}

// The six reads of a member's open items on their indexes, each read to its end (a member's
// basket reads no day visitor's lines).
Step bare(Club& c) {
    return [&c](Iteration&) {
        const QSqlDatabase db = c.data->database();
        {
            int n = 0;
            n += drain(execSql(db, QStringLiteral("SELECT * FROM MonthlyPayments WHERE ClientID = ? AND COALESCE(Booked, ?) = ? "
                                                  "AND ActDate <= ? AND Type <> 3"),
                               {c.member, false, false, c.today}));
            n += drain(execSql(db, QStringLiteral("SELECT * FROM MemberShips WHERE ClientID = ?"), {c.member}));
            n += drain(execSql(db, QStringLiteral("SELECT * FROM tables WHERE CliNum = ? AND OpenedAmount > 0.001"), {c.member}));
            n += drain(execSql(db, QStringLiteral("SELECT * FROM BookedPayments WHERE PersNo = ? AND PaymentStatus = 0 AND PaymentMethod = ?"),
                               {c.member, pmBASKET}));
            n += drain(execSql(db, QStringLiteral("SELECT r.*, s.Name FROM ReservDetails r LEFT JOIN Resourses s ON s.ID = r.ResID "
                                                  "WHERE r.CliType = 0 AND r.CliNum = ? AND r.Price > 0.01 AND r.Status IN (0, 3, 6)"),
                               {c.member}));
            n += drain(execSql(db, QStringLiteral("SELECT Amount FROM Members WHERE Number = ?"), {c.member}));
            benchmark::DoNotOptimize(n);
        }
    };
}

}  // namespace

int main(int argc, char** argv) {
    ws().BaskInscr = ws().BaskProd = ws().BaskRes = ws().BaskClubCard = true;
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare basket{"member's basket"};
    basket.goal = 3;
    basket.jobStep = stepAs<Club>(job);
    basket.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(basket);
    return runJobsAgainstBare(argc, argv, plan);
}
