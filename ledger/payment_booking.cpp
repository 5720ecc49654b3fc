#include "ledger/payment_booking.h"

#include "ledger/invoice_payments.h"
#include "ledger/ledger_hooks.h"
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
#include "ledger/monthly_payments.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/loyalty_points.h"
#include "ledger/ledger_log.h"
#include "ledger/minute_credit.h"
#include "ledger/client_numbers.h"
#include "ledger/vat_split.h"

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
        r.UserID = BookingUser(in_);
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
        // Every row of the payment carries its number, the cash back and change rows too: the
        // number finds the whole payment.
        if (in_.transactionNo != 0 && !more.contains(bp::Trans)) more.insert(bp::Trans, in_.transactionNo);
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

QString whereId(const TData& data, ColumnName id) { return data.dialect().ident(id) + QStringLiteral(" = ?"); }

// One call of BookPayment: its steps share the payment, the screen's state and the rows written.
class PaymentBooking {
public:
    PaymentBooking(TData& data, PaymentScreenState& state, const PaymentInput& in, const PaymentHooks& hooks, int salesDay,
                   const TillMovement& till, bool clubOwnMethod, BookingOutcome& out)
        : data_(data), state_(state), in_(in), hooks_(hooks), salesDay_(salesDay), till_(till), clubOwn_(clubOwnMethod),
          out_(out), booking_(data, in, salesDay) {
        tendered_ = RoundToCents(in.tendered);
        paid_ = minMoney(in.amount, tendered_);  // what this payment pays of its own amount due
        loaded_ = paid_;
        invoiceId_ = invoiceOfPayment(data, in);
    }

    int invoiceId() const { return invoiceId_; }
    Money paid() const { return paid_; }

    // The receipt's payment line and the change.
    void receiptLine() {
        const int pm = in_.paymentMethod;
        if (pm == pmCash && !clubOwn_) {
            out_.change = till_.change;
            state_.changeGiven += out_.change;
            state_.ticketPayments.push_back({pm, RoundToCents(tendered_ - out_.change)});
        } else {
            state_.ticketPayments.push_back({pm, paid_});
        }
    }

    // The order of the sale: written by its first payment, reused by every later one.
    OrderTotals writeSaleOrder() {
        const int pm = in_.paymentMethod;
        OrderTotals totals;
        if (!state_.orderWritten) {
            if (hooks_.writeOrder) {
                state_.orderNo = hooks_.writeOrder(data_, pm, salesDay_);
                totals = StoredOrderTotals(data_, state_.orderNo);
            } else {
                NewOrder order;
                order.PersNo = booking_.persNo();
                order.SaleDate = payDate();
                order.UserID = BookingUser(in_);
                order.POS = ws().Pos;
                order.PaymentMethod = pm;
                order.SalesDay = salesDay_;
                order.Return = in_.sale.returnReason;
                order.TakeAway = in_.sale.takeAway;
                order.FreeCountMember = ws().ExtraVis && in_.companyNumber <= 0 ? in_.memberNumber : 0;
                order.lines = in_.sale.lines;
                const WrittenOrder written = WriteOrder(data_, order);
                state_.orderNo = written.OrderNo;
                totals = written.totals;
            }
            state_.orderWritten = true;
        } else {
            SetOrderPaymentMethod(data_, state_.orderNo, pm);
            totals = StoredOrderTotals(data_, state_.orderNo);
        }
        return totals;
    }

