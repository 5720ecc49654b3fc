// Payment reminders queued: the level each document reaches by its days overdue, one level a
// run, never for a document paid (within 0.001) or closed; a batch's level queued twice queues
// each document once; a batch's open debits reminded as debits; an error halfway leaves nothing;
// two desks queueing one level at once queue each document once.
#include "billing/payment_reminders.h"
#include "billing/bank_batches.h"

#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/sales_documents.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// The day is fixed and handed to each run, so the days overdue do not depend on the clock. A
// document 20 days overdue has a PayDate of 30 April 2026.
const QDate kToday(2026, 5, 20);

// Documents are rows of Invoices and debits are rows of BankExport. Both are dated back from
// kToday, and the tests read the outcome from the reminder counts and from printQueue.
class PaymentRemindersTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // With these limits a document 35 days overdue has passed levels 1 and 2 but not 3, and
        // one of 70 days has passed all four.
        ws().RemindDays1 = 14;
        ws().RemindDays2 = 30;
        ws().RemindDays3 = 45;
        ws().RemindDays4 = 60;
    }
    // An open document due `daysOverdue` days before today.
    int document(int daysOverdue, QVariant reminders = 0, double amount = 50, double paid = 0, int status = 0, int invType = 2,
                 QVariant batch = QVariant()) {
        // The InvNoStr is made from the days overdue, so two documents equally late share it: "F
        // 20/2026" for both. Tests tell documents apart by ID.
        execSql(d(), "INSERT INTO Invoices (InvType, InvNoStr, InvZip, CliType, ClientID, Status, Amount, AmountPaid, PayDate, "
                     "Reminders, batchID) VALUES (?, ?, '1621 AB', 0, 12, ?, ?, ?, ?, ?, ?)",
                {invType, QStringLiteral("F %1/2026").arg(daysOverdue), status, amount, paid, kToday.addDays(-daysOverdue), reminders, batch});
        // The highest ID is the row just added, which holds because the tests add their documents
        // one at a time, before any desks run side by side.
        return scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt();
    }
    // By default Reminder is left empty and not 0, so the runs must take an empty value as no
    // reminder yet.
    int debit(int batch, int daysOverdue, double amount = 25, int status = 0, QVariant reminder = QVariant(), int client = 12) {
        execSql(d(), "INSERT INTO BankExport (BatchID, ClientID, Zip, Amount, Status, Actdate, Reminder) VALUES (?, ?, '1621 AB', ?, ?, ?, ?)",
                {batch, client, amount, status, kToday.addDays(-daysOverdue), reminder});
        return scalar(d(), "SELECT MAX(RecNo) FROM BankExport").toInt();
    }
    // An empty count reads as 0 here, the same as a count that was set to 0.
    int reminders(int id) { return scalar(d(), "SELECT COALESCE(Reminders, 0) FROM Invoices WHERE ID = ?", {id}).toInt(); }
    // The SubTypes queued for the document, in the order queued.
    std::vector<int> queued(int invNo, int invType = 2) {
        std::vector<int> out;
        QSqlQuery q = execSql(d(), "SELECT SubType FROM printQueue WHERE InvNo = ? AND InvType = ? ORDER BY ID", {invNo, invType});
        while (q.next()) out.push_back(q.value(0).toInt());
        return out;
    }
    int queueRows() { return scalar(d(), "SELECT COUNT(*) FROM printQueue").toInt(); }
};

using Subtypes = std::vector<int>;

}  // namespace

