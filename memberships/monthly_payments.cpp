#include "memberships/monthly_payments.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

int MoveOpenInscriptionPayments(const TData& data, int memberNumber, int clubTs, const QVariant& province) {
    return execSql(data.database(),
                   QStringLiteral("UPDATE MonthlyPayments SET ClubTS = ?, Province = ? "
                                  "WHERE ClientID = ? AND Type = ? AND Booked = false"),
                   {clubTs, province, memberNumber, ptINSCRIPTION})
        .numRowsAffected();
}

int DeleteUnbookedPaymentRows(TData& data, int type, int subscriptionId) {
    namespace mp = tbl::MonthlyPayments;
    const Dialect& d = data.dialect();
    const int n = deleteRows(data, mp::TABLE,
                             d.ident(mp::OrderNoSubscrID) + QStringLiteral(" = ? AND ") + d.ident(mp::Booked) +
                                 QStringLiteral(" = ? AND ") + d.ident(mp::Type) + QStringLiteral(" = ?"),
                             {subscriptionId, false, type});
    if (n > 0) data.notifyChanged(QString(mp::TABLE));
    return n;
}

int AppendPaymentRow(TData& data, const NewPaymentRow& row) {
    namespace mp = tbl::MonthlyPayments;
    QVariantMap values{
        {mp::Type, row.Type},
        {mp::OrderNoSubscrID, row.OrderNoSubscrID},
        {mp::ClientID, row.ClientID},
        {mp::Name, row.Name.left(50)},
        {mp::PeriodVisit, row.PeriodVisit},
        {mp::AmountExclvat, RoundToCents(row.AmountExclvat).toVariant()},
        {mp::AmountVAT, RoundToCents(row.AmountVAT).toVariant()},
        {mp::AmountInclVAT, RoundToCents(row.AmountInclVAT).toVariant()},
        {mp::Booked, false},
        {mp::AmountPaid, Money().toVariant()},
        {mp::ClubTS, row.ClubTS},
        {mp::Province, row.Province},
    };
    if (row.ActDate) {
        values.insert(mp::ActDate, *row.ActDate);
        values.insert(mp::DateAfter, false);
    }
    if (row.BkNr != 0) values.insert(mp::BkNr, row.BkNr);
    const QVariant id = insertRow(data, mp::TABLE, values);
    data.notifyChanged(QString(mp::TABLE));
    return id.toInt();
}

}  // namespace vd
