// Due instalments made into a direct-debit batch: what each kind takes, books and marks, the
// markers of kept rows, and two desks making batches at once.
#include "billing/batch_generation.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/monthly_booking.h"
#include "memberships/inscriptions.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Checks how due instalments become a batch by running the generator on a small test database and
// reading back the tables it writes: BankBatch for the batch, BankExport for its debits,
// BookedPayments for the bookings and MonthlyPayments for the instalments themselves. A test
// builds a member, an inscription and then an instalment, since the instalment stores the
// inscription's number. The choice passed to run() selects the kind of batch, and the
// inscription's payment periods decide which kinds take its instalments. Dates are fixed around
// kToday, so the outcome does not depend on the day of the run.
const QDate kToday(2026, 3, 20);
const QString kGood = QStringLiteral("123456789");  // passes the Dutch eleven test
// One digit off from kGood: the weighted sum drops from 165, a multiple of 11, to 164, which
// leaves 10.
const QString kBad = QStringLiteral("123456788");

Money m(double v) { return Money::fromDouble(v); }

class BatchGenerationTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp returns from that function only, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped()) return;
        // Leaves exactly one club, whose account 987654321 must come back as the ClubAccount of
        // the debits.
        execSql(d(), "DELETE FROM Registration");
        execSql(d(), "INSERT INTO Registration (ID, Name, CompanyBankAccount, CompanyVatNo) VALUES (1, 'Club', '987654321', 'NL01')");
    }
    // Pass an empty city to get a member whom a bank batch leaves out and a test batch marks.
    void member(int number, const QString& account, const QString& city = QStringLiteral("Utrecht")) {
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name, AccountNo, City, ZipCode, Address) VALUES (?, 'Jansen', 'Jan', ?, ?, '1234AB', 'Dorpstraat 1')",
                {number, account, city});
    }
    // The tests use `paymentPeriods` 0 for direct debit, 1 for payment slips and 4 for an
    // inscription that neither of those batches takes.
    int inscription(int client, int paymentPeriods, int status = kInscrActive) {
        InscriptionRecord r;
        r.ClientID = client;
        r.StartDate = QDate(2026, 1, 1);
        r.EndDate = QDate(2026, 12, 31);
        r.Status = status;
        r.PaymentPeriods = paymentPeriods;
        return insertInscription(*data_, r);
    }
    // An inscription instalment due on 1 March.
    int instalment(int client, int inscriptionId, double amount, double paid = 0, QDate due = QDate(2026, 3, 1)) {
        // VAT is 0 and both amounts are equal, so the open part is simply `amount` less `paid`.
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, ActDate, AmountExclvat, AmountVAT, AmountInclVAT, AmountPaid, Booked) "
                     "VALUES (1, ?, ?, 'Fitness', 1, ?, ?, 0, ?, ?, ?)",
                {inscriptionId, client, due, amount, amount, paid, false});
        // The highest ID is the row just inserted, which holds because no other desk is adding
        // instalments at this point.
        return scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt();
    }
    BatchResult run(int choice, int bankFile = 0) {
        BatchRequest r;
        r.choice = choice;
        r.payUntil = kToday;
        r.bankFile = bankFile;
        r.today = kToday;
        // The slip callback stands in for the standard payment slip: it only counts, and returns 1
        // for the first slip, 2 for the second. The empty argument before it means no progress
        // callback.
        return GenerateBatch(*data_, r, {}, [this](TData&, int, int, int) { return ++slips; });
    }
    bool booked(int row) { return scalar(d(), "SELECT Booked FROM MonthlyPayments WHERE ID = ?", {row}).toBool(); }
    int count(const char* sql, const QVariantList& p = {}) { return scalar(d(), sql, p).toInt(); }
    // Does not filter on the batch, so it suits a client with a single debit.
    QString cliAccountOf(int client) {
        return scalar(d(), "SELECT CliAccount FROM BankExport WHERE ClientID = ?", {client}).toString();
    }
    int slips = 0;
};

