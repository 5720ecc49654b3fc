// The invoices tab of the pay control window listing a year of documents, on a copy of the
// generated chain with 100,000 invoices, credit notes and payment slips added over its last year
// (a booked payment against every second one, a split over three overview bookkeeping numbers),
// beside the one bare joined statement of the same rows (the documents, their first booked
// payment, their country and their amounts per column number), read to its end. What the job
// adds is building each row and its shown fields. On SQLite and PostgreSQL, interleaved
// iteration by iteration; the goal is at most 3.
#include "bench/bench_support.h"

#include "billing/invoice_overview.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

// The size label set at the end of fill spells this count out by hand, so change the two together.
constexpr int kAdded = 100000;

// State that fill leaves for both steps: they share one reference day and one column list, so job
// and bare ask for the same rows and the same amounts.
struct Club : BenchClub {
    QDate today;
    std::vector<InvoiceBookkeepingColumn> columns;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    const bool pg = c.data->dialect().isPostgres();
    // Read before anything is added, so the year ends on the chain's own last document; with no
    // invoices MAX gives null, the date is invalid and the current date stands in.
    const QDate last = scalar(db, QStringLiteral("SELECT MAX(RegDate) FROM Invoices")).toDate();
    c.today = last.isValid() ? last : QDate::currentDate();
    // x % 365 spreads the rows 0 to 364 days back: x = 366 lands one day before today. SQLite
    // binds || tighter than minus and modulo, hence the parentheses around the number.
    const QString day = pg ? QStringLiteral("(DATE '%1' - (x % 365))").arg(c.today.toString(Qt::ISODate))
                           : QStringLiteral("date('%1', (-(x % 365)) || ' days')").arg(c.today.toString(Qt::ISODate));
    const QString due = pg ? QStringLiteral("(DATE '%1' - (x % 365) + 14)").arg(c.today.toString(Qt::ISODate))
                           : QStringLiteral("date('%1', (14 - x % 365) || ' days')").arg(c.today.toString(Qt::ISODate));
    const QString numbers = QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) ").arg(kAdded);
    Transaction tx(db);
    for (int k = 0; k < 3; ++k)
        execSql(db, QStringLiteral("INSERT INTO BookedKeepNo (ID, Description, Deleted, Type, UseInDebt) VALUES (?, ?, ?, 0, ?)"),
                {9100 + k, QStringLiteral("Overview %1").arg(k + 1), false, true});
    // Types follow x % 3 and every fourth row is paid in full: x = 12 gives type 2, status 1, 121
    // paid and client 13. Keep the space after each modulo sign, since arg() would take %3 for a
    // place marker. The BO prefix is how the next two statements find these rows.
    execSql(db, QStringLiteral("INSERT INTO Invoices (InvType, InvNoStr, \"year\", InvCompany, RegDate, PayDate, Status, Amount, AmountPaid, "
                               "Exclvat, PurchasePrice, CliType, ClientID, InvCountryCode, Reminders, printdate) %1"
                               "SELECT CASE x % 3 WHEN 0 THEN 2 WHEN 1 THEN 3 ELSE 9 END, 'BO' || x, %2, 'Client ' || (x % 5000), "
                               "%3, %4, CASE WHEN x % 4 = 0 THEN 1 ELSE 0 END, 121, CASE WHEN x % 4 = 0 THEN 121 ELSE 0 END, 100, "
                               "40, 0, 1 + x % 2000, 1 + x % 20, x % 5, %3 FROM n")
                    .arg(numbers)
                    .arg(c.today.year())
                    .arg(day, due));
    // Even IDs get one payment each, the method cycling through 1 to 3: ID 10 is paid by method 2.
    execSql(db, QStringLiteral("INSERT INTO BookedPayments (Name, PersNo, \"date\", Type, AmountInclVat, AmountPaid, PaymentStatus, "
                               "PaymentMethod, Invoice) SELECT 'Invoice', ClientID, RegDate, 0, Amount, Amount, 1, 1 + ID % 3, ID "
                               "FROM Invoices WHERE InvNoStr LIKE 'BO%' AND ID % 2 = 0"));
    // One split row per document, on one of the numbers inserted above: ID 10 goes to 9101.
    execSql(db, QStringLiteral("INSERT INTO InvBkNrSplit (InvNo, BkNr, AmountIncl) SELECT ID, 9100 + ID % 3, 100 FROM Invoices "
                               "WHERE InvNoStr LIKE 'BO%'"));
    tx.commit();
    // Refreshes the planner's statistics after the bulk insert, so neither side is planned on the
    // table sizes from before it.
    execSql(db, QStringLiteral("ANALYZE"));
    c.columns = InvoiceOverviewColumns(*c.data);
    c.size = QStringLiteral("100,000 added documents");
}