TEST_P(PaymentRemindersTest, EachDocumentRisesOneLevelARunByItsDaysOverdue) {
    // The documents are inserted while the table is being filled in, so all of them stand in the
    // database before the one run that is checked. The SubType queued is one above the level
    // reached: level 1 queues 2, level 4 queues 5.
    struct Case {
        const char* what;
        int id;
        int reminders;    // after the run
        Subtypes queued;  // SubType per row queued
    } cases[] = {
        {"20 days, none yet", document(20), 1, {2}},
        {"20 days, count empty", document(20, QVariant()), 1, {2}},
        {"10 days", document(10), 0, {}},
        {"14 days: the deadline itself", document(14), 1, {2}},
        {"35 days, level 1 had", document(35, 1), 2, {3}},
        {"35 days, none yet: one level only", document(35, 0), 1, {2}},
        {"70 days, level 3 had", document(70, 3), 4, {5}},
        {"70 days, all four had", document(70, 4), 4, {}},
        {"0.0005 short", document(20, 0, 50, 49.9995), 0, {}},
        {"0.002 short", document(20, 0, 50, 49.998), 1, {2}},
        {"closed", document(20, 0, 50, 0, 1), 0, {}},
        {"another kind", document(20, 0, 50, 0, 0, 9), 0, {}},
    };
    const ReminderRun run = QueueLoginReminders(*data_, kToday);
    int total = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(reminders(c.id), c.reminders) << c.what;
        // The kind is part of the lookup, so the document of InvType 9 is looked for under 9. The
        // text is compared as a std::string, since two char pointers would compare addresses.
        EXPECT_EQ(queued(c.id, c.what == std::string("another kind") ? 9 : 2), c.queued) << c.what;
        total += int(c.queued.size());
    }
    // Seven rows in all: five documents reach level 1, one reaches level 2 and one level 4.
    EXPECT_EQ(run.queued, total);
    EXPECT_EQ(run.byLevel[4], 1);
    EXPECT_EQ(run.byLevel[2], 1);
    EXPECT_EQ(run.byLevel[1], 5);

    // Again the same day: only a document whose next level's days have passed too.
    const ReminderRun again = QueueLoginReminders(*data_, kToday);
    // The document 35 days overdue went from 0 to 1 in the first run and now gets level 2, as 35
    // is past 30. The one that reached level 2 waits for day 45, and those of 20 days for day 30.
    EXPECT_EQ(again.queued, 1);
    EXPECT_EQ(queued(cases[0].id), Subtypes{2});
    EXPECT_EQ(queued(cases[5].id), (Subtypes{2, 3}));
    EXPECT_EQ(reminders(cases[5].id), 2);
}

TEST_P(PaymentRemindersTest, TheQueueRowNamesTheDocumentItsClientAndItsInscription) {
    // The document belongs to batch 7, yet its queue row is expected to carry batch 0.
    const int doc = document(20, 0, 50, 0, 0, 2, 7);
    // The first line has ProdType 0 and is passed over. Of the two with ProdType 1 the first, 41,
    // becomes the row's linkedNr. A document without lines, like the next one, gets 0.
    execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo) VALUES (?, 0, 5), (?, 1, 41), (?, 1, 42)", {doc, doc, doc});
    const int bare = document(20);
    QueueLoginReminders(*data_, kToday);
    const auto rows = ReadPrintQueue(*data_, PrintQueueOrder::InvNo);
    ASSERT_EQ(rows.size(), 2u);
    const PrintQueueEntry& r = rows[0];
    EXPECT_GT(r.id, 0);
    EXPECT_EQ(r.invNo, doc);
    EXPECT_EQ(r.invType, 2);
    EXPECT_EQ(r.invNoStr, "F 20/2026");
    EXPECT_EQ(r.zip, "1621 AB");
    EXPECT_EQ(r.cliType, 0);
    EXPECT_EQ(r.cliNum, 12);
    EXPECT_EQ(r.subType, 2);
    EXPECT_EQ(r.linkedNr, 41);
    EXPECT_EQ(r.batchId, 0);  // the login's run is for no batch
    EXPECT_EQ(rows[1].invNo, bare);
    EXPECT_EQ(rows[1].linkedNr, 0);
    EXPECT_EQ(GetInvoiceInscriptionNo(*data_, doc), 41);
}