TEST_P(BatchGenerationTest, BankBatchBooksTheOpenPartOfAnInstalment) {
    member(10, kGood);
    // 50 is due and 20 already paid, so 30 must appear in the debit, the booking and the batch
    // total.
    const int row = instalment(10, inscription(10, 0), 50, 20);
    const BatchResult r = run(2);
    ASSERT_GT(r.batchId, 0);
    EXPECT_EQ(r.transactions, 1);
    EXPECT_EQ(r.total, m(30));

    QSqlQuery t = execSql(d(), "SELECT Amount, IDBP, CliAccount, Name, Status, ClubAccount, Batchdate FROM BankExport WHERE BatchID = ?", {r.batchId});
    ASSERT_TRUE(t.next());
    EXPECT_EQ(Money::fromVariant(t.value(0)), m(30));
    const int bp = t.value(1).toInt();
    EXPECT_EQ(t.value(2).toString(), kGood);
    EXPECT_EQ(t.value(3).toString(), "Jansen Jan");
    EXPECT_EQ(t.value(4).toInt(), 0);
    EXPECT_EQ(t.value(5).toString(), "987654321");
    EXPECT_EQ(t.value(6).toDate(), kToday);

    QSqlQuery b = execSql(d(), "SELECT AmountInclVat, PaymentStatus, PaymentMethod, BatchID FROM BookedPayments WHERE ID = ?", {bp});
    ASSERT_TRUE(b.next());
    EXPECT_EQ(Money::fromVariant(b.value(0)), m(30));
    EXPECT_EQ(b.value(1).toInt(), 0);
    EXPECT_EQ(b.value(2).toInt(), 3);
    EXPECT_EQ(b.value(3).toInt(), r.batchId);

    QSqlQuery i = execSql(d(), "SELECT AmountPaid, Booked, BPID FROM MonthlyPayments WHERE ID = ?", {row});
    ASSERT_TRUE(i.next());
    // The 20 paid before plus the 30 booked now. The instalment counts as paid as soon as it is in
    // the batch, while the debit and the booking still have status 0.
    EXPECT_EQ(Money::fromVariant(i.value(0)), m(50));
    EXPECT_TRUE(i.value(1).toBool());
    EXPECT_EQ(i.value(2).toInt(), bp);

    QSqlQuery h = execSql(d(), "SELECT TotalAmount, Transactions, Type, generated, DateUntil FROM BankBatch WHERE BatchID = ?", {r.batchId});
    ASSERT_TRUE(h.next());
    EXPECT_EQ(Money::fromVariant(h.value(0)), m(30));
    EXPECT_EQ(h.value(1).toInt(), 1);
    EXPECT_EQ(h.value(2).toInt(), kBatchBank);
    EXPECT_EQ(h.value(3).toInt(), 0);
    EXPECT_EQ(h.value(4).toDate(), kToday);

    // Booked now: nothing is due any more, and no empty batch is left.
    EXPECT_EQ(run(2).message, kMsgNoPaymentsDue);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankBatch"), 1);
}

TEST_P(BatchGenerationTest, TestBatchesBookNothingAndTheInstalmentsComeAgain) {
    member(10, kGood);
    const int row = instalment(10, inscription(10, 0), 40);
    // The second pass finds the same instalment only because the first left it unbooked.
    for (int pass = 0; pass < 2; ++pass) {
        const BatchResult r = run(0);
        EXPECT_EQ(r.transactions, 1) << pass;
        // Without a booking there is nothing for the debit to refer to, so IDBP stays null.
        EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport WHERE BatchID = ? AND IDBP IS NULL", {r.batchId}), 1);
        EXPECT_EQ(count("SELECT Type FROM BankBatch WHERE BatchID = ?", {r.batchId}), kBatchTest);
    }
    EXPECT_FALSE(booked(row));
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 0);
}

