#include "ledger/payment_booking.h"

#include "billing/bank_batches.h"
#include "ledger/invoice_payments.h"
#include "ledger/sales_documents.h"
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "core/users/current_user.h"
#include "members/member_store.h"
#include "memberships/membership_store.h"
#include "ledger/monthly_payments.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "pos/loyalty_points.h"
#include "ledger/ledger_log.h"
#include "reservations/booking_lines.h"
#include "reservations/minute_credit.h"
#include "ledger/client_numbers.h"

#include <algorithm>

namespace vd {

namespace {

constexpr Money kTolerance = Money::fromRaw(10);  // 0.001 counts as zero
constexpr int kCaptionBooked = 161;
constexpr int kCaptionSale = 177;
constexpr int kCaptionNotPaidInFull = 247;
constexpr int kCaptionClubCard = 129;
constexpr int kCaptionMinutesCard = 719;
constexpr int kCaptionMinutesSold = 964;
constexpr int kCaptionOverpaid = 1078;
constexpr int kCaptionChange = 1312;
constexpr int kCaptionPointsSale = 2134;

// A method of the club's own (a card button, points, tokens, ...): what it takes above the
// amount due is given back in cash.
bool isClubMethod(int pm) { return pm != pmCash && pm != pmCLUBCARD && pm != pmMONTHLY && pm != pmBASKET; }

QString nameOf(const TData& data, TableName table, ColumnName idColumn, ColumnName nameColumn, int id) {
    const Dialect& d = data.dialect();
    return scalar(data.database(),
                  QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(d.ident(nameColumn), d.ident(table), d.ident(idColumn)),
                  {id})
        .toString();
}

// The rows of one booking, on the stamp they share.
class Booking {
public:
    Booking(TData& data, const PaymentInput& in, int salesDay)
        : data_(data), in_(in), salesDay_(salesDay) {
        clubTs_ = data.registrationRowId();
        province_ = scalar(data.database(),
                           QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                               .arg(data.dialect().ident(tbl::Registration::Province), data.dialect().ident(tbl::Registration::TABLE),
                                    data.dialect().ident(tbl::Registration::ID)),
                           {clubTs_})
                        .toInt();
    }

    int persNo() const {
        if (in_.companyNumber > 0) return CompanyClientNumber(in_.companyNumber);
        return std::max(0, in_.memberNumber);
    }

    NewBookedPayment base() const {
        NewBookedPayment r;
        r.PersNo = persNo();
        r.Date = in_.date.isValid() ? in_.date : QDate::currentDate();
        r.PaymentStatus = psCLOSED;
        r.PaymentMethod = in_.paymentMethod;
        r.Salesday = salesDay_;
        r.UserID = int(CurrentUser().Number);
        r.Pos = ws().Pos;
        r.ClubTS = clubTs_;
        r.Province = province_;
        return r;
    }

    // Credit loaded for the member (booked type `type`, caption `name`): one row without VAT.
    void writeCredit(int type, Money loaded, const QString& name) {
        NewBookedPayment row = base();
        row.PersNo = in_.memberNumber;
        row.Type = type;
        row.SubsOrderNo = 1;
        row.AmountVAT = Money();
        row.AmountInclVat = row.AmountExclVat = row.AmountPaid = loaded;
        row.Name = name;
        write(row);
    }

    // The invoice's one unpaid booking is completed by the first row written, when it has no
    // method yet; every other row is appended.
    void reuseInvoiceBooking(int invoiceId) {
        invoiceId_ = invoiceId;
        if (invoiceId <= 0) return;
        const auto single = FindSingleInvoicePayment(data_, invoiceId);
        if (single && single->paymentMethod == 0) reuseId_ = single->id;
    }

    int write(const NewBookedPayment& row, QVariantMap more = {}) {
        namespace bp = tbl::BookedPayments;
        if (invoiceId_ > 0) more.insert(bp::Invoice, invoiceId_);
        if (in_.basketMode && in_.transactionNo != 0 && written_.empty()) more.insert(bp::Trans, in_.transactionNo);
        int id = 0;
        if (reuseId_ > 0) {
            id = reuseId_;
            reuseId_ = 0;
            CompleteBookedPayment(data_, id, row, more);
        } else {
            id = AppendBookedPaymentWith(data_, row, more);
        }
        written_.push_back(id);
        return id;
    }

