/*
 * Stores direct-debit batches and their transactions, and moves each debit between its states. A
 * batch row is appended first, its transactions refer to it by BatchID, and the outcome of writing
 * the bank file is recorded on both tables afterwards. The Claim functions share claimDebit, which
 * puts the expected old state in the WHERE clause of the update, so the row count tells whether
 * this caller made the change. Change notifications follow the writes they report, and the claims
 * send one only when a row changed.
 */
#include "billing/bank_batches.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

// The dialog item is a position, not a stored code: item 2 yields kBatchBank, which is 0. Test for
// -1 rather than for zero when checking for an unknown choice.
int BankBatchTypeForChoice(int item) {
    switch (item) {
    case 0:
    case 1: return kBatchTest;
    case 2: return kBatchBank;
    case 3: return kBatchAcceptGiro;
    case 4: return kBatchDebitDirect;
    case 5: return kBatchNoDebit;
    default: return -1;
    }
}

int BankBatchTypeCaption(int type) {
    switch (type) {
    case kBatchBank: return 178;
    case kBatchAcceptGiro: return 1141;
    case kBatchDebitDirect: return 1610;
    case kBatchTest: return 1142;
    case kBatchNoDebit: return 1611;
    default: return 0;
    }
}

// `confirmed` matters only for a settled debit: 1660 with it, 198 without. Status 2 shares the
// caption of a moved debit, and status 3 has none and gives 0.
int BankExportStatusCaption(int status, bool confirmed) {
    switch (status) {
    case kTransactionOpen: return 168;
    case kTransactionSettled: return confirmed ? 1660 : 198;
    case 2:
    case kTransactionMoved: return 232;
    case 4: return 330;
    case kTransactionRefused: return 331;
    case 6: return 332;
    case kTransactionHeld: return 341;
    default: return 0;
    }
}

QList<BatchClub> LoadBatchClubs(TData& data) {
    namespace rg = tbl::Registration;
    QList<BatchClub> clubs;
    for (const QVariantMap& row : selectRows(data, rg::TABLE, QString(), {}, data.dialect().ident(rg::ID)))
        clubs.append({row.value(rg::ID).toInt(), row.value(rg::Name).toString(), row.value(rg::Central).toBool(),
                      row.value(rg::CountryCode).toInt()});
    return clubs;
}

int AppendBankBatch(TData& data, const QVariantMap& values) {
    namespace bb = tbl::BankBatch;
    QVariantMap row = values;
    // A column present with a null value counts as not given and gets the default too. The
    // defaults go into a copy, so the caller's map is unchanged.
    if (valueOf(row, bb::Deleted).isNull()) setValueOf(row, bb::Deleted, false);
    if (valueOf(row, bb::generated).isNull()) setValueOf(row, bb::generated, 0);
    const int id = insertRow(data, bb::TABLE, row).toInt();
    data.notifyChanged(QString(bb::TABLE));
    return id;
}

int AppendBankExport(TData& data, const QVariantMap& values) {
    namespace be = tbl::BankExport;
    QVariantMap row = values;
    if (valueOf(row, be::Status).isNull()) setValueOf(row, be::Status, kTransactionOpen);
    const int recNo = insertRow(data, be::TABLE, row).toInt();
    data.notifyChanged(QString(be::TABLE));
    return recNo;
}

int ProposeRaboNr(TData& data) {
    // The newest batch is the one with the highest BatchID, not the highest RaboNr. If it holds 41
    // the proposal is 42; if its RaboNr is empty the proposal is 1, even when older batches have
    // numbers. Nothing is reserved, so two calls in a row can return the same number.
    const QVariant nr = scalar(data.database(),
                               QStringLiteral("SELECT COALESCE(RaboNr, 0) FROM BankBatch WHERE BatchID = "
                                              "(SELECT MAX(BatchID) FROM BankBatch WHERE Type = ?)"),
                               {kBatchBank});
    return nr.toInt() + 1;
}

void RecordBankFile(TData& data, const BankFileRecord& record) {
    namespace bb = tbl::BankBatch;
    namespace be = tbl::BankExport;
    // The batch result and the refused states belong together: a failure before the commit must
    // not leave a batch marked generated while its refused debits still look open.
    Transaction tx(data.database());
    QVariantMap values{{bb::TransFailed, record.failed},
                       {bb::AmountGener, record.generatedAmount.toVariant()},
                       {bb::generated, 1},
                       {bb::Batchname, record.fileName}};
    // With 0 the column is left out of the update, so a RaboNr already on the batch stays.
    if (record.raboNr > 0) values.insert(bb::RaboNr, record.raboNr);
    updateRows(data, bb::TABLE, values, data.dialect().ident(bb::BatchID) + QStringLiteral(" = ?"), {record.batchId});
    for (const int recNo : record.refusedRecNos)
        updateRows(data, be::TABLE, {{be::Status, kTransactionRefused}},
                   data.dialect().ident(be::RecNo) + QStringLiteral(" = ?"), {recNo});
    tx.commit();
    data.notifyChanged(QString(bb::TABLE));
    data.notifyChanged(QString(be::TABLE));
}

