// The print queue's rows: which kinds a print run takes, the counts the pay control asks about,
// a batch's reminder level lowered to be queued again, a slip batch's slips queued again, the
// queue emptied, and the key an older queue gets when the program is upgraded.
#include "billing/print_queue.h"

#include "core/db/schema_builder.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// These rows exist in memory only, for the choice test that needs no database, and the invNo of 1
// is just a filler.
PrintQueueEntry row(int invType, int subType = 0, int batchId = 0) {
    PrintQueueEntry r;
    r.invNo = 1;
    r.invType = invType;
    r.subType = subType;
    r.batchId = batchId;
    return r;
}

// The pointer to member names the one box to tick, and nullptr ticks none. A batchId of 0 puts no
// limit on the batch.
PrintQueueChoice only(bool PrintQueueChoice::*box, int batchId = 0) {
    PrintQueueChoice c;
    if (box) c.*box = true;
    c.batchId = batchId;
    return c;
}

class PrintQueueTest : public DataTest {
protected:
    // Queues a row through AppendPrintQueueRow with just the fields these tests look at; the
    // others keep their defaults.
    int queue(int invNo, int invType, int subType, int batchId) {
        PrintQueueEntry r;
        r.invNo = invNo;
        r.invType = invType;
        r.subType = subType;
        r.batchId = batchId;
        return AppendPrintQueueRow(*data_, r);
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
};

}  // namespace

// The kind alone does not decide. An InvType of 2 goes by the invoices box with SubType 0, by the
// reminders box with SubTypes 2 to 5, and by the contract box with 6. Kinds 4, 8 and 11 are taken
// with nothing ticked, a negative kind is not.
TEST(PrintQueueChoice, EachKindIsTakenByItsOwnBox) {
    using C = PrintQueueChoice;
    struct Case {
        const char* what;
        PrintQueueEntry row;
        // Only one box is ticked per case, so a row that is taken shows which box took it.
        bool C::*box;  // the one box ticked; nullptr: none
        int batch;     // the run's batch
        bool taken;
    } cases[] = {
        {"offer", row(0), &C::offers, 0, true},
        {"offer, orders ticked", row(0), &C::orders, 0, false},
        {"order", row(1), &C::orders, 0, true},
        {"invoice", row(2), &C::invoices, 0, true},
        {"invoice, reminders ticked", row(2), &C::reminders, 0, false},
        {"invoice's reminder level 1", row(2, 2), &C::reminders, 0, true},
        {"invoice's reminder level 4", row(2, 5), &C::reminders, 0, true},
        {"invoice's reminder, invoices ticked", row(2, 3), &C::invoices, 0, false},
        {"contract", row(2, 6), &C::contract, 0, true},
        {"contract, invoices ticked", row(2, 6), &C::invoices, 0, false},
        {"credit note", row(3), &C::notes, 0, true},
        {"kind 4, nothing ticked", row(4), nullptr, 0, true},
        {"kind 8, nothing ticked", row(8), nullptr, 0, true},
        {"slip", row(9, 0, 12), &C::acceptGiro, 0, true},
        {"slip of the batch", row(9, 0, 12), &C::acceptGiro, 12, true},
        {"slip of another batch", row(9, 0, 13), &C::acceptGiro, 12, false},
        {"slip, reminders ticked", row(9, 0, 12), &C::reminders, 12, false},
        {"slip's reminder of the batch", row(9, 3, 12), &C::reminders, 12, true},
        {"slip's reminder of another batch", row(9, 3, 13), &C::reminders, 12, false},
        {"slip's reminder, slips ticked", row(9, 3, 12), &C::acceptGiro, 12, false},
        {"debit's reminder of the batch", row(10, 2, 12), &C::reminders, 12, true},
        {"debit's reminder of another batch", row(10, 2, 13), &C::reminders, 12, false},
        {"debit's reminder, any batch", row(10, 2, 13), &C::reminders, 0, true},
        {"debit's reminder, nothing ticked", row(10, 2, 12), nullptr, 0, false},
        {"debit row that is no reminder", row(10, 0, 12), nullptr, 0, true},
        {"kind 11, nothing ticked", row(11), nullptr, 0, true},
        {"negative kind", row(-1), &C::invoices, 0, false},
    };
    // Slips and reminders of a batch must also match the run's batch when one is given: batch 13
    // is left out of a run for 12 but taken by a run for 0.
    for (const Case& c : cases) EXPECT_EQ(ChoosesQueueRow(c.row, only(c.box, c.batch)), c.taken) << c.what;
}

