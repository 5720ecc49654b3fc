/*
 * Turns the stored amounts of a membership into one payment row and writes the rounded amounts
 * back to the membership. It reads the membership and its type, has the amounts split by
 * MembershipPaymentRowAmounts, and puts both writes into one transaction.
 */
#include "memberships/membership_payment.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "memberships/membership_store.h"
#include "ledger/monthly_payments.h"

namespace vd {

bool HasMembershipPaymentRow(const TData& data, int membershipId) {
    namespace mp = tbl::MonthlyPayments;
    // Type and number must both match, because the number alone does not tell which kind of object
    // a row belongs to.
    const Dialect& d = data.dialect();
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                      .arg(d.ident(mp::TABLE), d.ident(mp::Type), d.ident(mp::OrderNoSubscrID)),
                  {ptMEMBERSHIP, membershipId})
               .toInt() > 0;
}

bool CreateMshipsMonthlyPayment(TData& data, int membershipId, MembershipPaymentVariant variant, const QDate& today,
                                const std::function<QDate(const QDate&)>& alignDueDate) {
    const auto m = readMembership(data, membershipId);
    if (!m) return false;
    if (HasMembershipPaymentRow(data, membershipId)) return false;
    const auto type = readMembershipType(data, m->MShipID);
    // One row, whatever the period of the type.
    const MembershipPaymentAmounts a = MembershipPaymentRowAmounts(m->PriceInclVat, m->AmountInclVat1, m->VATPercent, m->VAT1);
    Transaction tx(data.database());
    bool written = false;
    if (a.written()) {
        NewPaymentRow row;
        row.Type = ptMEMBERSHIP;
        row.OrderNoSubscrID = m->ID;
        row.ClientID = m->ClientID;
        row.Name = type ? type->Name : QString();
        row.PeriodVisit = 1;
        if (variant == MembershipPaymentVariant::Sale) {
            row.ActDate = today;
        } else {
            // A membership without a start of payment is due from its start date. Without
            // `alignDueDate` that date is used as it is.
            const QDate due = m->StartPayDate.isValid() ? m->StartPayDate : m->StartDate;
            row.ActDate = alignDueDate ? alignDueDate(due) : due;
        }
        row.AmountInclVAT = a.InclVat;
        row.AmountExclvat = a.ExclVat;
        row.AmountVAT = a.Vat;
        // A missing type does not stop the payment: the row then has an empty name and number 0.
        row.BkNr = type && type->BkNr ? *type->BkNr : 0;
        AppendPaymentRow(data, row);
        written = true;
    }
    // The total is the sum of the rounded parts, so 10.00 and 2.50 are stored with 12.50.
    setMembershipAmounts(data, m->ID, a.A, a.B, a.A + a.B);
    tx.commit();
    return written;
}

}  // namespace vd
