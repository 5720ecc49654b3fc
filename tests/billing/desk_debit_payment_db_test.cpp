// A debit's booking paid at the desk: the payment pays that booking on the open cash session and
// settles the debit in its own transaction, or takes no money at all when the debit was settled
// first or is collected by the bank.
#include "billing/bank_batches.h"
#include "billing/debit_settlement.h"
#include "billing/debit_unbooking.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "ledger/monthly_booking.h"
#include "ledger/payment_booking.h"
#include "pos/payment_methods.h"
#include "pos/xz_data.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Pays a bank debit's booking at the desk through BookPayment and checks the tables that must move
// together: the debit in BankExport, its booking in BookedPayments, the cash session's register
// and, for memberships, MonthlyPayments and MemberShips. The fixture opens a cash session first,
// since payments are booked on its sales day; a test then creates a batch, a debit in it, and
// pays. BankExport.IDBP ties a debit to its booking. Refusals are checked as closely as successes,
// because a refused payment must leave debit, booking and register as they were.
const QDate kBatchDay(2026, 3, 1);
// Differs from the batch's day, so a booking or close date equal to kDay can have come from the
// desk payment alone.
const QDate kDay(2026, 3, 20);

// Takes decimal text, so the expected amounts never pass through a double.
Money m(const char* v) { return Money::fromString(QString::fromLatin1(v)); }

// The two keys of one debit: recNo is its row in BankExport, booking the ID of the BookedPayments
// row it collects.
struct Debit {
    int recNo = 0;
    int booking = 0;
};

class DeskDebitPaymentTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so without this check
        // the lines below would go on to use a database that may not be there.
        if (IsSkipped()) return;
        // Register and user are set before the session is opened and match the numbers passed to
        // it; the X report is later read for the same register 2.
        ws().Pos = 2;
        CurrentUser().Number = 7;
        execSql(d(), "INSERT INTO Members (Number) VALUES (5)");
        // Opened with no starting amount, so whatever Registered holds later was taken in by the
        // payments of the test.
        salesDay_ = OpenCashSession(*data_, 2, 7, Money(), kDay);
    }
    // The flag says whether the batch's file has been written, which decides if the bank may still
    // collect a debit. The total and the transaction count are fixed and do not follow the debits
    // added later.
    int batch(int type, bool generated) {
        execSql(d(), "INSERT INTO BankBatch (batchDate, Type, generated, Deleted, TotalAmount, Transactions) VALUES (?, ?, ?, ?, 20, 2)",
                {kBatchDay, type, generated ? 1 : 0, false});
        return scalar(d(), "SELECT MAX(BatchID) FROM BankBatch").toInt();
    }
    // An instalment's booking of 10.00 on the batch's sales day and the direct-debit method, and
    // the debit collecting it.
    Debit debit(int batchId, int status = 0) {
        // Sales day 0 and method 9 are the values a payment overwrites; expectUntouched looks for
        // exactly these two to prove that nothing was booked.
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Date, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountPaid, "
                     "Salesday, PaymentMethod) VALUES (5, ?, 1, 0, 0, 10, 0, 0, 9)",
                {kBatchDay});
        Debit out;
        // Read directly after the insert, while the highest ID is still that of the new row.
        out.booking = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
        execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, Status, Confirmed) VALUES (?, ?, 5, 10, ?, ?)",
                {batchId, out.booking, status, false});
        out.recNo = scalar(d(), "SELECT MAX(RecNo) FROM BankExport").toInt();
        return out;
    }
    // Cash handed over at the desk for the booking, as the pay control's payment screen books it.
    PaymentInput cash(int booking, const char* tendered = "10.00") const {
        PaymentInput in;
        in.kind = PaymentKind::Inscription;
        in.paymentMethod = pmCash;
        // The amount due stays 10.00 whatever is tendered, so passing "4.00" makes a payment that
        // falls short by 6.00.
        in.amount = m("10.00");
        in.origAmount = in.amount;
        in.tendered = m(tendered);
        in.date = kDay;
        in.memberNumber = 5;
        // These two fields point the payment at a booking that exists already, so it has to update
        // that row instead of adding one.
        in.fromPayControl = true;
        in.payControlBookedPaymentId = booking;
        in.salesDay = salesDay_;
        return in;
    }
    // Takes the database as a parameter so that a second desk can pay over its own connection, and
    // starts from a fresh screen state so that nothing carries over from an earlier payment.
    BookingOutcome pay(TData& data, int booking, const char* tendered = "10.00") const {
        PaymentScreenState screen;
        return BookPayment(data, screen, cash(booking, tendered));
    }
    // Table and column names cannot be bound as SQL parameters and are put into the text; the id
    // is bound.
    QVariant field(const char* table, const char* column, const char* key, int id) const {
        return scalar(d(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(QLatin1String(column), QLatin1String(table), QLatin1String(key)),
                      {id});
    }
    int debitStatus(const Debit& x) const { return field("BankExport", "Status", "RecNo", x.recNo).toInt(); }
    int bookingStatus(const Debit& x) const { return field("BookedPayments", "PaymentStatus", "ID", x.booking).toInt(); }
    // The register's running total for the session, which is kept apart from the booked payments
    // and so can be compared with them.
    Money registered() const { return Money::fromVariant(scalar(d(), "SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_})); }
    // What the session's X report lists in cash.
    Money sessionCash() const {
        // Adds up the cash rows of the report for this sales day and register. With no cash row
        // the result is zero.
        Money total;
        for (const XZRow& r : BuildXReportDataByPos(*data_, XZSalesDays::salesDay(salesDay_), 2).rows)
            if (r.payMethod == pmCash) total += r.incl;
        return total;
    }
    // Nothing of a refused payment is stored: the debit and its booking as the batch left them.
    void expectUntouched(const Debit& x, int status) const {
        // The expected status is a parameter because a refused payment must also leave a held
        // debit held. The register has to stand at zero beforehand, so a test that booked
        // something earlier must reset it.
        EXPECT_EQ(debitStatus(x), status);
        EXPECT_EQ(field("BookedPayments", "Salesday", "ID", x.booking).toInt(), 0);
        EXPECT_EQ(field("BookedPayments", "PaymentMethod", "ID", x.booking).toInt(), 9);
        EXPECT_EQ(registered(), Money());
    }
    // Set by SetUp from the session it opens; payments, the register query and the X report all
    // use it.
    int salesDay_ = 0;
};

}  // namespace

TEST_P(DeskDebitPaymentTest, TheDebitPaidAtTheDeskIsTheSessionsCashAndTheOnlyOneSettled) {
    // Both debits are in one batch, so settling by batch instead of by booking would show up on
    // the second one.
    const int giro = batch(kBatchAcceptGiro, true);
    const Debit paid = debit(giro), other = debit(giro);

    // Short of the whole amount: nothing is booked.
    EXPECT_EQ(pay(*data_, paid.booking, "4.00").result, BookingResult::Refused);
    expectUntouched(paid, 0);

    // The same booking goes through after the short attempt, so the refusal did not leave it
    // blocked.
    const BookingOutcome out = pay(*data_, paid.booking);
    ASSERT_EQ(out.result, BookingResult::Booked);
    EXPECT_EQ(debitStatus(paid), kTransactionSettled);
    EXPECT_EQ(field("BankExport", "CloseDate", "RecNo", paid.recNo).toDate(), kDay);
    EXPECT_EQ(bookingStatus(paid), 1);
    EXPECT_EQ(Money::fromVariant(field("BookedPayments", "AmountPaid", "ID", paid.booking)), m("10.00"));
    EXPECT_EQ(field("BookedPayments", "Salesday", "ID", paid.booking).toInt(), salesDay_);
    EXPECT_EQ(field("BookedPayments", "PaymentMethod", "ID", paid.booking).toInt(), pmCash);
    EXPECT_EQ(field("BookedPayments", "Date", "ID", paid.booking).toDate(), kDay);
    EXPECT_EQ(registered(), m("10.00"));
    EXPECT_EQ(sessionCash(), m("10.00"));  // the drawer and the session's payments agree
    // The two rows are the bookings of the two debits. A third would mean the payment had added a
    // row beside the one it paid.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments").toInt(), 2);  // no second row
    EXPECT_EQ(debitStatus(other), kTransactionOpen);
    EXPECT_EQ(bookingStatus(other), 0);
}

TEST_P(DeskDebitPaymentTest, ADebitSettledBeforeThePaymentTakesNoMoney) {
    const struct {
        const char* name;
        // Returns void, so the results of SettleDebit and ConfirmDebit are dropped; what counts is
        // the state they leave for the payment that follows.
        std::function<void(TData&, int recNo)> first;
    } cases[] = {
        {"settled at another desk", [](TData& data, int recNo) { SettleDebit(data, recNo, kDay); }},
        {"confirmed by the bank's return", [](TData& data, int recNo) { ConfirmDebit(data, recNo, kDay); }},
    };
    const int giro = batch(kBatchAcceptGiro, true);
    for (const auto& c : cases) {
        // A new debit for each case, as the one before it is already closed.
        const Debit x = debit(giro);
        c.first(*data_, x.recNo);
        const BookingOutcome out = pay(*data_, x.booking);
        EXPECT_EQ(out.result, BookingResult::AlreadyPaid) << c.name;
        EXPECT_EQ(out.message, kMsgSettledMeanwhile) << c.name;
        EXPECT_EQ(registered(), Money()) << c.name;
        // The debit's own status has changed by now, so expectUntouched does not fit here. Sales
        // day 0 shows that the booking was not drawn into the cash session.
        EXPECT_EQ(field("BookedPayments", "Salesday", "ID", x.booking).toInt(), 0) << c.name;
    }
}

TEST_P(DeskDebitPaymentTest, TwoDesksPayingOneDebitTakeTheMoneyOnce) {
    const Debit x = debit(batch(kBatchAcceptGiro, true));
    // Atomic because the callback can run for both desks at the same time.
    std::atomic<int> booked{0}, refused{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        const BookingOutcome out = pay(data, x.booking);
        if (out.result == BookingResult::Booked) ++booked;
        // Counts a loser only with both the right result and the right message, so any other
        // outcome leaves the count at 0 and fails the test.
        if (out.result == BookingResult::AlreadyPaid && out.message == kMsgSettledMeanwhile) ++refused;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(booked.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    // 10.00 and not 20.00: the desk that lost must not have touched the register either.
    EXPECT_EQ(registered(), m("10.00"));
    EXPECT_EQ(debitStatus(x), kTransactionSettled);
    EXPECT_EQ(Money::fromVariant(field("BookedPayments", "AmountPaid", "ID", x.booking)), m("10.00"));
}

// What decides is whether the file was written, not the debit's status. In a written batch an open
// and a held debit are both refused; in an unwritten one even a debit with refused status is paid
// and settled.
TEST_P(DeskDebitPaymentTest, ABookingTheBankCollectsIsRefusedAndOneNotYetWrittenSettlesItsDebit) {
    const struct {
        int type;
        bool written;
        int status;  // of the debit
        bool booked;
    } cases[] = {
        {kBatchBank, true, kTransactionOpen, false},
        {kBatchDebitDirect, true, kTransactionOpen, false},
        {kBatchBank, true, kTransactionHeld, false},
        {kBatchBank, false, kTransactionOpen, true},
        {kBatchBank, false, kTransactionRefused, true},
    };
    for (const auto& c : cases) {
        const Debit x = debit(batch(c.type, c.written), c.status);
        const BookingOutcome out = pay(*data_, x.booking);
        // Names the failing case by batch type, written or not, and debit status, as the rows have
        // no name of their own.
        const std::string what = std::to_string(c.type) + (c.written ? " written " : " unwritten ") + std::to_string(c.status);
        if (!c.booked) {
            EXPECT_EQ(out.result, BookingResult::NotBooked) << what;
            EXPECT_EQ(out.message, kMsgDebitInWrittenFile) << what;
            expectUntouched(x, c.status);
            continue;
        }
        EXPECT_EQ(out.result, BookingResult::Booked) << what;
        EXPECT_EQ(debitStatus(x), kTransactionSettled) << what;
        EXPECT_EQ(bookingStatus(x), 1) << what;
        // Takes the 10.00 of this case out again, so that a refused case after it would still find
        // the register at zero in expectUntouched.
        execSql(d(), "UPDATE cashreg SET Registered = 0 WHERE SalesDay = ?", {salesDay_});
    }
}

// Moving a debit leaves the old row with status moved and adds a new one for the same booking. Two
// debits then share one IDBP, and the payment has to pick the open one.
TEST_P(DeskDebitPaymentTest, OnlyTheOpenCopyOfAMovedDebitIsSettled) {
    const Debit old = debit(batch(kBatchAcceptGiro, true), kTransactionMoved);
    execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, Status, Confirmed) VALUES (?, ?, 5, 10, 0, ?)",
            {batch(kBatchAcceptGiro, true), old.booking, false});
    const int copy = scalar(d(), "SELECT MAX(RecNo) FROM BankExport").toInt();
    ASSERT_EQ(pay(*data_, old.booking).result, BookingResult::Booked);
    EXPECT_EQ(debitStatus(old), kTransactionMoved);
    EXPECT_EQ(field("BankExport", "Status", "RecNo", copy).toInt(), kTransactionSettled);
}

TEST_P(DeskDebitPaymentTest, ARowLeftToTheNextMonthlyDebitSettlesTheDebitCollectingIt) {
    execSql(d(), "INSERT INTO MemberShips (ClientID, VATPercent, Amountpaid) VALUES (5, 21, 0)");
    const int membership = scalar(d(), "SELECT MAX(ID) FROM MemberShips").toInt();
    // Turns the booking into a membership's, with 8.26 and 1.74 VAT making up the 10.00. The names
    // and amounts must reappear in the monthly row.
    const auto rowOf = [&](int batchId) {
        Debit x = debit(batchId);
        execSql(d(), "UPDATE BookedPayments SET Type = 3, SubsOrderNo = ?, Name = 'Gold', AmountExclVat = 8.26, AmountVAT = 1.74 "
                     "WHERE ID = ?",
                {membership, x.booking});
        return x;
    };
    // Starts from the cash payment and changes kind and method, so it still points at the existing
    // booking through the pay control.
    const auto monthly = [&](TData& data, const Debit& x) {
        PaymentInput in = cash(x.booking);
        in.kind = PaymentKind::Membership;
        in.paymentMethod = pmMONTHLY;
        PaymentScreenState screen;
        return BookPayment(data, screen, in);
    };
    const auto paymentRows = [&] { return scalar(d(), "SELECT COUNT(*) FROM MonthlyPayments WHERE Type = 3").toInt(); };

    // Two bookings of one membership in separate batches: settling by membership instead of by
    // booking would close the other one as well.
    const Debit x = rowOf(batch(kBatchAcceptGiro, true)), other = rowOf(batch(kBatchAcceptGiro, true));
    ASSERT_EQ(monthly(*data_, x).result, BookingResult::Booked);
    EXPECT_EQ(debitStatus(x), kTransactionSettled);  // never collected a second time
    EXPECT_EQ(bookingStatus(x), psCLOSED);
    EXPECT_EQ(debitStatus(other), kTransactionOpen);
    QSqlQuery q = execSql(d(), "SELECT ClientID, OrderNoSubscrID, Name, AmountInclVAT, AmountExclvat, AmountVAT, AmountPaid "
                               "FROM MonthlyPayments WHERE Type = 3");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 5);
    EXPECT_EQ(q.value(1).toInt(), membership);
    EXPECT_EQ(q.value(2).toString(), "Gold");
    EXPECT_EQ(Money::fromVariant(q.value(3)), m("10.00"));
    EXPECT_EQ(Money::fromVariant(q.value(4)), m("8.26"));
    EXPECT_EQ(Money::fromVariant(q.value(5)), m("1.74"));
    // The new row starts with nothing paid, which is what leaves it open for the next monthly
    // debit, while the membership itself already counts the 10.00.
    EXPECT_EQ(Money::fromVariant(q.value(6)), Money());
    EXPECT_FALSE(q.next());
    EXPECT_EQ(Money::fromVariant(field("MemberShips", "Amountpaid", "ID", membership)), m("10.00"));
    EXPECT_EQ(registered(), Money());  // nothing collected now

    // Paid a second time, or while the bank collects it: nothing more is written.
    EXPECT_EQ(monthly(*data_, x).result, BookingResult::AlreadyPaid);
    const Debit written = rowOf(batch(kBatchBank, true));
    EXPECT_EQ(monthly(*data_, written).message, kMsgDebitInWrittenFile);
    EXPECT_EQ(bookingStatus(written), 0);
    // Still the single row of the first attempt after three calls; a repeat that got through would
    // also raise the membership to 20.00.
    EXPECT_EQ(paymentRows(), 1);
    EXPECT_EQ(Money::fromVariant(field("MemberShips", "Amountpaid", "ID", membership)), m("10.00"));
}

// A membership the desk counted as paid when it left the amount to the monthly debit is counted
// once: the debit collecting the row, its return and its unbooking move only the row.
TEST_P(DeskDebitPaymentTest, AMembershipLeftToTheMonthlyDebitIsCountedOnceThroughItsDebitsLife) {
    execSql(d(), "INSERT INTO MemberShips (ClientID, VATPercent, Amountpaid, paymentStatus) VALUES (5, 21, 0, 0)");
    const int membership = scalar(d(), "SELECT MAX(ID) FROM MemberShips").toInt();
    // Read again at each call, since the point of the test is that this amount stays at 10.00
    // through all the steps.
    const auto paid = [&] { return Money::fromVariant(field("MemberShips", "Amountpaid", "ID", membership)); };
    PaymentInput in;
    in.kind = PaymentKind::Membership;
    in.paymentMethod = pmMONTHLY;
    in.amount = in.origAmount = in.tendered = m("10.00");
    in.date = kDay;
    in.memberNumber = 5;
    // Paid on the membership itself and not through an existing booking, so the monthly row is
    // created from scratch.
    in.membershipId = membership;
    in.salesDay = salesDay_;
    PaymentScreenState screen;
    ASSERT_EQ(BookPayment(*data_, screen, in).result, BookingResult::Booked);
    ASSERT_EQ(paid(), m("10.00"));
    const int row = scalar(d(), "SELECT ID FROM MonthlyPayments WHERE Type = 3").toInt();
    ASSERT_GT(row, 0);
    // Unbooking a settled debit, and settling, returning and settling again an open one.
    for (const bool unbook : {false, true}) {
        SCOPED_TRACE(unbook ? "unbooked" : "returned");
        // The second round books the same monthly row in a new batch. That works because unbooking
        // at the end of the first round set its paid amount back to zero.
        const int batchId = batch(kBatchBank, true);
        const int booking = BookMonthlyPayment(*data_, row, pmMONTHLY, batchId);
        ASSERT_GT(booking, 0);
        // Booking the row does not serve as the debit here; the test adds the debit itself and
        // links it to the booking through IDBP.
        execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, Status, Confirmed) VALUES (?, ?, 5, 10, 0, ?)",
                {batchId, booking, false});
        const int recNo = scalar(d(), "SELECT MAX(RecNo) FROM BankExport").toInt();
        ASSERT_EQ(SettleDebit(*data_, recNo, kDay), DebitChange::Settled);
        EXPECT_EQ(paid(), m("10.00"));
        if (unbook) {
            EXPECT_EQ(UnbookDebit(*data_, recNo, UnbookFines{}, true), UnbookOutcome::Unbooked);
        } else {
            ASSERT_EQ(ReopenReturnedDebit(*data_, recNo), DebitChange::Reopened);
            EXPECT_EQ(paid(), m("10.00"));
            // The status condition is part of the check: a booking still closed would yield no
            // row, and so no 10.00.
            EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountInclVat - COALESCE(AmountPaid, 0) FROM BookedPayments WHERE ID = ? AND PaymentStatus = 0", {booking})),
                      m("10.00"));  // owed again on the row's booking
            ASSERT_EQ(SettleDebit(*data_, recNo, kDay), DebitChange::Settled);
            EXPECT_EQ(UnbookDebit(*data_, recNo, UnbookFines{}, true), UnbookOutcome::Unbooked);
        }
        EXPECT_EQ(paid(), m("10.00"));
        EXPECT_EQ(field("MemberShips", "paymentStatus", "ID", membership).toInt(), 0);
        // The amount is owed on the monthly row again, yet the membership keeps its 10.00. Taking
        // it off there as well would count the unbooking twice.
        EXPECT_EQ(Money::fromVariant(field("MonthlyPayments", "AmountPaid", "ID", row)), Money());  // the row is owed again
    }
}

VELDESK_INSTANTIATE_ENGINES(DeskDebitPaymentTest);