    // Monthly direct debit: nothing is collected now. What is still due joins the client's next
    // debit as a payment row of the kind paid, what it pays for is settled as if paid, and no
    // booked payment nor cash is written.
    bool isMonthlyDebit() const {
        const PaymentKind kind = in_.kind;
        return in_.paymentMethod == pmMONTHLY && !clubOwn_ && invoiceId_ == 0 &&
               (kind == PaymentKind::Products || kind == PaymentKind::ClubCard || kind == PaymentKind::Membership ||
                kind == PaymentKind::Reservation || kind == PaymentKind::MinutesCard);
    }
    void bookMonthlyDebit() {
        const PaymentKind kind = in_.kind;
        const Money due = tendered_;  // the amount received is what the debit collects
        NewPaymentRow debit;
        debit.Type = int(kind);
        debit.ClientID = booking_.persNo();
        debit.ActDate = payDate();
        debit.ClubTS = booking_.clubTs();
        debit.Province = booking_.province();
        switch (kind) {
        case PaymentKind::Products: {
            // The debit collects what is left of the sale: its part of the order's VAT goes with it.
            const OrderTotals totals = writeSaleOrder();
            debit.OrderNoSubscrID = state_.orderNo;
            const InclVatSplit share = SplitInclVatLike(due, {totals.incl - totals.vat, totals.vat, totals.incl});
            debit.AmountInclVAT = due;
            debit.AmountVAT = share.vat;
            debit.AmountExclvat = share.excl;
            debit.Name = GetCaption(kCaptionSale);
            break;
        }
        case PaymentKind::ClubCard:
        case PaymentKind::MinutesCard:
            debit.ClientID = in_.memberNumber;  // credit is always the member's
            debit.AmountInclVAT = debit.AmountExclvat = due;
            debit.Name = GetCaption(kind == PaymentKind::ClubCard ? kCaptionClubCard : kCaptionMinutesCard);
            if (kind == PaymentKind::ClubCard) {
                if (!requireHook(ledgerHooks(data_).chargeClubCard, "chargeClubCard")(data_, in_.memberNumber, -due))
                    throw DbError(QStringLiteral("member %1 of the club-card credit is not stored").arg(in_.memberNumber));
            } else {
                ChangeMinuteCredit(data_, in_.memberNumber, 0, GetCaption(kCaptionMinutesSold), due);
            }
            break;
        case PaymentKind::Membership: {
            namespace ms = tbl::MemberShips;
            const QVariantMap m = membershipRow();
            const InclVatSplit split = SplitInclVat(due, valueOf(m, ms::VATPercent).toDouble());
            debit.OrderNoSubscrID = in_.membershipId;
            debit.AmountInclVAT = due;
            debit.AmountVAT = split.vat;
            debit.AmountExclvat = split.excl;
            debit.Name = nameOf(data_, tbl::MShipsTypes::TABLE, tbl::MShipsTypes::ID, tbl::MShipsTypes::Name, valueOf(m, ms::MShipID).toInt());
            requireHook(ledgerHooks(data_).addMembershipPaid, "addMembershipPaid")(data_, in_.membershipId, due);
            break;
        }
        case PaymentKind::Reservation: {
            namespace rs = tbl::Resourses;
            const ReservationToPay& r = in_.reservation;
            const auto res = selectRows(data_, rs::TABLE, whereId(data_, rs::ID), {r.resId});
            const Money total = RoundToCents(r.unitPrice.times(r.qty));
            const InclVatSplit split = SplitInclVat(total, res.empty() ? 0.0 : valueOf(res.front(), rs::VatPercent).toDouble());
            debit.OrderNoSubscrID = r.resId;
            debit.AmountInclVAT = total;
            debit.AmountVAT = split.vat;
            debit.AmountExclvat = split.excl;
            debit.Name = res.empty() ? QString() : valueOf(res.front(), rs::Name).toString();
            if (r.bookingLineId > 0) markLinePaid(r.bookingLineId);
            break;
        }
        default:
            break;
        }
        debit.PaidAhead = true;
        AppendPaymentRow(data_, debit);
    }

    // The pay control's open row paid in full with this payment's stamp, what follows it moved
    // once, and the debit collecting it settled. 0, or the message refusing the payment: the
    // caller rolls back.
    int payControlRow() {
        BasketPaymentStamp stamp;
        stamp.date = payDate();
        stamp.paymentMethod = in_.paymentMethod;
        stamp.salesDay = salesDay_;
        stamp.userId = BookingUser(in_);
        stamp.pos = ws().Pos;
        stamp.trans = in_.transactionNo;
        // The debit first, then its booking: the order the bank's return takes them in, so two
        // desks never wait on each other.
        const int message = requireHook(ledgerHooks(data_).settleDebitOfDeskPayment, "settleDebitOfDeskPayment")(
            data_, in_.payControlBookedPaymentId, stamp.date);
        if (message != 0) return message;
        const BookedPaymentTurn turn = PayBookedPaymentAtDesk(data_, in_.payControlBookedPaymentId, stamp);
        if (!turn.turned) return kMsgSettledMeanwhile;
        FollowBookedPaymentTurn(data_, turn, true);
        return 0;
    }

