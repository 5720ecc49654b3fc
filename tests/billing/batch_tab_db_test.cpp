// The batch tab's rules: which buttons a batch offers, how a client seen several times is shown,
// deleting a batch that still has open debits, restoring a deleted one, searching the debits, and
// the lines of the sale a booking paid.
#include "billing/bank_batches.h"
#include "billing/pay_control.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

// Checks the rules behind the batch tab in two ways. The plain tests call the rule functions with
// values made in memory: buttons per kind of batch, the colour for a repeated client, and
// searching and sorting the debits. The fixture's tests store batches, debits and orders first and
// check deleting, restoring and the order lines through the database, once for each engine.
// Deleting only marks a batch, so its debits remain and it can be restored.
TEST(BatchTabRules, ButtonsPerKindOfBatch) {
    struct Case {
        // An empty optional is a case of its own: without a kind, no button is offered even though
        // bank file 4 is set.
        std::optional<int> type;
        int bankFile;
        std::optional<int> status;
        bool generate, works, pay;
    } cases[] = {
        {kBatchBank, 0, 0, true, true, false},
        {kBatchAcceptGiro, 0, 0, false, true, true},
        {kBatchAcceptGiro, 0, 1, false, true, false},
        {kBatchAcceptGiro, 0, std::nullopt, false, true, false},
        {kBatchAcceptGiro, 4, 0, true, true, true},
        {kBatchDebitDirect, 0, 0, false, true, false},
        {kBatchTest, 0, 0, false, false, false},
        {kBatchTest, 4, 0, true, false, false},
        {kBatchNoDebit, 4, 0, false, false, false},
        {std::nullopt, 4, std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        const BatchButtons b = BatchButtonsFor(c.type, c.bankFile, c.status);
        // In the failure text -1 stands for an empty kind or status.
        const std::string what = std::to_string(c.type.value_or(-1)) + "/" + std::to_string(c.bankFile) + "/" +
                                 std::to_string(c.status.value_or(-1));
        EXPECT_EQ(b.generate, c.generate) << what;
        // These six buttons appear and disappear together, so one expected value serves them all.
        for (bool shown : {b.selectAll, b.closeAll, b.closeSelected, b.forget, b.unbookAll, b.unbookSelected})
            EXPECT_EQ(shown, c.works) << what;
        // Paying needs an accept-giro batch with status 0; status 1 or no status takes the button
        // away.
        EXPECT_EQ(b.pay, c.pay) << what;
    }
}

TEST(BatchTabRules, ClientsSeenSeveralTimesAreColoured) {
    // A count of 0 is treated like 1; from 3 upwards the colour no longer changes.
    EXPECT_EQ(ClientCountColourOf(0), ClientCountColour::Black);
    EXPECT_EQ(ClientCountColourOf(1), ClientCountColour::Black);
    EXPECT_EQ(ClientCountColourOf(2), ClientCountColour::Blue);
    EXPECT_EQ(ClientCountColourOf(3), ClientCountColour::Red);
    EXPECT_EQ(ClientCountColourOf(7), ClientCountColour::Red);
}

TEST(BatchTabRules, TheSearchMovesToTheFirstKeyAtOrAfterTheText) {
    // The rows are in no key order, yet the search answers in key order and returns the position
    // in this list. For "C" the keys run Bakker, de Boer, Jansen, Visser; the first after it is de
    // Boer, at position 1.
    std::vector<BatchTransactionRow> rows(4);
    const char* names[] = {"Visser", "de Boer", "Jansen", "Bakker"};
    const char* accounts[] = {"NL20", "NL05", "NL13", "NL40"};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].name = QString::fromLatin1(names[i]);
        rows[i].cliAccount = QString::fromLatin1(accounts[i]);
        // Gives 0, 7, 14 and 21, so the search for "14" finds row 2.
        rows[i].incasso = QString::number(int(i) * 7);
    }
    const struct {
        int key;
        const char* text;
        int row;
    } cases[] = {
        {kSearchByName, "jan", 2},        // upper case on both sides
        {kSearchByName, "  BAKKER ", 3},  // trimmed, an exact key
        {kSearchByName, "C", 1},          // the next key after the text
        {kSearchByName, "Z", 0},          // past every key: the last key's row
        {kSearchByAccount, "NL1", 2},
        {kSearchByIncasso, "14", 2},
        {kSearchByName, "", -1},
        {kSearchByName, "   ", -1},
        {-1, "Jan", -1},                  // no key chosen
    };
    // "NL1" is no whole key: between NL05 and NL13 it stops at NL13, row 2. -1 means that there is
    // no row to move to.
    for (const auto& c : cases) EXPECT_EQ(FindBatchTransaction(rows, c.key, QString::fromLatin1(c.text)), c.row) << c.key << c.text;
    EXPECT_EQ(FindBatchTransaction({}, kSearchByName, "A"), -1);

    // The chosen key orders the grid, its equal keys by transaction number; no key: as written.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].recNo = int(10 - i);
    // Visser now shares NL13 with Jansen, which gives the sort by account a tie to settle by
    // transaction number.
    rows[0].cliAccount = rows[2].cliAccount;
    // Reads the rows by reference, so each call shows the order left by the latest sort, which
    // works on the list itself.
    const auto order = [&] {
        QStringList out;
        for (const BatchTransactionRow& r : rows) out << QString::number(r.recNo);
        return out.join(QLatin1Char(' '));
    };
    SortBatchTransactions(rows, kSearchByName);
    EXPECT_EQ(order(), "7 9 8 10");  // Bakker, de Boer, Jansen, Visser
    EXPECT_EQ(FindBatchTransaction(rows, kSearchByName, "C"), 1);
    SortBatchTransactions(rows, kSearchByAccount);
    EXPECT_EQ(order(), "9 8 10 7");  // NL05, NL13 twice (8 before 10), NL40
    SortBatchTransactions(rows, -1);
    EXPECT_EQ(order(), "7 8 9 10");
}

