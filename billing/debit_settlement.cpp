/*
 * Moves a debit between open, settled and confirmed, and takes its booked payment along.
 * SettleDebit, ConfirmDebit and the two reopening calls share one pattern: open a transaction, try
 * a claim, touch the booking when a settling or reopening claim succeeded, commit, and report a
 * DebitChange. SettleDebitOfDeskPayment departs from this: it opens no transaction, leaves the
 * booking alone and answers with a message number.
 */
#include "billing/debit_settlement.h"

#include "billing/bank_batches.h"
#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/booked_payments.h"
#include "ledger/payment_booking.h"

#include <QSqlQuery>

#include <optional>

namespace vd {

namespace {

// The debit's booked payment turned paid by this transaction: the membership and the document
// follow it, once.
void settleBooking(TData& data, int recNo, const QDate& today) {
    const int bookedPaymentId = BookedPaymentOfDebit(data, recNo);
    // A debit without a booked payment still stays settled; there is just nothing to follow it.
    if (bookedPaymentId <= 0) return;
    const std::optional<QDate> payDate = ws().Paydatebatchdate ? std::optional<QDate>(today) : std::nullopt;
    // The outer call follows the turn that the inner one made. Here true means towards paid;
    // reopenBooking passes false for the way back.
    FollowBookedPaymentTurn(data, SettleUnpaidBookedPayment(data, bookedPaymentId, payDate), true);
}

void reopenBooking(TData& data, int recNo, bool clearPaid) {
    const int bookedPaymentId = BookedPaymentOfDebit(data, recNo);
    if (bookedPaymentId <= 0) return;
    FollowBookedPaymentTurn(data, ReopenSettledBookedPayment(data, bookedPaymentId, clearPaid), false);
}

}  // namespace

DebitChange SettleDebit(TData& data, int recNo, const QDate& today) {
    Transaction tx(data.database());
    DebitChange change = DebitChange::Nothing;
    if (ClaimCollectableDebitSettled(data, recNo, today)) {
        settleBooking(data, recNo, today);
        change = DebitChange::Settled;
    } else if (DebitStatus(data, recNo) == kTransactionMoved) {
        // Read after the claim has failed, so the status merely picks the answer, Moved or
        // Nothing, and no write depends on it.
        change = DebitChange::Moved;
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
        // The booking is not touched on this path: it was dealt with when the debit was settled.
        change = DebitChange::Confirmed;
    }
    tx.commit();
    return change;
}

SettleRun SettleDebits(TData& data, const std::vector<int>& recNos, const QDate& today,
                       const std::function<bool(int done, int total)>& progress) {
    SettleRun run;
    const int total = static_cast<int>(recNos.size());
    for (int i = 0; i < total; ++i) {
        switch (SettleDebit(data, recNos[static_cast<size_t>(i)], today)) {
        case DebitChange::Settled: ++run.settled; break;
        case DebitChange::Moved: ++run.moved; break;
        // Debits that were left alone are not counted, so settled plus moved can be less than the
        // number done.
        default: break;
        }
        // This break leaves the loop, not the switch. Debits settled before the stop stay settled.
        if (progress && !progress(i + 1, total)) break;
    }
    return run;
}

int SettleDebitOfDeskPayment(TData& data, int bookedPaymentId, const QDate& today) {
    if (bookedPaymentId <= 0) return 0;
    // The left join keeps a debit whose batch row is missing; it then counts as not written, with
    // type 0.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT e.RecNo, COALESCE(e.Status, 0), COALESCE(b.generated, 0), COALESCE(b.Type, 0) "
                                         "FROM BankExport e LEFT JOIN BankBatch b ON b.BatchID = e.BatchID WHERE e.IDBP = ? ORDER BY e.RecNo"),
                          {bookedPaymentId});
    struct Row { int recNo, status, generated, type; };
    std::vector<Row> rows;
    while (q.next()) rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
    // Claims made before a message is returned are not undone here. If the first debit is claimed
    // and the second sits in a written file, it is the caller's rollback that opens the first
    // again.
    for (const Row& r : rows) {
        if (!IsCollectableDebitStatus(r.status)) continue;
        if (r.generated != 0 && (r.type == kBatchBank || r.type == kBatchDebitDirect)) return kMsgDebitInWrittenFile;
        // What was read is a hint: the claim succeeds only while the debit is still collectable.
        if (!ClaimCollectableDebitSettled(data, r.recNo, today)) return kMsgSettledMeanwhile;
    }
    return 0;
}

namespace {

// The claim decides which state the debit must be in, and clearPaid travels on to the booking.
// When the claim fails, the booking is not even looked up.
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
