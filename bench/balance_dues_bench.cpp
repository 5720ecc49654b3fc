// The pay control's debtor balance and dues overview on the generated chain itself (CHAIN_DIR on
// SQLite, CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG names; the club database is only read,
// the lists are written into the benchmark's own scratch database), each beside its bare
// statements, interleaved iteration by iteration:
//   - the balance of the chain's last twelve months (`BuildDebtorBalance`: its four grouped
//     queries, the accounts, the lines written into the scratch table in one transaction) beside
//     the same four grouped queries, one per source, read to the end; goal: within 3x;
//   - the dues overview of its last month (`BuildDuesOverview`: four joined selects, the rows
//     written into the scratch table in one transaction) beside the four joined selects read to
//     the end; goal: within 3x.
#include "bench/bench_support.h"
#include "billing/debtor_balance.h"
#include "billing/dues_overview.h"
#include "core/db/sql.h"
#include "ledger/client_numbers.h"

#include <QSqlError>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    QDate last;  // the chain's last day with a booked payment
};

void fill(Club& c) {
    c.last = scalar(c.data->database(), QStringLiteral("SELECT MAX(\"date\") FROM BookedPayments")).toDate();
    if (!c.last.isValid()) throw std::runtime_error("the chain has no booked payments: generate it again");
    // The accounts of the balance: a prefix for the members, one account for the sales without one.
    if (!GetBalanceBkNr(*c.data, 1) || !GetBalanceBkNr(*c.data, 2))
        std::fprintf(stderr, "%s: the chain has no BalanceBkNr rows: members on account 0\n", qPrintable(c.engine));
}

QDate balanceFrom(const Club& c) { return c.last.addMonths(-12); }
QDate duesFrom(const Club& c) { return c.last.addMonths(-1); }

// Statements prepared once, run with their values and read to the end.
class BareList {
public:
    BareList(const QSqlDatabase& db, const QStringList& sql) {
        for (const QString& s : sql) {
            auto q = std::make_shared<QSqlQuery>(db);
            q->setForwardOnly(true);
            if (!q->prepare(s)) throw std::runtime_error(q->lastError().text().toStdString() + " in " + s.toStdString());
            queries_.push_back(q);
        }
    }
    int run(size_t i, const QVariantList& values) {
        QSqlQuery& q = *queries_[i];
        for (int k = 0; k < values.size(); ++k) q.bindValue(k, values[k]);
        if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
        return drainRows(q);
    }

private:
    std::vector<std::shared_ptr<QSqlQuery>> queries_;
};

const QString kMember = QStringLiteral("m.Number, m.Name, m.Interjection, m.Lastname, m.IDMethod");

// The balance's four sources: inscriptions with their instalments' totals and their paid booked
// payments grouped once, memberships, members' sales, anonymous sales.
QStringList balanceSql() {
    return {
        QStringLiteral("SELECT %1, i.StartDate, i.EndDate, t.Name, mp.incl, mp.vat, bp.paid FROM Inscriptions i "
                       "JOIN Members m ON m.Number = i.ClientID LEFT JOIN InscrTypes t ON t.ID = i.SubscrID "
                       "LEFT JOIN (SELECT r.OrderNoSubscrID AS sid, SUM(r.AmountInclVAT) AS incl, SUM(r.AmountVAT) AS vat "
                       "  FROM MonthlyPayments r JOIN Inscriptions ri ON ri.ID = r.OrderNoSubscrID "
                       "  WHERE r.Type = 1 AND ri.StartDate >= ? AND ri.StartDate <= ? GROUP BY r.OrderNoSubscrID) mp ON mp.sid = i.ID "
                       "LEFT JOIN (SELECT b.SubsOrderNo AS sid, SUM(COALESCE(b.AmountPaid, 0)) AS paid "
                       "  FROM BookedPayments b JOIN Inscriptions bi ON bi.ID = b.SubsOrderNo "
                       "  WHERE b.Type = 1 AND b.PaymentStatus = 1 AND bi.StartDate >= ? AND bi.StartDate <= ? GROUP BY b.SubsOrderNo) bp "
                       "  ON bp.sid = i.ID WHERE i.StartDate >= ? AND i.StartDate <= ?")
            .arg(kMember),
        QStringLiteral("SELECT %1, s.StartDate, s.EndDate, t.Name, s.PriceInclVat, s.VATPercent, s.Amountpaid FROM MemberShips s "
                       "JOIN Members m ON m.Number = s.ClientID LEFT JOIN MShipsTypes t ON t.ID = s.MShipID "
                       "WHERE s.StartDate >= ? AND s.StartDate <= ?")
            .arg(kMember),
        QStringLiteral("SELECT %1, b.Name, b.\"date\", b.AmountInclVat, b.AmountPaid, b.AmountExclVat, b.AmountVAT "
                       "FROM BookedPayments b JOIN Members m ON m.Number = b.PersNo "
                       "WHERE b.\"date\" >= ? AND b.\"date\" <= ? AND b.Type IN (0, 5) AND b.PersNo > 0")
            .arg(kMember),
        QStringLiteral("SELECT b.Name, b.\"date\", b.AmountInclVat, b.AmountPaid, b.AmountExclVat, b.AmountVAT FROM BookedPayments b "
                       "WHERE b.\"date\" >= ? AND b.\"date\" <= ? AND b.Type IN (0, 5) AND b.PersNo = 0"),
    };
}