namespace {
// Stores only the columns these rules look at; the debits have no member or booking behind them.
class BatchTabTest : public DataTest {
protected:
    int batch(int type) {
        execSql(d(), "INSERT INTO BankBatch (batchDate, Type, Deleted) VALUES (?, ?, ?)", {QDate(2026, 3, 1), type, false});
        return scalar(d(), "SELECT MAX(BatchID) FROM BankBatch").toInt();
    }
    void debit(int batchId, int client, int status) {
        execSql(d(), "INSERT INTO BankExport (BatchID, ClientID, Amount, Status) VALUES (?, ?, 10, ?)", {batchId, client, status});
    }
};
}  // namespace

TEST_P(BatchTabTest, ABatchWithOpenDebitsIsNotDeletedAndADeletedOneComesBack) {
    const int bank = batch(kBatchBank), test = batch(kBatchTest);
    // Client 5 has three debits in this batch and one in the other. The expected 3, 3, 3, 1 shows
    // that the count stays within the batch and takes in settled debits too.
    debit(bank, 5, 0);
    debit(bank, 5, 1);
    debit(bank, 5, 1);
    debit(bank, 6, 1);
    debit(test, 5, 0);
    std::vector<int> counts;
    for (const BatchTransactionRow& r : ListBatchTransactions(*data_, bank)) counts.push_back(r.cntCli);
    EXPECT_EQ(counts, (std::vector<int>{3, 3, 3, 1}));

    // The refusal changes nothing: both batches are still listed afterwards.
    EXPECT_EQ(DeleteBankBatch(*data_, bank), kMsgBatchHasOpenDebits);
    EXPECT_EQ(ListBankBatches(*data_).size(), 2u);
    EXPECT_EQ(DeleteBankBatch(*data_, test), 0);  // a test run goes with open debits
    // Status 7 is no longer open, so the same batch can now be deleted.
    execSql(d(), "UPDATE BankExport SET Status = 7 WHERE BatchID = ? AND Status = 0", {bank});
    EXPECT_EQ(DeleteBankBatch(*data_, bank), 0);
    EXPECT_TRUE(ListBankBatches(*data_).empty());
    ASSERT_EQ(ListDeletedBankBatches(*data_).size(), 2u);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BankExport").toInt(), 5);  // its rows stay

    // Only the batch named comes back; the test run stays among the deleted ones.
    EXPECT_TRUE(RestoreBankBatch(*data_, bank));
    ASSERT_EQ(ListBankBatches(*data_).size(), 1u);
    EXPECT_EQ(ListBankBatches(*data_).front().batchId, bank);
    EXPECT_EQ(ListDeletedBankBatches(*data_).size(), 1u);
}

TEST_P(BatchTabTest, ASaleBookingShowsTheLinesOfItsOrder) {
    // Order 42 has no lines, and the line for 43 below has no order, so the two kinds of nothing
    // can be told apart.
    execSql(d(), "INSERT INTO Orders (OrderNo, PersNo, AmountInclVAT) VALUES (41, 5, 12.10), (42, 5, 0)");
    execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductName, Amount, PriceInclVAT, PriceExclVAT, VATproc, VAT) VALUES "
                 "(41, 'Water', 2, 4.84, 4, 21, 0.84), (41, 'Towel', 1, 7.26, 6, 21, 1.26), (43, 'Other', 1, 1, 1, 0, 0)");
    const auto lines = OrderLinesOfBooking(*data_, 0, 41);
    // An empty optional means there is no order to show, an empty list an order without lines, so
    // both have to be checked.
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0].productName, "Water");
    EXPECT_EQ((*lines)[0].quantity, 2.0);
    // The price is the line's, not that of one piece: 4.84 + 7.26 is the order's 12.10 without
    // multiplying by the quantity of 2.
    EXPECT_EQ((*lines)[0].priceInclVat, Money::fromString("4.84"));
    EXPECT_EQ((*lines)[0].priceExclVat, Money::fromString("4.00"));
    EXPECT_EQ((*lines)[0].vatPercent, 21.0);
    // 21 percent of 4.00 is 0.84, which makes the 4.84 above.
    EXPECT_EQ((*lines)[0].vat, Money::fromString("0.84"));
    EXPECT_EQ((*lines)[1].productName, "Towel");
    const auto empty = OrderLinesOfBooking(*data_, 0, 42);  // an order without lines is still shown
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(OrderLinesOfBooking(*data_, 0, 43).has_value());  // no such order
    EXPECT_FALSE(OrderLinesOfBooking(*data_, 1, 41).has_value());  // an instalment, not a sale
    // Order number 0 belongs to no sale and gives no lines.
    EXPECT_FALSE(OrderLinesOfBooking(*data_, 0, 0).has_value());
}

VELDESK_INSTANTIATE_ENGINES(BatchTabTest);
