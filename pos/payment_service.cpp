#include "pos/payment_service.h"

#include "ledger/payment_corrections.h"
#include "ledger/sales_documents.h"
#include "ledger/table_orders.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "ledger/cash_sessions.h"
#include "ledger/client_numbers.h"
#include "core/users/current_user.h"
#include "pos/basket.h"
#include "pos/pos_hooks.h"
#include "pos/pos_log.h"

#include <QSqlQuery>

namespace vd {

namespace {

PaymentKind kindOf(int kind) {
    switch (kind) {
    case pkBasket: return PaymentKind::WholeBasket;
    case pkInscription: return PaymentKind::Inscription;
    case pkClubCardCredit: return PaymentKind::ClubCard;
    case pkMembership: return PaymentKind::Membership;
    case pkKeyLinkInscriptions: return PaymentKind::KeyLink;
    case pkReservation: return PaymentKind::Reservation;
    case pkMinuteCard: return PaymentKind::MinutesCard;
    default: return PaymentKind::Products;
    }
}

PaymentSession session(TData& data, PaymentScreen screen, PaymentContext context) {
    if (context.origAmount.isZero()) context.origAmount = screen.OrigAmount;
    PaymentSession s{std::move(screen), std::make_unique<PaymentService>(data, std::move(context))};
    s.screen.setHooks(s.service->hooks());
    return s;
}

}  // namespace

PaymentInput PaymentService::inputFor(const PaymentHandOver& h) const {
    PaymentInput in;
    in.kind = kindOf(h.kind);
    in.paymentMethod = h.paymentMethod;
    in.amount = h.amountDue;
    in.origAmount = context_.origAmount.isZero() ? h.amountDue : context_.origAmount;
    in.basketAmount = h.basketAmount;
    in.tendered = h.received;
    in.date = h.payDate;
    // Who pays: the caller's client when it names one, else the screen's.
    if (context_.companyNumber > 0 || context_.memberNumber > 0) {
        in.companyNumber = context_.companyNumber;
        in.memberNumber = context_.companyNumber > 0 ? 0 : context_.memberNumber;
    } else if (h.company) {
        in.companyNumber = h.clientNo;
    } else {
        in.memberNumber = h.clientNo;
    }
    in.invoiceId = h.invoiceId > 0 ? h.invoiceId : context_.invoiceId;
    in.invoiceMade = context_.invoiceMade;
    in.basketMode = h.basketMode;
    in.tableBasket = h.tableBasket;
    in.fromPayControl = h.fromPayControl || context_.fromPayControl;
    in.payControlBookedPaymentId = context_.payControlBookedPaymentId;
    in.creditMode = h.creditMode;
    in.transactionNo = context_.transactionNo;
    in.salesDay = context_.salesDay;
    in.sale = context_.sale;
    if (const RegisterSale* r = context_.registerSale) {
        in.sale.returnReason = r->returnReason;
        in.sale.returnMode = r->returnMode;
        in.userNumber = r->userNo;  // the staff member logged on at the register takes the payment
    }
    in.sale.returnMode = in.sale.returnMode || h.returnMode;
    in.monthlyPaymentIds = context_.monthlyPaymentIds;
    in.severalMonths = h.severalMonths || context_.severalMonths;
    in.membershipId = h.membershipId > 0 ? h.membershipId : context_.membershipId;
    in.keyLink = context_.keyLink;
    in.reservation.resId = h.resId;
    in.reservation.clientNo = h.clientNo;
    in.reservation.resKind = context_.resKind;
    in.reservation.qty = h.qty;
    in.reservation.unitPrice = h.unitPrice;
    in.reservation.bookingLineId = h.bookingLineId;
    // The booking counts the takings and the club card itself, from the same till movement the
    // screen showed (TillMovementOf): of the screen's figures only the points spent travel on.
    in.pointsUsed = h.pointsUsed;
    in.fromOverview = h.fromOverview;
    // The basket lines taken into a basket payment, as this workstation's basket holds them.
    if (h.basketMode) in.basketLines = ReadBasketLines(data_, true);
    return in;
}

HandOverOutcome PaymentService::bookPayment(const PaymentHandOver& h) {
    HandOverOutcome out;
    // The part above the amount due: the booking of the payment itself already gave it back in
    // cash (its rows 10 and 11, once confirmed); the screen's second hand-over books nothing.
    if (h.overpay) {
        out.accepted = last_.result == BookingResult::Booked && last_.overpaid > Money();
        out.covered = state_.booked;
        out.orderWritten = state_.orderWritten;
        out.orderNo = state_.orderNo;
        return out;
    }
    PaymentHooks hooks;
    hooks.confirmCashBack = context_.confirmCashBack;
    hooks.writeOrder = orderWriter(h.paymentMethod);
    if (const int credited = context_.creditedBookedPaymentId; credited > 0) {
        hooks.bookCredit = [credited](TData& data, const PaymentInput& in, int salesDay) {
            CreditRequest request;
            request.paymentMethod = in.paymentMethod;
            request.date = in.date;
            request.salesDay = salesDay;
            request.userNumber = BookingUser(in);
            return CreditBookedPayment(data, credited, request).message;
        };
    }
    try {
        last_ = BookPayment(data_, state_, inputFor(h), hooks);
    } catch (const ParkedLinesTaken&) {
        // A tab's or a table's lines were paid or moved at another desk meanwhile: the booking
        // rolled back, nothing of this payment is written.
        last_ = BookingOutcome{};
        last_.result = BookingResult::AlreadyPaid;
        last_.message = kMsgPaidAtAnotherDesk;
    } catch (const std::exception& e) {  // a DbError, or a refused sale of a composite's inscription
        qCWarning(lcPos).noquote() << QStringLiteral("payment by method %1 not booked: %2").arg(h.paymentMethod).arg(e.what());
        last_ = BookingOutcome{};
        last_.result = BookingResult::Declined;
        if (showMessage_) showMessage_(kMsgPaymentNotBooked);
        return out;
    }
    if (last_.result == BookingResult::Refused) {
        if (screen_) screen_->statusCaption = last_.statusCaption;
        return out;
    }
    if (last_.result == BookingResult::AlreadyPaid || last_.result == BookingResult::NotBooked) {
        // Another desk was first, or the session was closed meanwhile: nothing written here.
        if (showMessage_ && last_.message) showMessage_(last_.message);
        return out;
    }
    if (last_.result != BookingResult::Booked) return out;
    out.accepted = true;
    out.covered = state_.booked;
    out.orderWritten = state_.orderWritten;
    out.orderNo = state_.orderNo;
    return out;
}

std::function<int(TData&, int, int)> PaymentService::orderWriter(int paymentMethod) const {
    if (context_.writeOrder) return context_.writeOrder;
    const RegisterSale* sale = context_.registerSale;
    if (!sale) return {};
    const bool tokens = context_.tokensMethod != 0 && paymentMethod == context_.tokensMethod;
    const int ownDay = context_.salesDay;
    // The booking hands over the sales day it holds open: the order goes on the same day as its
    // payment, without reading the session again.
    return [sale, tokens, ownDay](TData& data, int pm, int salesDay) {
        int day = ownDay > 0 ? ownDay : salesDay;
        if (day <= 0) day = OpenSalesDay(data, {ws().Pos, ws().CashOpening, sale->userNo});
        return sbCashClick(data, *sale, pm, day, tokens).OrderNo;
    };
}

InvoiceOutcome PaymentService::makeInvoice(const InvoiceRequest& r) {
    InvoiceOutcome out;
    const auto& make = data_.hooks().get<PosHooks>().makeInvoice;
    if (!make) return out;  // no invoicing in this program: the key is hidden (invoiceWired)
    InvoiceOfPayment in;
    in.kind = r.kind;
    in.company = context_.companyNumber > 0 || (context_.memberNumber <= 0 && r.company);
    in.companyNo = context_.companyNumber > 0 ? context_.companyNumber : r.clientNo;
    in.memberNo = context_.memberNumber > 0 ? context_.memberNumber : r.clientNo;
    in.agendaSale = r.agendaSale;
    in.monthlyPaymentIds = context_.monthlyPaymentIds;
    in.membershipId = r.membershipId > 0 ? r.membershipId : context_.membershipId;
    in.orderWritten = state_.orderWritten;
    in.orderNo = state_.orderNo;
    const InvoiceOfPaymentResult made = make(data_, in, orderWriter(0), context_.printDocument);
    // An order written for the invoice is the sale's from then on, invoice or not.
    if (made.wroteOrder) {
        state_.orderWritten = true;
        state_.orderNo = made.orderNo;
        out.orderWritten = true;
        out.orderNo = made.orderNo;
    }
    out.booked = made.booked;
    if (made.invoiceId > 0) {
        context_.invoiceId = made.invoiceId;
        context_.invoiceMade = true;
        out.invoiceId = made.invoiceId;
    }
    return out;
}

PaymentScreenHooks PaymentService::hooks(std::function<void(int)> showMessage, std::function<void()> openCashDrawer) {
    PaymentScreenHooks h = standardPaymentScreenHooks(data_);
    showMessage_ = showMessage;
    h.bookPayment = [this](const PaymentHandOver& over) { return bookPayment(over); };
    // Without billing's invoicing the screen shows no invoice key.
    if (data_.hooks().get<PosHooks>().makeInvoice) h.makeInvoice = [this](const InvoiceRequest& r) { return makeInvoice(r); };
    h.showMessage = std::move(showMessage);
    h.openCashDrawer = std::move(openCashDrawer);
    return h;
}

PaymentSetUp ReadPaymentSetUp(const TData& data, const WorkstationSettings& settings, int accessLevel,
                              int clientNumber, bool company) {
    return {ReadPayEnvironment(data, settings, accessLevel), ReadPayClient(data, clientNumber, company)};
}

PaymentSession RegisterSalePayment(TData& data, const PaymentSetUp& setUp, const RegisterSale& sale, PaymentContext context) {
    PayEnvironment env = setUp.env;
    env.cashRegisterOpen = true;
    env.registerClientSelected = setUp.client.known;
    env.registerClientName = setUp.client.name;
    env.returnMode = sale.returnMode;
    const Money total = sale.lines ? sale.lines->total() : Money();
    PaymentScreen screen = PaymentScreen::CreatePayment(env, setUp.client, FormatMoney(total), pkProducts, QString(),
                                                        sale.companyNo > 0, false, sale.tokens);
    if (sale.sessionDate.isValid()) screen.SetPayDate(sale.sessionDate.date());
    context.registerSale = &sale;
    context.memberNumber = sale.companyNo > 0 ? 0 : sale.memberNo;
    context.companyNumber = sale.companyNo;
    if (context.tokensMethod == 0) context.tokensMethod = screen.TokensMethod;
    return session(data, std::move(screen), std::move(context));
}

PaymentSession InstalmentPayment(TData& data, const PaymentSetUp& setUp, Money amount, PaymentContext context) {
    PaymentScreen screen = PaymentScreen::CreatePayment(setUp.env, setUp.client, FormatMoney(amount), pkInscription,
                                                        QString(), setUp.client.company, false, 0);
    screen.SeveralMonths = context.severalMonths;
    screen.FromPayControl = context.fromPayControl;
    return session(data, std::move(screen), std::move(context));
}

PaymentSession MembershipPayment(TData& data, const PaymentSetUp& setUp, Money amount, int membershipId,
                                 PaymentContext context) {
    PaymentScreen screen = PaymentScreen::CreatePayment(setUp.env, setUp.client, FormatMoney(amount), pkMembership,
                                                        QString(), setUp.client.company, false, 0);
    screen.MembershipID = membershipId;
    context.membershipId = membershipId;
    return session(data, std::move(screen), std::move(context));
}

PaymentSession ReservationPayment(TData& data, const PaymentSetUp& setUp, const ReservationToPay& r,
                                  const QDateTime& resDate, bool fromOverview, PaymentContext context) {
    PaymentScreen screen = PaymentScreen::CreateForReservation(setUp.env, setUp.client, r.resId, int(r.qty),
                                                               r.bookingLineId, resDate, r.unitPrice, fromOverview, r.resKind);
    context.resKind = r.resKind;
    return session(data, std::move(screen), std::move(context));
}

PaymentSession KeyLinkPayment(TData& data, const PaymentSetUp& setUp, const std::vector<KeyLinkItem>& items,
                              PaymentContext context) {
    Money total;
    for (const KeyLinkItem& i : items) total += RoundToCents(i.amountInclVat);
    PaymentScreen screen = PaymentScreen::CreatePayment(setUp.env, setUp.client, FormatMoney(total),
                                                        pkKeyLinkInscriptions, QString(), false, false, 0);
    context.keyLink = items;
    return session(data, std::move(screen), std::move(context));
}

PaymentSession BasketPayment(TData& data, const PaymentSetUp& setUp, const std::vector<Money>& lines, PaymentContext context) {
    PaymentScreen screen = PaymentScreen::CreateForBasket(setUp.env, setUp.client, lines);
    screen.ClientKnown = true;
    if (context.memberNumber == 0) context.memberNumber = setUp.client.number;
    return session(data, std::move(screen), std::move(context));
}

PaymentSession CardTopUpPayment(TData& data, const PaymentSetUp& setUp, int kind, Money amount, PaymentContext context) {
    // Without an amount the cashier types it on the screen.
    PaymentScreen screen = PaymentScreen::CreatePayment(setUp.env, setUp.client, amount.isZero() ? QString() : FormatMoney(amount),
                                                        kind == pkMinuteCard ? pkMinuteCard : pkClubCardCredit, QString(),
                                                        false, false, 0);
    return session(data, std::move(screen), std::move(context));
}

PaymentSession InvoicePayment(TData& data, const PaymentSetUp& setUp, Money amount, int kind, int invoiceId,
                              PaymentContext context) {
    PaymentScreen screen = PaymentScreen::CreateForInvoice(setUp.env, setUp.client, FormatMoney(amount), kind,
                                                           setUp.client.company, invoiceId);
    context.invoiceId = invoiceId;
    return session(data, std::move(screen), std::move(context));
}

PaymentSession AgendaSalePayment(TData& data, const PaymentSetUp& setUp, const AgendaSaleToPay& sale, PaymentContext context) {
    PaymentScreen screen = PaymentScreen::CreateForAgendaParticipant(setUp.env, setUp.client, FormatMoney(sale.amount),
                                                                     sale.partType, sale.partName);
    const int persNo = sale.partType == 2   ? CompanyClientNumber(sale.partId)
                       : sale.partType == 0 ? sale.partId
                                            : 0;
    std::vector<OrderLineInput> lines = sale.lines;
    for (OrderLineInput& l : lines) l.StockUnits = 0;
    context.writeOrder = [lines, persNo, book = sale.bookWithSale](TData& data, int paymentMethod, int salesDay) {
        if (book && !book(data)) throw DbError(QStringLiteral("units of the agenda item were sold meanwhile"));
        NewOrder order;
        order.PersNo = persNo;
        order.SaleDate = QDate::currentDate();
        order.UserID = int(CurrentUser().Number);
        order.POS = ws().Pos;
        order.PaymentMethod = paymentMethod;
        order.SalesDay = salesDay > 0 ? salesDay : OpenSalesDay(data, CashSessionScope::ofWorkstation());
        order.lines = lines;
        return WriteOrder(data, order).OrderNo;
    };
    return session(data, std::move(screen), std::move(context));
}

std::optional<PayableReservation> PayableReservationLine(const TData& data, int lineId, bool force, bool noPrice) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT CliNum, ResID, QtyBooked, resDate, StartTime, Status, TopayAfterCancel, Price "
                                         "FROM ReservDetails WHERE ID = ?"),
                          {lineId});
    if (!q.next()) return std::nullopt;
    const int status = q.value(5).toInt();
    const bool payable = status == 0 || status == 2 || status == 3 || status == 6;
    if (!payable && !force) return std::nullopt;
    if (status == 2 && q.value(6).toInt() != 1) return std::nullopt;  // a cancel without a fee to pay
    PayableReservation r;
    r.line.clientNo = q.value(0).toInt();
    r.line.resId = q.value(1).toInt();
    r.line.qty = q.value(2).toInt();
    r.line.unitPrice = noPrice ? Money() : Money::fromVariant(q.value(7));
    r.line.bookingLineId = lineId;
    r.resDate = QDateTime(q.value(3).toDate(), q.value(4).toTime());
    return r;
}