TEST_P(PrintQueueTest, CountsLevelsSlipsAndEmptying) {
    queue(1, 9, 0, 12);
    queue(2, 9, 0, 12);
    queue(3, 9, 3, 12);
    queue(4, 10, 3, 12);
    queue(5, 9, 0, 13);
    // Written by hand because queue() always gives a SubType. A row with an empty one must count
    // as a slip itself, like SubType 0.
    execSql(d(), "INSERT INTO printQueue (InvNo, InvType, batchID) VALUES (6, 9, 12)");  // SubType empty
    // Level 0 counts the slips themselves: rows 1, 2 and 6 of batch 12.
    EXPECT_EQ(CountQueueRows(*data_, 12, 0), 3);
    // Level 2 is queued as SubType 3, so this counts row 3, a slip's reminder, and row 4, a
    // debit's.
    EXPECT_EQ(CountQueueRows(*data_, 12, 2), 2);
    EXPECT_EQ(CountQueueRows(*data_, 12, 1), 0);
    EXPECT_EQ(CountQueueRows(*data_, 13, 0), 1);
    // Each row has its own key: one is removed alone.
    const auto rows = ReadPrintQueue(*data_, PrintQueueOrder::InvNo);
    ASSERT_EQ(rows.size(), 6u);
    // In InvNo order rows[1] is slip 2 of batch 12, so that batch's count goes from 3 to 2.
    // Removing the same key again finds nothing and returns false.
    EXPECT_TRUE(DeletePrintQueueRow(*data_, rows[1].id));
    EXPECT_FALSE(DeletePrintQueueRow(*data_, rows[1].id));
    EXPECT_EQ(CountQueueRows(*data_, 12, 0), 2);
    // Returns the number of rows removed: six were queued and one is gone already.
    EXPECT_EQ(EmptyPrintQueue(*data_), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM printQueue"), 0);
}

TEST_P(PrintQueueTest, LoweringALevelTouchesOnlyThatLevelOfTheBatch) {
    // One row at the level in the batch, one at another level, and one at the level in another
    // batch. Only the first may change, and the invoices below are set up the same way.
    execSql(d(), "INSERT INTO BankExport (BatchID, Amount, Status, Reminder) VALUES (12, 10, 0, 2), (12, 10, 0, 3), (13, 10, 0, 2)");
    execSql(d(), "INSERT INTO Invoices (InvType, batchID, Reminders) VALUES (9, 12, 2), (9, 12, 1), (9, 13, 2)");
    // Level 2 becomes 1 for the debits and the slip invoices of batch 12 alike, which makes them
    // due for level 2 again.
    LowerReminderLevel(*data_, 12, 2);
    const auto levels = [&](const char* sql) {
        std::vector<int> out;
        QSqlQuery q = execSql(d(), QString::fromLatin1(sql));
        while (q.next()) out.push_back(q.value(0).toInt());
        return out;
    };
    EXPECT_EQ(levels("SELECT Reminder FROM BankExport ORDER BY RecNo"), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(levels("SELECT Reminders FROM Invoices ORDER BY ID"), (std::vector<int>{1, 1, 2}));
}

TEST_P(PrintQueueTest, ASlipBatchsSlipsAreQueuedAgain) {
    // Only batch 12 is a slip batch, by its Type of 1.
    execSql(d(), "INSERT INTO BankBatch (BatchID, Type) VALUES (12, 1), (13, 0)");
    execSql(d(), "INSERT INTO Invoices (ID, InvType, InvNoStr, InvZip, ClientID, batchID) VALUES (70, 9, 'AG 70', '1621', 12, 12)");
    execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo) VALUES (70, 1, 41)");
    // Only payment 500 leads to an invoice that exists. 501 names invoice 999, which is not there,
    // 502 names none, and the debit with IDBP 888 has no payment at all. So one slip is queued
    // from four debits.
    execSql(d(), "INSERT INTO BookedPayments (ID, PersNo, Invoice) VALUES (500, 12, 70), (501, 12, 999), (502, 12, NULL)");
    execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, Amount) VALUES (12, 500, 10), (12, 501, 10), (12, 502, 10), (12, 888, 10), "
                 "(13, 500, 10)");
    EXPECT_EQ(ReprintBatchSlips(*data_, 12), 1);
    // Batch 13 holds payment 500 too, but its Type is 0, and batch 99 does not exist. Neither adds
    // a row, as the count of one below shows.
    EXPECT_FALSE(ReprintBatchSlips(*data_, 13));
    EXPECT_FALSE(ReprintBatchSlips(*data_, 99));
    const auto rows = ReadPrintQueue(*data_, PrintQueueOrder::InvNo);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].invNo, 70);
    EXPECT_EQ(rows[0].invType, 9);
    EXPECT_EQ(rows[0].invNoStr, "AG 70");
    EXPECT_EQ(rows[0].cliNum, 12);
    EXPECT_EQ(rows[0].batchId, 12);
    EXPECT_EQ(rows[0].linkedNr, 41);
    EXPECT_EQ(rows[0].subType, 0);
}