TEST_P(PaymentRemindersTest, ABatchsLevelQueuedTwiceQueuesEachDocumentOnce) {
    const int a = document(40, 1, 50, 0, 0, 9, 12), b = document(40, 1, 50, 0, 0, 9, 12);
    const int other = document(40, 1, 50, 0, 0, 9, 13);
    const int queuedAlready = document(40, 1, 50, 0, 0, 9, 12);
    // This row has SubType 0, so it is not a reminder. It still keeps the document from being
    // reminded, and its count stays at 1.
    AppendPrintQueueRow(*data_, {0, queuedAlready, "", 9, "", 0, 12, 0, 0, 12});
    // At 40 days and level 1 had, the documents are due for level 2, whose limit is 30. Of the
    // three in batch 12 one is in the queue already, which leaves two.
    EXPECT_EQ(QueuePaymentReminders(*data_, 9, 2, false, 12, kToday).queued, 2);
    // The first call raised both documents to 2, so the second finds none still waiting for that
    // level.
    EXPECT_EQ(QueuePaymentReminders(*data_, 9, 2, false, 12, kToday).queued, 0);
    for (const int id : {a, b}) {
        EXPECT_EQ(queued(id, 9), Subtypes{3});
        EXPECT_EQ(reminders(id), 2);
    }
    // A run for a batch writes the batch into the queue row, unlike the run at login.
    EXPECT_EQ(scalar(d(), "SELECT batchID FROM printQueue WHERE InvNo = ? AND SubType = 3", {a}).toInt(), 12);
    EXPECT_EQ(reminders(other), 1);          // another batch is not looked at
    EXPECT_EQ(reminders(queuedAlready), 1);  // in the queue already: passed over
    EXPECT_EQ(queued(queuedAlready, 9), Subtypes{0});
}

TEST_P(PaymentRemindersTest, ABatchsOpenDebitsAreRemindedAsDebits) {
    // A client number above 1000000 stands for a company: 1000004 is queued as cliType 2 with
    // cliNum 4, while 12 stays as it is with cliType 0.
    const int due = debit(12, 20), company = debit(12, 20, 30, 0, QVariant(), 1000004);
    // Each of these misses one condition: an amount of 0, a Status of 1, only 5 days overdue where
    // 14 are needed, and another batch.
    const int nothing = debit(12, 20, 0), settled = debit(12, 20, 25, 1), early = debit(12, 5), elsewhere = debit(13, 20);
    // Level 1 was had already, so a run for level 1 passes this debit over and its Reminder stays
    // 1.
    const int atTwo = debit(12, 40, 25, 0, 1);
    EXPECT_EQ(QueuePaymentReminders(*data_, 9, 1, true, 12, kToday).queued, 2);
    const auto rows = ReadPrintQueue(*data_, PrintQueueOrder::InvNo);
    ASSERT_EQ(rows.size(), 2u);
    // For a debit the queue row's invNo holds the RecNo, and linkedNr holds the batch.
    EXPECT_EQ(rows[0].invNo, due);
    EXPECT_EQ(rows[0].invType, kQueueDebitReminder);
    EXPECT_EQ(rows[0].subType, 2);
    EXPECT_EQ(rows[0].linkedNr, 12);
    EXPECT_EQ(rows[0].batchId, 12);
    EXPECT_EQ(rows[0].cliType, 0);
    EXPECT_EQ(rows[0].cliNum, 12);
    EXPECT_EQ(rows[0].zip, "1621 AB");
    // A company's debit is addressed to the company.
    EXPECT_EQ(rows[1].invNo, company);
    EXPECT_EQ(rows[1].cliType, 2);
    EXPECT_EQ(rows[1].cliNum, 4);
    for (const int recNo : {due, company})
        EXPECT_EQ(scalar(d(), "SELECT Reminder FROM BankExport WHERE RecNo = ?", {recNo}).toInt(), 1);
    for (const int recNo : {nothing, settled, early, elsewhere, atTwo})
        EXPECT_EQ(scalar(d(), "SELECT COALESCE(Reminder, 0) FROM BankExport WHERE RecNo = ?", {recNo}).toInt(), recNo == atTwo ? 1 : 0);
    // No document's reminder count moved.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Invoices WHERE Reminders > 0").toInt(), 0);
}