    // The pay control's open row left to the client's next debit (the monthly method): the debit
    // collecting it now is settled and the row closed by one conditional update, and what it asks
    // joins the next debit as a payment row of its kind. Nothing is collected now, no cash moves.
    // 0, or the message refusing the payment: the caller rolls back.
    int payControlRowByMonthlyDebit() {
        namespace bp = tbl::BookedPayments;
        const int id = in_.payControlBookedPaymentId;
        const int message = requireHook(ledgerHooks(data_).settleDebitOfDeskPayment, "settleDebitOfDeskPayment")(data_, id, payDate());
        if (message != 0) return message;
        const auto rows = selectRows(data_, bp::TABLE, whereId(data_, bp::ID), {id});
        if (rows.empty() || !CloseOpenBookedPayment(data_, id)) return kMsgSettledMeanwhile;
        const QVariantMap& b = rows.front();
        NewPaymentRow debit;
        debit.Type = valueOf(b, bp::Type).toInt();
        debit.OrderNoSubscrID = valueOf(b, bp::SubsOrderNo).toInt();
        debit.ClientID = valueOf(b, bp::PersNo).toInt();
        debit.Name = valueOf(b, bp::Name).toString();
        debit.ActDate = payDate();
        debit.AmountInclVAT = Money::fromVariant(valueOf(b, bp::AmountInclVat));
        debit.AmountExclvat = Money::fromVariant(valueOf(b, bp::AmountExclVat));
        debit.AmountVAT = Money::fromVariant(valueOf(b, bp::AmountVAT));
        debit.ClubTS = valueOf(b, bp::ClubTS).toInt();
        debit.Province = valueOf(b, bp::Province).toInt();
        // As for a membership paid by the monthly method at the desk: settled as if paid now.
        if (debit.Type == kBookedMembership) MoveMembershipPaidOfBooking(data_, debit.OrderNoSubscrID, debit.AmountInclVAT);
        debit.PaidAhead = true;
        AppendPaymentRow(data_, debit);
        return 0;
    }

    // The booked payments of what the payment pays for, by kind. False when an item turned out
    // paid meanwhile: the caller rolls back.
    bool bookRows() {
        booking_.reuseInvoiceBooking(in_.kind == PaymentKind::Inscription && in_.severalMonths ? 0 : invoiceId_);
        switch (in_.kind) {
        case PaymentKind::Products: bookProducts(); break;
        case PaymentKind::Reservation: bookReservation(); break;
        case PaymentKind::KeyLink: bookKeyLink(); break;
        case PaymentKind::Inscription: bookInstalments(); break;
        case PaymentKind::Membership: bookMembership(); break;
        case PaymentKind::MinutesCard:
            ChangeMinuteCredit(data_, in_.memberNumber, 0, GetCaption(kCaptionMinutesSold), loaded_);
            if (keptOutOfTill()) break;  // minutes cards stay out of the booked payments
            booking_.writeCredit(6, loaded_, GetCaption(kCaptionMinutesCard));
            break;
        case PaymentKind::ClubCard:
            if (!requireHook(ledgerHooks(data_).chargeClubCard, "chargeClubCard")(data_, in_.memberNumber, -loaded_))
                throw DbError(QStringLiteral("member %1 of the club-card credit is not stored").arg(in_.memberNumber));
            booking_.writeCredit(2, loaded_, GetCaption(kCaptionClubCard));
            break;
        case PaymentKind::WholeBasket:
            break;  // the basket's own booking writes its rows
        }
        return true;
    }

    // The basket lines taken into the payment, paid with what it received beyond its own amount;
    // one of them settled at another desk meanwhile stops the whole payment.
    bool bookBasketLines() {
        if (!in_.basketMode || in_.basketLines.empty()) return true;
        const int pm = in_.paymentMethod;
        BasketPaying paying;
        paying.paymentMethod = pm;
        paying.date = payDate();
        paying.received = RoundToCents(till_.paid - paid_);
        paying.fromOverview = in_.fromOverview;
        paying.memberNo = in_.memberNumber;
        paying.salesDay = salesDay_;
        paying.transactionNo = in_.transactionNo;
        paying.userId = BookingUser(in_);
        paying.pos = ws().Pos;
        const BasketBooking basket = requireHook(ledgerHooks(data_).bookBasketItems, "bookBasketItems")(data_, in_.basketLines, paying);
        if (basket.paidAtAnotherDesk) return false;
        if (pm != pmCash && !state_.ticketPayments.empty()) state_.ticketPayments.back().amount += basket.paid;
        basketRows_ = basket.bookedPaymentIds;
        return true;
    }

    // Paid from the club card: the balance goes down by what was paid, before and after on the row.
    void chargeClubCard() {
        if (in_.paymentMethod != pmCLUBCARD || clubOwn_ || in_.memberNumber <= 0 || in_.kind == PaymentKind::ClubCard || in_.companyNumber > 0)
            return;
        namespace mb = tbl::Members;
        const Money before = Money::fromVariant(scalar(data_.database(),
                                                       QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                           .arg(data_.dialect().ident(mb::Amount), data_.dialect().ident(mb::TABLE), whereId(data_, mb::Number)),
                                                       {in_.memberNumber}));
        const Money charged = RoundToCents(till_.clubCardDebit);
        requireHook(ledgerHooks(data_).chargeClubCard, "chargeClubCard")(data_, in_.memberNumber, charged);
        if (!booking_.written().empty()) SetBookedPaymentClubCardBalances(data_, booking_.written().back(), before, RoundToCents(before - charged));
    }

