/*
 * Changes a price under the lock of the stored line: the line is locked and read again, compared
 * with what the dialog showed, tested against the dialog's own button rule, and only then written.
 * Both refusals come before the first write. The guest table is updated before the same commit, so
 * that it and the line change together.
 */
#include "reservations/booking_price.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "reservations/guest_table_hooks.h"
#include "resources/booking_lines.h"

namespace vd {

namespace {
namespace rd = tbl::ReservDetails;

int intOf(const QVariantMap& row, const ColumnName& column) { return valueOf(row, QString(column)).toInt(); }
Money moneyOf(const QVariantMap& row, const ColumnName& column) { return Money::fromVariant(valueOf(row, QString(column))); }

// What of the line the dialog showed and the rule reads: a difference means another desk wrote it.
bool sameAsSeen(const DialogLine& seen, const QVariantMap& row) {
    // Amounts are compared as Money and not as double, so that the dialog's floating-point copies
    // do not differ from the stored ones by a rounding tail.
    return intOf(row, rd::CliType) == seen.cliType && intOf(row, rd::CliNum) == seen.cliNum && intOf(row, rd::Status) == seen.status &&
           intOf(row, rd::ExtStatus) == seen.extStatus && intOf(row, rd::QtyBooked) == seen.qtyBooked &&
           intOf(row, rd::TopayAfterCancel) == seen.topayAfterCancel && intOf(row, rd::BorrVisits) == seen.borrVisits &&
           intOf(row, rd::GroupID) == seen.groupId && moneyOf(row, rd::BorrMoney) == Money::fromDouble(seen.borrMoney) &&
           moneyOf(row, rd::Price) == Money::fromDouble(seen.price);
}

// Only the fields set here reach ButtonsForLine, the rest keep their defaults; a price rule that
// reads another field needs it copied here too.
DialogLine ruleLineOf(const QVariantMap& row) {
    DialogLine l;
    l.id = intOf(row, rd::ID);
    l.cliType = intOf(row, rd::CliType);
    l.status = intOf(row, rd::Status);
    l.borrVisits = intOf(row, rd::BorrVisits);
    l.borrMoney = moneyOf(row, rd::BorrMoney).toDouble();
    return l;
}
}  // namespace

int ChangeBookingLinePrice(TData& data, const DialogLine& seen, Money price) {
    Transaction tx(data.database());
    const std::optional<QVariantMap> row = LockBookingLine(data, seen.id);
    if (!row || !sameAsSeen(seen, *row)) return kMsgLineChangedMeanwhile;
    const DialogLine stored = ruleLineOf(*row);
    if (!ButtonsForLine(&stored).editPrice) return kMsgLinePriceFixed;
    UpdateBookingLine(data, seen.id, {{QString(rd::Price), price.toVariant()}});
    if (ws().AutoCreateGuestsTables) {
        const auto& setAmount = requireHook(data.hooks().get<GuestTableHooks>().setReservationAmount, "setReservationAmount");
        setAmount(data, seen.id, price, intOf(*row, rd::QtyBooked));
    }
    tx.commit();
    return 0;
}

}  // namespace vd