bool CloseBankExportOfPayment(TData& data, int bookedPaymentId, const QDate& today) {
    namespace be = tbl::BankExport;
    // Finds rows by booked payment rather than by RecNo and sets no condition on the old state.
    // Each row carrying this IDBP is settled, and one that was settled before gets the new
    // CloseDate.
    const int n = updateRows(data, be::TABLE, {{be::CloseDate, today}, {be::Status, 1}},
                             data.dialect().ident(be::IDBP) + QStringLiteral(" = ?"), {bookedPaymentId});
    if (n > 0) data.notifyChanged(QString(be::TABLE));
    return n > 0;
}

namespace {

// Changes one debit if `condition` still holds, checking and writing in a single statement. RecNo
// is bound first, so `params` must follow the order of the question marks in `condition`. The
// condition is joined with AND, so a caller using OR must put it in parentheses, or the update
// would reach other debits.
bool claimDebit(TData& data, int recNo, const QVariantMap& values, const QString& condition, const QVariantList& params) {
    namespace be = tbl::BankExport;
    QVariantList all{recNo};
    all += params;
    const int n = updateRows(data, be::TABLE, values, data.dialect().ident(be::RecNo) + QStringLiteral(" = ? AND ") + condition, all);
    if (n > 0) data.notifyChanged(QString(be::TABLE));
    return n > 0;
}

}  // namespace

bool ClaimDebitSettled(TData& data, int recNo, const QDate& today, bool confirmed) {
    namespace be = tbl::BankExport;
    QVariantMap values{{be::Status, kTransactionSettled}, {be::CloseDate, today}};
    if (confirmed) values.insert(be::Confirmed, true);
    // An empty Status counts as open. Without COALESCE the comparison with NULL would not be true
    // and such a debit could not be settled. Refused, moved and held debits pass as well; the
    // collectable variant is narrower.
    return claimDebit(data, recNo, values, QStringLiteral("COALESCE(%1, 0) <> ?").arg(data.dialect().ident(be::Status)),
                      {kTransactionSettled});
}

bool IsCollectableDebitStatus(int status) {
    return status == kTransactionOpen || status == kTransactionRefused || status == kTransactionHeld;
}

bool ClaimCollectableDebitSettled(TData& data, int recNo, const QDate& today) {
    namespace be = tbl::BankExport;
    // The three states must stay the same as in IsCollectableDebitStatus; otherwise a debit could
    // pass that check and then fail to be claimed here.
    return claimDebit(data, recNo, {{be::Status, kTransactionSettled}, {be::CloseDate, today}},
                      QStringLiteral("COALESCE(%1, 0) IN (?, ?, ?)").arg(data.dialect().ident(be::Status)),
                      {kTransactionOpen, kTransactionRefused, kTransactionHeld});
}

bool ClaimDebitConfirmed(TData& data, int recNo, const QDate& today) {
    namespace be = tbl::BankExport;
    const Dialect& d = data.dialect();
    return claimDebit(data, recNo, {{be::Confirmed, true}, {be::CloseDate, today}},
                      QStringLiteral("%1 = ? AND (%2 IS NULL OR %2 = ?)").arg(d.ident(be::Status), d.ident(be::Confirmed)),
                      {kTransactionSettled, false});
}

bool ClaimDebitReturned(TData& data, int recNo) {
    namespace be = tbl::BankExport;
    // The null date clears CloseDate. Confirmed is reset as well, so that once settled again the
    // debit can go through ClaimDebitConfirmed.
    return claimDebit(data, recNo, {{be::Status, kTransactionOpen}, {be::Confirmed, false}, {be::CloseDate, QVariant(QMetaType(QMetaType::QDate))}},
                      QStringLiteral("COALESCE(%1, 0) <> ?").arg(data.dialect().ident(be::Status)), {kTransactionOpen});
}

bool ClaimSettledDebitReopened(TData& data, int recNo) {
    namespace be = tbl::BankExport;
    const Dialect& d = data.dialect();
    // A confirmed debit is left alone, in contrast to ClaimDebitReturned, which takes it back to
    // open.
    return claimDebit(data, recNo, {{be::Status, kTransactionOpen}},
                      QStringLiteral("%1 = ? AND (%2 IS NULL OR %2 = ?)").arg(d.ident(be::Status), d.ident(be::Confirmed)),
                      {kTransactionSettled, false});
}

