// An inscription's direct debits held and released with the inscription, and an instalment
// booked into a direct-debit batch.
#include "billing/direct_debit_hold.h"
#include "ledger/monthly_booking.h"
#include "core/db/sql.h"
#include "memberships/inscriptions.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Checks how an inscription's direct debits follow it on hold and back, and how an instalment's
// open amount becomes a booking in a batch. A debit is two rows, a BookedPayments row and a
// BankExport row pointing to it through IDBP, and hold and release have to move both together with
// the inscription's status. Whether the batch was generated decides if a debit may still move. The
// helpers create these rows, and the tests compare both sides after each step.
class DirectDebitTest : public DataTest {
protected:
    // Starts active, so that the change to on hold and the way back can both be seen.
    int inscription() {
        InscriptionRecord r;
        r.ClientID = 5;
        r.StartDate = QDate(2026, 1, 1);
        r.EndDate = QDate(2026, 12, 31);
        r.Status = kInscrActive;
        return insertInscription(*data_, r);
    }
    int batch(int generated) {
        execSql(d(), "INSERT INTO BankBatch (batchDate, generated) VALUES (?, ?)", {QDate(2026, 3, 1), generated});
        return scalar(d(), "SELECT MAX(BatchID) FROM BankBatch").toInt();
    }
    // An open direct-debit payment of the inscription with its row in `batchId` (0: no row).
    int debit(int inscriptionId, int batchId, int rowStatus = 0, int method = 3) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, PaymentMethod, AmountInclVat) VALUES (5, 1, ?, 0, ?, 30)",
                {inscriptionId, method});
        // Returns the ID of the booking and not that of the batch row, which is why the status
        // helpers below take a booking's ID.
        const int id = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
        if (batchId)
            execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, Status) VALUES (?, ?, 5, 30, ?)", {batchId, id, rowStatus});
        return id;
    }
    int paymentStatus(int id) { return scalar(d(), "SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {id}).toInt(); }
    // Suited to a booking with one batch row. Once a booking has rows in two batches the query
    // must name the batch too, as the first test does after its release.
    int rowStatus(int id) { return scalar(d(), "SELECT Status FROM BankExport WHERE IDBP = ?", {id}).toInt(); }
    // Dereferences the result directly, so the inscription must exist.
    int inscriptionStatus(int id) { return readInscriptionById(*data_, id)->Status; }
};

Money m(double v) { return Money::fromDouble(v); }

}  // namespace

TEST_P(DirectDebitTest, HoldAndReleaseMoveOnlyOpenDebitsOfBatchesNotGenerated) {
    const int ins = inscription(), other = inscription();
    const int waiting = batch(0), generated = batch(1);
    // These three meet all the conditions: open, direct debit, this inscription, batch not
    // generated. Each row below breaks one of them.
    const int held[] = {debit(ins, waiting), debit(ins, waiting), debit(ins, waiting)};
    const int inFile = debit(ins, generated);
    const int rejected = debit(ins, waiting, 5);
    const int noRow = debit(ins, 0);
    const int cash = debit(ins, waiting, 0, 1);  // not a direct debit
    const int others = debit(other, waiting);

    // The count is of debits moved, and the inscription's own status changes in the same call.
    EXPECT_EQ(HoldInscriptionDebits(*data_, ins), 3);
    EXPECT_EQ(inscriptionStatus(ins), kInscrOnHold);
    for (int id : held) {
        EXPECT_EQ(paymentStatus(id), kDebitHeld) << id;
        EXPECT_EQ(rowStatus(id), kDebitHeld) << id;
    }
    for (int id : {inFile, noRow, cash, others}) EXPECT_EQ(paymentStatus(id), 0) << id;
    // noRow is missing from this list because it has no batch row whose status could be read.
    for (int id : {inFile, cash, others}) EXPECT_EQ(rowStatus(id), 0) << id;
    EXPECT_EQ(rowStatus(rejected), 5);
    EXPECT_EQ(paymentStatus(rejected), 0);

    // Once the batch is generated a held debit stays held: its file no longer changes.
    execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, Status) VALUES (?, ?, 5, 30, 8)", {generated, held[0]});
    // Still 3, although held[0] now has two held rows: the one in the generated batch is neither
    // released nor counted, and it does not keep the booking itself from being released.
    EXPECT_EQ(ReleaseInscriptionDebits(*data_, ins), 3);
    EXPECT_EQ(inscriptionStatus(ins), kInscrActive);
    for (int id : held) {
        EXPECT_EQ(paymentStatus(id), 0) << id;
        // Asks for the waiting batch by name, since held[0] has a row in each batch.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BankExport WHERE IDBP = ? AND BatchID = ? AND Status = 0", {id, waiting}).toInt(), 1) << id;
    }
    EXPECT_EQ(scalar(d(), "SELECT Status FROM BankExport WHERE IDBP = ? AND BatchID = ?", {held[0], generated}).toInt(), kDebitHeld);
    EXPECT_EQ(rowStatus(rejected), 5);
    EXPECT_TRUE(IsBatchGeneratedForHold(*data_, generated));
    EXPECT_FALSE(IsBatchGeneratedForRelease(*data_, waiting));
    // A batch that does not exist counts as not generated.
    EXPECT_FALSE(IsBatchGeneratedForHold(*data_, generated + 10));
}

