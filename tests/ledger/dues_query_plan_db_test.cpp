// The sums of what a client or company owes and of one inscription or membership, as SQLite plans
// them on a club's worth of rows with its statistics gathered: none of them may read a whole
// table.
#include "billing/balances.h"
#include "ledger/dues.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>

using namespace vd;
using namespace vd::test;

namespace {

// Checks how the database plans the dues queries, not what they return. The first suite fills the
// tables through fills(), calls the ledger and billing routines, and searches the plans of the
// statements that keep() lets through for full table scans. The second captures the amount-due
// statement as the routine sends it, prepares it again by hand and reads PostgreSQL's generic plan
// for it. In both, the amounts returned are thrown away, since only the statements sent matter.
class DuesQueryPlanTest : public SqlitePlanTest {
protected:
    // Each statement counts with a recursive query and spreads its rows by remainders. 20000
    // booked payments over 2000 clients make 10 each, so a lookup by client is far cheaper than a
    // scan. Related tables use matching number ranges, so their joins find rows.
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO Members (Number, LastName, Amount, Minutes) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
            "FROM n WHERE x < 2000) SELECT x, 'M' || x, -(x % 3), -(x % 2) FROM n",
            "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, PaymentMethod, AmountInclVat, AmountPaid, \"date\", Invoice) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) SELECT 1 + x % 2000, x % 4, x % 3000, "
            "(x % 8 = 0) + 0, 1 + x % 3, 25, 5, date('2019-01-01', (x % 900) || ' days'), x % 5 FROM n",
            "INSERT INTO MonthlyPayments (Type, ClientID, OrderNoSubscrID, ActDate, AmountInclVAT, AmountPaid, Booked, DateAfter) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 8000) SELECT 1 + 2 * (x % 2), 1 + x % 2000, x % 3000, "
            "date('2019-01-01', (x % 900) || ' days'), 25, 0, x % 4 <> 0, false FROM n",
            "INSERT INTO MemberShips (ClientID, StartPayDate, AmountInclVat2, Amountpaid) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
            "SELECT x + 1 FROM n WHERE x < 3000) SELECT 1 + x % 2000, '2019-01-01', 40, x % 2 * 40 FROM n",
            "INSERT INTO Invoices (ClientID, CliType, Status, InvType, Amount, AmountPaid) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
            "SELECT x + 1 FROM n WHERE x < 4000) SELECT x % 300, 2 * (x % 2), x % 2, x % 4, 100, 10 FROM n",
            "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, PriceInclVatTot) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
            "SELECT x + 1 FROM n WHERE x < 8000) SELECT 1 + x % 4000, x % 2, x % 3000, 50 FROM n",
            "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Status, Price, QtyBooked, BorrMoney) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 8000) SELECT 0, 1 + x % 2000, 1, date('2020-01-01', (x % 900) || ' days'), "
            "'10:00:00', x % 3, 8, 1, 2 FROM n",
            "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, Status, AmountInclVat2) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) SELECT 1 + x % 2000, 1, '2019-01-01', '2030-01-01', 1, 100 FROM n",
        };
    }
    // Only reading statements are kept, including those that open with a common table expression;
    // inserts and the like have no place in this check.
    bool keep(const QString& sql) const override {
        return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) || sql.startsWith(QStringLiteral("WITH"), Qt::CaseInsensitive);
    }
};

}  // namespace

