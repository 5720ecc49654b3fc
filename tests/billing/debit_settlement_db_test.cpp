// A debit settled by hand, confirmed by the bank and opened again, with its booked payment, the
// membership it pays and the document it belongs to kept in step exactly once.
#include "billing/debit_settlement.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Drives a debit through being settled, confirmed, returned and reopened, then reads the tables
// back to see that the money moved once. The fixture seeds one membership and one batch, and the
// helpers hang documents, bookings and debits on them. A debit points to its booking, and the
// booking points to the membership and perhaps a document, so one call can change four tables.
// Documents have to be made before the debits that pay them, because the booking stores the
// document's number. Membership totals start from the seeded 10, so an expected 30.00 means that
// 20 was paid in.
const QDate kBooked(2026, 3, 1);
const QDate kToday(2026, 3, 20);
const QDate kLater(2026, 3, 27);

class DebitSettlementTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so this one has to return by
        // itself before it touches the database.
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID, AmountPaid) VALUES (60, 4, 12, 10)");
        execSql(d(), "INSERT INTO BankBatch (BatchID, batchDate, generated) VALUES (3, ?, 1)", {kBooked});
    }
    // Makes an unpaid document with one line and one print queue row, so a test can see whether
    // these go with it. The number is read back as the highest ID, which holds only while nothing
    // else inserts invoices in between.
    int document(int invType, double amount) {
        execSql(d(), "INSERT INTO Invoices (InvType, Amount, AmountPaid, Status) VALUES (?, ?, 0, 0)", {invType, amount});
        const int id = scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt();
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdName) VALUES (?, 'line')", {id});
        execSql(d(), "INSERT INTO printQueue (InvNo, InvType) VALUES (?, ?)", {id, invType});
        return id;
    }
    // A membership payment of `amount` on `documentId` (0: none), collected by a debit of batch 3.
    int debit(double amount, int documentId, int status = 0) {
        // Type 3 with SubsOrderNo 60 ties the booking to the seeded membership. The booking starts
        // unpaid whatever status the debit gets, so a paid booking afterwards is the work of the
        // call under test.
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Date, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountPaid, Invoice) "
                     "VALUES (12, ?, 3, 60, 0, ?, 0, ?)",
                {kBooked, amount, documentId ? QVariant(documentId) : QVariant()});
        const int bp = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
        execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, Status, Confirmed) VALUES (3, ?, 12, ?, ?, ?)",
                {bp, amount, status, false});
        return scalar(d(), "SELECT MAX(RecNo) FROM BankExport").toInt();
    }
    // The column name is put into the SQL text because a name cannot be bound as a parameter. Pass
    // literals only; the record number is bound.
    QVariant debitField(int recNo, const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM BankExport WHERE RecNo = ?").arg(QLatin1String(column)), {recNo});
    }
    // Reaches the booking through the debit's IDBP, so tests need to keep only the debit's RecNo.
    // It joins, so it finds nothing once the booking is deleted.
    QVariant bookingField(int recNo, const char* column) {
        return scalar(d(), QStringLiteral("SELECT b.%1 FROM BookedPayments b JOIN BankExport e ON e.IDBP = b.ID WHERE e.RecNo = ?")
                               .arg(QLatin1String(column)), {recNo});
    }
    Money money(const QVariant& v) { return Money::fromVariant(v); }
    Money membershipPaid() { return money(scalar(d(), "SELECT AmountPaid FROM MemberShips WHERE ID = 60")); }
    Money documentPaid(int id) { return money(scalar(d(), "SELECT AmountPaid FROM Invoices WHERE ID = ?", {id})); }
    int documentStatus(int id) { return scalar(d(), "SELECT Status FROM Invoices WHERE ID = ?", {id}).toInt(); }
};

Money m(const char* v) { return Money::fromString(QString::fromLatin1(v)); }

}  // namespace