    // Paid with loyalty points: they leave the member's total with this sale's order number.
    void spendPoints() {
        if (in_.pointsUsed <= 0 || in_.memberNumber <= 0) return;
        const int orderNo = in_.kind == PaymentKind::Products ? state_.orderNo : 0;
        if (!AddPointsHistory(data_, in_.memberNumber, kPointsSale, -in_.pointsUsed, orderNo,
                              GetCaption(kCaptionPointsSale) + QLatin1Char(' ') + QString::number(orderNo)))
            throw DbError(QStringLiteral("member %1 who paid with points is not stored").arg(in_.memberNumber));
    }

    // The part above the amount due, kept on the method, and the same given back in cash.
    void writeOverpayment() {
        if (!(till_.overpaid > Money())) return;
        NewBookedPayment over = booking_.base();
        over.SubsOrderNo = 0;
        over.AmountVAT = Money();
        over.Location = ws().CRLocation;
        over.Type = 10;
        over.AmountExclVat = over.AmountInclVat = over.AmountPaid = till_.overpaid;
        over.Name = GetPayMethodName(data_, in_.paymentMethod) + QLatin1Char(' ') + GetCaption(kCaptionOverpaid);
        booking_.write(over);
        over.Type = 11;
        over.AmountExclVat = over.AmountInclVat = over.AmountPaid = -till_.overpaid;
        over.Name = GetCaption(kCaptionChange);
        over.PaymentMethod = pmCash;
        booking_.write(over);
    }

    // The paid invoice, and its debit settled whichever of the rows it was raised for.
    void settleInvoice() {
        if (invoiceId_ <= 0) return;
        UpdateInvoicePaidAmount(data_, invoiceId_, tendered_);
        for (const int id : booking_.written()) requireHook(ledgerHooks(data_).closeBankExportOfPayment, "closeBankExportOfPayment")(data_, id, QDate::currentDate());
    }

    std::vector<int> rowsWritten() const {
        std::vector<int> ids = booking_.written();
        ids.insert(ids.end(), basketRows_.begin(), basketRows_.end());
        return ids;
    }

private:
    QDate payDate() const { return in_.date.isValid() ? in_.date : QDate::currentDate(); }
    bool keptOutOfTill() const { return ws().ExcludeMinCardFromStat && in_.kind == PaymentKind::MinutesCard; }

    static int invoiceOfPayment(const TData& data, const PaymentInput& in) {
        if (in.invoiceId != 0 || in.kind != PaymentKind::Inscription || in.monthlyPaymentIds.empty() || in.severalMonths)
            return in.invoiceId;
        namespace mp = tbl::MonthlyPayments;
        return scalar(data.database(),
                      QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(data.dialect().ident(mp::InvBP), data.dialect().ident(mp::TABLE), whereId(data, mp::ID)),
                      {in.monthlyPaymentIds.front()})
            .toInt();
    }

    QVariantMap membershipRow() const {
        namespace ms = tbl::MemberShips;
        const auto rows = selectRows(data_, ms::TABLE, whereId(data_, ms::ID), {in_.membershipId});
        if (rows.empty()) throw DbError(QStringLiteral("membership %1 to be paid is not stored").arg(in_.membershipId));
        return rows.front();
    }

    void bookProducts() {
        namespace bp = tbl::BookedPayments;
        OrderTotals totals;
        if (invoiceId_ == 0) {
            totals = writeSaleOrder();
        } else if (state_.orderNo > 0) {
            totals = StoredOrderTotals(data_, state_.orderNo);
        }
        const auto facts = invoiceId_ > 0 ? ReadInvoicePaymentFacts(data_, invoiceId_) : std::nullopt;
        if (facts && state_.orderNo == 0) {
            // An invoice paid without a sale of this screen: the row stands for the invoice.
            totals.incl = facts->amount;
            totals.excl = facts->exclVat;
            totals.vat = RoundToCents(facts->amount - facts->exclVat);
        }
        NewBookedPayment row = booking_.base();
        row.Type = kBookedProduct;
        row.SubsOrderNo = state_.orderNo;
        row.AmountExclVat = totals.excl;
        row.AmountVAT = totals.vat;
        row.AmountInclVat = totals.incl;
        row.Name = GetCaption(kCaptionSale);
        row.Location = in_.sale.location >= 0 ? in_.sale.location : ws().CRLocation;
        if (invoiceId_ > 0 && in_.companyNumber > 0 && facts && facts->par1 == 1) {
            bookCompanyInvoiceLines(row);
            return;
        }
        if (in_.paymentMethod == pmBASKET) {
            row.PaymentStatus = psOPENED;
            row.AmountPaid = Money();
        } else {
            row.AmountPaid = minMoney(in_.tableBasket ? totals.incl : in_.amount, tendered_);
        }
        booking_.write(row, {{bp::TakeAway, in_.sale.takeAway}});
    }

