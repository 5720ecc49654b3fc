#include "ledger/monthly_booking.h"
#include "ledger/vat_split.h"

#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/monthly_payments.h"
#include "ledger/booked_payments.h"

namespace vd {

int BookMonthlyPayment(TData& data, int instalmentId, int paymentMethod, int batchId) {
    namespace mp = tbl::MonthlyPayments;
    namespace bp = tbl::BookedPayments;
    Transaction tx(data.database());
    const auto m = lockStoredRow(data, mp::TABLE, data.dialect().ident(mp::ID) + QStringLiteral(" = ?"), {instalmentId});
    if (!m || valueOf(*m, mp::BPID).toInt() > 0) {
        tx.commit();
        return 0;
    }
    const Money incl = Money::fromVariant(valueOf(*m, mp::AmountInclVAT));
    const Money open = incl - Money::fromVariant(valueOf(*m, mp::AmountPaid));
    if (open <= Money::fromRaw(10)) {
        tx.commit();
        return 0;
    }
    // The instalment's VAT is what its net leaves of its amount: a stored VAT may be empty.
    const Money rowExcl = Money::fromVariant(valueOf(*m, mp::AmountExclvat));
    const Money excl = incl.isZero() ? RoundToCents(open) : SplitInclVatLike(open, {rowExcl, incl - rowExcl, incl}).excl;

    NewBookedPayment row;
    row.Name = valueOf(*m, mp::Name).toString();
    row.PersNo = valueOf(*m, mp::ClientID).toInt();
    row.Date = valueOf(*m, mp::ActDate).toDate();
    row.Type = valueOf(*m, mp::Type).toInt();
    row.SubsOrderNo = valueOf(*m, mp::OrderNoSubscrID).toInt();
    row.AmountInclVat = open;
    row.AmountExclVat = excl;
    row.AmountVAT = open - excl;
    row.AmountPaid = Money();
    row.PaymentStatus = 0;
    row.PaymentMethod = paymentMethod;
    if (!valueOf(*m, mp::ClubTS).isNull()) row.ClubTS = valueOf(*m, mp::ClubTS).toInt();
    if (!valueOf(*m, mp::Province).isNull()) row.Province = valueOf(*m, mp::Province).toInt();
    const int id = AppendBookedPaymentWith(data, row,
                                           {{QString(bp::BkNr), valueOf(*m, mp::BkNr)},
                                            {QString(bp::PeriodVisit), valueOf(*m, mp::PeriodVisit)},
                                            {QString(bp::Invoice), valueOf(*m, mp::Invoice)},
                                            {QString(bp::BatchID), batchId}});
    MoveInstalmentToBooking(data, instalmentId, id, open);
    tx.commit();
    return id;
}

}  // namespace vd