TEST_P(DebitSettlementTest, SettlingByHandPaysTheBookingMembershipAndDocumentOnce) {
    const int doc = document(1, 50);
    // The two debits add up to the document exactly, 20 + 30 = 50, so the document may become paid
    // only with the second one.
    const int first = debit(20, doc), second = debit(30, doc);

    // The membership goes from 10 to 30 and the document from 0 to 20. As 20 is less than 50, the
    // document's status stays 0.
    EXPECT_EQ(SettleDebit(*data_, first, kToday), DebitChange::Settled);
    EXPECT_EQ(debitField(first, "Status").toInt(), 1);
    EXPECT_EQ(debitField(first, "CloseDate").toDate(), kToday);
    EXPECT_FALSE(debitField(first, "Confirmed").toBool());
    EXPECT_EQ(bookingField(first, "PaymentStatus").toInt(), 1);
    EXPECT_EQ(money(bookingField(first, "AmountPaid")), m("20.00"));
    // Holds only while the setting is off when the test starts. The next test turns it on and
    // expects the booking to take the settlement date instead.
    EXPECT_EQ(bookingField(first, "Date").toDate(), kBooked);  // Paydatebatchdate off
    EXPECT_EQ(membershipPaid(), m("30.00"));
    EXPECT_EQ(documentPaid(doc), m("20.00"));
    EXPECT_EQ(documentStatus(doc), 0);

    // Closing all selected takes in the one already settled: it pays nothing again.
    EXPECT_EQ(SettleDebits(*data_, {first, second}, kToday).settled, 1);
    EXPECT_EQ(membershipPaid(), m("60.00"));
    EXPECT_EQ(documentPaid(doc), m("50.00"));
    EXPECT_EQ(documentStatus(doc), 1);

    // The bank confirms it later: only Confirmed and CloseDate change.
    EXPECT_EQ(ConfirmDebit(*data_, first, kLater), DebitChange::Confirmed);
    EXPECT_TRUE(debitField(first, "Confirmed").toBool());
    EXPECT_EQ(debitField(first, "CloseDate").toDate(), kLater);
    // A repeated confirmation must not move CloseDate: it stays at the day of the first one,
    // although a day later is passed here.
    EXPECT_EQ(ConfirmDebit(*data_, first, kLater.addDays(1)), DebitChange::Nothing);
    EXPECT_EQ(debitField(first, "CloseDate").toDate(), kLater);
    EXPECT_EQ(membershipPaid(), m("60.00"));
    EXPECT_EQ(documentPaid(doc), m("50.00"));
}

TEST_P(DebitSettlementTest, ConfirmingAnUnsettledDebitSettlesItAndASlipGoesWithItsLinesAndQueueRows) {
    ws().Paydatebatchdate = true;
    // Type 9 is the document type that is deleted when its debit is paid; the type 1 documents in
    // the other tests stay and get a paid amount.
    const int slip = document(9, 25);
    execSql(d(), "INSERT INTO printQueue (InvNo, InvType) VALUES (?, 10)", {slip});  // a reminder of another debit
    const int refused = debit(25, slip, 5);

    // The result is Settled, not Confirmed, because this call also made the payment. Callers that
    // count payments can therefore go by Settled alone.
    EXPECT_EQ(ConfirmDebit(*data_, refused, kToday), DebitChange::Settled);
    EXPECT_EQ(debitField(refused, "Status").toInt(), 1);
    EXPECT_TRUE(debitField(refused, "Confirmed").toBool());
    EXPECT_EQ(bookingField(refused, "Date").toDate(), kToday);
    EXPECT_EQ(membershipPaid(), m("35.00"));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Invoices WHERE ID = ?", {slip}).toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {slip}).toInt(), 0);
    // Two queue rows carry this number, one of type 9 and one of type 10. One must be left, so
    // deleting by number alone would fail here.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM printQueue WHERE InvNo = ?", {slip}).toInt(), 1);

    // Returned later: the slip is not made again.
    EXPECT_EQ(ReopenReturnedDebit(*data_, refused), DebitChange::Reopened);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Invoices").toInt(), 0);
    EXPECT_EQ(membershipPaid(), m("10.00"));
}

TEST_P(DebitSettlementTest, AReturnOpensDebitBookingMembershipAndDocumentOnce) {
    const int doc = document(1, 50);
    const int first = debit(20, doc), second = debit(30, doc);
    ConfirmDebit(*data_, first, kToday);
    SettleDebit(*data_, second, kToday);
    // Stops the test if the document was not paid in full first, since the status 0 expected below
    // would then prove nothing.
    ASSERT_EQ(documentStatus(doc), 1);

    // Only the second debit's 30 comes off: the membership goes from 60 to 30 and the document
    // from 50 to 20, which opens it again.
    EXPECT_EQ(ReopenReturnedDebit(*data_, second), DebitChange::Reopened);
    EXPECT_EQ(debitField(second, "Status").toInt(), 0);
    EXPECT_FALSE(debitField(second, "Confirmed").toBool());
    EXPECT_TRUE(debitField(second, "CloseDate").isNull());
    EXPECT_EQ(bookingField(second, "PaymentStatus").toInt(), 0);
    // A return empties CloseDate and the paid amount to null. Reopening for a new batch differs:
    // it keeps CloseDate and sets the amount to zero.
    EXPECT_TRUE(bookingField(second, "AmountPaid").isNull());
    EXPECT_EQ(membershipPaid(), m("30.00"));
    EXPECT_EQ(documentPaid(doc), m("20.00"));
    EXPECT_EQ(documentStatus(doc), 0);

    // A second return of the same debit takes nothing off again.
    EXPECT_EQ(ReopenReturnedDebit(*data_, second), DebitChange::Nothing);
    EXPECT_EQ(membershipPaid(), m("30.00"));
    EXPECT_EQ(documentPaid(doc), m("20.00"));
    // A confirmed debit returned all the same (a reversal) opens too.
    EXPECT_EQ(ReopenReturnedDebit(*data_, first), DebitChange::Reopened);
    EXPECT_EQ(membershipPaid(), m("10.00"));
    EXPECT_EQ(documentPaid(doc), m("0.00"));
}