    // A company's invoice: the payment goes over its lines, the product lines first, then the
    // others, each taking what it still has open.
    void bookCompanyInvoiceLines(NewBookedPayment row) {
        namespace bp = tbl::BookedPayments;
        Money remaining = tendered_;
        Money productTotal;
        std::vector<std::pair<InvoicePaymentLine, Money>> others;
        const std::vector<InvoicePaymentLine> lines = ReadInvoicePaymentLines(data_, invoiceId_);
        for (const bool products : {true, false}) {
            for (const InvoicePaymentLine& line : lines) {
                if ((line.prodType == 0) != products || remaining <= Money()) continue;
                const Money open = line.priceInclVatTot - line.amountPaid;
                if (open <= kTolerance) continue;
                const Money part = minMoney(open, remaining);
                remaining -= part;
                SetDocumentLineAmountPaid(data_, line.id, line.amountPaid + part);
                if (products)
                    productTotal += part;
                else
                    others.emplace_back(line, part);
            }
        }
        if (productTotal > Money()) {
            row.AmountPaid = productTotal;
            booking_.write(row);
        }
        for (const auto& [line, part] : others) {
            NewBookedPayment r = booking_.base();
            r.Type = line.prodType;
            r.SubsOrderNo = line.prodNo;
            r.AmountExclVat = line.priceExclVatTot;
            r.AmountInclVat = line.priceInclVatTot;
            r.AmountVAT = line.vatTot;
            r.Name = line.prodName;
            r.AmountPaid = part;
            booking_.write(r, {{bp::BkNr, line.bkNr}, {bp::PeriodVisit, 1}});
        }
    }

    // The booking line is paid with this payment; claimed before (ClaimPaidItems), so a line the
    // hook no longer finds payable fails the whole payment instead of booking money for nothing.
    void markLinePaid(int lineId) {
        if (!requireHook(ledgerHooks(data_).markBookingLinePaid, "markBookingLinePaid")(data_, lineId, in_.transactionNo))
            throw DbError(QStringLiteral("booking line %1 is no longer to be paid").arg(lineId));
    }

    void bookReservation() {
        namespace rs = tbl::Resourses;
        const ReservationToPay& r = in_.reservation;
        const auto res = selectRows(data_, rs::TABLE, whereId(data_, rs::ID), {r.resId});
        const double vat = res.empty() ? 0.0 : valueOf(res.front(), rs::VatPercent).toDouble();
        const Money total = RoundToCents(r.unitPrice.times(r.qty));
        const InclVatSplit split = SplitInclVat(total, vat);
        NewBookedPayment row = booking_.base();
        row.Type = 5;
        row.PersNo = r.resKind == 4 ? 0 : r.clientNo;
        row.SubsOrderNo = r.resId;
        row.AmountPaid = total;
        row.AmountInclVat = total;
        row.AmountExclVat = split.excl;
        row.AmountVAT = split.vat;
        row.Name = res.empty() ? QString() : valueOf(res.front(), rs::Name).toString();
        // The payment's number on its row and on the line it pays, in the same transaction: the
        // line's Trans finds its payment.
        booking_.write(row);
        if (r.bookingLineId > 0) markLinePaid(r.bookingLineId);
    }

    void bookKeyLink() {
        // The payment spread over the linked items in proportion to their amounts, the rounding
        // rest on the last one, each share split at its item's rate.
        std::vector<VatLine> lines;
        for (const KeyLinkItem& item : in_.keyLink) lines.push_back({item.amountInclVat, item.vatPercent});
        const std::vector<InclVatSplit> shares = SplitInclVat(paid_, lines);
        for (size_t i = 0; i < in_.keyLink.size(); ++i) {
            const KeyLinkItem& item = in_.keyLink[i];
            const Money part = shares[i].incl;
            NewBookedPayment row = booking_.base();
            row.Type = 4;
            row.PersNo = 0;
            row.SubsOrderNo = item.id;
            row.Name = item.inscription;
            row.AmountPaid = part;
            row.AmountInclVat = part;
            row.AmountExclVat = shares[i].excl;
            row.AmountVAT = shares[i].vat;
            booking_.write(row);
        }
    }

