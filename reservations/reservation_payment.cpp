/*
 * Settles reservations: it books a club-card payment, works out whether and how a booking line is
 * to be paid, and takes a paid line off its guest table. PlanBookingLinePay and
 * ReservationPaymentFor only read the line, each afresh, and hand their answer to the caller.
 * PayReservationByClubCard and LeaveGuestTableOfPaidLine write, each inside its own transaction.
 */
#include "reservations/reservation_payment.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "members/member_store.h"
#include "reservations/guest_table_hooks.h"
#include "ledger/cash_sessions.h"
#include "ledger/booked_payments.h"
#include "ledger/vat_split.h"

#include <cstdlib>

namespace vd {

namespace {
constexpr int scToPay = 1;  // a cancelled line whose fee is still to pay
}  // namespace

// The amount is the change of the card's balance, so a payment is negative. With 50.00 on the card
// and an amount of -12.50, the balance becomes 37.50 and 12.50 is booked as paid. A positive
// amount gives money back and books a negative payment. Returns the payment's ID, or 0 when
// nothing was booked.
int PayReservationByClubCard(TData& data, int memberNumber, int resourceId, Money amount, const QDate& day) {
    if (std::llabs(amount.raw()) < 10) return 0;  // below 0.001
    namespace m = tbl::Members;
    Transaction tx(data.database());
    // The balance before, held until the commit, so that the booked before and after are the
    // ones the change made while another desk's change of the balance waits.
    const std::optional<QVariantMap> member =
        lockStoredRow(data, m::TABLE, data.dialect().ident(m::Number) + QStringLiteral(" = ?"), {memberNumber});
    // Nothing has been written yet; the commit only ends the transaction.
    if (!member) {
        tx.commit();
        return 0;
    }
    const Money before = Money::fromVariant(valueOf(*member, m::Amount));
    // The balance moves where it is stored: Amount + amount.
    MemberStore(data).chargeClubCard(memberNumber, -amount);
    // Computed, not read again. It matches the stored balance only because the row has been locked
    // since it was read.
    const Money after = RoundToCents(before + amount);

    QString name;
    double vat = 0;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name, VatPercent FROM Resourses WHERE ID = ?"), {resourceId});
    // An unknown resource does not stop the payment: it is booked with an empty name and 0 percent
    // VAT.
    if (q.next()) {
        name = q.value(0).toString();
        vat = q.value(1).toDouble();
    }
    const Money paid = -amount;
    NewBookedPayment row;
    row.PersNo = memberNumber;
    row.Date = day;
    row.Type = ptRESERVATION;
    row.SubsOrderNo = resourceId;
    row.Name = name;
    row.PaymentStatus = psCLOSED;
    row.PaymentMethod = pmCLUBCARD;
    // Without an open sales day the field keeps its default and the payment is still booked.
    if (const int salesDay = OpenSalesDay(data, CashSessionScope::ofWorkstation()); salesDay > 0) row.Salesday = salesDay;
    row.AmountPaid = paid;
    row.AmountInclVat = paid;
    const InclVatSplit split = SplitInclVat(paid, vat);
    row.AmountExclVat = split.excl;
    row.AmountVAT = split.vat;
    const int id = AppendBookedPayment(data, row);
    // Needs the ID of the new row, and must come before the commit so that balance, payment and
    // both booked balances are stored together.
    SetBookedPaymentClubCardBalances(data, id, before, after);
    tx.commit();
    return id;
}

BookingLinePayPlan PlanBookingLinePay(const TData& data, int lineId) {
    namespace r = tbl::ReservDetails;
    BookingLinePayPlan plan;
    const auto rows = selectRows(data, r::TABLE, QStringLiteral("ID = ?"), {lineId});
    if (rows.empty()) return plan;
    const QVariantMap& l = rows.front();
    const int status = valueOf(l, r::Status).toInt();
    if (status != srRESERVED && status != srCAME && status != srCANCELED) return plan;
    const int cliType = valueOf(l, r::CliType).toInt();
    const int cliNum = valueOf(l, r::CliNum).toInt();
    // Only a member's line names a member: a group's or a company's number is no member number.
    if (cliType == 0 && cliNum > 0) plan.makeCurrentMember = cliNum;
    // A cancelled line is due only while its fee is open; a reserved line or one whose client came
    // is always due.
    const bool due = status != srCANCELED || valueOf(l, r::TopayAfterCancel).toInt() == scToPay;
    plan.force = cliType == rtDAYVISITOR;
    // For a day visitor pay is true even when nothing is due, as on a cancelled line without a
    // fee.
    plan.pay = due || plan.force;
    return plan;
}

// Returns what the hook reports as removed, or 0 when the setting is off or no hook is registered.
int LeaveGuestTableOfPaidLine(TData& data, int lineId) {
    if (!ws().AutoCreateGuestsTables) return 0;
    const auto& remove = data.hooks().get<GuestTableHooks>().removeReservation;
    if (!remove) return 0;  // no guest tables are kept by this program
    Transaction tx(data.database());
    const int removed = remove(data, lineId);
    tx.commit();
    return removed;
}

std::optional<ReservationPaymentRequest> ReservationPaymentFor(const TData& data, int lineId, bool force, bool noPrice) {
    namespace r = tbl::ReservDetails;
    if (ws().Pos == 0) return std::nullopt;
    const auto rows = selectRows(data, r::TABLE, QStringLiteral("ID = ?"), {lineId});
    if (rows.empty()) return std::nullopt;
    const QVariantMap& l = rows.front();
    const int status = valueOf(l, r::Status).toInt();
    // One state wider than the test in PlanBookingLinePay: srREPLACED counts as payable here.
    const bool payable = status == srRESERVED || status == srCANCELED || status == srCAME || status == srREPLACED;
    if (!payable && !force) return std::nullopt;
    // Applies with force as well: force lifts only the state test above.
    if (status == srCANCELED && valueOf(l, r::TopayAfterCancel).toInt() != scToPay) return std::nullopt;
    ReservationPaymentRequest req;
    req.lineId = lineId;
    req.clientNumber = valueOf(l, r::CliNum).toInt();
    req.resId = valueOf(l, r::ResID).toInt();
    req.qty = valueOf(l, r::QtyBooked).toInt();
    req.resDate = storedDate(valueOf(l, r::resDate));
    // With noPrice the request carries a price of zero, while the quantity stays that of the line.
    req.unitPrice = noPrice ? Money() : Money::fromVariant(valueOf(l, r::Price));
    req.force = force;
    return req;
}

}  // namespace vd