Money ClubCardBeforeOfSale(const TData& data, int orderNo, int memberNo) {
    if (memberNo <= 0) return {};
    const QVariant before =
        orderNo > 0 ? scalar(data.database(),
                             QStringLiteral("SELECT CCBefore FROM BookedPayments WHERE Type = 0 AND SubsOrderNo = ? "
                                            "AND CCBefore IS NOT NULL ORDER BY ID DESC"),
                             {orderNo})
                    : QVariant();
    if (before.isValid() && !before.isNull()) return Money::fromVariant(before);
    return Money::fromVariant(scalar(data.database(), QStringLiteral("SELECT Amount FROM Members WHERE Number = ?"), {memberNo}));
}

// --- the credit of a booked payment

PaymentSession CreditPayment(TData& data, const PaymentSetUp& setUp, int bookedPaymentId, PaymentContext context) {
    const std::optional<BookedPaymentRow> row = ReadBookedPaymentRow(data, bookedPaymentId);
    PaymentScreen screen = PaymentScreen::CreateForCredit(setUp.env, setUp.client, FormatMoney(-CreditAmountOf(data, bookedPaymentId)),
                                                          row ? row->type : 0, bookedPaymentId);
    context.creditedBookedPaymentId = bookedPaymentId;
    return session(data, std::move(screen), std::move(context));
}

}  // namespace vd