    void bookInstalments() {
        namespace bp = tbl::BookedPayments;
        namespace mp = tbl::MonthlyPayments;
        namespace is = tbl::Inscriptions;
        namespace it = tbl::InscrTypes;
        if (in_.fromPayControl && !in_.severalMonths) return;  // the pay control books its own rows
        Money toSpread = paid_;
        for (const int id : instalmentsPaid(in_)) {
            if (in_.severalMonths && toSpread < kTolerance) continue;
            // Claimed before (ClaimPaidItems): the row is open and ours until the commit.
            const auto stored = selectRows(data_, mp::TABLE, whereId(data_, mp::ID), {id});
            if (stored.empty()) continue;
            const QVariantMap& m = stored.front();
            if (in_.severalMonths) {
                int rowInvoice = in_.invoiceMade ? in_.invoiceId : valueOf(m, mp::Invoice).toInt();
                if (rowInvoice == 0 && !in_.invoiceMade) rowInvoice = valueOf(m, mp::InvBP).toInt();
                booking_.reuseInvoiceBooking(rowInvoice);
                invoiceId_ = rowInvoice;
            }
            const int inscription = valueOf(m, mp::OrderNoSubscrID).toInt();
            QString typeName = scalar(data_.database(),
                                      QStringLiteral("SELECT t.%1 FROM %2 t JOIN %3 i ON i.%4 = t.%5 WHERE i.%6 = ?")
                                          .arg(data_.dialect().ident(it::Name), data_.dialect().ident(it::TABLE), data_.dialect().ident(is::TABLE),
                                               data_.dialect().ident(is::SubscrID), data_.dialect().ident(it::ID), data_.dialect().ident(is::ID)),
                                      {inscription})
                                   .toString();
            if (typeName.isEmpty()) typeName = valueOf(m, mp::Name).toString();
            const Money incl = Money::fromVariant(valueOf(m, mp::AmountInclVAT));
            const Money open = RoundToCents(incl - Money::fromVariant(valueOf(m, mp::AmountPaid)));
            const Money pay = in_.severalMonths ? minMoney(open, toSpread) : paid_;
            NewBookedPayment row = booking_.base();
            row.Type = kBookedInscription;
            row.SubsOrderNo = inscription;
            row.AmountExclVat = Money::fromVariant(valueOf(m, mp::AmountExclvat));
            row.AmountInclVat = incl;
            row.AmountVAT = Money::fromVariant(valueOf(m, mp::AmountVAT));
            row.Name = typeName;
            row.AmountPaid = pay;
            booking_.write(row, {{bp::BkNr, valueOf(m, mp::BkNr).toInt()},
                                 {bp::MonthlyID, id},
                                 {bp::PeriodVisit, valueOf(m, mp::PeriodVisit).toInt()}});
            const auto facts = invoiceId_ > 0 && in_.companyNumber > 0 ? ReadInvoicePaymentFacts(data_, invoiceId_) : std::nullopt;
            // A company's own invoice settles its instalments through the invoice.
            if (in_.severalMonths || !(facts && facts->cliType == 2))
                PayInstalment(data_, id, pay, booking_.clubTs(), booking_.province());
            toSpread = RoundToCents(toSpread - pay);
        }
        if (in_.severalMonths) out_.change = tendered_ > in_.amount ? RoundToCents(tendered_ - in_.amount) : Money();
    }

    void bookMembership() {
        namespace ms = tbl::MemberShips;
        const QVariantMap m = membershipRow();
        const Money incl = in_.basketMode ? RoundToCents(Money::fromVariant(valueOf(m, ms::PriceInclVat)) -
                                                         Money::fromVariant(valueOf(m, ms::Amountpaid)))
                                          : loaded_;
        const InclVatSplit split = SplitInclVat(incl, valueOf(m, ms::VATPercent).toDouble());
        NewBookedPayment row = booking_.base();
        row.Type = kBookedMembership;
        row.SubsOrderNo = in_.membershipId;
        row.AmountInclVat = incl;
        row.AmountExclVat = split.excl;
        row.AmountVAT = split.vat;
        row.Name = nameOf(data_, tbl::MShipsTypes::TABLE, tbl::MShipsTypes::ID, tbl::MShipsTypes::Name, valueOf(m, ms::MShipID).toInt());
        row.AmountPaid = paid_;
        booking_.write(row);
        requireHook(ledgerHooks(data_).addMembershipPaid, "addMembershipPaid")(data_, in_.membershipId, paid_);
        if (valueOf(m, ms::PaymentPeriods).toInt() == 0) PayFirstMembershipInstalment(data_, in_.membershipId, paid_);
    }

public:
    // The instalments a payment pays: the one, or the selected ones.
    static std::vector<int> instalmentsPaid(const PaymentInput& in) {
        if (in.severalMonths) return in.monthlyPaymentIds;
        if (in.monthlyPaymentIds.empty()) return {};
        return {in.monthlyPaymentIds.front()};
    }

private:
    TData& data_;
    PaymentScreenState& state_;
    const PaymentInput& in_;
    const PaymentHooks& hooks_;
    int salesDay_ = 0;
    TillMovement till_;
    bool clubOwn_ = false;  // the method is one of the club's own under a fixed number
    BookingOutcome& out_;
    Booking booking_;
    Money tendered_;
    Money paid_;
    Money loaded_;  // what a top-up loads: never more than is due
    int invoiceId_ = 0;
    std::vector<int> basketRows_;
};

}  // namespace