// The dues' four sources, each joined to its client (a member, or a company in its range).
QStringList duesSql() {
    const QString client = QStringLiteral("m.Number, m.Lastname, m.Name, m.IDMethod, c.Company");
    const auto joins = [](const char* column) {
        return QStringLiteral("LEFT JOIN Members m ON m.Number = %1 AND (%1 < %2 OR %1 > %3) "
                              "LEFT JOIN Companies c ON c.Number = %1 - %2 AND %1 >= %2 AND %1 <= %3 ")
            .arg(QLatin1String(column))
            .arg(kCompanyClientBase)
            .arg(kCompanyClientLast);
    };
    return {
        QStringLiteral("SELECT p.Type, p.ClientID, p.ActDate, p.OrderNoSubscrID, p.AmountInclVAT, p.AmountPaid, p.Name, b.ID, "
                       "b.AmountPaid, i.PaymentPeriods, %1 FROM MonthlyPayments p LEFT JOIN BookedPayments b ON b.ID = p.BPID AND p.BPID > 0 "
                       "LEFT JOIN Inscriptions i ON i.ID = p.OrderNoSubscrID AND p.Type IN (1, 4) %2"
                       "WHERE p.AmountInclVAT > 0 AND p.ActDate > ? AND p.ActDate <= ? AND p.Type <> 3 "
                       "AND (COALESCE(p.BPID, 0) <> 0 OR COALESCE(p.AmountPaid, 0) < p.AmountInclVAT) "
                       "AND (b.ID IS NULL OR COALESCE(b.PaymentStatus, 0) <> 1)")
            .arg(client, joins("p.ClientID")),
        QStringLiteral("SELECT s.ID, s.ClientID, s.StartPayDate, s.AmountInclVat2, s.Amountpaid, t.Name, %1 FROM MemberShips s "
                       "LEFT JOIN MShipsTypes t ON t.ID = s.MShipID %2"
                       "WHERE s.StartPayDate >= ? AND s.StartPayDate <= ? AND COALESCE(s.Amountpaid, 0) < s.AmountInclVat2 "
                       "AND s.AmountInclVat2 > 0")
            .arg(client, joins("s.ClientID")),
        QStringLiteral("SELECT b.PersNo, b.\"date\", b.SubsOrderNo, b.AmountInclVat, b.AmountPaid, b.Name, %1 FROM BookedPayments b %2"
                       "WHERE b.\"date\" >= ? AND b.\"date\" <= ? AND b.PaymentStatus = 0 AND b.PaymentMethod = 777")
            .arg(client, joins("b.PersNo")),
        QStringLiteral("SELECT d.ID, d.CliNum, d.resDate, d.Price, d.QtyBooked, r.Name, %1 FROM ReservDetails d "
                       "LEFT JOIN Resourses r ON r.ID = d.ResID %2"
                       "WHERE d.CliType = 0 AND d.resDate >= ? AND d.resDate <= ? AND d.Price > 0.01 "
                       "AND (d.Status IN (0, 3, 6) OR (d.Status = 2 AND d.TopayAfterCancel = 1))")
            .arg(client, joins("d.CliNum")),
    };
}

Step balanceJob(Club& c) {
    std::fprintf(stderr, "%s: a balance of %d lines\n", qPrintable(c.engine),
                 BuildDebtorBalance(*c.data, balanceFrom(c), c.last, c.last).lines);
    return [&c](Iteration&) { benchmark::DoNotOptimize(BuildDebtorBalance(*c.data, balanceFrom(c), c.last, c.last).lines); };
}

Step balanceBare(Club& c) {
    auto bare = std::make_shared<BareList>(c.data->database(), balanceSql());
    return [&c, bare](Iteration&) {
        const QDate from = balanceFrom(c), until = c.last;
        int n = bare->run(0, {from, until, from, until, from, until});
        for (size_t i = 1; i < 4; ++i) n += bare->run(i, {from, until});
        benchmark::DoNotOptimize(n);
    };
}

Step duesJob(Club& c) {
    std::fprintf(stderr, "%s: dues of %d rows\n", qPrintable(c.engine), BuildDuesOverview(*c.data, duesFrom(c), c.last));
    return [&c](Iteration&) { benchmark::DoNotOptimize(BuildDuesOverview(*c.data, duesFrom(c), c.last)); };
}

Step duesBare(Club& c) {
    auto bare = std::make_shared<BareList>(c.data->database(), duesSql());
    return [&c, bare](Iteration&) {
        int n = 0;
        for (size_t i = 0; i < 4; ++i) n += bare->run(i, {duesFrom(c), c.last});
        benchmark::DoNotOptimize(n);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::Chain;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare balance{"debtor balance of a year"};
    balance.goal = 3;
    balance.unit = benchmark::kMillisecond;
    balance.jobStep = stepAs<Club>(balanceJob);
    balance.bareStep = stepAs<Club>(balanceBare);
    plan.runs.push_back(balance);
    JobAgainstBare dues{"dues overview of a month"};
    dues.goal = 3;
    dues.unit = benchmark::kMillisecond;
    dues.jobStep = stepAs<Club>(duesJob);
    dues.bareStep = stepAs<Club>(duesBare);
    plan.runs.push_back(dues);
    return runJobsAgainstBare(argc, argv, plan);
}
