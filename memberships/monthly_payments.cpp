#include "memberships/monthly_payments.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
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

std::vector<StoredPaymentRow> readInscriptionPaymentRows(const TData& data, int typeDef, int inscriptionId) {
    namespace mp = tbl::MonthlyPayments;
    const Dialect& d = data.dialect();
    std::vector<StoredPaymentRow> out;
    const auto rows = selectRows(data, mp::TABLE,
                                 d.ident(mp::Type) + QStringLiteral(" = ? AND ") + d.ident(mp::OrderNoSubscrID) +
                                     QStringLiteral(" = ?"),
                                 {typeDef, inscriptionId}, d.ident(mp::PeriodVisit) + QStringLiteral(", ") + d.ident(mp::ID));
    out.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        StoredPaymentRow r;
        r.ID = valueOf(row, mp::ID).toInt();
        r.PeriodVisit = valueOf(row, mp::PeriodVisit).toInt();
        r.AmountInclVAT = Money::fromVariant(valueOf(row, mp::AmountInclVAT));
        r.AmountPaid = Money::fromVariant(valueOf(row, mp::AmountPaid));
        r.Booked = valueOf(row, mp::Booked).toBool();
        out.push_back(r);
    }
    return out;
}

bool RewriteUnpaidPaymentRow(TData& data, int rowId, Money expectedAmount, const PaymentRowAmounts& a) {
    namespace mp = tbl::MonthlyPayments;
    const QString sql = QStringLiteral(
        "UPDATE MonthlyPayments SET Name = ?, OrderNoSubscrID = ?, ClientID = ?, AmountInclVAT = ?, "
        "AmountExclvat = ?, AmountVAT = ? WHERE ID = ? AND COALESCE(AmountPaid, 0) <= 0 "
        "AND COALESCE(AmountInclVAT, 0) = ?");
    const int n = execSql(data.database(), sql,
                          {a.Name.left(50), a.OrderNoSubscrID, a.ClientID, RoundToCents(a.AmountInclVAT).toVariant(),
                           RoundToCents(a.AmountExclvat).toVariant(), RoundToCents(a.AmountVAT).toVariant(), rowId,
                           expectedAmount.toVariant()})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(mp::TABLE));
    return n > 0;
}

}  // namespace vd