TEST_P(DirectDebitTest, ADebitRowWhoseBatchIsNotFoundIsHeldAndReleased) {
    const int ins = inscription();
    const int gone = batch(0) + 50;  // no such batch: nothing says its file was written
    const int id = debit(ins, gone);
    // The debit must be found without a matching BankBatch row; a query that required one would
    // skip it and return 0.
    EXPECT_EQ(HoldInscriptionDebits(*data_, ins), 1);
    EXPECT_EQ(rowStatus(id), kDebitHeld);
    EXPECT_EQ(paymentStatus(id), kDebitHeld);
    EXPECT_FALSE(IsBatchGeneratedForHold(*data_, gone));
    EXPECT_EQ(ReleaseInscriptionDebits(*data_, ins), 1);
    EXPECT_EQ(rowStatus(id), kDebitOpen);
    EXPECT_EQ(paymentStatus(id), kDebitOpen);
}

TEST_P(DirectDebitTest, BookingAnInstalmentMovesItsOpenPartToTheBatch) {
    const int b = batch(0);
    // Of the 30 due, 10 has been paid, so 20 is open. The booking must carry that 20, not the full
    // instalment.
    execSql(d(), "INSERT INTO MonthlyPayments (Name, BkNr, ClientID, ActDate, Type, OrderNoSubscrID, PeriodVisit, AmountInclVAT, "
                 "AmountExclvat, AmountPaid, Invoice, ClubTS, Province, Booked, DateAfter) "
                 "VALUES ('March', 800, 44, ?, 1, 17, 3, 30, 24.79, 10, 6, 2, 9, false, false)",
            {QDate(2026, 3, 1)});
    const int row = scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt();

    const int id = BookMonthlyPayment(*data_, row, 3, b);
    ASSERT_GT(id, 0);
    QSqlQuery q = execSql(d(), "SELECT Name, BkNr, PersNo, Position, \"date\", Type, SubsOrderNo, PeriodVisit, AmountInclVat, AmountExclVat, "
                               "AmountVAT, AmountPaid, PaymentStatus, PaymentMethod, Invoice, ClubTS, Province, BatchID "
                               "FROM BookedPayments WHERE ID = ?",
                          {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "March");
    EXPECT_EQ(q.value(1).toInt(), 800);
    EXPECT_EQ(q.value(2).toInt(), 44);
    EXPECT_EQ(q.value(3).toInt(), 2);  // 44 mod 21
    EXPECT_EQ(q.value(4).toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toInt(), 17);
    EXPECT_EQ(q.value(7).toInt(), 3);
    EXPECT_EQ(Money::fromVariant(q.value(8)), m(20));
    // The amount without VAT is taken in proportion: 24.79 x 20 / 30 = 16.53. The VAT is then 20 -
    // 16.53 = 3.47, so the two parts add up to the booked amount.
    EXPECT_EQ(Money::fromVariant(q.value(9)), m(16.53));
    EXPECT_EQ(Money::fromVariant(q.value(10)), m(3.47));
    // The 10 paid before stays behind on the instalment; the booking starts with nothing paid.
    EXPECT_EQ(Money::fromVariant(q.value(11)), Money());
    EXPECT_EQ(q.value(12).toInt(), 0);
    EXPECT_EQ(q.value(13).toInt(), 3);
    EXPECT_EQ(q.value(14).toInt(), 6);
    EXPECT_EQ(q.value(15).toInt(), 2);
    EXPECT_EQ(q.value(16).toInt(), 9);
    EXPECT_EQ(q.value(17).toInt(), b);
    // Raised from 10 to the full 30, which leaves nothing open and is what makes the second
    // booking below return 0. BPID leads from the instalment to its booking.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {row})), m(30));
    EXPECT_EQ(scalar(d(), "SELECT BPID FROM MonthlyPayments WHERE ID = ?", {row}).toInt(), id);

    // Booked once: a second booking finds nothing open and writes nothing.
    EXPECT_EQ(BookMonthlyPayment(*data_, row, 3, b), 0);
    // An instalment that does not exist gives the same 0 as one with nothing open, without an
    // error.
    EXPECT_EQ(BookMonthlyPayment(*data_, row + 100, 3, b), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments").toInt(), 1);
}

TEST_P(DirectDebitTest, TwoDesksBookingOneInstalmentBookItOnce) {
    const int b = batch(0);
    // An amount of 0 with -12.50 paid leaves 0 - (-12.50) = 12.50 open. There is no instalment
    // amount to take a VAT share from.
    execSql(d(), "INSERT INTO MonthlyPayments (ClientID, ActDate, Type, AmountInclVAT, AmountExclvat, AmountPaid) VALUES (44, ?, 1, 0, 0, -12.5)",
            {QDate(2026, 3, 1)});
    const int row = scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt();
    std::atomic<int> booked{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        // The desk that comes second gets 0 and is not counted, so a total of 2 would mean a
        // double booking.
        if (BookMonthlyPayment(data, row, 3, b) > 0) ++booked;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(booked.load(), 1);
    // An instalment of no amount: what is open is booked without VAT.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountExclVat FROM BookedPayments")), m(12.5));
    // Reads without a condition, which works because the one booking is the only row in the table.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountVAT FROM BookedPayments")), Money());
}

VELDESK_INSTANTIATE_ENGINES(DirectDebitTest);
