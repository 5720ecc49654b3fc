#include "billing/debit_settlement.h"

#include "billing/bank_batches.h"
#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/booked_payments.h"
#include "ledger/invoice_payments.h"
#include "ledger/sales_documents.h"
#include "memberships/membership_store.h"

#include <optional>

namespace vd {

namespace {

// The debit's booked payment turned paid by this transaction: the membership and the document
// follow it, once.
void settleBooking(TData& data, int recNo, const QDate& today) {
    const int bookedPaymentId = BookedPaymentOfDebit(data, recNo);
    if (bookedPaymentId <= 0) return;
    const std::optional<QDate> payDate = ws().Paydatebatchdate ? std::optional<QDate>(today) : std::nullopt;
    const BookedPaymentTurn turn = SettleUnpaidBookedPayment(data, bookedPaymentId, payDate);
    if (!turn.turned) return;
    if (turn.type == kBookedMembership && turn.subsOrderNo > 0) addMembershipPaid(data, turn.subsOrderNo, turn.amountInclVat);
    if (turn.invoice > 0 && !DeleteSettledPaymentSlip(data, turn.invoice)) AddInvoicePayment(data, turn.invoice, turn.amountInclVat);
}

void reopenBooking(TData& data, int recNo, bool clearPaid) {
    const int bookedPaymentId = BookedPaymentOfDebit(data, recNo);
    if (bookedPaymentId <= 0) return;
    const BookedPaymentTurn turn = ReopenSettledBookedPayment(data, bookedPaymentId, clearPaid);
    if (!turn.turned) return;
    if (turn.type == kBookedMembership && turn.subsOrderNo > 0) addMembershipPaid(data, turn.subsOrderNo, -turn.amountPaidBefore);
    // A payment slip went when the debit was settled and is not made again.
    if (turn.invoice > 0) AddInvoicePayment(data, turn.invoice, -turn.amountInclVat);
}

}  // namespace

DebitChange SettleDebit(TData& data, int recNo, const QDate& today) {
    Transaction tx(data.database());
    DebitChange change = DebitChange::Nothing;
    if (ClaimDebitSettled(data, recNo, today, false)) {
        settleBooking(data, recNo, today);
        change = DebitChange::Settled;
    }
    tx.commit();
    return change;
}

DebitChange ConfirmDebit(TData& data, int recNo, const QDate& today) {
    Transaction tx(data.database());
    DebitChange change = DebitChange::Nothing;
    // Most debits a return confirms are still open: the settling claim is tried first, so that
    // they take one update; a debit settled by hand before fails it and is then confirmed.
    if (ClaimDebitSettled(data, recNo, today, true)) {
        settleBooking(data, recNo, today);
        change = DebitChange::Settled;
    } else if (ClaimDebitConfirmed(data, recNo, today)) {
        change = DebitChange::Confirmed;
    }
    tx.commit();
    return change;
}

int SettleDebits(TData& data, const std::vector<int>& recNos, const QDate& today,
                 const std::function<bool(int done, int total)>& progress) {
    int settled = 0;
    const int total = static_cast<int>(recNos.size());
    for (int i = 0; i < total; ++i) {
        if (SettleDebit(data, recNos[static_cast<size_t>(i)], today) == DebitChange::Settled) ++settled;
        if (progress && !progress(i + 1, total)) break;
    }
    return settled;
}

namespace {

DebitChange reopenDebit(TData& data, int recNo, bool (*claim)(TData&, int), bool clearPaid) {
    Transaction tx(data.database());
    DebitChange change = DebitChange::Nothing;
    if (claim(data, recNo)) {
        reopenBooking(data, recNo, clearPaid);
        change = DebitChange::Reopened;
    }
    tx.commit();
    return change;
}

}  // namespace

DebitChange ReopenReturnedDebit(TData& data, int recNo) { return reopenDebit(data, recNo, ClaimDebitReturned, true); }

DebitChange ReopenDebitForRegeneration(TData& data, int recNo) {
    return reopenDebit(data, recNo, ClaimSettledDebitReopened, false);
}

}  // namespace vd
