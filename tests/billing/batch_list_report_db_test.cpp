// The printed list of a direct-debit batch and the workbooks of the batch tab's grids, made from
// the rows as stored: the batch's figures above its transactions in their order, the columns the
// bank format and the club set-up show, money and dates as money and date cells.
#include "billing/batch_list_report.h"
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "tests/support/test_db.h"
#include "tests/support/xlsx_reader.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// Stores a batch and its debits with plain SQL, reads them back through the billing queries and
// compares what the report and sheet builders make of them. The batch row has to exist before its
// debits, since its id links them. The first test checks the printed list, including a client
// without a member row. The second checks the sheets in memory against the grid's own column list,
// then writes them to a workbook and reads the cells back, so that values and number formats are
// seen as stored in the file.
class BatchListReportTest : public DataTest {
protected:
    int batch() {
        // The totals are fixed figures and are not worked out from debits: 37.79 is 12.34 + 25.45,
        // the two debits of the first test. The second test stores only the 12.34 and still
        // expects 37.79, as the figures come from the batch row.
        execSql(d(),
                "INSERT INTO BankBatch (batchDate, DateUntil, Type, Deleted, TotalAmount, Transactions, TransFailed, Batchname, AmountGener) "
                "VALUES (?, ?, 0, ?, 37.79, 2, 1, 'clieop03.txt', 25.45)",
                {QDate(2026, 3, 1), QDate(2026, 3, 31), false});
        return scalar(d(), "SELECT MAX(BatchID) FROM BankBatch").toInt();
    }
    void debit(int batchId, int client, const char* name, const char* account, double amount, int idMethod, const char* pName) {
        // Each call adds a member as well as a debit, so a test gives every call its own client
        // number. A debit without a member has to be inserted directly.
        execSql(d(), "INSERT INTO Members (Number, Lastname, IDMethod) VALUES (?, ?, ?)", {client, name, idMethod});
        execSql(d(),
                "INSERT INTO BankExport (BatchID, ClientID, Name, CliAccount, Incasso, Amount, Status, Actdate, PName, PVis) "
                "VALUES (?, ?, ?, ?, 'R-1', ?, 0, ?, ?, 3)",
                {batchId, client, name, account, amount, QDate(2026, 3, 5), pName});
    }
    // Uses the default locale for the expected text, so the comparison follows the machine's short
    // date format and not a fixed pattern.
    static QString date(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }
};

// Keeps the sheet's order, so comparing the result with the grid's titles checks the order of the
// columns as well as their presence.
QStringList titles(const Sheet& s) {
    QStringList out;
    for (const SheetColumn& c : s.columns) out << c.title;
    return out;
}

}  // namespace

TEST_P(BatchListReportTest, TheListShowsTheBatchAboveItsTransactionsInTheirOrder) {
    const int id = batch();
    debit(id, 7, "Vries", "NL91ABNA0417164300", 12.34, 1007, "Yearly");
    debit(id, 8, "Peeters", "BE68539007547034", 25.45, 1008, "Monthly");
    // Client 8 is left without these, so the second debit shows that an unset phone reads as an
    // empty text.
    execSql(d(), "UPDATE Members SET Phone = '0229-123', Phone1 = '06-555', EMail = 'vries@example.nl' WHERE Number = 7");
    const std::vector<BatchListRow> batches = ListBankBatches(*data_);
    ASSERT_EQ(batches.size(), 1u);
    const std::vector<BatchTransactionRow> debits = ListBatchTransactions(*data_, id);
    ASSERT_EQ(debits.size(), 2u);
    // The member's phones and e-mail come with his debit; the year of its due date.
    EXPECT_EQ(debits[0].phone, "0229-123");
    EXPECT_EQ(debits[0].phone1, "06-555");
    EXPECT_EQ(debits[0].email, "vries@example.nl");
    EXPECT_EQ(debits[0].year, 2026);
    EXPECT_EQ(debits[1].phone, "");
    // The same row is expected for both bank files. Only 1 has a reference, yet 'R-1' appears in
    // neither printed row.
    for (const int bankFile : {0, 1}) {
        SCOPED_TRACE(bankFile);
        const TableReport p = BatchListReport(batches[0], BatchGridLines(debits, bankFile, false), bankFile);
        EXPECT_EQ(p.title, GetCaption(314));
        EXPECT_EQ(p.subtitle.at(2), GetCaption(321) + ": " + date(QDate(2026, 3, 31)));
        EXPECT_EQ(p.subtitle.at(7), GetCaption(339) + ": " + FormatMoney(Money::fromCents(2545)));
        ASSERT_EQ(p.rows.size(), 2u);
        // The row comparison takes its expected status text from the debit itself; without this
        // check two blank texts would pass as equal.
        EXPECT_FALSE(debits[0].statusStr.isEmpty());
        EXPECT_EQ(p.rows[0], (QStringList{"1007", "Vries", "NL91ABNA0417164300", FormatMoney(Money::fromCents(1234)), debits[0].statusStr,
                                          date(QDate(2026, 3, 5)), "Yearly"}));
        EXPECT_EQ(p.rows[1][0], "1008");
        EXPECT_EQ(p.rows[1][1], "Peeters");
    }
    // A client that is no member has no identification, phone or e-mail to show.
    execSql(d(), "INSERT INTO BankExport (BatchID, ClientID, Name, Amount, Status) VALUES (?, 99, 'Nobody', 1, 0)", {id});
    const std::vector<BatchTransactionRow> three = ListBatchTransactions(*data_, id);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[2].idMethod, "");
    EXPECT_EQ(three[2].email, "");
    // The insert gives no Actdate, and a debit without a due date has year 0.
    EXPECT_EQ(three[2].year, 0);
    // batches[0] was read before the third debit and its stored count is still 2; three rows are
    // printed because the rows come from the lines passed in.
    const TableReport p = BatchListReport(batches[0], BatchGridLines(three, 0, false), 0);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.rows[2][0], "");
    EXPECT_EQ(p.rows[2][1], "Nobody");
}