TEST_P(DuesQueryPlanTest, TheSumsReadOnlyTheClientsRows) {
    // The fixed day lies inside the generated booking dates, which begin on 2020-01-01 and run for
    // 900 days, so there are bookings on both sides of it.
    const QDateTime now(QDate(2020, 3, 4), QTime(10, 0));
    // By the fill, member 11 has Amount -2 and Minutes -1, while 10 and 14 have Minutes 0. 1000007
    // is company 7's client number, so the company form of the sums is planned too.
    for (const int client : {10, 11, 14, 1000007})  // 11: a credit debt
        (void)GetClientAmountDue(*data_, client, now);
    (void)GetClientAmountsDue(*data_, {10, 11, 14, 1000007}, now);  // a search's members at once
    (void)GetCompanyAmountDue(*data_, 7, now.date());
    (void)GetCompanyPaidAmount(*data_, 7);
    (void)GetInscriptionPaidAmount(*data_, 12);
    (void)GetInscriptionOpenAmount(*data_, 12);
    (void)GetMembershipPaidAmount(*data_, 12);
    (void)GetMembershipOpenAmount(*data_, 12);
    (void)GetInscriptionTotalPrice(*data_, 12);
    (void)GetCompanyInvoicedOpenAmount(*data_, 12, 1000007);
    // Without a lower bound, the check for scans would also pass if no statement had been
    // recorded.
    ASSERT_GE(seen_->size(), 15u);
    // SQLite names a table by its alias in a plan line: the aliases of the sums count too.
    const QStringList scans = seen_->fullScans(
        d(), QStringLiteral("Members|BookedPayments|MonthlyPayments|MemberShips|Invoices|InvoiceList|ReservDetails|Inscriptions|m|rd"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

// PostgreSQL plans a statement kept prepared once for every client after its first runs: the
// codes of the amount due must be in the SQL text, so that such a plan reads only the booking
// lines of the statuses that can be due, through the index on client type, client and status.
class DuesGenericPlanTest : public DataTest {};

TEST_P(DuesGenericPlanTest, APlanForEveryClientReadsOnlyTheLinesOfTheStatusesDue) {
    // The suite is instantiated for the engines in general, but the settings and plan text used
    // below exist only in PostgreSQL.
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "the plan checked is PostgreSQL's";
    execSql(d(), "INSERT INTO Resourses (ID, Name) VALUES (1, 'Court')");
    // 30000 lines over 500 clients make 60 each. As 7 and 500 share no factor, each client has
    // lines of all seven statuses, so narrowing by status really does cut the lines read.
    execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Status, Price, QtyBooked, BorrMoney) "
                 "SELECT 0, 1 + x % 500, 1, DATE '2020-01-01' + x % 900, TIME '10:00', x % 7, 8, 1, 0 FROM generate_series(1, 30000) x");
    // The planner chooses from gathered statistics; without them it would work from default
    // guesses about the new rows.
    execSql(d(), "ANALYZE ReservDetails");
    QString sql;
    QVariantList params;
    // The text and its values are taken together, because the values are needed later as arguments
    // in the same order. If several statements match, the last one is kept.
    setStatementObserver([&](const QSqlDatabase&, const QString& text, const QVariantList& values) {
        if (text.contains(QStringLiteral("ReservDetails rd"))) {
            sql = text;
            params = values;
        }
    });
    (void)GetClientAmountDue(*data_, 7, QDateTime(QDate(2021, 3, 4), QTime(10, 0)));
    // Removed before the statements below, whose text contains the captured query and would match
    // the observer's test as well.
    setStatementObserver({});
    // Fails here if the query no longer names the table with this alias, rather than preparing an
    // empty statement.
    ASSERT_FALSE(sql.isEmpty());
    // PREPARE takes numbered parameters, so the marks are replaced from the left: \"a = ? and b =
    // ?\" becomes \"a = $1 and b = $2\". Each pass removes one mark, which ends the loop.
    for (int n = 1; sql.contains(QLatin1Char('?')); ++n) sql.replace(sql.indexOf(QLatin1Char('?')), 1, QStringLiteral("$%1").arg(n));
    // Left to itself, PostgreSQL plans the first runs for the actual values, and the single
    // EXECUTE below would show such a plan.
    execSql(d(), QStringLiteral("SET plan_cache_mode = force_generic_plan"));
    execSql(d(), QStringLiteral("PREPARE amount_due AS ") + sql);
    QStringList args;
    // EXECUTE is sent as text, so the values are written as SQL literals: a date becomes DATE
    // '2021-03-04' and a time TIME '10:00:00'. The rest are written bare, which suits numbers but
    // not strings.
    for (const QVariant& v : params)
        args << (v.typeId() == QMetaType::QDate   ? QStringLiteral("DATE '%1'").arg(v.toDate().toString(Qt::ISODate))
                 : v.typeId() == QMetaType::QTime ? QStringLiteral("TIME '%1'").arg(v.toTime().toString(Qt::ISODate))
                                                  : v.toString());
    // EXPLAIN without ANALYZE shows the plan and does not run the query. A generic plan prints
    // parameters as $1, $2, which the pattern below looks for.
    QSqlQuery plan = execSql(d(), QStringLiteral("EXPLAIN EXECUTE amount_due(%1)").arg(args.join(QStringLiteral(", "))));
    QStringList lines;
    while (plan.next()) lines << plan.value(0).toString();
    // The prepared statement and the plan setting belong to the session, so both are undone before
    // the connection is used again.
    execSql(d(), QStringLiteral("DEALLOCATE amount_due"));
    execSql(d(), QStringLiteral("RESET plan_cache_mode"));
    const QString text = lines.join(QLatin1Char('\n'));
    // Client and status must stand in the same index condition; the dot does not cross a line
    // break. A status found only in a Filter line would mean that all 60 lines of the client are
    // read first.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Index Cond: .*clinum = \\$\\d+.*status = ANY"),
                                                 QRegularExpression::CaseInsensitiveOption)))
        << text.toStdString();
}

VELDESK_INSTANTIATE_ENGINES(DuesQueryPlanTest);
// Both suites are parameterised by engine and need their own instantiation to run.
VELDESK_INSTANTIATE_ENGINES(DuesGenericPlanTest);
