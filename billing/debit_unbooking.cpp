/*
 * Takes debits out of their batch and undoes what hung on them. UnbookDebit and ForgetDebit lock
 * the stored debit, decide from its status and confirmed flag, and hand it to unbookLocked, which
 * works from the membership or inscription through the instalment and the booking to the debit
 * itself. UnbookDebits runs this for a selection and asks about debits settled by hand.
 * RemoveDebitsOfUnbookedPayment comes from the other side: the payment is being unbooked by the
 * caller, so just its debits leave their batches.
 */
#include "billing/debit_unbooking.h"

#include "billing/bank_batches.h"
#include "billing/debit_settlement.h"
#include "billing/direct_debit_hold.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "ledger/booked_payments.h"
#include "ledger/monthly_payments.h"
#include "ledger/payment_corrections.h"
#include "ledger/sales_documents.h"
#include "memberships/inscriptions.h"
#include "memberships/membership_store.h"

#include <optional>

namespace vd {

namespace {

constexpr int kCaptionFine = 1628;

// A copy of the booking's fields at the moment of reading; later changes to the row do not show in
// it, so the time of the read matters.
struct DebitBooking {
    int id = 0;
    int type = 0;
    int subsOrderNo = 0;
    int invoice = 0;
    Money amountPaid;
};

// Empty for an id of 0 or less and for a row that is gone. unbookLocked then skips the booking's
// steps and goes on, while ForgetDebit stops with Gone.
std::optional<DebitBooking> readBooking(const TData& data, int bookedPaymentId) {
    namespace bp = tbl::BookedPayments;
    if (bookedPaymentId <= 0) return std::nullopt;
    const auto rows = selectRows(data, bp::TABLE, data.dialect().ident(bp::ID) + QStringLiteral(" = ?"), {bookedPaymentId});
    if (rows.empty()) return std::nullopt;
    DebitBooking b;
    b.id = bookedPaymentId;
    b.type = valueOf(rows.front(), bp::Type).toInt();
    b.subsOrderNo = valueOf(rows.front(), bp::SubsOrderNo).toInt();
    b.invoice = valueOf(rows.front(), bp::Invoice).toInt();
    b.amountPaid = Money::fromVariant(valueOf(rows.front(), bp::AmountPaid));
    return b;
}

// A confirmed debit stays; one settled by hand only goes when the user said yes.
bool mayUnbook(const StoredDebit& debit, bool settledAllowed) {
    const UnbookCheck check = CheckUnbook(debit.status, debit.confirmed);
    return check == UnbookCheck::Unbook || (check == UnbookCheck::AskFirst && settledAllowed);
}

// Inside the caller's transaction, on the locked debit.
void unbookLocked(TData& data, const StoredDebit& debit, const UnbookFines& fines, const QString& comment) {
    // A settled debit first gives back what its settlement paid on the membership and document.
    if (debit.status == kTransactionSettled) ReopenReturnedDebit(data, debit.recNo);
    // Must come after the reopening above, which changes AmountPaid. With 50.00 paid, the
    // reopening already takes 50.00 off the membership; an amount read earlier would take it off
    // again further down.
    std::optional<DebitBooking> booking = readBooking(data, debit.bookedPaymentId);
    // A row the desk settled when it made it leaves its membership as the desk left it: the row
    // itself is what is owed again.
    const bool paidAhead = booking && IsBookingOfPaidAheadRow(data, booking->id);
    // SubsOrderNo points to an inscription or a membership depending on the type, so the type has
    // to be tested before the number is used.
    if (booking && booking->subsOrderNo > 0) {
        if (booking->type == kBookedInscription) openInscriptionPayment(data, booking->subsOrderNo);
        if (booking->type == kBookedMembership && !paidAhead) openMembershipPayment(data, booking->subsOrderNo);
    }
    // Looked up while the booking still exists, since the instalment is found through it. It uses
    // the debit's own id, so it runs even when readBooking found no row.
    const int instalment = InstalmentOfBooking(data, debit.bookedPaymentId);
    if (instalment > 0) {
        const auto unbooked = UnbookInstalment(data, instalment, debit.amount, fines.add);
        // A fineCnt of 1 takes the first amount, another count the later one, and -1 means no
        // fine. With first 5.00 and later 10.00, the second unbooking costs 10.00.
        if (unbooked && fines.add && unbooked->fineCnt != -1)
            AppendFineInstalment(data, *unbooked, fines.name, unbooked->fineCnt == 1 ? fines.first : fines.later, fines.vatPercent);
    }
    if (booking) {
        if (booking->invoice > 0) DeleteSettledPaymentSlip(data, booking->invoice);
        // Applies when the booking still holds a paid amount, for instance 20.00, which moves the
        // membership by -20.00. A membership paid ahead keeps its amount.
        if (booking->type == kBookedMembership && !paidAhead && booking->subsOrderNo > 0 && !booking->amountPaid.isZero())
            MoveMembershipPaidOfBooking(data, booking->subsOrderNo, -booking->amountPaid);
        UnbookDebitBookedPayment(data, booking->id, comment);
    }
    // Comes last, with the copy taken at the lock: its status still reads as it was before the
    // reopening.
    RemoveDebitFromBatch(data, debit);
}

}  // namespace

UnbookFines UnbookFines::fromSettings(bool add) {
    // The amounts are filled in even when add is false; unbookLocked looks at add before it uses
    // them.
    UnbookFines f;
    f.add = add;
    f.first = ws().Penalty1;
    f.later = ws().Penalty2;
    f.vatPercent = ws().VAT;
    f.name = GetCaption(kCaptionFine);
    return f;
}

UnbookCheck CheckUnbook(int status, bool confirmed) {
    // Moved is tested first, whatever the confirmed flag says. The flag counts for a settled debit
    // alone: an open debit with it still on is unbooked.
    if (status == kTransactionMoved) return UnbookCheck::Moved;
    if (status != kTransactionSettled) return UnbookCheck::Unbook;
    return confirmed ? UnbookCheck::Refuse : UnbookCheck::AskFirst;
}

UnbookOutcome UnbookDebit(TData& data, int recNo, const UnbookFines& fines, bool settledAllowed, const QString& comment) {
    Transaction tx(data.database());
    const std::optional<StoredDebit> debit = LockDebit(data, recNo);
    UnbookOutcome outcome = UnbookOutcome::Gone;
    if (debit) {
        // Told apart before mayUnbook, which is false for a moved debit too and would turn it into
        // Refused.
        if (debit->status == kTransactionMoved) {
            outcome = UnbookOutcome::Moved;
        } else if (!mayUnbook(*debit, settledAllowed)) {
            outcome = UnbookOutcome::Refused;
        } else {
            unbookLocked(data, *debit, fines, comment);
            outcome = UnbookOutcome::Unbooked;
        }
    }
    tx.commit();
    return outcome;
}

UnbookRun UnbookDebits(TData& data, const std::vector<int>& recNos, const UnbookFines& fines,
                       const std::function<bool(int recNo)>& askSettled, const std::function<bool(int done, int total)>& progress) {
    namespace be = tbl::BankExport;
    UnbookRun run;
    const int total = static_cast<int>(recNos.size());
    for (int i = 0; i < total; ++i) {
        const int recNo = recNos[static_cast<size_t>(i)];
        // The question is a hint read before the debit's transaction; the transaction checks again.
        const auto rows = selectRows(data, be::TABLE, data.dialect().ident(be::RecNo) + QStringLiteral(" = ?"), {recNo});
        if (!rows.empty()) {
            const UnbookCheck check = CheckUnbook(valueOf(rows.front(), be::Status).toInt(), valueOf(rows.front(), be::Confirmed).toBool());
            // Without an askSettled function the answer counts as no. A debit that was open here
            // but is settled by hand before its transaction starts goes on with allowed false, so
            // UnbookDebit refuses it and it is counted as refused.
            const bool allowed = check == UnbookCheck::AskFirst && askSettled && askSettled(recNo);
            if (check == UnbookCheck::AskFirst && !allowed) {
                ++run.skipped;
            } else {
                switch (UnbookDebit(data, recNo, fines, allowed)) {
                case UnbookOutcome::Unbooked: ++run.unbooked; break;
                case UnbookOutcome::Refused: ++run.refused; break;
                case UnbookOutcome::Moved: ++run.moved; break;
                case UnbookOutcome::Gone: break;
                }
            }
        }
        // Stands outside the test for a stored row, so a debit that has gone still moves the
        // progress on.
        if (progress && !progress(i + 1, total)) break;
    }
    return run;
}

UnbookOutcome ForgetDebit(TData& data, int recNo, bool settledAllowed, int* clientId) {
    Transaction tx(data.database());
    const std::optional<StoredDebit> debit = LockDebit(data, recNo);
    // Read under the debit's lock and before the hold below, so the hold cannot change the copies
    // the later steps use.
    const std::optional<DebitBooking> booking = debit ? readBooking(data, debit->bookedPaymentId) : std::nullopt;
    UnbookOutcome outcome = UnbookOutcome::Gone;
    if (debit && debit->status == kTransactionMoved) {
        outcome = UnbookOutcome::Moved;
    } else if (debit && booking) {
        if (!mayUnbook(*debit, settledAllowed)) {
            outcome = UnbookOutcome::Refused;
        } else {
            if (booking->type == kBookedInscription && booking->subsOrderNo > 0) HoldInscriptionDebits(data, booking->subsOrderNo);
            // Held with the others, the debit is unbooked as it was.
            unbookLocked(data, *debit, UnbookFines{}, QString());
            outcome = UnbookOutcome::Unbooked;
            // Written on success alone; with another outcome the caller's variable keeps its
            // value.
            if (clientId) *clientId = debit->clientId;
        }
    }
    tx.commit();
    return outcome;
}

int RemoveDebitsOfUnbookedPayment(TData& data, int bookedPaymentId, bool paid) {
    if (bookedPaymentId <= 0) return 0;
    Transaction tx(data.database());
    std::vector<int> recNos;
    {
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT RecNo FROM BankExport WHERE IDBP = ? ORDER BY RecNo"), {bookedPaymentId});
        while (q.next()) recNos.push_back(q.value(0).toInt());
    }
    // Every debit of the payment locked and checked before any is removed: a refusal writes nothing.
    std::vector<StoredDebit> collecting;
    // With two debits, the first open in an unwritten batch and the second in a sent one, the
    // answer is kMsgDebitBatchSent and the first is still in its batch.
    for (int recNo : recNos) {
        const auto debit = LockDebit(data, recNo);
        if (!debit) continue;
        if (debit->status == kTransactionSettled || debit->confirmed) {
            // Nothing has been written at this point, so the commit just ends the transaction.
            tx.commit();
            return kMsgUnbookedByBank;
        }
        // A debit moved into a newer batch stays there as it was; its open copy is the one that collects.
        if (!IsCollectableDebitStatus(debit->status)) continue;
        const int written = scalar(data.database(), QStringLiteral("SELECT COALESCE(generated, 0) FROM BankBatch WHERE BatchID = ?"),
                                   {debit->batchId})
                                .toInt();
        if (written != 0) {
            tx.commit();
            return kMsgDebitBatchSent;
        }
        collecting.push_back(*debit);
    }
    // Paid and collected by no debit: the money came through the bank, whose return undoes it.
    if (paid && collecting.empty()) {
        tx.commit();
        return kMsgUnbookedByBank;
    }
    // Instalment, membership and booking are not touched here, unlike in unbookLocked. An unpaid
    // payment without a collecting debit passes through and gives 0.
    for (const StoredDebit& debit : collecting) RemoveDebitFromBatch(data, debit);
    tx.commit();
    return 0;
}

}  // namespace vd