// A debit's reminder keeps its RecNo in InvNo: a document of that ID going leaves it queued.
TEST_P(PrintQueueTest, ADocumentsRemovalLeavesADebitsReminderOfTheSameNumber) {
    execSql(d(), "INSERT INTO Invoices (ID, InvType) VALUES (70, 2)");
    execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo) VALUES (70, 1, 41)");
    // The queue now holds 70 as the number of a debit, and the document with ID 70 must not be
    // taken as queued because of it.
    queue(70, 10, 2, 12);
    EXPECT_FALSE(IsDocumentQueued(*data_, 70));
    queue(70, 2, 0, 0);
    EXPECT_TRUE(IsDocumentQueued(*data_, 70));
    // The invoice is found through its line for inscription 41, and its ID is returned. Its own
    // queue row goes with it, while the row of InvType 10 with the same number stays.
    EXPECT_EQ(DeleteInscriptionInvoice(*data_, 41), 70);
    const auto rows = ReadPrintQueue(*data_, PrintQueueOrder::InvNo);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].invType, 10);
}

// A queue kept by an earlier version has no key: the upgrade gives each row one and numbers the
// rows queued after it.
TEST_P(PrintQueueTest, TheUpgradeGivesEveryQueuedRowAKey) {
    const Dialect& dl = data_->dialect();
    // The table is rebuilt in its older shape, without an ID column, and gets two rows, so that
    // the upgrade has something to number.
    execSql(d(), "DROP TABLE printQueue");
    execSql(d(), "CREATE TABLE printQueue (InvNo INTEGER, InvNoStr VARCHAR(20), InvType INTEGER, ZIP VARCHAR(20), CliType INTEGER, "
                 "CliNum INTEGER, SubType INTEGER, LinkedNr INTEGER, batchID INTEGER, PrintCnt INTEGER)");
    // The index has the name the dialect gives it today, so the upgrade meets that name already in
    // use.
    execSql(d(), "CREATE INDEX " + dl.indexName("printQueue", "ZIP") + " ON printQueue (ZIP)");
    execSql(d(), "INSERT INTO printQueue (InvNo, InvNoStr, InvType, ZIP) VALUES (7, 'F 7', 2, '1621'), (8, 'F 8', 2, '1000')");
    // With 3 recorded as the last data step, the upgrade should skip the first three and run the
    // rest, which is what stepsRun is checked against.
    execSql(d(), QStringLiteral("UPDATE %1 SET %2 = 3 WHERE %3 = 'data_step'").arg(dl.ident("SchemaInfo"), dl.ident("Value"), dl.ident("Name")));
    execSql(d(), QStringLiteral("UPDATE %1 SET %2 = 23 WHERE %3 = 'catalogue_version'").arg(dl.ident("SchemaInfo"), dl.ident("Value"), dl.ident("Name")));
    const SchemaReport r = ensureSchema(d(), dl, Catalogue::standard(), false, catalogueVersion(), clubDataSteps());
    EXPECT_EQ(r.stepsRun, int(clubDataSteps().size()) - 3);  // this step and those after it
    // Queued after the upgrade, to show that new rows are numbered from above the keys just given
    // out. A count starting again at 1 could clash with them.
    queue(9, 2, 0, 0);
    const auto rows = ReadPrintQueue(*data_, PrintQueueOrder::InvNo);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].invNoStr, "F 7");
    EXPECT_EQ(rows[1].zip, "1000");
    EXPECT_GT(rows[0].id, 0);
    EXPECT_NE(rows[0].id, rows[1].id);
    EXPECT_GT(rows[2].id, std::max(rows[0].id, rows[1].id));
    // One of the three rows goes and two remain, so the new keys do single out a row.
    EXPECT_TRUE(DeletePrintQueueRow(*data_, rows[0].id));
    EXPECT_EQ(count("SELECT COUNT(*) FROM printQueue"), 2);
    // The indexes are there again, and a second start has nothing to do.
    EXPECT_EQ(ensureSchema(d(), dl, Catalogue::standard(), false, catalogueVersion(), clubDataSteps()).stepsRun, 0);
    // Each engine lists its indexes in a system table of its own. PostgreSQL folds unquoted names
    // to lower case, hence 'printqueue' there.
    if (GetParam() == Engine::SQLite)
        EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'printQueue' AND name LIKE 'ix_%'"), 3);
    else
        EXPECT_EQ(count("SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'printqueue' AND indexname LIKE 'ix_%'"), 3);
}

VELDESK_INSTANTIATE_ENGINES(PrintQueueTest);