TEST_P(BatchGenerationTest, WhatEachKindTakesOfDoubtfulRows) {
    member(10, kGood);
    member(11, kBad);                        // refused account
    member(12, kGood, QString());            // no city
    // Every row has its own amount, 10 to 17, so the batch total shows which rows were taken: a
    // total of 10 can only be this one.
    const int good = instalment(10, inscription(10, 0), 10);
    const int bad = instalment(11, inscription(11, 0), 11);
    const int noCity = instalment(12, inscription(12, 0), 12);
    const int held = instalment(10, inscription(10, 0, kInscrOnHold), 13);
    const int unknown = instalment(99, inscription(99, 0), 14);  // no such member
    const int paidUp = instalment(10, inscription(10, 0), 15, 15);
    const int slip = instalment(10, inscription(10, 1), 16);     // paid by payment slip
    // Due on 21 March, one day past the payUntil of 20 March.
    const int later = instalment(10, inscription(10, 0), 17, 0, kToday.addDays(1));

    // A bank batch leaves out the refused account and the missing city, and marks booked only
    // what it booked.
    const BatchResult bank = run(2);
    EXPECT_EQ(bank.transactions, 1);
    EXPECT_EQ(bank.total, m(10));
    EXPECT_TRUE(booked(good));
    for (int row : {bad, noCity, held, unknown, paidUp, slip, later}) EXPECT_FALSE(booked(row)) << row;

    // A test run keeps the doubtful rows with their markers; still nothing booked.
    const BatchResult test = run(0);
    // The two are `bad` and `noCity`. `good` was booked by the bank batch above, and the other
    // rows stay out of a test run too.
    EXPECT_EQ(test.transactions, 2);
    EXPECT_EQ(scalar(d(), "SELECT CliAccount FROM BankExport WHERE BatchID = ? AND ClientID = 11", {test.batchId}).toString(),
              GetCaption(kCaptionAccountInvalid));
    EXPECT_EQ(scalar(d(), "SELECT CliAccount FROM BankExport WHERE BatchID = ? AND ClientID = 12", {test.batchId}).toString(),
              GetCaption(kCaptionNoCity));
    for (int row : {bad, noCity}) EXPECT_FALSE(booked(row)) << row;

    // The acceptgiro batch takes the slip-paid inscription only, with its payment slip.
    const BatchResult giro = run(3);
    EXPECT_EQ(giro.transactions, 1);
    // Also proves that the bank batch and the test run before it made no slip, as the counter runs
    // through the whole test.
    EXPECT_EQ(slips, 1);
    EXPECT_TRUE(booked(slip));
    EXPECT_GT(count("SELECT IDBP FROM BankExport WHERE BatchID = ?", {giro.batchId}), 0);
    EXPECT_FALSE(booked(held));
}

TEST_P(BatchGenerationTest, EachItemTakesItsOwnPaymentWay) {
    for (int c : {10, 11, 12, 13}) member(c, kGood);
    // No inscription has this number; the instalment is then taken by the same items as one of
    // payment way 4.
    instalment(10, 9999, 10);                // its inscription is gone
    instalment(11, inscription(11, 4), 11);  // an inscription of payment way 4
    instalment(13, inscription(13, 1), 13);  // paid by payment slip
    execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, ActDate, AmountExclvat, "
                 "AmountVAT, AmountInclVAT, AmountPaid, Booked) VALUES (3, 0, 12, 'Membership', 1, ?, 12, 0, 12, 0, ?)",
                {QDate(2026, 3, 1), false});  // not an inscription's instalment
    // Items that book nothing first, so that every row is still there for the next item.
    const struct { int item; QList<int> clients; } items[] = {
        {0, {12}}, {1, {13}}, {5, {10, 11}}, {2, {12}}, {3, {13}}, {4, {10, 11}},
    };
    // The items come in pairs that select the same clients: 0 and 2, 1 and 3, 5 and 4. The first
    // of each pair leaves its rows open, so the second still finds them.
    for (const auto& item : items) {
        const BatchResult r = run(item.item);
        QList<int> taken;
        QSqlQuery q = execSql(d(), "SELECT ClientID FROM BankExport WHERE BatchID = ? ORDER BY RecNo", {r.batchId});
        while (q.next()) taken << q.value(0).toInt();
        EXPECT_EQ(taken, item.clients) << item.item;
    }
}

