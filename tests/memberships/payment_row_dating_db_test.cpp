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

// Sets up a yearly inscription type with twelve monthly payments, plus helpers that insert one
// inscription or one payment row at a time. Tests pass 5 as the first payment day, which keeps the
// move to calendar months out of play, so they see the dating alone.
class PaymentRowDatingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type, MaxPeriod, PeriodUnits, PaymentPeriod) VALUES (3, 'Year', 1, 12, 0, 1)");
        // Corr2 in Registration is the mark that the dating has been done. A row is added if the
        // table is empty, and the update then clears the mark in either case, so each test starts
        // as a database where the run is still to come.
        if (scalar(d(), "SELECT COUNT(*) FROM Registration").toInt() == 0) insertRow(*data_, "Registration", {{"ID", 1}, {"Corr2", false}});
        execSql(d(), "UPDATE Registration SET Corr2 = ?", {false});
    }
    // Runs from 1 March 2026 to 28 February 2027 with the pay start on the first day. A price of 0
    // makes a free inscription, whose rows get no date.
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
    // With its defaults this is the kind of row the run is meant to date: no due date, nothing
    // paid, not booked, on no document. Each further argument takes away one of these conditions.
    // The place is the number of the period, counted from 1, or 0 for an advance or first-month
    // row.
    int row(int ins, int place, QVariant due = {}, double paid = 0, bool booked = false, QVariant invoice = {}) {
        return insertRow(*data_, mp::TABLE,
                         {{mp::Type, 1}, {mp::OrderNoSubscrID, ins}, {mp::ClientID, 4}, {mp::PeriodVisit, place},
                          {mp::ActDate, due}, {mp::AmountInclVAT, 100.0}, {mp::AmountExclvat, 82.64}, {mp::AmountVAT, 17.36},
                          {mp::AmountPaid, paid}, {mp::Booked, booked}, {"Invoice", invoice}, {mp::Name, "Year"}})
            .toInt();
    }
    // Returns the raw value and not a date, so that a test can tell a NULL from a date that was
    // filled in.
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
    // Row 5 holds 1 January 1905 in place of NULL. The run takes such a date for no date and
    // replaces it, which is why all twelve rows are counted.
    for (int k = 1; k <= 12; ++k) rows.push_back(row(ins, k, k == 5 ? QVariant(QDate(1905, 1, 1)) : QVariant()));
    EXPECT_EQ(RunPaymentRowDating(*data_, 5).dated, 12);
    // Row 1 falls on the pay start and each next row a month later, so row 12 falls eleven months
    // on, on 1 February 2027.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(due(rows[k]).toDate(), QDate(2026, 3, 1).addMonths(k)) << "row " << k + 1;
    EXPECT_EQ(due(rows[11]).toDate(), QDate(2027, 2, 1));
    QSqlQuery q = execSql(d(), "SELECT COUNT(*) FROM MonthlyPayments WHERE DateAfter = ?", {false});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 12);
    // The mark is set: a later login dates nothing.
    const int later = row(ins, 12);
    EXPECT_EQ(RunPaymentRowDating(*data_, 5).dated, 0);
    EXPECT_TRUE(due(later).isNull());
}

TEST_P(PaymentRowDatingTest, BookedPaidInvoicedDatedAndZeroRowsKeepWhatTheyHave) {
    const int ins = inscription();
    const int booked = row(ins, 1, {}, 100, true);
    // One cent is enough to count as paid.
    const int paid = row(ins, 2, {}, 0.01);
    const int doc = insertRow(*data_, "Invoices", {{"InvType", 2}}).toInt();
    const int invoiced = row(ins, 3, {}, 0, false, doc);
    const int dated = row(ins, 4, QDate(2026, 9, 9));
    // Place 13 lies beyond the twelve periods of the type, so the schedule has no date for it.
    const int beyond = row(ins, 13);
    const int free = row(inscription(0), 1);
    // The single row that qualifies, to prove that the run did work while it passed over the
    // others. Place 5 is four months after 1 March, so 1 July.
    const int open = row(ins, 5);
    EXPECT_EQ(RunPaymentRowDating(*data_, 5).dated, 1);
    EXPECT_EQ(due(open).toDate(), QDate(2026, 7, 1));
    for (int id : {booked, paid, invoiced, beyond, free}) EXPECT_TRUE(due(id).isNull()) << id;
    EXPECT_EQ(due(dated).toDate(), QDate(2026, 9, 9));
}