// The claim itself holds the document open and owed, and the debit open: one paid or settled
// after the run found it is not reminded.
TEST_P(PaymentRemindersTest, ALevelIsClaimedOnlyWhileTheDocumentOrDebitIsStillOwed) {
    const int open = document(20), paid = document(20), closed = document(20);
    const int batch = 12, debitOpen = debit(batch, 20), debitSettled = debit(batch, 20);
    // The claims are made inside an open transaction, and the counts are read after the commit.
    Transaction tx(d());
    // What is still owed, 0.0005, is under the 0.001 that counts as paid, so the claim must fail
    // although AmountPaid is not equal to Amount.
    execSql(d(), "UPDATE Invoices SET AmountPaid = Amount - 0.0005 WHERE ID = ?", {paid});  // within the tolerance
    execSql(d(), "UPDATE Invoices SET Status = 1 WHERE ID = ?", {closed});
    execSql(d(), "UPDATE BankExport SET Status = 1 WHERE RecNo = ?", {debitSettled});
    EXPECT_TRUE(ClaimDocumentReminderLevel(*data_, open, 1));
    EXPECT_FALSE(ClaimDocumentReminderLevel(*data_, paid, 1));
    EXPECT_FALSE(ClaimDocumentReminderLevel(*data_, closed, 1));
    EXPECT_TRUE(ClaimDebitReminderLevel(*data_, debitOpen, 1));
    EXPECT_FALSE(ClaimDebitReminderLevel(*data_, debitSettled, 1));
    tx.commit();
    EXPECT_EQ(reminders(open), 1);
    EXPECT_EQ(reminders(paid), 0);
    EXPECT_EQ(reminders(closed), 0);
}

TEST_P(PaymentRemindersTest, AnErrorHalfwayLeavesNothingQueuedOrRaised) {
    // The second of three is refused, so there is work on either side of the error: whatever was
    // queued and raised before it must be undone, and the third must not be reached.
    const int first = document(20), second = document(20), third = document(20);
    // The refusal is built in the database, so it strikes in the middle of the run. SQLite takes
    // it as one trigger; the other engine needs a function first and a trigger that calls it. The
    // ID is put into the text because a trigger's body cannot take a bound value.
    if (GetParam() == Engine::SQLite) {
        execSql(d(), QStringLiteral("CREATE TRIGGER refuse_second BEFORE INSERT ON printQueue WHEN NEW.InvNo = %1 "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(second));
    } else {
        execSql(d(), QStringLiteral("CREATE FUNCTION refuse_second() RETURNS trigger AS $$ BEGIN IF NEW.invno = %1 THEN "
                                    "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql").arg(second));
        execSql(d(), "CREATE TRIGGER refuse_second BEFORE INSERT ON printqueue FOR EACH ROW EXECUTE FUNCTION refuse_second()");
    }
    EXPECT_THROW(QueueLoginReminders(*data_, kToday), DbError);
    EXPECT_EQ(queueRows(), 0);
    for (const int id : {first, second, third}) EXPECT_EQ(reminders(id), 0);
}

TEST_P(PaymentRemindersTest, TwoDesksQueueingOneLevelAtOnceQueueEachDocumentOnce) {
    std::vector<int> documents, debits;
    // Twelve documents and twelve debits, all due for level 1, make 24 reminders to share out.
    for (int i = 0; i < 12; ++i) {
        documents.push_back(document(20, 0, 50, 0, 0, 9, 12));
        debits.push_back(debit(12, 20));
    }
    constexpr int kDesks = 2;
    QString failures[kDesks];
    int queuedBy[kDesks] = {};
    // Each desk works on its own TData and writes its count to its own place in the array, so the
    // desks share nothing but the database.
    runOnDesks(db(), kDesks, failures, [&](TData& data, int desk) {
        queuedBy[desk] = QueuePaymentReminders(data, 9, 1, false, 12, kToday).queued +
                         QueuePaymentReminders(data, 9, 1, true, 12, kToday).queued;
    });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    // How the 24 are divided between the desks may differ from run to run, but the sum may not: a
    // reminder queued by both would make it higher, one missed by both lower.
    EXPECT_EQ(queuedBy[0] + queuedBy[1], 24);
    for (const int id : documents) {
        EXPECT_EQ(queued(id, 9), Subtypes{2});
        EXPECT_EQ(reminders(id), 1);
    }
    for (const int recNo : debits) EXPECT_EQ(queued(recNo, kQueueDebitReminder), Subtypes{2});
    EXPECT_EQ(queueRows(), 24);
}

TEST(PaymentReminderLevels, LevelZeroRunsFourToOne) {
    // The highest level comes first. In rising order a document 35 days overdue could go from 0 to
    // 1 and then on to 2 within one run.
    EXPECT_EQ(ReminderLevelsOf(0), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(ReminderLevelsOf(3), (std::vector<int>{3}));
    // A level outside the four gives an empty list, so there is nothing to run.
    EXPECT_TRUE(ReminderLevelsOf(5).empty());
}

VELDESK_INSTANTIATE_ENGINES(PaymentRemindersTest);
