/*
 * Turns the open part of an instalment into a booked payment, in two ways that share the same test
 * for what is open and the same way of building the payment. One locks and reads the instalment
 * itself, then appends the payment and moves the amount. The other starts from a row the batch has
 * already read, appends the payment first and then claims the instalment, taking the payment back
 * if the claim fails. In both, the payment and the instalment's update share one transaction.
 */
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

namespace {

// What is open on the instalment; nothing to book at 0.001 or less, or once it is on a booking.
std::optional<Money> openToBook(const InstalmentToBook& m) {
    // The link decides before the amounts do: a row that already names a booking gives nothing,
    // even if its amounts still differ.
    if (m.bookingId > 0) return std::nullopt;
    const Money open = m.amountInclVat - m.amountPaid;
    if (open <= Money::fromRaw(10)) return std::nullopt;
    return open;
}

// The booked payment of the instalment's open part: its share without VAT in the instalment's
// own proportion (a stored VAT may be empty), no VAT when the instalment has no amount.
int appendBookingOf(TData& data, const InstalmentToBook& m, Money open, int paymentMethod, int batchId) {
    namespace bp = tbl::BookedPayments;
    const Money incl = m.amountInclVat;
    // An instalment of 121.00 with 100.00 net and 60.50 still open books 50.00 net. The
    // instalment's VAT is taken as amount minus net, so an empty stored VAT does no harm. A zero
    // amount has no proportion to follow, so the open sum goes in as net.
    const Money excl = incl.isZero() ? RoundToCents(open) : SplitInclVatLike(open, {m.amountExclVat, incl - m.amountExclVat, incl}).excl;
    NewBookedPayment row;
    row.Name = m.name;
    row.PersNo = m.clientId;
    row.Date = m.actDate.toDate();
    row.Type = m.type;
    row.SubsOrderNo = m.orderNoSubscrId;
    row.AmountInclVat = open;
    row.AmountExclVat = excl;
    // Taken as the remainder, so net and VAT add up to the open part exactly: 60.50 less 50.00
    // leaves 10.50.
    row.AmountVAT = open - excl;
    row.AmountPaid = Money();
    row.PaymentStatus = 0;
    row.PaymentMethod = paymentMethod;
    // An empty club or province is not passed on as 0; the new row's own default stays.
    if (!m.clubTs.isNull()) row.ClubTS = m.clubTs.toInt();
    if (!m.province.isNull()) row.Province = m.province.toInt();
    return AppendBookedPaymentWith(data, row,
                                   {{QString(bp::BkNr), m.bkNr},
                                    {QString(bp::PeriodVisit), m.periodVisit},
                                    {QString(bp::Invoice), m.invoice},
                                    {QString(bp::BatchID), batchId}});
}

}  // namespace

int BookMonthlyPayment(TData& data, int instalmentId, int paymentMethod, int batchId) {
    namespace mp = tbl::MonthlyPayments;
    Transaction tx(data.database());
    // The lock holds until the commit, so the link and amounts tested below still stand when the
    // instalment is updated.
    const auto stored = lockStoredRow(data, mp::TABLE, data.dialect().ident(mp::ID) + QStringLiteral(" = ?"), {instalmentId});
    if (!stored) {
        tx.commit();
        return 0;
    }
    const QVariantMap& s = *stored;
    InstalmentToBook m;
    m.id = instalmentId;
    m.clientId = valueOf(s, mp::ClientID).toInt();
    m.type = valueOf(s, mp::Type).toInt();
    m.orderNoSubscrId = valueOf(s, mp::OrderNoSubscrID).toInt();
    m.bookingId = valueOf(s, mp::BPID).toInt();
    m.name = valueOf(s, mp::Name).toString();
    m.actDate = valueOf(s, mp::ActDate);
    m.bkNr = valueOf(s, mp::BkNr);
    m.periodVisit = valueOf(s, mp::PeriodVisit);
    m.invoice = valueOf(s, mp::Invoice);
    m.clubTs = valueOf(s, mp::ClubTS);
    m.province = valueOf(s, mp::Province);
    m.amountInclVat = Money::fromVariant(valueOf(s, mp::AmountInclVAT));
    m.amountPaid = Money::fromVariant(valueOf(s, mp::AmountPaid));
    m.amountExclVat = Money::fromVariant(valueOf(s, mp::AmountExclvat));
    const std::optional<Money> open = openToBook(m);
    if (!open) {
        tx.commit();
        return 0;
    }
    const int id = appendBookingOf(data, m, *open, paymentMethod, batchId);
    // The new payment's ID is needed here, so the payment has to be appended first.
    MoveInstalmentToBooking(data, instalmentId, id, *open);
    tx.commit();
    return id;
}

int BookInstalmentIntoBatch(TData& data, const InstalmentToBook& instalment, int paymentMethod, int batchId) {
    const std::optional<Money> open = openToBook(instalment);
    if (!open) return 0;
    Transaction tx(data.database());
    // The booking first, so that the claim can name it: the instalment is written once.
    const int id = appendBookingOf(data, instalment, *open, paymentMethod, batchId);
    if (!ClaimInstalmentForBooking(data, instalment.id, id, *open)) {
        // The payment was written before the claim was tried, so it has to go again before the
        // commit, or the batch would hold a payment with no instalment behind it.
        DiscardUnclaimedBookedPayment(data, id);
        tx.commit();
        return 0;
    }
    tx.commit();
    return id;
}

}  // namespace vd
