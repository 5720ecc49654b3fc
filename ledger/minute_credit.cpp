/*
 * Changes a member's balance in a fixed order inside one transaction: lock the member, log the
 * change, then set the new balance through a ledger hook. The lock comes before the balance is
 * read, so the logged before and after follow on from each other.
 */
#include "ledger/minute_credit.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/ledger_hooks.h"
#include "ledger/minute_cards.h"

#include <cstdlib>

namespace vd {

bool ChangeMinuteCredit(TData& data, int clientNumber, int bookingLineId, const QString& reason, Money change,
                        const QDate& reservationDate) {
    if (std::llabs(change.raw()) < 10) return false;  // below 0.001
    namespace m = tbl::Members;
    Transaction tx(data.database());
    // Read under the row's lock: another desk's change of the balance waits for this one.
    const std::optional<QVariantMap> member =
        lockStoredRow(data, m::TABLE, data.dialect().ident(m::Number) + QStringLiteral(" = ?"), {clientNumber});
    if (!member) {
        tx.commit();  // nothing written: a caller's own transaction stays whole
        return false;
    }
    MinuteCardChange row;
    row.ClientID = clientNumber;
    row.bookingLineId = bookingLineId;
    row.before = Money::fromVariant(valueOf(*member, m::Minutes));
    row.change = change;
    // Only the result is rounded, the change is logged as given: 10.00 plus 2.504 logs a change of
    // 2.504 and an after of 12.50.
    row.after = RoundToCents(row.before + change);
    row.reason = reason;
    row.resDate = reservationDate;
    AppendMinuteCardChange(data, row);
    requireHook(ledgerHooks(data).setMemberMinutes, "setMemberMinutes")(data, clientNumber, row.after);
    data.notifyChanged(QString(tbl::MinuteCard::TABLE));
    tx.commit();
    return true;
}

}  // namespace vd
