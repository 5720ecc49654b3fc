/*
 * Gathers the debits that can still move, makes the new batch they need a number from, then claims
 * and copies them one at a time and writes the batch's totals at the end. What was read at the
 * start may be out of date by the time a debit's turn comes, so the claim decides whether it
 * moves, not the status read earlier. The request settles beforehand which debits qualify and
 * whether references are replaced. A return before the commit undoes everything, the new batch and
 * reopened debits included.
 */
#include "billing/batch_regeneration.h"

#include "billing/bank_batches.h"
#include "billing/bank_fields.h"
#include "billing/debit_settlement.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "members/member_fields.h"

#include <optional>
#include <set>

namespace vd {

namespace {

constexpr int kBankFileAvtaleGiro = 3;

// The columns a moved debit takes with it into the new batch.
const std::vector<ColumnName>& copiedColumns() {
    namespace be = tbl::BankExport;
    // BatchID, Batchdate and Status are absent because the caller sets them for the new row. Marks
    // of the old run, such as CloseDate, Confirmed and RejectCnt, are not taken along. A new
    // BankExport column that belongs to the debit itself has to be added here, or the copy loses
    // its value.
    static const std::vector<ColumnName> columns{be::IDBP,   be::ClubAccount, be::CliAccount, be::Incasso, be::Amount,
                                                 be::Name,   be::City,        be::ClientID,   be::PName,   be::Actdate,
                                                 be::PVis,   be::ClubVAT,     be::CliVAT,     be::Type,    be::ZIP,
                                                 be::ADDRESS, be::Notify,     be::ClubTS,     be::Province};
    return columns;
}

QString idMethodOf(const TData& data, int clientId) {
    return scalar(data.database(), QStringLiteral("SELECT IDMethod FROM Members WHERE Number = ?"), {clientId}).toString();
}

}  // namespace

RegenerateRequest RegenerateRequest::fromSettings(TData& data, std::vector<int> batchIds, const QDate& today) {
    RegenerateRequest r;
    r.batchIds = std::move(batchIds);
    r.today = today;
    const int country = ClubCountryCode(data);
    r.reopenSettled = country == 13 || country == 14;
    r.newKid = ws().BankFile == kBankFileAvtaleGiro;
    return r;
}

RegenerateResult RegenerateBatches(TData& data, const RegenerateRequest& request,
                                   const std::function<bool(int done, int total)>& progress) {
    namespace be = tbl::BankExport;
    namespace bb = tbl::BankBatch;
    const Dialect& d = data.dialect();
    RegenerateResult result;
    Transaction tx(data.database());

    QDate until;
    // One element left at the end means the batches agree: types 1 and 1 leave {1}, types 1 and 2
    // leave two elements and the new batch gets no type.
    std::set<int> kinds, clubs;
    std::vector<QVariantMap> candidates;
    for (const int batchId : request.batchIds) {
        const auto batch = selectRows(data, bb::TABLE, d.ident(bb::BatchID) + QStringLiteral(" = ?"), {batchId});
        // A batch number without a row adds no date, kind, club or debit.
        if (batch.empty()) continue;
        const QDate batchUntil = valueOf(batch.front(), bb::DateUntil).toDate();
        if (batchUntil.isValid() && (!until.isValid() || batchUntil > until)) until = batchUntil;
        kinds.insert(valueOf(batch.front(), bb::Type).toInt());
        clubs.insert(valueOf(batch.front(), bb::ClubTS).toInt());
        // A NULL status counts as open here. In the wider form a settled debit also qualifies
        // while Confirmed is NULL or false.
        const QString where = request.reopenSettled
                                  ? QStringLiteral("%1 = ? AND (COALESCE(%2, 0) = ? OR (%2 = ? AND (%3 IS NULL OR %3 = ?)))")
                                        .arg(d.ident(be::BatchID), d.ident(be::Status), d.ident(be::Confirmed))
                                  : QStringLiteral("%1 = ? AND COALESCE(%2, 0) = ?").arg(d.ident(be::BatchID), d.ident(be::Status));
        // The values follow the question marks by position, so this choice and the one above must
        // change together.
        const QVariantList params = request.reopenSettled ? QVariantList{batchId, kTransactionOpen, kTransactionSettled, false}
                                                          : QVariantList{batchId, kTransactionOpen};
        // The sort holds within one batch only: the debits of the first chosen batch all come
        // before those of the second.
        for (QVariantMap& row : selectRows(data, be::TABLE, where, params,
                                           QStringLiteral("%1, %2, %3").arg(d.ident(be::ClientID), d.ident(be::Type), d.ident(be::RecNo))))
            candidates.push_back(std::move(row));
    }
    if (candidates.empty()) {
        tx.commit();  // nothing written
        result.message = kMsgNothingToMove;
        return result;
    }

    QVariantMap batch{{bb::batchDate, request.today}, {bb::generated, 0}, {bb::Deleted, false}};
    if (kinds.size() == 1) batch.insert(bb::Type, *kinds.begin());
    // A club of 0, which is also how a NULL reads, is treated as no club and left out.
    if (clubs.size() == 1 && *clubs.begin() != 0) batch.insert(bb::ClubTS, *clubs.begin());
    result.batchId = AppendBankBatch(data, batch);

    const int total = static_cast<int>(candidates.size());
    for (int i = 0; i < total; ++i) {
        const QVariantMap& old = candidates[static_cast<size_t>(i)];
        const int recNo = valueOf(old, be::RecNo).toInt();
        // Reopening runs inside the same transaction, so a cancelled run leaves the debit settled
        // as it was.
        if (valueOf(old, be::Status).toInt() == kTransactionSettled) ReopenDebitForRegeneration(data, recNo);
        // Claimed, so that a debit another desk moved or settled meanwhile stays where it is.
        if (ClaimDebitMoved(data, recNo)) {
            QVariantMap copy{{be::BatchID, result.batchId}, {be::Batchdate, request.today}, {be::Status, kTransactionOpen}};
            for (const ColumnName& c : copiedColumns()) copy.insert(c, valueOf(old, c));
            if (request.newKid) {
                const int client = valueOf(old, be::ClientID).toInt();
                // Has to follow the copying loop: the map keeps one value per column, and this one
                // replaces the old reference just copied.
                copy.insert(be::Incasso, MakePaymentKid(data, client, idMethodOf(data, client)));
            }
            AppendBankExport(data, copy);
            // Rounded before adding, so the total equals the sum of the cents: 1.004 twice gives
            // 2.00, where rounding the sum would give 2.01.
            result.total += RoundToCents(Money::fromVariant(valueOf(old, be::Amount)));
            ++result.moved;
        }
        // Called for debits that were not claimed too, so the count reaches `total` even when
        // fewer moved. A false after the last debit still undoes the run.
        if (progress && !progress(i + 1, total)) {
            result = RegenerateResult{};
            result.cancelled = true;
            return result;  // the guard rolls the whole regeneration back
        }
    }
    if (result.moved == 0) {
        // Everything found was moved or settled by another desk meanwhile: no empty batch.
        deleteRows(data, bb::TABLE, d.ident(bb::BatchID) + QStringLiteral(" = ?"), {result.batchId});
        tx.commit();
        result = RegenerateResult{};
        result.message = kMsgNothingToMove;
        return result;
    }
    QVariantMap totals{{bb::TotalAmount, result.total.toVariant()}, {bb::Transactions, result.moved}};
    if (until.isValid()) totals.insert(bb::DateUntil, until);
    updateRows(data, bb::TABLE, totals, d.ident(bb::BatchID) + QStringLiteral(" = ?"), {result.batchId});
    tx.commit();
    data.notifyChanged(QString(bb::TABLE));
    return result;
}

}  // namespace vd