// Twelve months back is at least 365 days, so the oldest added document, 364 days back, still
// falls inside.
InvoiceOverviewFilter yearFilter(const Club& c) {
    InvoiceOverviewFilter f;
    f.kinds = InvoiceKindChoice::All;
    f.from = c.today.addMonths(-12);
    f.until = c.today;
    f.today = c.today;
    return f;
}

Step job(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(SelectInvoiceOverview(*c.data, yearFilter(c), c.columns)); };
}

Step bare(Club& c) {
    QString sql = QStringLiteral(
        "SELECT i.ID, i.InvType, i.InvNoStr, i.RegDate, i.InvCompany, i.Amount, i.AmountPaid, i.PayDate, i.printdate, i.Status, "
        "i.Reminders, i.\"year\", i.CliType, i.ClientID, i.InvAddress1, i.InvCity, i.InvZip, i.Exclvat, i.PurchasePrice, "
        "co.English, co.English, fb.PaymentMethod, fb.\"date\"");
    // One amount per column, under the alias s0, s1 and so on that the join loop below gives the
    // same index.
    for (size_t k = 0; k < c.columns.size(); ++k) sql += QStringLiteral(", s%1.AmountIncl").arg(k);
    const InvoiceOverviewFilter f = yearFilter(c);
    // MIN(b.ID) per document keeps a document with several payments on a single row.
    sql += QStringLiteral(
        " FROM Invoices i LEFT JOIN Countries co ON co.ID = i.InvCountryCode"
        " LEFT JOIN (SELECT b.Invoice AS doc, MIN(b.ID) AS first FROM BookedPayments b JOIN Invoices d ON d.ID = b.Invoice"
        " WHERE d.InvType IN (?, ?, ?) AND d.RegDate >= ? AND d.RegDate <= ? GROUP BY b.Invoice) f ON f.doc = i.ID"
        " LEFT JOIN BookedPayments fb ON fb.ID = f.first");
    // Values go in the order of the question marks: five for the payment subquery, one per column
    // join, five for the outer WHERE. Three columns make 13.
    QVariantList params{2, 3, 9, f.from, f.until};
    for (size_t k = 0; k < c.columns.size(); ++k) {
        sql += QStringLiteral(" LEFT JOIN InvBkNrSplit s%1 ON s%1.InvNo = i.ID AND s%1.BkNr = ?").arg(k);
        params << c.columns[k].bkNr;
    }
    sql += QStringLiteral(" WHERE i.InvType IN (?, ?, ?) AND i.RegDate >= ? AND i.RegDate <= ? ORDER BY i.RegDate DESC, i.ID DESC");
    params << 2 << 3 << 9 << f.from << f.until;
    // The text and values are built once, outside the timing, and captured by copy because the
    // step outlives this function.
    return [&c, sql, params](Iteration&) { benchmark::DoNotOptimize(drain(execSql(c.data->database(), sql, params))); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_invoice_overview_bench");
    // A copy, because fill writes to it.
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare year{"the invoices tab's list of a year"};
    year.jobStep = stepAs<Club>(job);
    year.bareStep = stepAs<Club>(bare);
    year.goal = 3;
    year.unit = benchmark::kMillisecond;
    plan.runs.push_back(year);
    return runJobsAgainstBare(argc, argv, plan);
}