TEST_P(BatchGenerationTest, TransactionsFollowTheClientNumbers) {
    member(10, kGood);
    member(12, kGood);
    // Client 12 is inserted before client 10, so the order expected below cannot come from the
    // order of insertion.
    instalment(12, inscription(12, 0), 5);
    instalment(10, inscription(10, 0), 6);
    instalment(10, inscription(10, 0), 7);
    const BatchResult r = run(2);
    QList<int> clients, recNos;
    QSqlQuery q = execSql(d(), "SELECT ClientID, RecNo FROM BankExport WHERE BatchID = ? ORDER BY RecNo", {r.batchId});
    while (q.next()) {
        clients << q.value(0).toInt();
        recNos << q.value(1).toInt();
    }
    EXPECT_EQ(clients, QList<int>({10, 10, 12}));
    ASSERT_EQ(recNos.size(), 3);
    // With three debits, a distance of 2 between the first and the last means their record numbers
    // follow on without a gap.
    EXPECT_EQ(recNos[2] - recNos[0], 2);
}

TEST_P(BatchGenerationTest, AcceptGiroBatchKeepsARefusedAccountWithItsMarker) {
    member(11, kBad);
    const int row = instalment(11, inscription(11, 1), 25);
    // The same account that choice 2 leaves out is kept here: its debit carries the caption in
    // place of the number, and the instalment is booked with a slip.
    const BatchResult r = run(3);
    EXPECT_EQ(r.transactions, 1);
    EXPECT_EQ(cliAccountOf(11), GetCaption(kCaptionAccountInvalid));
    EXPECT_TRUE(booked(row));
    EXPECT_EQ(slips, 1);
}

TEST_P(BatchGenerationTest, StandardPaymentSlipIsADocumentOfTheBooking) {
    member(11, kGood);
    instalment(11, inscription(11, 1), 25);
    BatchRequest req;
    req.choice = 3;
    req.payUntil = kToday;
    req.today = kToday;
    // Called without a slip callback, unlike run(), so the standard payment slip is made.
    const BatchResult r = GenerateBatch(*data_, req);
    ASSERT_EQ(r.transactions, 1);
    // Follows the links from the debit to its booking and from there to the document, which must
    // then be found in Invoices, InvoiceList and printQueue.
    const int bp = count("SELECT IDBP FROM BankExport WHERE BatchID = ?", {r.batchId});
    const int doc = count("SELECT Invoice FROM BookedPayments WHERE ID = ?", {bp});
    ASSERT_GT(doc, 0);
    EXPECT_EQ(count("SELECT InvType FROM Invoices WHERE ID = ?", {doc}), 9);
    EXPECT_EQ(count("SELECT batchID FROM Invoices WHERE ID = ?", {doc}), r.batchId);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {doc}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM printQueue WHERE InvNo = ?", {doc}), 1);
}

TEST_P(BatchGenerationTest, StoppedRunLeavesNothing) {
    member(10, kGood);
    const int a = instalment(10, inscription(10, 0), 10), b = instalment(10, inscription(10, 0), 20);
    BatchRequest req;
    req.choice = 2;
    req.payUntil = kToday;
    req.today = kToday;
    // Returning false stops the run; with two instalments that happens once `done` reaches 2.
    const BatchResult r = GenerateBatch(*data_, req, [](int done, int) { return done < 2; });
    EXPECT_TRUE(r.cancelled);
    // The batch row has to go as well as its debits and bookings, or a stopped run would leave an
    // empty batch behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankBatch"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 0);
    EXPECT_FALSE(booked(a));
    EXPECT_FALSE(booked(b));
}

TEST_P(BatchGenerationTest, TwoDesksNeverTakeOneInstalmentTwice) {
    constexpr int kRows = 12;
    for (int c = 1; c <= 4; ++c) member(c, kGood);
    // Spreads twelve instalments over four clients, three each, all inserted before the desks
    // start.
    for (int i = 0; i < kRows; ++i) instalment(1 + i % 4, inscription(1 + i % 4, 0), 5 + i);
    QString failures[2];
    // Each desk works through the `data` it is handed and not through the fixture's data_, so the
    // two runs meet only in the database.
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        BatchRequest req;
        req.choice = 2;
        req.payUntil = kToday;
        req.today = kToday;
        GenerateBatch(data, req);
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    // How the rows are divided between the desks is left open, so the checks add up over all
    // batches: twelve debits, each with a booking of its own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport"), kRows);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT IDBP) FROM BankExport"), kRows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), kRows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE Booked = ?", {true}), kRows);
    EXPECT_EQ(count("SELECT SUM(Transactions) FROM BankBatch"), kRows);
}

