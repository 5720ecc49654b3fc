#pragma once
// Reading a bank's return file into the debits: the file is read whole first (a refused file
// changes nothing), its identity is claimed, then every record is matched to the debit it names
// and that debit is confirmed (settled) or returned (opened again and counted as a rejection),
// all in one transaction, so that an error or a cancel leaves everything as it was.
#include "billing/bank_returns.h"
#include "core/base/money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Records that fit more than one open debit; %1 the file's lines. Listed, none confirmed.
inline constexpr int kMsgReturnRecordsAmbiguous = 5642;
// Records naming a moved debit whose copy was sent to the bank too; %1 the pairs of debits.
inline constexpr int kMsgReturnMovedDebitSent = 5643;
// KIDs of the file that no debit carries; %1 the KIDs.
inline constexpr int kMsgReturnKidUnknown = 5644;

// The return file of the setting BankFile: 0 MT940, 1 DOM80, 3 OCR, 4 LSV+; none for another.
enum class ReturnFormat { Mt940, Dom80, Ocr, Lsv };
std::optional<ReturnFormat> ReturnFormatOfBankFile(int bankFile);
ReturnFile ReadReturnFile(ReturnFormat format, const QByteArray& bytes);

struct ReturnImportOptions {
    QDate today = QDate::currentDate();
    bool unbookByReference = false;  // DOM80: a record returns the debit instead of confirming it
    // Told after each record: records done, records in all; false cancels the import.
    std::function<bool(int done, int total)> progress;
};

// One batch the file touched: its debits handled and their amount.
struct ReturnBatchSummary {
    int batchId = 0;
    int count = 0;
    Money amount;
};

struct ReturnImportResult {
    int message = 0;      // why nothing changed: a reader's refusal, or kMsgReturnFileReadBefore
    int messageLine = 0;  // the line of a refusal, 0 for the whole file
    bool cancelled = false;
    int records = 0;  // the file's records read, matched to a debit or not
    std::vector<ReturnBatchSummary> batches;  // in the order each batch was first met
    std::vector<int> ambiguousLines;          // records that fit more than one open debit
    std::vector<std::pair<int, int>> movedAndSent;  // (moved debit, its copy already sent)
    QStringList unknownKids;
    bool imported() const { return message == 0 && !cancelled; }
};

// Reads the file and brings the debits it names up to date, in one transaction.
ReturnImportResult ImportBankReturn(TData& data, ReturnFormat format, const QByteArray& bytes,
                                    const ReturnImportOptions& options = {});

}  // namespace vd
