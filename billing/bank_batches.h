#pragma once
// Direct-debit batches (BankBatch) and their transactions (BankExport): the batch kinds, their
// captions, and the rows' write path used by the batch screens and the bank-file writers.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace vd {

class TData;

// Batch kinds (BankBatch.Type).
inline constexpr int kBatchBank = 0;
inline constexpr int kBatchAcceptGiro = 1;
inline constexpr int kBatchDebitDirect = 2;
inline constexpr int kBatchTest = 99;
inline constexpr int kBatchNoDebit = 100;

// Transaction states (BankExport.Status; the same codes serve as a booked payment's
// PaymentStatus).
inline constexpr int kTransactionOpen = 0;
inline constexpr int kTransactionSettled = 1;
inline constexpr int kTransactionRefused = 5;  // the bank-file writer could not put it in the file
inline constexpr int kTransactionMoved = 7;    // moved into a new batch
inline constexpr int kTransactionHeld = 8;     // its inscription is on hold
// Caption number of a transaction's state; a settled one the bank confirmed has its own. 0 (an
// empty text) for a code without a caption.
int BankExportStatusCaption(int status, bool confirmed);

// The kind a choice of the batch-kind dialog makes: items 0 and 1 are test runs, 2 a bank
// batch, 3 an acceptgiro batch, 4 and 5 the two kinds of the Swiss clubs. -1 for another item.
int BankBatchTypeForChoice(int item);
// Caption number of a batch kind's name; 0 (an empty text) for an unknown kind.
int BankBatchTypeCaption(int type);

// A club a batch can be made for (a Registration row).
struct BatchClub {
    int id = 0;
    QString name;
    bool central = false;  // the head office
    int countryCode = 0;
};
// Every club, by ID.
QList<BatchClub> LoadBatchClubs(TData& data);

// A new batch from the given columns (Deleted false and generated 0 unless given); its BatchID.
int AppendBankBatch(TData& data, const QVariantMap& values);
// A new transaction from the given columns (Status 0 unless given); its RecNo.
int AppendBankExport(TData& data, const QVariantMap& values);

// The bank's sequence number proposed for the next ClieOP03 file: the RaboNr of the newest
// bank batch (kind 0) plus 1; 1 when there is none.
int ProposeRaboNr(TData& data);

// What a bank-file writer hands back, stored on the batch when the file is in place.
struct BankFileRecord {
    int batchId = 0;
    int raboNr = 0;  // stored only when above 0
    int failed = 0;
    Money generatedAmount;
    QString fileName;
    QList<int> refusedRecNos;  // transactions whose account the file refused: Status 5
};
// Stores the record on the batch (TransFailed, AmountGener, generated 1, Batchname, RaboNr) and
// marks the refused transactions, inside the caller's transaction.
void RecordBankFile(TData& data, const BankFileRecord& record);

// The bank-export row of a booked payment is settled: Status 1, CloseDate `today`. False when it
// has none.
bool CloseBankExportOfPayment(TData& data, int bookedPaymentId, const QDate& today);

// The state changes of one debit, each one statement that succeeds only while the debit is in
// the state it leaves (of two desks, one changes it), inside the caller's transaction. Whether
// this call changed it.
// Not settled yet -> settled (Status 1, CloseDate `today`; Confirmed on with `confirmed`).
bool ClaimDebitSettled(TData& data, int recNo, const QDate& today, bool confirmed);
// Still collectable (open, refused by the file writer or held) -> settled by hand (Status 1,
// CloseDate `today`). A moved debit is not: its open copy in the newer batch collects it.
bool ClaimCollectableDebitSettled(TData& data, int recNo, const QDate& today);
// Whether a debit in this state may be settled, unbooked or forgotten by hand.
bool IsCollectableDebitStatus(int status);
// Settled and not confirmed -> confirmed (Confirmed on, CloseDate `today`).
bool ClaimDebitConfirmed(TData& data, int recNo, const QDate& today);
// Not open -> open, not confirmed, no CloseDate (the bank returned it).
bool ClaimDebitReturned(TData& data, int recNo);
// Settled and not confirmed -> open, its CloseDate kept (about to be moved into a new batch).
bool ClaimSettledDebitReopened(TData& data, int recNo);

// A debit as stored, locked until the caller's transaction ends (of two desks, the second waits
// and then reads what the first left). None when it is gone.
struct StoredDebit {
    int recNo = 0;
    int batchId = 0;
    int bookedPaymentId = 0;
    int clientId = 0;
    int status = 0;
    bool confirmed = false;
    Money amount;
};
std::optional<StoredDebit> LockDebit(TData& data, int recNo);
// The debit deleted; its batch's TotalAmount lowered by its amount (to cents) and Transactions
// by one. Inside the caller's transaction.
void RemoveDebitFromBatch(TData& data, const StoredDebit& debit);
// The batch marked deleted (Deleted true) or restored; whether it exists.
bool SetBankBatchDeleted(TData& data, int batchId, bool deleted);

// Open -> moved into a new batch (Status 7).
bool ClaimDebitMoved(TData& data, int recNo);

// Claims the debit's next reminder level: Reminder becomes `level` only while it is `level` - 1
// (empty counts as 0) and the debit is open with an amount. Inside the caller's transaction; false
// when another run raised it first or it was settled meanwhile.
bool ClaimDebitReminderLevel(TData& data, int recNo, int level);
// The debits of the batch at reminder level `level` go back to `level` - 1. Inside the
// caller's transaction; how many.
int LowerDebitReminderLevels(TData& data, int batchId, int level);

// A debit's Status; -1 when it is gone.
int DebitStatus(const TData& data, int recNo);

// The booked payment a debit collects (IDBP); 0 when the debit is gone or names none.
int BookedPaymentOfDebit(const TData& data, int recNo);

}  // namespace vd
