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
};

// Settles the debit by hand: Status 1, CloseDate `today`. When that turns its booked payment
// paid: AmountPaid := AmountInclVat (dated `today` with the setting Paydatebatchdate), a
// membership's paid amount up by it, a payment slip removed with its lines and queue rows, any
// other document's paid amount up by it (paid once it reaches its amount). A debit settled
// already is left alone. One transaction (the caller's when one is open).
DebitChange SettleDebit(TData& data, int recNo, const QDate& today);

// The bank confirmed the debit: one not settled yet is settled as SettleDebit does, with
// Confirmed on; one settled by hand gets only Confirmed and CloseDate `today`; a confirmed one
// is left alone. One transaction (the caller's when one is open).
DebitChange ConfirmDebit(TData& data, int recNo, const QDate& today);

// Settles the debits by hand in the order given, each in its own transaction; `progress` (when
// given) hears after each how many are done of how many and stops the run by returning false.
// The number this call settled.
int SettleDebits(TData& data, const std::vector<int>& recNos, const QDate& today,
                 const std::function<bool(int done, int total)>& progress = {});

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