TEST_P(PaymentRowDatingTest, AFailedRunLeavesTheMarkForTheNextLogin) {
    const int ins = inscription();
    const int r = row(ins, 1);
    {
        // The outer transaction is left without a commit, which undoes the new date and the mark
        // together. Were the mark kept apart from the dates, the second run would do nothing and
        // the row would stay undated for good.
        Transaction outer(d());
        EXPECT_EQ(RunPaymentRowDating(*data_, 5).dated, 1);
        // the caller's transaction fails after the run
    }
    EXPECT_TRUE(due(r).isNull());
    EXPECT_EQ(RunPaymentRowDating(*data_, 5).dated, 1);
}

TEST_P(PaymentRowDatingTest, TwoWorkstationsLoggingInRunItOnce) {
    const int ins = inscription();
    for (int k = 1; k <= 12; ++k) row(ins, k);
    QString failures[2];
    int dated[2] = {0, 0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { dated[desk] = RunPaymentRowDating(data, 5).dated; });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(dated[0] + dated[1], 12);
    // One desk dates all twelve rows and the other none. A total of 12 alone would also allow a
    // split, which would mean that both had got past the mark.
    EXPECT_TRUE(dated[0] == 0 || dated[1] == 0);
}

// Checks the date calculation by itself, without a database. The inscription has a first month and
// an advance payment, both on place 0, and that shifts the period rows that follow.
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
        // No value means that the schedule gives the row no date, so the run leaves it undated.
        std::optional<QDate> want;
    };
    // The cases start from 10 March 2026. Monthly rows keep the day: row 1 falls on 10 April, row
    // 12 on 10 March 2027. With a payment every three months, row 1 falls on 1 April, the first
    // 1st after the start, and row 2 three months later on 1 July. Kind 3 loses its dates in the
    // monthly schedule but not in the three-monthly one.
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

// Inscriptions of first-month types move to calendar months once the first monthly payment day
// is the 1st.
class CalendarAlignmentTest : public PaymentRowDatingTest {
protected:
    // The base set-up also clears the mark. The alignment needs a type with Month1 set, which type
    // 3 of the base class does not have, so type 7 is added.
    void SetUp() override {
        PaymentRowDatingTest::SetUp();
        if (!data_) return;
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type, MaxPeriod, PeriodUnits, PaymentPeriod, Month1) "
                     "VALUES (7, 'Monthly', 1, 12, 0, 1, ?)", {true});
    }
    // The pay start is 1 April 2026 whatever the start date. A first-month amount is added to the
    // price and stored in Month1; at 0 the field stays empty. restarted marks an inscription that
    // has been renewed, which is what makes a later one its follow-on.
    int monthly(int kind, QDate start, QDate end, bool restarted = false, double month1 = 0, int client = 4) {
        InscriptionRecord r;
        r.Type = kind;
        r.TypeDef = 1;
        r.SubscrID = 7;
        r.ClientID = client;
        r.StartDate = start;
        r.EndDate = end;
        r.StartPayDate = QDate(2026, 4, 1);
        r.PriceInclVat = RoundToCents(1200 + month1);
        r.AmountInclVat2 = RoundToCents(1200 + month1);
        if (month1 > 0) r.Month1 = RoundToCents(month1);
        r.Restarted = restarted;
        return insertInscription(*data_, r);
    }
    // A column name can't be bound as a parameter, so it is put into the SQL text. Pass literals
    // from the test code here and nothing else.
    QDate dateOf(int ins, const char* column) {
        QSqlQuery q = execSql(d(), QString("SELECT %1 FROM Inscriptions WHERE ID = ?").arg(column), {ins});
        EXPECT_TRUE(q.next());
        return q.value(0).toDate();
    }
    bool exists(int rowId) { return scalar(d(), "SELECT COUNT(*) FROM MonthlyPayments WHERE ID = ?", {rowId}).toInt() == 1; }
};

VELDESK_INSTANTIATE_ENGINES(CalendarAlignmentTest);

