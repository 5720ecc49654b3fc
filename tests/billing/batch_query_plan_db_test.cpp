// The statements of a direct-debit batch as SQLite plans them on years of a club's instalments,
// debits and bookings, with its statistics gathered: the selection of the due instalments and
// each debit's writes go through an index, never through a whole table.
#include "billing/batch_generation.h"
#include "core/db/sql.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

const QDate kToday(2026, 3, 20);

class BatchQueryPlanTest : public SqlitePlanTest {
protected:
    // 2,000 members with an inscription each; ten years of monthly instalments, all booked
    // and debited but the last two months' (one in twenty also marked to collect again).
    std::vector<const char*> fills() const override {
        return {
            "DELETE FROM Registration",
            "INSERT INTO Registration (ID, Name, CompanyBankAccount, BkSt) VALUES (1, 'Club', '987654321', 1)",
            "INSERT INTO Members (Number, Lastname, Name, AccountNo, City, ZipCode, Address) WITH RECURSIVE n(x) AS (SELECT 1 "
            "UNION ALL SELECT x + 1 FROM n WHERE x < 2000) SELECT x, 'M' || x, 'N', '123456789', 'Utrecht', '1234AB', 'Dorpstraat 1' FROM n",
            "INSERT INTO Inscriptions (ID, ClientID, SubscrID, StartDate, EndDate, Status, PaymentPeriods) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) SELECT x, x, 1, '2016-01-01', '2030-01-01', 1, 0 FROM n",
            "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, ActDate, AmountExclvat, AmountVAT, "
            "AmountInclVAT, AmountPaid, Booked, BPID, DateAfter, CorrBooked) WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 "
            "FROM n WHERE x < 239999) SELECT 1, 1 + x % 2000, 1 + x % 2000, 'Fitness', x / 2000, date('2016-05-01', (x / 2000) || ' months'), "
            "25, 0, 25, CASE WHEN x / 2000 < 118 THEN 25 ELSE 0 END, x / 2000 < 118, CASE WHEN x / 2000 < 118 THEN x + 1 END, false, "
            "(x / 2000 >= 118 AND x % 20 = 0) + 0 FROM n",
            "INSERT INTO BookedPayments (ID, PersNo, Type, SubsOrderNo, PaymentStatus, PaymentMethod, AmountInclVat, AmountPaid, \"date\", BatchID) "
            "SELECT BPID, ClientID, 1, OrderNoSubscrID, 1, 3, 25, 25, ActDate, 1 + PeriodVisit FROM MonthlyPayments WHERE BPID IS NOT NULL",
            "INSERT INTO BankBatch (BatchID, batchDate, generated, Deleted, Type, Transactions) WITH RECURSIVE n(x) AS (SELECT 1 "
            "UNION ALL SELECT x + 1 FROM n WHERE x < 118) SELECT x, date('2016-05-01', (x - 1) || ' months'), 1, false, 1, 2000 FROM n",
            "INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, Status, Type) SELECT BatchID, ID, PersNo, 25, 1, 1 FROM BookedPayments",
        };
    }
    bool keep(const QString& sql) const override {
        return !sql.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive);  // an insert reads no table
    }
};

}  // namespace

TEST_P(BatchQueryPlanTest, TheBatchReadsAndWritesOnlyItsOwnRows) {
    BatchRequest r;
    r.choice = 2;
    r.payUntil = kToday;
    r.today = kToday;
    EXPECT_EQ(GenerateBatch(*data_, r).transactions, 2000);  // the month due
    EXPECT_EQ(GenerateCorrectedPayments(*data_, 0, kToday).transactions, 100);  // next month's to collect again
    ASSERT_GE(seen_->size(), 2000u);
    // SQLite names a table by its alias in a plan line: the selection's aliases count too.
    const QStringList scans =
        seen_->fullScans(d(), QStringLiteral("MonthlyPayments|Members|Inscriptions|BookedPayments|BankExport|BankBatch|mp|m|i"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(BatchQueryPlanTest);