TEST_P(DebitSettlementTest, ReopeningForANewBatchLowersTheDocumentAndSparesConfirmedDebits) {
    const int doc = document(1, 50);
    const int first = debit(20, doc), second = debit(30, doc);
    SettleDebit(*data_, first, kToday);
    ConfirmDebit(*data_, second, kToday);
    ASSERT_EQ(documentStatus(doc), 1);

    // Takes back the first debit's 20 alone: the membership goes from 60 to 40 and the document
    // from 50 to 30.
    EXPECT_EQ(ReopenDebitForRegeneration(*data_, first), DebitChange::Reopened);
    EXPECT_EQ(debitField(first, "Status").toInt(), 0);
    EXPECT_EQ(debitField(first, "CloseDate").toDate(), kToday);
    EXPECT_EQ(bookingField(first, "PaymentStatus").toInt(), 0);
    EXPECT_EQ(money(bookingField(first, "AmountPaid")), m("0.00"));
    EXPECT_EQ(membershipPaid(), m("40.00"));
    EXPECT_EQ(documentPaid(doc), m("30.00"));
    EXPECT_EQ(documentStatus(doc), 0);

    // The two are left alone for different reasons: the first is already open, the second is
    // confirmed by the bank. Neither may lower the totals again.
    for (int recNo : {first, second}) EXPECT_EQ(ReopenDebitForRegeneration(*data_, recNo), DebitChange::Nothing) << recNo;
    EXPECT_EQ(debitField(second, "Status").toInt(), 1);
    EXPECT_EQ(membershipPaid(), m("40.00"));
}

TEST_P(DebitSettlementTest, OnlyADebitStillCollectableIsSettledByHand) {
    const struct { int status; DebitChange change; } cases[] = {
        {0, DebitChange::Settled}, {5, DebitChange::Settled}, {8, DebitChange::Settled},
        // Moved into a newer batch: its open copy there still collects the same booking.
        {7, DebitChange::Moved},
    };
    // Running total of what the membership should hold. The three debits that can be settled bring
    // it from 10 to 30, 50 and 70, and the moved one leaves it at 70.
    Money paid = m("10.00");
    for (const auto& c : cases) {
        const int recNo = debit(20, 0, c.status);
        EXPECT_EQ(SettleDebit(*data_, recNo, kToday), c.change) << c.status;
        const bool settled = c.change == DebitChange::Settled;
        if (settled) paid += m("20.00");
        EXPECT_EQ(debitField(recNo, "Status").toInt(), settled ? 1 : c.status) << c.status;
        EXPECT_EQ(bookingField(recNo, "PaymentStatus").toInt(), settled ? 1 : 0) << c.status;
        EXPECT_EQ(membershipPaid(), paid) << c.status;
    }
    // In a run over several debits, a moved one is counted apart and does not stop the ones after
    // it.
    const int moved = debit(20, 0, 7), open = debit(20, 0);
    const SettleRun run = SettleDebits(*data_, {moved, open}, kToday);
    EXPECT_EQ(run.settled, 1);
    EXPECT_EQ(run.moved, 1);
    EXPECT_EQ(debitField(moved, "Status").toInt(), 7);
}

TEST_P(DebitSettlementTest, ADebitWithoutItsBookingChangesAlone) {
    const int recNo = debit(20, 0);
    // With the booking gone there is no link left to the membership, so the debit closes but the
    // membership stays at 10.
    execSql(d(), "DELETE FROM BookedPayments");
    EXPECT_EQ(SettleDebit(*data_, recNo, kToday), DebitChange::Settled);
    EXPECT_EQ(debitField(recNo, "Status").toInt(), 1);
    EXPECT_EQ(membershipPaid(), m("10.00"));
    EXPECT_EQ(SettleDebit(*data_, 9999, kToday), DebitChange::Nothing);
}

TEST_P(DebitSettlementTest, TwoDesksSettleOrReturnOneDebitOnce) {
    const int doc = document(1, 40);
    const int recNo = debit(40, doc);
    // Rounds 0 and 2 let settling by hand race with the bank's confirmation; round 1 lets two
    // returns race. Each round starts from the state the previous one left.
    for (int round = 0; round < 3; ++round) {
        // Atomic because both desks may add to it at the same time.
        std::atomic<int> changed{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            const DebitChange c = round == 1 ? ReopenReturnedDebit(data, recNo)
                                             : (desk == 0 ? SettleDebit(data, recNo, kToday) : ConfirmDebit(data, recNo, kToday));
            // Confirmed is not counted. If desk 0 settles first, desk 1 only confirms, and if desk
            // 1 comes first it settles and desk 0 finds nothing to do; either way one payment is
            // made.
            if (c == DebitChange::Settled || c == DebitChange::Reopened) ++changed;
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_EQ(changed.load(), 1) << round;
        EXPECT_EQ(membershipPaid(), round == 1 ? m("10.00") : m("50.00")) << round;
        EXPECT_EQ(documentPaid(doc), round == 1 ? m("0.00") : m("40.00")) << round;
    }
}

// The TEST_P bodies above run only through this instantiation, which supplies their parameter.
VELDESK_INSTANTIATE_ENGINES(DebitSettlementTest);
