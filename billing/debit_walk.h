#pragma once
// The walk every bank file takes through the transactions of a batch: open rows in order,
// consecutive rows of one client gathered into one debit where the format groups them, each
// debit handed to the format's writer.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// One BankExport row as the bank files read it.
struct BankDebit {
    int recNo = 0;
    int batchId = 0;
    int status = 0;
    std::optional<int> type;  // the kind of payment; empty when not set
    int clientId = 0;
    QString cliAccount;
    QString incasso;
    Money amount;
    QString name;
    QString city;
    QString zip;
    QString address;
    QDate actDate;
    QString pName;
    QString idMethod;  // the member's identification number, empty for others
    bool notify = false;  // the bank notifies the payer (AvtaleGiro)
};

// The rows of a batch in the order they were made (RecNo).
std::vector<BankDebit> LoadBatchDebits(TData& data, int batchId);

// Writes one debit: `row` gives every field but the amount (for a group, its last row), `amount`
// is the row's own amount or the group's sum. True when the debit went into the file.
using WriteDebitFn = std::function<bool(const BankDebit& row, Money amount)>;
// Told after each row: rows done, rows in all; false stops the walk.
using WalkProgressFn = std::function<bool(int done, int total)>;

// Walks the rows: a row whose status is not open is passed over. A row is groupable when its
// type is set and is 0, or when `grouping` is on; consecutive groupable rows of one client add up
// (the sum brought to cents at each step) into one debit. A group closes at every change of
// client, at a row that is not groupable and at the end, and is handed to the writer with its
// sum, whatever the sum (the writer refuses what it cannot debit), so one client's amounts never
// run into the next client's debit. A row that is not groupable is written by itself. False when
// the progress stopped the walk (the rows after it, and a group still open, are not handed over).
bool WalkBatchDebits(const std::vector<BankDebit>& rows, bool grouping, const WriteDebitFn& writeDebit,
                     const WalkProgressFn& progress = {});

}  // namespace vd
