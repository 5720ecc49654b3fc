// The open debits of chosen batches moved into one new batch, all at once or not at all.
#include "billing/batch_regeneration.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Moves debits out of stored batches with RegenerateBatches and checks both sides: the new batch
// with its copies, and the old rows that stay behind with another status. Each debit is stored
// with the booking it collects, because reopening a settled debit changes the booking too. The
// tests cover the plain move, settled debits, new payment references and a failure halfway, which
// must leave no trace. This date becomes the new batch's batchDate.
const QDate kToday(2026, 4, 2);

class BatchRegenerationTest : public DataTest {
protected:
    int batch(const QDate& until, int type = 0) {
        // The total of 99 and the count of 9 match no debits stored here, so a test can tell a
        // kept figure from a recalculated one; generated is 1 so that the new batch's 0 stands
        // out.
        execSql(d(), "INSERT INTO BankBatch (batchDate, DateUntil, generated, Type, TotalAmount, Transactions) VALUES (?, ?, 1, ?, 99, 9)",
                {until.addDays(-5), until, type});
        return scalar(d(), "SELECT MAX(BatchID) FROM BankBatch").toInt();
    }
    // Stores a booking and the debit that points to it by IDBP, and returns the debit's RecNo.
    // Status 1 makes the booking paid in full; with any other status it stays open with nothing
    // paid.
    int debit(int batchId, int client, double amount, int status = 0, bool confirmed = false) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountPaid) VALUES (?, 1, 7, ?, ?, ?)",
                {client, status == 1 ? 1 : 0, amount, status == 1 ? amount : 0.0});
        const int bp = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
        execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, Status, Confirmed, Name, Incasso, CliAccount, Actdate) "
                     "VALUES (?, ?, ?, ?, ?, ?, 'Payer', 'REF', 'NL91ABNA0417164300', ?)",
                {batchId, bp, client, amount, status, confirmed, kToday});
        return scalar(d(), "SELECT MAX(RecNo) FROM BankExport").toInt();
    }
    // Leaves reopenSettled and newKid at their defaults; a test that needs one sets it on the
    // result.
    RegenerateRequest request(std::vector<int> ids) {
        RegenerateRequest r;
        r.batchIds = std::move(ids);
        r.today = kToday;
        return r;
    }
    int count(const char* sql, const QVariantList& p = {}) { return scalar(d(), QString::fromLatin1(sql), p).toInt(); }
    static Money m(const char* v) { return Money::fromString(QString::fromLatin1(v)); }
};

}  // namespace

TEST_P(BatchRegenerationTest, TwoBatchesBecomeOneOfTheirOpenDebits) {
    const int one = batch(QDate(2026, 3, 1)), two = batch(QDate(2026, 3, 31));
    // Only the first two have status 0 and are open. The settled one (1) and the refused one (5)
    // have to stay where they are, which gives 2 moved.
    const int a = debit(one, 12, 10.005), b = debit(two, 11, 20), paid = debit(two, 13, 5, 1), refused = debit(one, 14, 7, 5);
    const RegenerateResult r = RegenerateBatches(*data_, request({one, two}));
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(r.moved, 2);
    // The new batch takes the later of the two DateUntil values, 31 March and not 1 March.
    EXPECT_EQ(scalar(d(), "SELECT DateUntil FROM BankBatch WHERE BatchID = ?", {r.batchId}).toDate(), QDate(2026, 3, 31));
    EXPECT_EQ(scalar(d(), "SELECT batchDate FROM BankBatch WHERE BatchID = ?", {r.batchId}).toDate(), kToday);
    // The half cent of 10.005 does not reach the total: 30.00 is expected, and rounding it up
    // would give 30.01.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT TotalAmount FROM BankBatch WHERE BatchID = ?", {r.batchId})), m("30.00"));
    EXPECT_EQ(count("SELECT Transactions FROM BankBatch WHERE BatchID = ?", {r.batchId}), 2);
    EXPECT_EQ(count("SELECT generated FROM BankBatch WHERE BatchID = ?", {r.batchId}), 0);
    // Batch by batch in the order chosen: batch 1's client first.
    EXPECT_EQ(count("SELECT ClientID FROM BankExport WHERE BatchID = ? ORDER BY RecNo", {r.batchId}), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport WHERE BatchID = ? AND Status = 0 AND Incasso = 'REF' AND Name = 'Payer' "
                    "AND CliAccount = 'NL91ABNA0417164300' AND Actdate = ?", {r.batchId, kToday}), 2);
    // A moved debit is not deleted from its old batch: the row stays there with status 7, and the
    // new batch has a copy with status 0.
    for (int old : {a, b}) EXPECT_EQ(count("SELECT Status FROM BankExport WHERE RecNo = ?", {old}), 7) << old;
    EXPECT_EQ(count("SELECT Status FROM BankExport WHERE RecNo = ?", {paid}), 1);
    EXPECT_EQ(count("SELECT Status FROM BankExport WHERE RecNo = ?", {refused}), 5);
    EXPECT_EQ(count("SELECT Transactions FROM BankBatch WHERE BatchID = ?", {one}), 9);  // old totals kept

    // Again: nothing left to move, and no empty batch.
    const int batches = count("SELECT COUNT(*) FROM BankBatch");
    EXPECT_EQ(RegenerateBatches(*data_, request({one, two})).message, kMsgNothingToMove);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankBatch"), batches);
}