    const std::vector<int>& written() const { return written_; }
    int clubTs() const { return clubTs_; }
    int province() const { return province_; }

private:
    TData& data_;
    const PaymentInput& in_;
    int salesDay_ = 0;
    int clubTs_ = 0;
    int province_ = 0;
    int invoiceId_ = 0;
    int reuseId_ = 0;
    std::vector<int> written_;
};

Money minMoney(Money a, Money b) { return a < b ? a : b; }

}  // namespace

BookingOutcome BookPayment(TData& data, PaymentScreenState& screen, const PaymentInput& in, const PaymentHooks& hooks) {
    namespace bp = tbl::BookedPayments;
    BookingOutcome out;
    const int pm = in.paymentMethod;
    const Money tendered = RoundToCents(in.tendered);
    const Money amount = in.amount;
    const PaymentKind kind = in.kind;
    const bool excludeMinCard = ws().ExcludeMinCardFromStat && kind == PaymentKind::MinutesCard;

    // A reservation is paid in full or not at all.
    if (kind == PaymentKind::Reservation && tendered < amount - kTolerance) {
        screen.ticketPayments.clear();
        out.result = BookingResult::Refused;
        out.statusCaption = kCaptionNotPaidInFull;
        return out;
    }
    // What a club method takes above the amount due goes back in cash, once the cashier said so.
    if (!in.creditMode && isClubMethod(pm) && tendered > amount + kTolerance) {
        out.overpaid = RoundToCents(tendered - amount);
        if (!hooks.confirmCashBack || !hooks.confirmCashBack(out.overpaid, pm)) {
            out.result = BookingResult::Declined;
            out.overpaid = Money();
            return out;
        }
    }

    PaymentScreenState state = screen;  // taken over once the booking is committed
    Transaction tx(data.database());
    int salesDay = in.salesDay;
    if (salesDay <= 0) {
        const auto session = CurrentCashSession(data, ws().Pos, ws().CashOpening, int(CurrentUser().Number));
        if (session && session->open) salesDay = session->salesDay;
    }
    state.lastPayMethod = pm;
    const Money paid = minMoney(amount, tendered);  // what this payment pays of the amount due

    // The receipt's payment line and the change.
    if (pm == pmCash) {
        if (in.tableBasket)
            out.change = RoundToCents(tendered - amount);
        else if (in.basketMode)
            out.change = tendered > in.basketAmount ? RoundToCents(tendered - in.basketAmount) : Money();
        else
            out.change = tendered > amount ? RoundToCents(tendered - amount) : Money();
        state.changeGiven += out.change;
        state.ticketPayments.push_back({pm, RoundToCents(tendered - out.change)});
    } else {
        state.ticketPayments.push_back({pm, paid});
    }

    if (in.creditMode) {
        if (hooks.bookCredit) hooks.bookCredit(data);
        tx.commit();
        state.booked = true;
        screen = state;
        out.statusCaption = kCaptionBooked;
        return out;
    }

    Booking booking(data, in, salesDay);
    int invoiceId = in.invoiceId;
    if (invoiceId == 0 && kind == PaymentKind::Inscription && !in.monthlyPaymentIds.empty() && !in.severalMonths) {
        namespace mp = tbl::MonthlyPayments;
        invoiceId = scalar(data.database(),
                           QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                               .arg(data.dialect().ident(mp::InvBP), data.dialect().ident(mp::TABLE), data.dialect().ident(mp::ID)),
                           {in.monthlyPaymentIds.front()})
                        .toInt();
    }
    if (!(kind == PaymentKind::Inscription && in.severalMonths)) booking.reuseInvoiceBooking(invoiceId);
    const int location = in.sale.location >= 0 ? in.sale.location : ws().CRLocation;
    Money loaded = paid;  // what a top-up loads: never more than is due
    const auto paidAtAnotherDesk = [&out] {
        out.result = BookingResult::AlreadyPaid;
        out.overpaid = Money();
        return out;  // the transaction is rolled back, the screen's state left as it was
    };

    // Two desks paying one invoice at once: the invoice is claimed until the commit, so the
    // second desk waits and then finds it paid instead of paying it again.
    if (invoiceId > 0) {
        namespace inv = tbl::Invoices;
        const auto stored = lockStoredRow(data, inv::TABLE, data.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {invoiceId});
        if (stored && valueOf(*stored, inv::Status).toInt() == 1) return paidAtAnotherDesk();
    }

    // A reservation's booking line, claimed like the invoice: paid already (its fee paid, or
    // booked as paid) means another desk was first.
    const auto bookingLinePaid = [&](int lineId) {
        namespace rd = tbl::ReservDetails;
        if (lineId <= 0) return false;
        const auto line = lockStoredRow(data, rd::TABLE, data.dialect().ident(rd::ID) + QStringLiteral(" = ?"), {lineId});
        if (!line) return false;
        const int fee = valueOf(*line, rd::TopayAfterCancel).toInt();
        return fee == 2 || (fee != 1 && valueOf(*line, rd::Status).toInt() == srBOOKED);
    };
    if (kind == PaymentKind::Reservation && bookingLinePaid(in.reservation.bookingLineId)) return paidAtAnotherDesk();

    // The order of the sale: written by its first payment, reused by every later one.
    const auto saleOrderTotals = [&]() {
        OrderTotals totals;
        if (!state.orderWritten) {
            if (hooks.writeOrder) {
                state.orderNo = hooks.writeOrder(data, pm);
                totals = StoredOrderTotals(data, state.orderNo);
            } else {
                NewOrder order;
                order.PersNo = booking.persNo();
                order.SaleDate = in.date.isValid() ? in.date : QDate::currentDate();
                order.UserID = int(CurrentUser().Number);
                order.POS = ws().Pos;
                order.PaymentMethod = pm;
                order.SalesDay = salesDay;
                order.Return = in.sale.returnReason;
                order.TakeAway = in.sale.takeAway;
                order.FreeCountMember = ws().ExtraVis && in.companyNumber <= 0 ? in.memberNumber : 0;
                order.lines = in.sale.lines;
                const WrittenOrder written = WriteOrder(data, order);
                state.orderNo = written.OrderNo;
                totals = written.totals;
            }
            state.orderWritten = true;
        } else {
            SetOrderPaymentMethod(data, state.orderNo, pm);
            totals = StoredOrderTotals(data, state.orderNo);
        }
        return totals;
    };

    // Monthly direct debit: nothing is collected now. The amount joins the client's next debit
    // as a payment row of the kind paid, what it pays for is settled as if paid, and no booked
    // payment nor cash is written.
    if (pm == pmMONTHLY && !in.creditMode && invoiceId == 0 &&
        (kind == PaymentKind::Products || kind == PaymentKind::ClubCard || kind == PaymentKind::Membership ||
         kind == PaymentKind::Reservation || kind == PaymentKind::MinutesCard)) {
        const Money due = tendered;  // the amount received is what the debit collects
        NewPaymentRow debit;
        debit.Type = int(kind);
        debit.ClientID = booking.persNo();
        debit.ActDate = in.date.isValid() ? in.date : QDate::currentDate();
        debit.ClubTS = booking.clubTs();
        debit.Province = booking.province();
        switch (kind) {
        case PaymentKind::Products: {
            const OrderTotals totals = saleOrderTotals();
            debit.OrderNoSubscrID = state.orderNo;
            debit.AmountInclVAT = totals.incl;
            debit.AmountVAT = totals.vat;
            debit.AmountExclvat = totals.excl;
            debit.Name = GetCaption(kCaptionSale);
            break;
        }
        case PaymentKind::ClubCard:
        case PaymentKind::MinutesCard:
            debit.ClientID = in.memberNumber;  // credit is always the member's
            debit.AmountInclVAT = debit.AmountExclvat = due;
            debit.Name = GetCaption(kind == PaymentKind::ClubCard ? kCaptionClubCard : kCaptionMinutesCard);
            if (kind == PaymentKind::ClubCard) {
                if (!MemberStore(data).chargeClubCard(in.memberNumber, -due))
                    throw DbError(QStringLiteral("member %1 of the club-card credit is not stored").arg(in.memberNumber));
            } else {
                ChangeMinuteCredit(data, in.memberNumber, 0, GetCaption(kCaptionMinutesSold), due);
            }
            break;
        case PaymentKind::Membership: {
            namespace ms = tbl::MemberShips;
            const auto rows = selectRows(data, ms::TABLE, data.dialect().ident(ms::ID) + QStringLiteral(" = ?"), {in.membershipId});
            if (rows.empty()) throw DbError(QStringLiteral("membership %1 to be paid is not stored").arg(in.membershipId));
            const InclVatSplit split = SplitInclVat(due, valueOf(rows.front(), ms::VATPercent).toDouble());
            debit.OrderNoSubscrID = in.membershipId;
            debit.AmountInclVAT = due;
            debit.AmountVAT = split.vat;
            debit.AmountExclvat = split.excl;
            debit.Name = nameOf(data, tbl::MShipsTypes::TABLE, tbl::MShipsTypes::ID, tbl::MShipsTypes::Name,
                                valueOf(rows.front(), ms::MShipID).toInt());
            addMembershipPaid(data, in.membershipId, due);
            break;
        }
        case PaymentKind::Reservation: {
            namespace rs = tbl::Resourses;
            const ReservationToPay& r = in.reservation;
            const auto res = selectRows(data, rs::TABLE, data.dialect().ident(rs::ID) + QStringLiteral(" = ?"), {r.resId});
            const Money total = RoundToCents(r.unitPrice.times(r.qty));
            const InclVatSplit split = SplitInclVat(total, res.empty() ? 0.0 : valueOf(res.front(), rs::VatPercent).toDouble());
            debit.OrderNoSubscrID = r.resId;
            debit.AmountInclVAT = total;
            debit.AmountVAT = split.vat;
            debit.AmountExclvat = split.excl;
            debit.Name = res.empty() ? QString() : valueOf(res.front(), rs::Name).toString();
            if (r.bookingLineId > 0) MarkBookingLinePaid(data, r.bookingLineId);
            break;
        }
        default:
            break;
        }
        AppendPaymentRow(data, debit);
        tx.commit();
        state.booked = true;
        screen = state;
        out.statusCaption = kCaptionBooked;
        return out;
    }

    switch (kind) {
    case PaymentKind::Products: {
        OrderTotals totals;
        if (invoiceId == 0) {
            totals = saleOrderTotals();
        } else if (state.orderNo > 0) {
            totals = StoredOrderTotals(data, state.orderNo);
        }
        const auto facts = invoiceId > 0 ? ReadInvoicePaymentFacts(data, invoiceId) : std::nullopt;
        if (facts && state.orderNo == 0) {
            // An invoice paid without a sale of this screen: the row stands for the invoice.
            totals.incl = facts->amount;
            totals.excl = facts->exclVat;
            totals.vat = RoundToCents(facts->amount - facts->exclVat);
        }
        NewBookedPayment row = booking.base();
        row.Type = kBookedProduct;
        row.SubsOrderNo = state.orderNo;
        row.AmountExclVat = totals.excl;
        row.AmountVAT = totals.vat;
        row.AmountInclVat = totals.incl;
        row.Name = GetCaption(kCaptionSale);
        row.Location = location;
        if (invoiceId > 0 && in.companyNumber > 0 && facts && facts->par1 == 1) {
            // A company's invoice: the payment goes over its lines, the product lines first, then
            // the others, each taking what it still has open.
            Money remaining = tendered;
            Money productTotal;
            std::vector<std::pair<InvoicePaymentLine, Money>> others;
            const std::vector<InvoicePaymentLine> lines = ReadInvoicePaymentLines(data, invoiceId);
            for (const bool products : {true, false}) {
                for (const InvoicePaymentLine& line : lines) {
                    if ((line.prodType == 0) != products || remaining <= Money()) continue;
                    const Money open = line.priceInclVatTot - line.amountPaid;
                    if (open <= kTolerance) continue;
                    const Money part = minMoney(open, remaining);
                    remaining -= part;
                    SetDocumentLineAmountPaid(data, line.id, line.amountPaid + part);
                    if (products)
                        productTotal += part;
                    else
                        others.emplace_back(line, part);
                }
            }
            if (productTotal > Money()) {
                row.AmountPaid = productTotal;
                booking.write(row);
            }
            for (const auto& [line, part] : others) {
                NewBookedPayment r = booking.base();
                r.Type = line.prodType;
                r.SubsOrderNo = line.prodNo;
                r.AmountExclVat = line.priceExclVatTot;
                r.AmountInclVat = line.priceInclVatTot;
                r.AmountVAT = line.vatTot;
                r.Name = line.prodName;
                r.AmountPaid = part;
                booking.write(r, {{bp::BkNr, line.bkNr}, {bp::PeriodVisit, 1}});
            }
        } else {
            if (pm == pmBASKET) {
                row.PaymentStatus = psOPENED;
                row.AmountPaid = Money();
            } else {
                row.AmountPaid = minMoney(in.tableBasket ? totals.incl : amount, tendered);
            }
            booking.write(row, {{bp::TakeAway, in.sale.takeAway}});
        }
        break;
    }
    case PaymentKind::Reservation: {
        namespace rs = tbl::Resourses;
        const ReservationToPay& r = in.reservation;
        const auto res = selectRows(data, rs::TABLE, data.dialect().ident(rs::ID) + QStringLiteral(" = ?"), {r.resId});
        const double vat = res.empty() ? 0.0 : valueOf(res.front(), rs::VatPercent).toDouble();
        const Money total = RoundToCents(r.unitPrice.times(r.qty));
        const InclVatSplit split = SplitInclVat(total, vat);
        NewBookedPayment row = booking.base();
        row.Type = 5;
        row.PersNo = r.resKind == 4 ? 0 : r.clientNo;
        row.SubsOrderNo = r.resId;
        row.AmountPaid = total;
        row.AmountInclVat = total;
        row.AmountExclVat = split.excl;
        row.AmountVAT = split.vat;
        row.Name = res.empty() ? QString() : valueOf(res.front(), rs::Name).toString();
        booking.write(row);
        if (r.bookingLineId > 0) MarkBookingLinePaid(data, r.bookingLineId);
        break;
    }
    case PaymentKind::KeyLink: {
        Money pay = paid;
        const double ratio = in.origAmount.isZero() ? 0.0 : pay.toDouble() / in.origAmount.toDouble();
        const size_t n = in.keyLink.size();
        for (size_t i = 0; i < n; ++i) {
            const KeyLinkItem& item = in.keyLink[i];
            Money part;
            if (n == 1) {
                part = paid;
            } else {
                part = RoundToCents(item.amountInclVat.times(ratio));
                pay = RoundToCents(pay - part);
                if (i + 1 == n) part += pay;  // the rounding rest goes to the last one
            }
            NewBookedPayment row = booking.base();
            row.Type = 4;
            row.PersNo = 0;
            row.SubsOrderNo = item.id;
            row.Name = item.inscription;
            row.AmountPaid = part;
            row.AmountInclVat = part;
            row.AmountExclVat = SplitInclVat(part, item.vatPercent).excl;
            row.AmountVAT = part - *row.AmountExclVat;
            booking.write(row);
        }
        break;
    }
    case PaymentKind::Inscription: {
        if (in.fromPayControl && !in.severalMonths) break;  // the pay control books its own rows
        namespace mp = tbl::MonthlyPayments;
        namespace is = tbl::Inscriptions;
        namespace it = tbl::InscrTypes;
        Money toSpread = paid;
        const std::vector<int> ids = in.severalMonths ? in.monthlyPaymentIds
                                     : in.monthlyPaymentIds.empty() ? std::vector<int>{} : std::vector<int>{in.monthlyPaymentIds.front()};
        for (const int id : ids) {
            if (in.severalMonths && toSpread < kTolerance) continue;
            // Claimed until the commit: an instalment paid from two desks at once is paid once,
            // the second desk finds it booked.
            const auto stored = lockStoredRow(data, mp::TABLE, data.dialect().ident(mp::ID) + QStringLiteral(" = ?"), {id});
            if (!stored) continue;
            const QVariantMap& m = *stored;
            if (valueOf(m, mp::Booked).toBool()) {
                if (in.severalMonths) continue;
                return paidAtAnotherDesk();
            }
            if (in.severalMonths) {
                int rowInvoice = in.invoiceMade ? in.invoiceId : valueOf(m, mp::Invoice).toInt();
                if (rowInvoice == 0 && !in.invoiceMade) rowInvoice = valueOf(m, mp::InvBP).toInt();
                booking.reuseInvoiceBooking(rowInvoice);
                invoiceId = rowInvoice;
            }
            const int inscription = valueOf(m, mp::OrderNoSubscrID).toInt();
            QString typeName = scalar(data.database(),
                                      QStringLiteral("SELECT t.%1 FROM %2 t JOIN %3 i ON i.%4 = t.%5 WHERE i.%6 = ?")
                                          .arg(data.dialect().ident(it::Name), data.dialect().ident(it::TABLE), data.dialect().ident(is::TABLE),
                                               data.dialect().ident(is::SubscrID), data.dialect().ident(it::ID), data.dialect().ident(is::ID)),
                                      {inscription})
                                   .toString();
            if (typeName.isEmpty()) typeName = valueOf(m, mp::Name).toString();
            const Money incl = Money::fromVariant(valueOf(m, mp::AmountInclVAT));
            const Money open = RoundToCents(incl - Money::fromVariant(valueOf(m, mp::AmountPaid)));
            const Money pay = in.severalMonths ? minMoney(open, toSpread) : paid;
            NewBookedPayment row = booking.base();
            row.Type = kBookedInscription;
            row.SubsOrderNo = inscription;
            row.AmountExclVat = Money::fromVariant(valueOf(m, mp::AmountExclvat));
            row.AmountInclVat = incl;
            row.AmountVAT = Money::fromVariant(valueOf(m, mp::AmountVAT));
            row.Name = typeName;
            row.AmountPaid = pay;
            booking.write(row, {{bp::BkNr, valueOf(m, mp::BkNr).toInt()},
                                {bp::MonthlyID, id},
                                {bp::PeriodVisit, valueOf(m, mp::PeriodVisit).toInt()}});
            const auto facts = invoiceId > 0 && in.companyNumber > 0 ? ReadInvoicePaymentFacts(data, invoiceId) : std::nullopt;
            // A company's own invoice settles its instalments through the invoice.
            if (in.severalMonths || !(facts && facts->cliType == 2))
                PayInstalment(data, id, pay, booking.clubTs(), booking.province());
            toSpread = RoundToCents(toSpread - pay);
        }
        if (in.severalMonths) out.change = tendered > amount ? RoundToCents(tendered - amount) : Money();
        break;
    }
    case PaymentKind::Membership: {
        namespace ms = tbl::MemberShips;
        const auto rows = selectRows(data, ms::TABLE, data.dialect().ident(ms::ID) + QStringLiteral(" = ?"), {in.membershipId});
        if (rows.empty()) throw DbError(QStringLiteral("membership %1 to be paid is not stored").arg(in.membershipId));
        const QVariantMap& m = rows.front();
        const Money incl = in.basketMode ? RoundToCents(Money::fromVariant(valueOf(m, ms::PriceInclVat)) -
                                                        Money::fromVariant(valueOf(m, ms::Amountpaid)))
                                         : loaded;
        const InclVatSplit split = SplitInclVat(incl, valueOf(m, ms::VATPercent).toDouble());
        NewBookedPayment row = booking.base();
        row.Type = kBookedMembership;
        row.SubsOrderNo = in.membershipId;
        row.AmountInclVat = incl;
        row.AmountExclVat = split.excl;
        row.AmountVAT = split.vat;
        row.Name = nameOf(data, tbl::MShipsTypes::TABLE, tbl::MShipsTypes::ID, tbl::MShipsTypes::Name, valueOf(m, ms::MShipID).toInt());
        row.AmountPaid = paid;
        booking.write(row);
        addMembershipPaid(data, in.membershipId, paid);
        if (valueOf(m, ms::PaymentPeriods).toInt() == 0) PayFirstMembershipInstalment(data, in.membershipId, paid);
        break;
    }
    case PaymentKind::MinutesCard: {
        out.change = tendered > amount ? RoundToCents(tendered - amount) : Money();
        ChangeMinuteCredit(data, in.memberNumber, 0, GetCaption(kCaptionMinutesSold), loaded);
        if (excludeMinCard) break;  // minutes cards stay out of the booked payments
        booking.writeCredit(6, loaded, GetCaption(kCaptionMinutesCard));
        break;
    }
    case PaymentKind::ClubCard: {
        out.change = tendered > amount ? RoundToCents(tendered - amount) : Money();
        if (!MemberStore(data).chargeClubCard(in.memberNumber, -loaded))
            throw DbError(QStringLiteral("member %1 of the club-card credit is not stored").arg(in.memberNumber));
        booking.writeCredit(2, loaded, GetCaption(kCaptionClubCard));
        break;
    }
    case PaymentKind::WholeBasket:
        break;  // the basket's own booking writes its rows
    }

    // The basket lines taken into the payment, paid with what it received beyond its own amount;
    // one of them settled at another desk meanwhile stops the whole payment.
    Money basketPaid;
    if (in.basketMode && !in.basketLines.empty()) {
        BasketPaying paying;
        paying.paymentMethod = pm;
        paying.date = in.date.isValid() ? in.date : QDate::currentDate();
        paying.received = RoundToCents(tendered - paid);
        paying.fromOverview = in.fromOverview;
        paying.memberNo = in.memberNumber;
        paying.salesDay = salesDay;
        paying.transactionNo = in.transactionNo;
        paying.userId = int(CurrentUser().Number);
        paying.pos = ws().Pos;
        const BasketBooking basket = BookBasketItems(data, in.basketLines, paying);
        if (basket.paidAtAnotherDesk) return paidAtAnotherDesk();
        basketPaid = basket.paid;
        if (pm != pmCash && !state.ticketPayments.empty()) state.ticketPayments.back().amount += basketPaid;
        for (const int id : basket.bookedPaymentIds) out.bookedPaymentIds.push_back(id);
    }

    // Paid from the club card: the balance goes down by what was paid, before and after on the row.
    if (pm == pmCLUBCARD && in.memberNumber > 0 && kind != PaymentKind::ClubCard && in.companyNumber <= 0) {
        namespace mb = tbl::Members;
        const QString where = data.dialect().ident(mb::Number) + QStringLiteral(" = ?");
        const Money before = Money::fromVariant(scalar(data.database(),
                                                       QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(data.dialect().ident(mb::Amount), data.dialect().ident(mb::TABLE), where),
                                                       {in.memberNumber}));
        const Money charged = RoundToCents(paid + basketPaid);
        MemberStore(data).chargeClubCard(in.memberNumber, charged);
        if (!booking.written().empty()) SetBookedPaymentClubCardBalances(data, booking.written().back(), before, RoundToCents(before - charged));
    }

    // Paid with loyalty points: they leave the member's total with this sale's order number.
    if (in.pointsUsed > 0 && in.memberNumber > 0) {
        const int orderNo = kind == PaymentKind::Products ? state.orderNo : 0;
        if (!AddPointsHistory(data, in.memberNumber, kPointsSale, -in.pointsUsed, orderNo,
                              GetCaption(kCaptionPointsSale) + QLatin1Char(' ') + QString::number(orderNo)))
            throw DbError(QStringLiteral("member %1 who paid with points is not stored").arg(in.memberNumber));
    }

    // The part above the amount due, kept on the method, and the same given back in cash.
    if (out.overpaid > Money()) {
        NewBookedPayment over = booking.base();
        over.SubsOrderNo = 0;
        over.AmountVAT = Money();
        over.Location = ws().CRLocation;
        over.Type = 10;
        over.AmountExclVat = over.AmountInclVat = over.AmountPaid = out.overpaid;
        over.Name = GetPayMethodName(data, pm) + QLatin1Char(' ') + GetCaption(kCaptionOverpaid);
        booking.write(over);
        over.Type = 11;
        over.AmountExclVat = over.AmountInclVat = over.AmountPaid = -out.overpaid;
        over.Name = GetCaption(kCaptionChange);
        over.PaymentMethod = pmCash;
        booking.write(over);
        if (!excludeMinCard) AddToRegistered(data, salesDay, -out.overpaid);
    }

    // Cash in the till, once the payment is accepted.
    if (pm == pmCash && !excludeMinCard) {
        Money cashIn = paid;
        if (kind == PaymentKind::Products && in.sale.returnMode) cashIn = -cashIn;
        cashIn += basketPaid;
        if (!cashIn.isZero()) AddToRegistered(data, salesDay, cashIn);
    }

    if (invoiceId > 0) {
        UpdateInvoicePaidAmount(data, invoiceId, tendered);
        // The invoice's debit is settled, whichever of the rows it was raised for.
        for (const int id : booking.written()) CloseBankExportOfPayment(data, id, QDate::currentDate());
    }

    tx.commit();
    state.booked = amount < tendered + kTolerance;
    screen = state;
    out.bookedPaymentIds.insert(out.bookedPaymentIds.begin(), booking.written().begin(), booking.written().end());
    out.statusCaption = kCaptionBooked;
    qCInfo(lcLedger).noquote() << QStringLiteral("payment of %1 booked by method %2 (kind %3): %4 rows")
                                   .arg(tendered.toString())
                                   .arg(pm)
                                   .arg(int(kind))
                                   .arg(out.bookedPaymentIds.size());
    return out;
}

}  // namespace vd
