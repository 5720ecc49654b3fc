/*
 * Hold and release are one operation run in opposite directions: both go through moveDebits with
 * the two debit states swapped. It sets the inscription's status, finds the monthly booked
 * payments in the starting state, and moves each one's bank rows. A payment follows only when a
 * row of its own moved, and everything is written in one transaction.
 */
#include "billing/direct_debit_hold.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/inscription_records.h"
#include "memberships/inscriptions.h"
#include "ledger/booked_payments.h"

namespace vd {

namespace {

int moveDebits(TData& data, int inscriptionId, int newInscriptionStatus, int from, int to) {
    namespace be = tbl::BankExport;
    namespace bp = tbl::BookedPayments;
    Transaction tx(data.database());
    updateInscriptionFields(data, inscriptionId, {{QString(tbl::Inscriptions::Status), newInscriptionStatus}});
    // Filtering on `from` keeps a payment in another state, such as 5, out of both directions. A
    // second hold straight after the first therefore returns 0.
    const std::vector<QVariantMap> payments =
        selectRows(data, bp::TABLE, QStringLiteral("Type = ? AND SubsOrderNo = ? AND PaymentStatus = ? AND PaymentMethod = ?"),
                   {kBookedInscription, inscriptionId, from, pmMONTHLY}, QString(bp::ID));
    int moved = 0;
    for (const QVariantMap& payment : payments) {
        const int id = payment.value(bp::ID).toInt();
        // Only the debit rows whose bank file is not written yet: a row is left alone when its
        // batch is found generated, the only case in which its debit has gone to the bank.
        const QString where = QStringLiteral(
            "IDBP = ? AND Status = ? AND NOT EXISTS (SELECT 1 FROM BankBatch WHERE BankBatch.BatchID = BankExport.BatchID "
            "AND BankBatch.generated = 1)");
        const int rows = updateRows(data, be::TABLE, {{be::Status, to}}, where, {id, from});
        // Without a moved row the payment keeps its state, so it stays in step with a debit
        // already in a generated file.
        if (rows == 0) continue;
        SetBookedPaymentStatus(data, id, to);
        // Bank rows are counted, not payments: one payment with two moved rows adds 2.
        moved += rows;
    }
    tx.commit();
    // Sent after the commit, so whoever rereads on it finds the new states.
    data.notifyChanged(QString(be::TABLE));
    return moved;
}

}  // namespace

bool IsBatchGeneratedForHold(const TData& data, int batchId) {
    // An unknown batch counts 0 rows and so reads as not generated.
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM BankBatch WHERE BatchID = ? AND generated = 1"), {batchId}).toInt() > 0;
}

bool IsBatchGeneratedForRelease(const TData& data, int batchId) { return IsBatchGeneratedForHold(data, batchId); }

int HoldInscriptionDebits(TData& data, int inscriptionId) {
    return moveDebits(data, inscriptionId, kInscrOnHold, kDebitOpen, kDebitHeld);
}

int ReleaseInscriptionDebits(TData& data, int inscriptionId) {
    return moveDebits(data, inscriptionId, kInscrActive, kDebitHeld, kDebitOpen);
}

}  // namespace vd