TEST_P(BatchRegenerationTest, SettledDebitsMoveOnlyWhereSettlementsWaitForTheBank) {
    const int one = batch(QDate(2026, 3, 1));
    // Both are settled and differ only in Confirmed. Without reopenSettled neither moves; with it
    // only the unconfirmed one does.
    const int byHand = debit(one, 12, 10, 1), confirmed = debit(one, 13, 20, 1, true);
    EXPECT_EQ(RegenerateBatches(*data_, request({one})).message, kMsgNothingToMove);
    RegenerateRequest r = request({one});
    r.reopenSettled = true;
    const RegenerateResult done = RegenerateBatches(*data_, r);
    EXPECT_EQ(done.moved, 1);
    EXPECT_EQ(count("SELECT Status FROM BankExport WHERE RecNo = ?", {byHand}), 7);
    EXPECT_EQ(count("SELECT Status FROM BankExport WHERE RecNo = ?", {confirmed}), 1);
    // The old debit still points to its booking, which is open again: PaymentStatus back from 1 to
    // 0 and AmountPaid from 10 to nothing.
    EXPECT_EQ(count("SELECT b.PaymentStatus FROM BookedPayments b JOIN BankExport e ON e.IDBP = b.ID WHERE e.RecNo = ?", {byHand}), 0);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT b.AmountPaid FROM BookedPayments b JOIN BankExport e ON e.IDBP = b.ID WHERE e.RecNo = ?",
                                        {byHand})), Money());
}

TEST_P(BatchRegenerationTest, AvtaleGiroDebitsGetANewKidEachAndTheBatchKeepsItsKind) {
    execSql(d(), "INSERT INTO Members (Number, IDMethod) VALUES (12, '123456789')");
    const int one = batch(QDate(2026, 3, 1), 1);
    // Both debits belong to one client, so a reference built from the client alone would come out
    // the same twice.
    debit(one, 12, 10);
    debit(one, 12, 20);
    RegenerateRequest r = request({one});
    r.newKid = true;
    const RegenerateResult done = RegenerateBatches(*data_, r);
    ASSERT_EQ(done.moved, 2);
    EXPECT_EQ(count("SELECT Type FROM BankBatch WHERE BatchID = ?", {done.batchId}), 1);
    QStringList kids;
    QSqlQuery q = execSql(d(), "SELECT Incasso FROM BankExport WHERE BatchID = ? ORDER BY RecNo", {done.batchId});
    while (q.next()) kids << q.value(0).toString();
    ASSERT_EQ(kids.size(), 2);
    EXPECT_NE(kids[0], kids[1]);
    for (const QString& k : kids) EXPECT_EQ(k.size(), 20) << k.toStdString();
    // The client had no PayNr row before; two debits bring the highest number to 2, one for each.
    EXPECT_EQ(count("SELECT MAX(PayNr) FROM PayNr WHERE ClientID = 12"), 2);
}

TEST_P(BatchRegenerationTest, AFailureMidwayLeavesEveryBatchAsItWas) {
    const int one = batch(QDate(2026, 3, 1));
    debit(one, 12, 10);
    debit(one, 13, 20);
    int inserts = 0;
    // The observer is set after the test's own debits are stored, so it counts only the inserts of
    // the regeneration. It throws at the second one, when the new batch and its first debit are
    // already under way.
    setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        // Lower case without quotes, so the statement is recognised however the table name is
        // written in it.
        const QString s = sql.toLower().remove(QLatin1Char('"'));
        if (s.startsWith(QLatin1String("insert into bankexport")) && ++inserts == 2)
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(RegenerateBatches(*data_, request({one})), DbError);
    // The observer holds a reference to a local variable and would also see the queries below, so
    // it is removed first.
    setStatementObserver({});
    // One batch, two debits, both with status 0: the new batch row, the first copy and the changed
    // status have all been undone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankBatch"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport WHERE Status = 0"), 2);
}

VELDESK_INSTANTIATE_ENGINES(BatchRegenerationTest);
