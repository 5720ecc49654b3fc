#pragma once
// Unbooking the debits of a batch: everything the making of the batch did for a debit is undone
// (its instalment open again, its booking logged and removed, the batch's totals lowered) and
// the debit leaves the batch; with fines on, the instalment earns a fine the next batch collects.
// Forgetting a debit also puts its inscription on hold.
#include "core/base/money.h"

#include <QString>
#include <functional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgUnbookSettledByHand = 304;
inline constexpr int kMsgConfirmedNotUnbooked = 5620;

// Fines on unbooking: whether this run adds them, and what a fine is.
struct UnbookFines {
    bool add = false;
    Money first;   // the first unbooking of an instalment (Penalty1)
    Money later;   // every later one (Penalty2)
    double vatPercent = 0;
    QString name;  // caption 1628
    // Penalty1, Penalty2, VAT and caption 1628 of this workstation, `add` as given.
    static UnbookFines fromSettings(bool add);
};

// What may be done with a debit the user asked to unbook: a settled debit the bank confirmed
// stays (its money arrived); one settled by hand is unbooked only after the user said yes to
// message 304; one moved into a newer batch stays (its open copy there still collects its
// booking); any other is unbooked.
enum class UnbookCheck { Unbook, AskFirst, Refuse, Moved };
UnbookCheck CheckUnbook(int status, bool confirmed);

enum class UnbookOutcome {
    Unbooked,
    Gone,      // the debit is no longer stored (another desk unbooked it): nothing written
    Refused,   // confirmed by the bank, or settled by hand without `settledAllowed`: nothing written
    Moved,     // moved into a newer batch: nothing written
};

// Unbooks one debit in one transaction (the caller's when one is open). A settled one is first
// opened as for a return (its membership's and document's paid amounts lowered); then the
// inscription's or membership's payment is open again, the instalment (by the booking's MonthlyID,
// else by BPID) open again with AmountPaid lowered by the debit's amount, counted and fined as
// `fines` says, a payment slip removed with its lines and queue rows, a membership's paid amount
// lowered by what the booking had paid, the booking logged with `comment` and removed, the batch's
// TotalAmount and Transactions lowered, and the debit removed.
UnbookOutcome UnbookDebit(TData& data, int recNo, const UnbookFines& fines, bool settledAllowed,
                          const QString& comment = QString());

// A run over the debits the user selected, each in its own transaction. `askSettled` is asked for
// each debit settled by hand (message 304 in the window); no answer leaves that debit. Confirmed
// debits are left and counted. `progress` hears after each debit and stops the run with false.
struct UnbookRun {
    int unbooked = 0;
    int refused = 0;  // confirmed by the bank
    int skipped = 0;  // settled by hand, the user said no
    int moved = 0;    // moved into a newer batch
};
UnbookRun UnbookDebits(TData& data, const std::vector<int>& recNos, const UnbookFines& fines,
                       const std::function<bool(int recNo)>& askSettled,
                       const std::function<bool(int done, int total)>& progress = {});

// A booked payment unbooked at the desk leaves the batch that collects it (inside the caller's
// transaction, each debit of the payment locked first): the debits still collecting it are
// removed and their batches' TotalAmount and Transactions lowered, while no bank file of their
// batch was written yet and none of them was settled. 0 when that is done or no debit collects
// the payment (when it counts as `paid` already, as a payment made ahead of its debit, a debit
// must still collect it); kMsgUnbookedByBank when a debit of it was settled (by hand or by the
// bank) or a paid one has no debit collecting it,
// kMsgDebitBatchSent (ledger/payment_corrections.h) when its batch's bank file was written (the bank collects it now): nothing
// is written then.
int RemoveDebitsOfUnbookedPayment(TData& data, int bookedPaymentId, bool paid);

// Forgetting a debit: when its booking is an inscription's, the inscription goes on hold with its
// open debits (HoldInscriptionDebits); then the debit is unbooked (fines off, a settled one only
// with `settledAllowed`; a moved one never: `Moved`). `Gone` when the debit or its booking is gone (nothing changes then).
// The member to write letter 159 to is the debit's ClientID (`clientId`, when given).
UnbookOutcome ForgetDebit(TData& data, int recNo, bool settledAllowed, int* clientId = nullptr);

}  // namespace vd
