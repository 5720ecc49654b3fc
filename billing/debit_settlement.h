#pragma once
// The life of one debit (a BankExport row) as the bank or the office settles it: settled by hand,
// confirmed by the bank's return, opened again after a return or before it is moved into a new
// batch. What hangs on the debit follows it: its booked payment, the paid amount of the
// membership it pays and the sales document it belongs to. Each change is claimed by a
// statement that succeeds only while the debit (and then its booked payment) is in the state it
// leaves, so a debit settled twice, or by two desks at once, raises nothing twice.
#include <QDate>
#include <functional>
#include <vector>

namespace vd {

class TData;

enum class DebitChange {
    Nothing,    // no such debit, or it already was in the state asked for: nothing written
    Settled,    // settled now: its booked payment paid (when it was not) and what follows it
    Confirmed,  // settled before; now only Confirmed and CloseDate changed
    Reopened,   // open again, and what hung on its settlement taken back
    Moved,      // moved into a newer batch: refused, nothing written
};

// A debit moved into a newer batch is settled, unbooked or forgotten there, never in its old batch.
inline constexpr int kMsgMovedDebitLeft = 5670;

// Settles the debit by hand: Status 1, CloseDate `today`. When that turns its booked payment
// paid: AmountPaid := AmountInclVat (dated `today` with the setting Paydatebatchdate), a
// membership's paid amount up by it, a payment slip removed with its lines and queue rows, any
// other document's paid amount up by it (paid once it reaches its amount). Only an open, refused
// or held debit is settled: one settled already, or moved into a newer batch whose open copy
// still collects its booking, is left alone (Nothing, or Moved). One transaction (the caller's when one is
// open).
DebitChange SettleDebit(TData& data, int recNo, const QDate& today);

// The bank confirmed the debit: one not settled yet is settled as SettleDebit does, with
// Confirmed on; one settled by hand gets only Confirmed and CloseDate `today`; a confirmed one
// is left alone. One transaction (the caller's when one is open).
DebitChange ConfirmDebit(TData& data, int recNo, const QDate& today);

// Settles the debits by hand in the order given, each in its own transaction; `progress` (when
// given) hears after each how many are done of how many and stops the run by returning false.
// How many this call settled, and how many it refused as moved.
struct SettleRun {
    int settled = 0;
    int moved = 0;
};
SettleRun SettleDebits(TData& data, const std::vector<int>& recNos, const QDate& today,
                       const std::function<bool(int done, int total)>& progress = {});

// A debit's booking paid at a desk (the payment's transaction, through the ledger): every debit
// still collecting it is settled on `today` (Status 1, CloseDate), its booking left to the
// payment. 0 when that is done or no debit collects the booking; message 5672 when one sits in a
// written file of a batch the bank collects (a bank or Debit Direct batch), 5671 when another
// desk or the bank's return settled it first. The caller rolls back on a message.
inline constexpr int kMsgDebitInWrittenFile = 5672;
int SettleDebitOfDeskPayment(TData& data, int bookedPaymentId, const QDate& today);

// The bank returned or rejected the debit: a debit that is not open becomes open, not
// confirmed, without CloseDate; when its booked payment was paid it is open again with
// AmountPaid empty, the membership's paid amount and the document's paid amount lowered by what
// it had paid (the document open again when no longer fully paid). An open debit: nothing. One
// transaction (the caller's when one is open).
DebitChange ReopenReturnedDebit(TData& data, int recNo);

// A settled debit the bank has not confirmed is opened before it is moved into a new batch:
// Status 0 (CloseDate and Confirmed kept), its booked payment open with AmountPaid 0, the
// membership's and the document's paid amounts lowered as for a return. Any other debit:
// nothing. One transaction (the caller's when one is open).
DebitChange ReopenDebitForRegeneration(TData& data, int recNo);

}  // namespace vd