bool IsClubOwnMethodNumber(const TData& data, int paymentMethod) {
    if (paymentMethod != pmCash && paymentMethod != pmCLUBCARD && paymentMethod != pmMONTHLY) return false;
    namespace pm = tbl::PaymentMethods;
    const Dialect& d = data.dialect();
    const QVariant type = scalar(data.database(),
                                 QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(d.ident(pm::Type), d.ident(pm::TABLE), d.ident(pm::ID)),
                                 {paymentMethod});
    return type.isValid() && type.toInt() == kUserPayMethodType;
}

TillMovement TillMovementOfPayment(const PaymentInput& in, bool clubOwnMethod) {
    TillPayment p;
    p.paymentMethod = in.paymentMethod;
    p.clubOwnMethod = clubOwnMethod;
    p.amountDue = in.amount;
    p.tendered = in.tendered;
    p.basketAmount = in.basketAmount;
    p.basketMode = in.basketMode;
    p.tableBasket = in.tableBasket;
    p.freeAmount = in.kind == PaymentKind::ClubCard || in.kind == PaymentKind::MinutesCard;
    p.keptOutOfTill = ws().ExcludeMinCardFromStat && in.kind == PaymentKind::MinutesCard;
    return TillMovementOf(p);
}

int BookingUser(const PaymentInput& in) { return in.userNumber > 0 ? in.userNumber : int(CurrentUser().Number); }

int HoldSalesDayOfPayment(TData& data, const PaymentInput& in) {
    const int salesDay = in.salesDay > 0 ? in.salesDay : OpenSalesDay(data, {ws().Pos, ws().CashOpening, BookingUser(in)});
    return HoldOpenCashSession(data, salesDay) ? salesDay : 0;
}

int ClaimPaidItems(TData& data, const PaymentInput& in, int invoiceId) {
    // Two desks paying one invoice at once: the invoice is held until the commit, so the second
    // desk waits and then finds it paid instead of paying it again.
    if (invoiceId > 0) {
        namespace inv = tbl::Invoices;
        const auto stored = lockStoredRow(data, inv::TABLE, whereId(data, inv::ID), {invoiceId});
        if (stored && valueOf(*stored, inv::Status).toInt() == 1) return kMsgPaidAtAnotherDesk;
    }
    switch (in.kind) {
    case PaymentKind::Reservation: {
        // A reservation's booking line, held until the commit: paid already (its fee paid, or
        // booked as paid) means another desk was first; removed, or cancelled without a fee to
        // pay, means another desk took it away meanwhile. Either way nothing is booked.
        namespace rd = tbl::ReservDetails;
        if (in.reservation.bookingLineId <= 0) return 0;
        const auto line = lockStoredRow(data, rd::TABLE, whereId(data, rd::ID), {in.reservation.bookingLineId});
        if (!line) return kMsgBookingLineGone;
        const int fee = valueOf(*line, rd::TopayAfterCancel).toInt();
        const int status = valueOf(*line, rd::Status).toInt();
        if (fee == 2 || (fee != 1 && status == srBOOKED)) return kMsgPaidAtAnotherDesk;
        return BookingLinePayable(status, fee) ? 0 : kMsgBookingLineGone;
    }
    case PaymentKind::Inscription: {
        if (in.fromPayControl && !in.severalMonths) return 0;  // the pay control claims its own rows
        // Every instalment the payment pays is claimed: one paid at another desk or taken by the
        // bank's debit meanwhile refuses the whole payment.
        Money toSpread = minMoney(in.amount, RoundToCents(in.tendered));
        for (const int id : PaymentBooking::instalmentsPaid(in)) {
            if (in.severalMonths && toSpread < kTolerance) break;
            if (!ClaimOpenInstalment(data, id)) return kMsgPaidAtAnotherDesk;
            namespace mp = tbl::MonthlyPayments;
            const auto row = selectRows(data, mp::TABLE, whereId(data, mp::ID), {id});
            if (row.empty()) return kMsgPaidAtAnotherDesk;
            toSpread -= RoundToCents(Money::fromVariant(valueOf(row.front(), mp::AmountInclVAT)) -
                                     Money::fromVariant(valueOf(row.front(), mp::AmountPaid)));
        }
        return 0;
    }
    case PaymentKind::Membership: {
        // Held until the commit: the second desk waits, then finds it paid.
        namespace ms = tbl::MemberShips;
        const auto m = lockStoredRow(data, ms::TABLE, whereId(data, ms::ID), {in.membershipId});
        if (!m) return 0;  // the booking reports the missing membership
        Money total = Money::fromVariant(valueOf(*m, ms::AmountInclVat2));
        if (total.isZero()) total = Money::fromVariant(valueOf(*m, ms::PriceInclVat));
        const Money paidBefore = Money::fromVariant(valueOf(*m, ms::Amountpaid));
        const bool paid = (total > Money() && paidBefore > total - kTolerance) || valueOf(*m, ms::PaymentStatus).toInt() == 1;
        return paid ? kMsgPaidAtAnotherDesk : 0;
    }
    default:
        return 0;
    }
}