TEST_P(BatchGenerationTest, EachDebitIsItsBookingOneClaimOfTheInstalmentAndItsTransaction) {
    // What a batch sends beyond its own rows grows by three statements per debit: the instalment
    // is booked from the row the selection read, not read again, and written once.
    member(10, kGood);
    auto statementsOfABatchOf = [&](int debits) {
        for (int i = 0; i < debits; ++i) instalment(10, inscription(10, 0), 10 + i);
        // Created after the instalments are inserted, so those statements are not counted; the
        // filter lets every statement through.
        StatementRecorder seen([](const QString&) { return true; });
        const BatchResult r = run(2);
        EXPECT_EQ(r.transactions, debits);
        return int(seen.size());
    };
    statementsOfABatchOf(1);  // what a first batch reads once (captions, settings)
    const int one = statementsOfABatchOf(1);
    const int five = statementsOfABatchOf(5);
    // Subtracting cancels what any batch costs by itself. Four more debits at three statements
    // each make 12.
    EXPECT_EQ(five - one, 4 * 3);
}

TEST_P(BatchGenerationTest, AnInstalmentClaimedSinceItWasReadIsNotBookedAgain) {
    member(10, kGood);
    const int row = instalment(10, inscription(10, 0), 40, 10);
    // Filled by hand as the selection would have read the row while it was still open, with 10 of
    // the 40 paid.
    InstalmentToBook read;
    read.id = row;
    read.clientId = 10;
    read.type = 1;
    read.name = QStringLiteral("Fitness");
    read.actDate = QDate(2026, 3, 1);
    read.amountInclVat = m(40);
    read.amountPaid = m(10);
    read.amountExclVat = m(40);
    // Books the row behind the back of `read`, which still describes it as open. The claim must
    // therefore look at the table and not at the record it is given.
    execSql(d(), "UPDATE MonthlyPayments SET Booked = ? WHERE ID = ?", {true, row});
    {
        Transaction tx(d());
        EXPECT_EQ(BookInstalmentIntoBatch(*data_, read, 3, 1), 0);
        tx.commit();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 0);
    // The amount paid is still 10 and BPID still null: a claim that fails must not change the
    // instalment.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {row})), m(10));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE ID = ? AND BPID IS NULL", {row}), 1);

    // Open again, it is booked once: its open part, and the instalment names the booking.
    execSql(d(), "UPDATE MonthlyPayments SET Booked = ? WHERE ID = ?", {false, row});
    const int id = BookInstalmentIntoBatch(*data_, read, 3, 1);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountInclVat FROM BookedPayments WHERE ID = ?", {id})), m(30));
    EXPECT_EQ(count("SELECT BPID FROM MonthlyPayments WHERE ID = ? AND Booked = ?", {row, true}), id);
    // `read` is now out of date once more, this time through the booking just made, and the second
    // call gives 0 and adds no booking.
    EXPECT_EQ(BookInstalmentIntoBatch(*data_, read, 3, 1), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
}

TEST_P(BatchGenerationTest, CorrectedInstalmentsRunOnce) {
    member(10, kGood);
    // Due a year after kToday, so it is not its date that brings it into the batch but the
    // CorrBooked mark set below.
    const int row = instalment(10, inscription(10, 0), 10, 0, kToday.addYears(1));
    execSql(d(), "UPDATE MonthlyPayments SET CorrBooked = 1 WHERE ID = ?", {row});
    execSql(d(), "UPDATE Registration SET BkSt = 1");
    const BatchResult r = GenerateCorrectedPayments(*data_, 0, kToday);
    EXPECT_EQ(r.transactions, 1);
    EXPECT_TRUE(booked(row));
    // The run moves BkSt from 1 to 2. A second run returns batch 0 and adds no row to BankBatch.
    EXPECT_EQ(count("SELECT BkSt FROM Registration"), 2);
    EXPECT_EQ(GenerateCorrectedPayments(*data_, 0, kToday).batchId, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankBatch"), 1);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(BatchGenerationTest);