TEST_P(BatchListReportTest, TheWorkbooksHoldTheColumnsTheGridsShowWithTypedCells) {
    const int id = batch();
    debit(id, 7, "Vries", "NL91ABNA0417164300", 12.34, 1007, "Yearly");
    const std::vector<BatchTransactionRow> rows = ListBatchTransactions(*data_, id);

    // The grid's own columns in its order: the reference only with a format that has one, year,
    // club and province only with several clubs.
    for (const int bankFile : {0, 1}) {
        for (const bool multiClub : {false, true}) {
            // The sheet takes a flag for the reference where the grid takes the bank file's
            // number, so the two have to reach the same columns by different arguments.
            const Sheet s = BatchTransactionsSheet(rows, BankFileHasIncasso(bankFile), multiClub);
            QStringList grid;
            for (const BatchGridField f : BatchGridFields(bankFile, multiClub)) grid << BatchGridTitle(f);
            EXPECT_EQ(titles(s), grid) << bankFile << multiClub;
            EXPECT_TRUE(titles(s).contains("E-mail"));
            ASSERT_EQ(s.rows.size(), 1u);
            // A row has to hold one cell per column, also for a blank value, or the cells after it
            // would stand under the wrong title.
            EXPECT_EQ(s.rows[0].size(), s.columns.size());
        }
    }
    for (const int bankFile : {1, 3, 4}) EXPECT_TRUE(BankFileHasIncasso(bankFile));
    for (const int bankFile : {0, 2, 5, 6}) EXPECT_FALSE(BankFileHasIncasso(bankFile));

    // The directory is deleted with its contents when this object goes out of scope, so the
    // workbook has to be read within the test.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("debits.xlsx");
    ASSERT_TRUE(WriteXlsx(path, {BatchTransactionsSheet(rows, true, false), BankBatchesSheet(ListBankBatches(*data_), false)}));
    const std::vector<XlsxSheet> book = ReadXlsx(path);
    ASSERT_EQ(book.size(), 2u);
    // One row of titles and one debit.
    ASSERT_EQ(book[0].rows.size(), 2u);
    const auto& head = book[0].rows[0];
    const auto& debitRow = book[0].rows[1];
    EXPECT_EQ(head[0].value, GetCaption(3));
    EXPECT_EQ(debitRow[0].value, "Vries");
    EXPECT_EQ(debitRow[1].value, "R-1");
    EXPECT_EQ(debitRow[3].value, "12.34");
    EXPECT_EQ(debitRow[3].format, "0.00");
    // A date cell holds the number of days since 30 December 1899: 5 March 2026 is 46086. The
    // format alone makes it show as a date.
    EXPECT_EQ(debitRow[6].value, QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5))));
    EXPECT_EQ(debitRow[6].format, "yyyy-mm-dd");
    ASSERT_EQ(book[1].rows.size(), 2u);
    EXPECT_EQ(book[1].rows[1][0].value, QString::number(id));
    EXPECT_EQ(book[1].rows[1][3].value, "37.79");
    // The batch's AmountGener, kept apart from the TotalAmount in column 3.
    EXPECT_EQ(book[1].rows[1][7].value, "25.45");
    EXPECT_EQ(book[1].rows[1][5].value, "clieop03.txt");
}

VELDESK_INSTANTIATE_ENGINES(BatchListReportTest);