void MoveTill(TData& data, int salesDay, const TillMovement& till) {
    if (!till.cashIn.isZero()) AddToRegistered(data, salesDay, till.cashIn);
}

BookingOutcome BookPayment(TData& data, PaymentScreenState& screen, const PaymentInput& in, const PaymentHooks& hooks) {
    BookingOutcome out;
    const int pm = in.paymentMethod;
    const Money tendered = RoundToCents(in.tendered);
    const auto refused = [&out](BookingResult result, int message) {
        out = BookingOutcome{};
        out.result = result;
        out.message = message;
        return out;  // the transaction is rolled back, the screen's state left as it was
    };

    // Credit mode without its writer: nothing may look booked that wrote nothing.
    if (in.creditMode && !hooks.bookCredit) return refused(BookingResult::NotBooked, kMsgCreditNotBookable);
    // A reservation, and the pay control's row, is paid in full or not at all.
    if ((in.kind == PaymentKind::Reservation || in.payControlBookedPaymentId > 0) && tendered < in.amount - kTolerance) {
        screen.ticketPayments.clear();
        out.result = BookingResult::Refused;
        out.statusCaption = kCaptionNotPaidInFull;
        return out;
    }
    const bool clubOwnMethod = IsClubOwnMethodNumber(data, pm);
    const TillMovement till = TillMovementOfPayment(in, clubOwnMethod);
    // What a club method takes above the amount due goes back in cash, once the cashier said so.
    if (!in.creditMode && till.overpaid > Money()) {
        if (!hooks.confirmCashBack || !hooks.confirmCashBack(till.overpaid, pm)) return refused(BookingResult::Declined, 0);
    }

    PaymentScreenState state = screen;  // taken over once the booking is committed
    Transaction tx(data.database());
    const int salesDay = HoldSalesDayOfPayment(data, in);
    if (salesDay <= 0) return refused(BookingResult::NotBooked, kMsgSessionClosedMeanwhile);
    state.lastPayMethod = pm;
    PaymentBooking booking(data, state, in, hooks, salesDay, till, clubOwnMethod, out);
    booking.receiptLine();

    if (in.creditMode) {
        if (const int message = hooks.bookCredit(data, in, salesDay); message != 0) return refused(BookingResult::NotBooked, message);
        tx.commit();
        state.booked = true;
        screen = state;
        out.statusCaption = kCaptionBooked;
        return out;
    }

    if (const int message = ClaimPaidItems(data, in, booking.invoiceId()); message != 0)
        return refused(message == kMsgPaidAtAnotherDesk ? BookingResult::AlreadyPaid : BookingResult::NotBooked, message);

    if (booking.isMonthlyDebit()) {
        if (in.payControlBookedPaymentId > 0) {
            const int message = booking.payControlRowByMonthlyDebit();
            if (message != 0)
                return refused(message == kMsgSettledMeanwhile ? BookingResult::AlreadyPaid : BookingResult::NotBooked, message);
        } else {
            booking.bookMonthlyDebit();
        }
        tx.commit();
        state.booked = true;
        screen = state;
        out.statusCaption = kCaptionBooked;
        return out;
    }

    if (in.payControlBookedPaymentId > 0) {
        const int message = booking.payControlRow();
        if (message != 0) return refused(message == kMsgSettledMeanwhile ? BookingResult::AlreadyPaid : BookingResult::NotBooked, message);
    } else {
        booking.bookRows();
    }
    if (!booking.bookBasketLines()) return refused(BookingResult::AlreadyPaid, kMsgPaidAtAnotherDesk);
    booking.chargeClubCard();
    booking.spendPoints();
    booking.writeOverpayment();
    MoveTill(data, salesDay, till);
    booking.settleInvoice();

    tx.commit();
    state.booked = in.amount < tendered + kTolerance;
    screen = state;
    out.overpaid = till.overpaid;
    out.bookedPaymentIds = booking.rowsWritten();
    out.statusCaption = kCaptionBooked;
    qCInfo(lcLedger).noquote() << QStringLiteral("payment of %1 booked by method %2 (kind %3) on sales day %4: %5 rows")
                                   .arg(tendered.toString())
                                   .arg(pm)
                                   .arg(int(in.kind))
                                   .arg(salesDay)
                                   .arg(out.bookedPaymentIds.size());
    return out;
}

}  // namespace vd