TEST_P(CalendarAlignmentTest, AStartOnThe28thWithoutFirstRowMovesToTheNextMonth) {
    // A start from the 26th on moves forward to the next 1st, here 1 April. The end moves from 27
    // to 31 March 2027, so that the inscription still covers twelve months.
    const int ins = monthly(1, QDate(2026, 3, 28), QDate(2027, 3, 27));
    std::vector<int> rows;
    for (int k = 1; k <= 12; ++k) rows.push_back(row(ins, k, QDate(2026, 3, 28).addMonths(k - 1)));
    const int booked = row(ins, 3, QDate(2026, 5, 28), 100, true);  // a second row of place 3
    // Row 5, at index 4, is booked and paid and so must keep 28 July.
    execSql(d(), "UPDATE MonthlyPayments SET Booked = ?, AmountPaid = 100 WHERE ID = ?", {true, rows[4]});

    const PaymentRowDatingRun run = RunPaymentRowDating(*data_, 1);
    EXPECT_EQ(run.aligned, 1);
    EXPECT_EQ(run.removed, 0);
    EXPECT_EQ(dateOf(ins, "StartDate"), QDate(2026, 4, 1));
    EXPECT_EQ(dateOf(ins, "EndDate"), QDate(2027, 3, 31));
    for (int k = 0; k < 12; ++k) {
        const QDate want = k == 4 ? QDate(2026, 7, 28) : QDate(2026, 4, 1).addMonths(k);  // the booked row keeps its date
        EXPECT_EQ(due(rows[k]).toDate(), want) << "row " << k + 1;
    }
    EXPECT_EQ(due(booked).toDate(), QDate(2026, 5, 28));
    // Twelve rows less the booked one. The extra booked row of place 3 isn't counted either,
    // although the open row of the same place is moved.
    EXPECT_EQ(run.redated, 11);
}

TEST_P(CalendarAlignmentTest, AFollowOnFromARenewalLosesItsOpenFirstRowsAndStartsOnThe1st) {
    // The renewed inscription ends on 8 March, two days before the next one starts. That closeness
    // is what makes the next one a follow-on.
    monthly(1, QDate(2025, 3, 1), QDate(2026, 3, 8), true);  // starts on the 1st: not moved itself
    const int ins = monthly(0, QDate(2026, 3, 10), QDate(2027, 3, 9), false, 50);
    const int doc = insertRow(*data_, "Invoices", {{"InvType", 2}}).toInt();
    // Three rows of place 0, of which one is removed. The limit is two rows per inscription, and
    // the invoiced one uses up a turn although it can't be deleted, so the third is out of reach.
    const int firstMonth = row(ins, 0, QDate(2026, 3, 10));
    const int invoiced = row(ins, 0, QDate(2026, 3, 10), 0, false, doc);
    const int third = row(ins, 0, QDate(2026, 3, 10));
    std::vector<int> periods;
    for (int k = 1; k <= 12; ++k) periods.push_back(row(ins, k, QDate(2026, 4, 10).addMonths(k - 1)));
    // Another client's follow-on, whose first row has taken money.
    monthly(1, QDate(2025, 3, 1), QDate(2026, 3, 9), true, 0, 5);
    const int other = monthly(0, QDate(2026, 3, 10), QDate(2027, 3, 9), false, 50, 5);
    const int paid = row(other, 0, QDate(2026, 3, 10), 100, true);
    const int open = row(other, 0, QDate(2026, 3, 10));

    const PaymentRowDatingRun run = RunPaymentRowDating(*data_, 1);
    // Both follow-ons are moved, and each loses one row: the first its first-month row, the other
    // client's its open row.
    EXPECT_EQ(run.aligned, 2);
    EXPECT_EQ(run.removed, 2);
    EXPECT_FALSE(exists(firstMonth));
    EXPECT_FALSE(exists(open));
    EXPECT_TRUE(exists(invoiced));  // on a document: never deleted
    EXPECT_TRUE(exists(paid));      // money taken: never deleted
    EXPECT_TRUE(exists(third));     // two advance payments remove two rows at most
    // A follow-on that starts on the 10th goes back to the 1st of its own month, not on to the
    // next. The period rows, due from 10 April on, move to the 1st of the same months.
    EXPECT_EQ(dateOf(ins, "StartDate"), QDate(2026, 3, 1));
    EXPECT_EQ(dateOf(ins, "EndDate"), QDate(2027, 2, 28));  // its twelve months kept, as its twelve rows are
    for (int k = 0; k < 12; ++k) EXPECT_EQ(due(periods[k]).toDate(), QDate(2026, 4, 1).addMonths(k)) << "row " << k + 1;
}

