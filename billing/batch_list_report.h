#pragma once
// What the pay control prints and exports without its widgets: the transaction grid of the batch
// tab and the printed list of one direct-debit batch made from its lines, the printed payment
// control list, and the workbooks of the grids (the batches, the transactions of one batch, the
// booked payments selected).
#include "billing/pay_control.h"
#include "core/base/spreadsheet.h"
#include "core/ui/table_report.h"

#include <QStringList>
#include <vector>

namespace vd {

// The transaction grid of the batch tab, left to right. Some columns are shown only in some
// set-ups: the direct-debit reference with a bank format that has one, the year, club and
// province with several clubs. How often a debit's client occurs in the batch shows in the
// colour of the name (ClientCountColourOf), not in a column of its own.
enum class BatchGridField {
    Name, Incasso, Account, Amount, Status, CloseDate, DueDate, Payment, IdMethod, Period,
    Address, Zip, City, Phone, Phone1, EMail, Year, RecNo, Club, Province, RejectCnt, RejectReason,
};
// Every column, in the grid's order; the ones the set-up shows, in the same order.
const std::vector<BatchGridField>& AllBatchGridFields();
std::vector<BatchGridField> BatchGridFields(int bankFile, bool multiClub);
QString BatchGridTitle(BatchGridField field);
QString BatchGridText(const BatchTransactionRow& row, BatchGridField field);

// The grid as text, as the batch list is printed from it: its header line, then one line per
// transaction, the shown columns separated by tabs.
QStringList BatchGridLines(const std::vector<BatchTransactionRow>& transactions, int bankFile, bool multiClub);

// The fields the batch list prints of one grid line, by their place in the line (counted from 1):
// with the bank formats that carry a direct-debit reference (BankFile 1, 3, 4) one place further
// from the account on. A line with fewer fields leaves the missing ones empty.
struct BatchListLine {
    QString id, name, account, amount, status, date, payment;
};
BatchListLine BatchListLineFields(const QString& line, int bankFile);

// The printed list of a batch: its title, the batch's figures, the column headers and one row per
// grid line after the header line (identification, name, account, amount, state, date, payment).
TableReport BatchListReport(const BatchListRow& batch, const QStringList& gridLines, int bankFile);

// The payment control list: the filter texts in its title (the salesperson's line, the report's
// user text, only when one was chosen), a row per booked payment selected and the sum of what was
// paid.
TableReport PayControlListReport(const PayControlReport& report);

// The workbooks of the grids, one sheet each, with the columns the grid shows: the direct-debit
// reference only where the bank format has one (`withIncasso`), club and province only with
// several clubs (`multiClub`). Amounts are money cells, dates date cells, counts numbers.
Sheet BatchTransactionsSheet(const std::vector<BatchTransactionRow>& transactions, bool withIncasso, bool multiClub);
Sheet BankBatchesSheet(const std::vector<BatchListRow>& batches, bool multiClub);
Sheet PayControlSheet(const std::vector<PayControlRow>& rows);

// Whether the bank format `bankFile` gives the debits a direct-debit reference of their own.
bool BankFileHasIncasso(int bankFile);

}  // namespace vd