bool ClaimDebitMoved(TData& data, int recNo) {
    namespace be = tbl::BankExport;
    // Refused and held debits do not match and stay in their batch; a settled one has to be
    // reopened first.
    return claimDebit(data, recNo, {{be::Status, kTransactionMoved}}, QStringLiteral("COALESCE(%1, 0) = ?").arg(data.dialect().ident(be::Status)),
                      {kTransactionOpen});
}

bool ClaimDebitReminderLevel(TData& data, int recNo, int level) {
    namespace be = tbl::BankExport;
    // Only while it is still open: a debit settled since it was found is not reminded.
    const Dialect& d = data.dialect();
    return claimDebit(data, recNo, {{be::Reminder, level}},
                      QStringLiteral("COALESCE(%1, 0) = ? AND %2 = ? AND %3 > 0").arg(d.ident(be::Reminder), d.ident(be::Status), d.ident(be::Amount)),
                      {level - 1, kTransactionOpen});
}

int LowerDebitReminderLevels(TData& data, int batchId, int level) {
    namespace be = tbl::BankExport;
    const Dialect& d = data.dialect();
    // Undoes a reminder step for the whole batch whatever the state of the debits: with level 2,
    // debits at 2 go back to 1 and those at 1 or 3 keep their level.
    const int n = updateRows(data, be::TABLE, {{be::Reminder, level - 1}},
                             QStringLiteral("%1 = ? AND %2 = ?").arg(d.ident(be::BatchID), d.ident(be::Reminder)), {batchId, level});
    if (n > 0) data.notifyChanged(QString(be::TABLE));
    return n;
}

int DebitStatus(const TData& data, int recNo) {
    // COALESCE turns an empty Status into 0, so -1 can only mean that there is no such row.
    const QVariant v = scalar(data.database(), QStringLiteral("SELECT COALESCE(Status, 0) FROM BankExport WHERE RecNo = ?"), {recNo});
    return v.isValid() && !v.isNull() ? v.toInt() : -1;
}

int BookedPaymentOfDebit(const TData& data, int recNo) {
    return scalar(data.database(), QStringLiteral("SELECT IDBP FROM BankExport WHERE RecNo = ?"), {recNo}).toInt();
}

std::optional<StoredDebit> LockDebit(TData& data, int recNo) {
    namespace be = tbl::BankExport;
    const auto row = lockStoredRow(data, be::TABLE, data.dialect().ident(be::RecNo) + QStringLiteral(" = ?"), {recNo});
    if (!row) return std::nullopt;
    StoredDebit d;
    d.recNo = recNo;
    d.batchId = valueOf(*row, be::BatchID).toInt();
    d.bookedPaymentId = valueOf(*row, be::IDBP).toInt();
    d.clientId = valueOf(*row, be::ClientID).toInt();
    d.status = valueOf(*row, be::Status).toInt();
    d.confirmed = valueOf(*row, be::Confirmed).toBool();
    d.amount = Money::fromVariant(valueOf(*row, be::Amount));
    return d;
}

// Takes amount and batch from the passed record and does not read them again, so fill it with
// LockDebit in the same transaction. Call it once for a debit: the batch totals are lowered
// without checking that a row was deleted.
void RemoveDebitFromBatch(TData& data, const StoredDebit& debit) {
    namespace be = tbl::BankExport;
    namespace bb = tbl::BankBatch;
    Transaction tx(data.database());
    deleteRows(data, be::TABLE, data.dialect().ident(be::RecNo) + QStringLiteral(" = ?"), {debit.recNo});
    // The database does the subtraction on the stored values, so another desk's change to the
    // totals is not overwritten. A batch of 4 debits and 120.00 losing one of 25.50 ends at 3 and
    // 94.50.
    execSql(data.database(),
            QStringLiteral("UPDATE BankBatch SET TotalAmount = COALESCE(TotalAmount, 0) - ?, "
                           "Transactions = COALESCE(Transactions, 0) - 1 WHERE BatchID = ?"),
            {RoundToCents(debit.amount).toVariant(), debit.batchId});
    tx.commit();
    data.notifyChanged(QString(be::TABLE));
    data.notifyChanged(QString(bb::TABLE));
}

bool SetBankBatchDeleted(TData& data, int batchId, bool deleted) {
    namespace bb = tbl::BankBatch;
    // Sets only the flag on the batch; its debits keep their rows and states, which is why it can
    // be restored.
    const int n = updateRows(data, bb::TABLE, {{bb::Deleted, deleted}}, data.dialect().ident(bb::BatchID) + QStringLiteral(" = ?"), {batchId});
    if (n > 0) data.notifyChanged(QString(bb::TABLE));
    return n > 0;
}

}  // namespace vd