TEST_P(CalendarAlignmentTest, LeftAsTheyAre) {
    struct Case {
        const char* what;
        int firstPaymentDay;
        int renewedBefore;  // renewed inscriptions of the client and type ending 2 days before the start
        QDate renewedEnd;
        QDate start;
    };
    // Each case misses one condition for the move: the first payment day is not the 1st, or there
    // isn't exactly one renewed inscription that ended shortly before the start. Five days before
    // is too long ago, and an end after the start doesn't count.
    const Case cases[] = {
        {"first payment day 5", 5, 0, {}, QDate(2026, 3, 28)},
        {"two renewals before", 1, 2, QDate(2026, 3, 8), QDate(2026, 3, 10)},
        {"no renewal before", 1, 0, {}, QDate(2026, 3, 10)},
        {"renewal ended 5 days before", 1, 1, QDate(2026, 3, 5), QDate(2026, 3, 10)},
        {"renewal ends 2 days after", 1, 1, QDate(2026, 3, 12), QDate(2026, 3, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM MonthlyPayments");
        execSql(d(), "DELETE FROM Inscriptions");
        // The mark has to be cleared for each case. Otherwise the run would stop at once from the
        // second case on, and nothing would be moved for the wrong reason; the check on run.ran
        // guards against that.
        execSql(d(), "UPDATE Registration SET Corr2 = ?", {false});
        for (int i = 0; i < c.renewedBefore; ++i) monthly(1, QDate(2025, 3, 1), c.renewedEnd, true);
        const int ins = monthly(1, c.start, c.start.addYears(1).addDays(-1), false, 50);
        // The first row gets place 0, except for the start on the 28th, where it is a plain period
        // row with place 1.
        const int first = row(ins, c.renewedBefore > 0 || c.start.day() < 26 ? 0 : 1, c.start);
        const int period = row(ins, 2, QDate(2026, 5, 10));
        const PaymentRowDatingRun run = RunPaymentRowDating(*data_, c.firstPaymentDay);
        EXPECT_TRUE(run.ran);
        EXPECT_EQ(run.aligned, 0);
        EXPECT_EQ(dateOf(ins, "StartDate"), c.start);
        EXPECT_TRUE(exists(first));
        EXPECT_EQ(due(period).toDate(), QDate(2026, 5, 10));
    }
}

TEST(CalendarAlignment, StartsAndEnds) {
    struct Case {
        QDate start, end;
        std::optional<QDate> wantStart;
        QDate wantEnd;
    };
    // Two ways of finding the end. For starts up to the 25th the whole months sold are counted
    // from the new start: 10 March to 9 April is one month, so 1 to 31 March. For later starts the
    // old end decides: 25 March goes on to the 31st, while 9 April, before the 10th, goes back to
    // 31 March.
    const Case cases[] = {
        {QDate(2026, 3, 1), QDate(2027, 2, 28), std::nullopt, {}},                      // the 1st: nothing
        // 2nd to 25th: from the 1st of its own month, for as many months as it was sold
        {QDate(2026, 3, 10), QDate(2026, 4, 9), QDate(2026, 3, 1), QDate(2026, 3, 31)},
        {QDate(2026, 3, 2), QDate(2027, 3, 1), QDate(2026, 3, 1), QDate(2027, 2, 28)},
        {QDate(2026, 2, 25), QDate(2027, 2, 24), QDate(2026, 2, 1), QDate(2027, 1, 31)},
        {QDate(2026, 3, 20), QDate(2026, 3, 31), QDate(2026, 3, 1), QDate(2026, 3, 31)},  // never before its own month's end
        {QDate(2026, 3, 26), QDate(2027, 3, 25), QDate(2026, 4, 1), QDate(2027, 3, 31)},  // 26th on: next month
        {QDate(2026, 12, 31), QDate(2027, 4, 9), QDate(2027, 1, 1), QDate(2027, 3, 31)},  // end before the 10th
        {QDate(2026, 3, 28), QDate(2027, 4, 30), QDate(2026, 4, 1), QDate(2027, 4, 30)},  // a month end stays
        {QDate(2026, 3, 28), QDate(), QDate(2026, 4, 1), QDate()},                        // no end: none
    };
    for (const Case& c : cases) {
        InscriptionRecord ins;
        ins.StartDate = c.start;
        ins.EndDate = c.end;
        const std::optional<CalendarAlignment> got = calendarAlignment(ins);
        // Stops the test on a mismatch, so the values below are read only when there is a result.
        ASSERT_EQ(got.has_value(), c.wantStart.has_value()) << c.start.toString().toStdString();
        if (!got) continue;
        EXPECT_EQ(got->start, *c.wantStart);
        EXPECT_EQ(got->end, c.wantEnd) << c.start.toString().toStdString();
    }
}

}  // namespace
