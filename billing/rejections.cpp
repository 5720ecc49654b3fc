/*
 * Decides whether a debit may be rejected by hand and counts a rejection once. The checks read
 * their facts through LoadDebitFacts, which joins a debit to the state of its batch; DebitFactsOf
 * narrows that to one debit. RejectDebitByHand reads the facts again in its own transaction,
 * reopens the debit and hands over to RecordDebitRejection, which claims the debit's RejectCnt
 * before it counts on the instalment.
 */
#include "billing/rejections.h"

#include "billing/bank_batches.h"
#include "billing/debit_settlement.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/monthly_payments.h"
#include "ledger/unbooked_payments.h"

namespace vd {

// The columns every look-up reads, with whether the debit's batch is live.
std::vector<DebitFacts> LoadDebitFacts(const TData& data, const QString& where, const QVariantList& params, const QString& order) {
    // Bound by position: these four fill the placeholders of the select list (Confirmed, the test
    // batch type, Deleted twice), which stand in the text before those of `where`, so `params` has
    // to follow them.
    QVariantList all{false, kBatchTest, false, false};
    all.append(params);
    // The LEFT JOIN keeps a debit whose batch is gone; it comes back with live false.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT e.RecNo, COALESCE(e.BatchID, 0), COALESCE(e.IDBP, 0), COALESCE(e.Status, 0), "
                                         "COALESCE(e.Confirmed, ?), COALESCE(e.RejectCnt, 0), COALESCE(e.Type, 0), e.Amount, e.CliAccount, "
                                         "CASE WHEN b.BatchID IS NOT NULL AND COALESCE(b.Type, 0) <> ? AND COALESCE(b.Deleted, ?) = ? "
                                         "THEN 1 ELSE 0 END FROM BankExport e LEFT JOIN BankBatch b ON b.BatchID = e.BatchID WHERE ") +
                              where + (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order),
                          all);
    std::vector<DebitFacts> out;
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toBool(),
                       q.value(5).toInt(), q.value(6).toInt(), Money::fromVariant(q.value(7)), q.value(8).toString(),
                       q.value(9).toInt() == 1});
    return out;
}

std::optional<DebitFacts> DebitFactsOf(const TData& data, int recNo) {
    auto rows = LoadDebitFacts(data, QStringLiteral("e.RecNo = ?"), {recNo});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

bool RecordDebitRejection(TData& data, int recNo, const std::optional<QString>& reason) {
    const auto debit = DebitFactsOf(data, recNo);
    if (!debit || debit->rejectCnt > 0) return false;
    // Looked up before the claim, so a debit whose instalment is not found is left unwritten.
    const int instalment = InstalmentOfBooking(data, debit->idbp);
    if (instalment <= 0) return false;
    Transaction tx(data.database());
    // The claim: only the first rejection of a debit counts, whoever records it.
    const int claimed = execSql(data.database(),
                                QStringLiteral("UPDATE BankExport SET RejectCnt = -1 WHERE RecNo = ? AND COALESCE(RejectCnt, 0) = 0"),
                                {recNo})
                            .numRowsAffected();
    if (claimed != 1) {
        // Another desk counted it meanwhile: nothing was written, the caller's work goes on.
        tx.commit();
        return false;
    }
    // With the instalment at 2 rejections, the debit's RejectCnt goes from 0 to -1 by the claim
    // and then to 3, so a later call stops at the first check.
    const int count = CountInstalmentRejection(data, instalment);
    namespace be = tbl::BankExport;
    QVariantMap values{{be::RejectCnt, count}};
    // Without a reason the debit's stored one stays as it was.
    if (reason) values.insert(be::RejectReason, reason->left(32));
    updateRows(data, be::TABLE, values, data.dialect().ident(be::RecNo) + QStringLiteral(" = ?"), {recNo});
    if (debit->idbp > 0) LogUnbookedPayment(data, debit->idbp, reason.value_or(QString()).left(32));
    tx.commit();
    data.notifyChanged(QString(be::TABLE));
    return true;
}

bool CanRejectDebitByHand(const TData& data, int recNo) {
    const auto debit = DebitFactsOf(data, recNo);
    return debit && debit->status != kTransactionOpen && debit->live;
}

ManualRejection RejectDebitByHand(TData& data, int recNo, const QString& reason) {
    Transaction tx(data.database());
    const auto debit = DebitFactsOf(data, recNo);
    if (!debit || debit->status == kTransactionOpen || !debit->live) return ManualRejection::Nothing;
    // A debit rejected before, say with RejectCnt 2, is still reopened and committed. Reopened is
    // also the answer when its instalment is not found.
    ReopenReturnedDebit(data, recNo);
    const bool counted = RecordDebitRejection(data, recNo, reason);
    tx.commit();
    return counted ? ManualRejection::Counted : ManualRejection::Reopened;
}

}  // namespace vd
