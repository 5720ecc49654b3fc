#pragma once
// What the batch tab of the pay control prints and exports without its widgets: the printed list
// of one direct-debit batch (the batch's figures above its transactions) and the workbooks of the
// tab's grids (the batches, the transactions of one batch, the booked payments selected).
#include "billing/pay_control.h"
#include "core/base/spreadsheet.h"

#include <QStringList>
#include <vector>

namespace vd {

// The printed list of a batch: its title, the batch's figures, the column headers and one row
// per transaction (identification, name, account, amount, state, date, payment).
struct BatchListPrint {
    QString title;
    QStringList subtitle;
    QStringList headers;
    std::vector<QStringList> rows;
};
BatchListPrint BatchListPrintOf(const BatchListRow& batch, const std::vector<BatchTransactionRow>& transactions);

// The workbooks of the grids, one sheet each, with the columns the grid shows: the direct-debit
// reference only where the bank format has one (`withIncasso`), club and province only with
// several clubs (`multiClub`). Amounts are money cells, dates date cells, counts numbers.
Sheet BatchTransactionsSheet(const std::vector<BatchTransactionRow>& transactions, bool withIncasso, bool multiClub);
Sheet BankBatchesSheet(const std::vector<BatchListRow>& batches, bool multiClub);
Sheet PayControlSheet(const std::vector<PayControlRow>& rows);

// Whether the bank format `bankFile` gives the debits a direct-debit reference of their own.
bool BankFileHasIncasso(int bankFile);

}  // namespace vd
