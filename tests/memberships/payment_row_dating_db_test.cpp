// The one-time due dating of undated payment rows: the schedule's dates, once per database,
// never on a row that is booked, paid, on a document or already dated.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/inscriptions.h"
#include "memberships/payment_row_dating.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

namespace mp = tbl::MonthlyPayments;

class PaymentRowDatingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type, MaxPeriod, PeriodUnits, PaymentPeriod) VALUES (3, 'Year', 1, 12, 0, 1)");
        if (scalar(d(), "SELECT COUNT(*) FROM Registration").toInt() == 0) insertRow(*data_, "Registration", {{"ID", 1}, {"Corr2", false}});
        execSql(d(), "UPDATE Registration SET Corr2 = ?", {false});
    }
    int inscription(double price = 1200, int kind = 1) {
        InscriptionRecord r;
        r.Type = kind;
        r.TypeDef = 1;
        r.SubscrID = 3;
        r.ClientID = 4;
        r.StartDate = QDate(2026, 3, 1);
        r.EndDate = QDate(2027, 2, 28);
        r.StartPayDate = QDate(2026, 3, 1);
        r.PriceInclVat = RoundToCents(price);
        r.AmountInclVat2 = RoundToCents(price);
        return insertInscription(*data_, r);
    }
    int row(int ins, int place, QVariant due = {}, double paid = 0, bool booked = false, QVariant invoice = {}) {
        return insertRow(*data_, mp::TABLE,
                         {{mp::Type, 1}, {mp::OrderNoSubscrID, ins}, {mp::ClientID, 4}, {mp::PeriodVisit, place},
                          {mp::ActDate, due}, {mp::AmountInclVAT, 100.0}, {mp::AmountExclvat, 82.64}, {mp::AmountVAT, 17.36},
                          {mp::AmountPaid, paid}, {mp::Booked, booked}, {"Invoice", invoice}, {mp::Name, "Year"}})
            .toInt();
    }
    QVariant due(int id) {
        QSqlQuery q = execSql(d(), "SELECT ActDate FROM MonthlyPayments WHERE ID = ?", {id});
        EXPECT_TRUE(q.next());
        return q.value(0);
    }
};

VELDESK_INSTANTIATE_ENGINES(PaymentRowDatingTest);

TEST_P(PaymentRowDatingTest, TwelveUndatedRowsFallDueMonthlyFromThePayStartOnce) {
    const int ins = inscription();
    std::vector<int> rows;
    for (int k = 1; k <= 12; ++k) rows.push_back(row(ins, k, k == 5 ? QVariant(QDate(1905, 1, 1)) : QVariant()));
    EXPECT_EQ(RunPaymentRowDating(*data_), 12);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(due(rows[k]).toDate(), QDate(2026, 3, 1).addMonths(k)) << "row " << k + 1;
    EXPECT_EQ(due(rows[11]).toDate(), QDate(2027, 2, 1));
    QSqlQuery q = execSql(d(), "SELECT COUNT(*) FROM MonthlyPayments WHERE DateAfter = ?", {false});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 12);
    // The mark is set: a later login dates nothing.
    const int later = row(ins, 12);
    EXPECT_EQ(RunPaymentRowDating(*data_), 0);
    EXPECT_TRUE(due(later).isNull());
}

TEST_P(PaymentRowDatingTest, BookedPaidInvoicedDatedAndZeroRowsKeepWhatTheyHave) {
    const int ins = inscription();
    const int booked = row(ins, 1, {}, 100, true);
    const int paid = row(ins, 2, {}, 0.01);
    const int doc = insertRow(*data_, "Invoices", {{"InvType", 2}}).toInt();
    const int invoiced = row(ins, 3, {}, 0, false, doc);
    const int dated = row(ins, 4, QDate(2026, 9, 9));
    const int beyond = row(ins, 13);
    const int free = row(inscription(0), 1);
    const int open = row(ins, 5);
    EXPECT_EQ(RunPaymentRowDating(*data_), 1);
    EXPECT_EQ(due(open).toDate(), QDate(2026, 7, 1));
    for (int id : {booked, paid, invoiced, beyond, free}) EXPECT_TRUE(due(id).isNull()) << id;
    EXPECT_EQ(due(dated).toDate(), QDate(2026, 9, 9));
}

TEST_P(PaymentRowDatingTest, AFailedRunLeavesTheMarkForTheNextLogin) {
    const int ins = inscription();
    const int r = row(ins, 1);
    {
        Transaction outer(d());
        EXPECT_EQ(RunPaymentRowDating(*data_), 1);
        // the caller's transaction fails after the run
    }
    EXPECT_TRUE(due(r).isNull());
    EXPECT_EQ(RunPaymentRowDating(*data_), 1);
}

TEST_P(PaymentRowDatingTest, TwoWorkstationsLoggingInRunItOnce) {
    const int ins = inscription();
    for (int k = 1; k <= 12; ++k) row(ins, k);
    QString failures[2];
    int dated[2] = {0, 0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { dated[desk] = RunPaymentRowDating(data); });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(dated[0] + dated[1], 12);
    EXPECT_TRUE(dated[0] == 0 || dated[1] == 0);
}

TEST(ScheduledDueDate, PlacesOfTheSchedule) {
    InscriptionTypeRecord type;
    type.MaxPeriod = 12;
    type.PaymentPeriod = 1;
    InscriptionRecord ins;
    ins.Type = 1;
    ins.StartDate = QDate(2026, 3, 10);
    ins.StartPayDate = QDate(2026, 3, 10);
    ins.PriceInclVat = RoundToCents(1250);
    ins.Month1 = RoundToCents(50);
    ins.AdvancedPayment = RoundToCents(20);
    struct Case {
        int kind, paymentPeriod, maxPeriod, rowNo;
        std::optional<QDate> want;
    };
    const Case cases[] = {
        {1, 1, 12, 0, QDate(2026, 3, 10)},   // advance and first month: the pay start
        {1, 1, 12, 1, QDate(2026, 4, 10)},   // with a first month, row 1 falls a month after
        {1, 1, 12, 12, QDate(2027, 3, 10)},
        {1, 1, 12, 13, std::nullopt},        // beyond the periods
        {3, 1, 12, 2, std::nullopt},         // kinds 3 and up: period rows keep no date
        {1, 3, 12, 2, QDate(2026, 7, 1)},    // longer periods with a first month: from the 1st after the start
        {3, 3, 12, 1, QDate(2026, 4, 1)},
    };
    for (const Case& c : cases) {
        ins.Type = c.kind;
        type.PaymentPeriod = c.paymentPeriod;
        type.MaxPeriod = c.maxPeriod;
        EXPECT_EQ(scheduledDueDate(ins, type, c.rowNo), c.want) << c.kind << "/" << c.paymentPeriod << "/" << c.rowNo;
    }
}

}  // namespace
