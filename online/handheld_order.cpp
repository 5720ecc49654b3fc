#include "online/handheld_order.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/table_orders.h"
#include "members/member_store.h"
#include "online/handheld_prices.h"
#include "online/handheld_tickets.h"
#include "pos/cash_layout.h"
#include "pos/catalogue.h"
#include "pos/restaurant_tables.h"
#include "pos/restaurant_tickets.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <functional>

namespace vd::online {

namespace {

constexpr int kCaptionProducts = 177;  // the name of a product sale's booked payment

}  // namespace

std::optional<std::vector<HandheldOrderLine>> ParseHandheldOrderLines(const QString& list, bool linesCarryClient) {
    std::vector<HandheldOrderLine> lines;
    const QChar sep(QLatin1Char(';'));
    const std::optional<int> count = HandheldInt(GetToken(sep, list, 1));
    // An empty list, or a count that is no number, orders nothing.
    if (!count || *count == 0) return lines;
    if (*count < 0) return std::nullopt;
    const QStringList fields = list.split(sep);
    const int width = linesCarryClient ? 4 : 3;
    // Every counted line must be there: the list's fields after the count (a trailing ";" adds an
    // empty one, which no line may start).
    if ((qint64(fields.size()) - 1) / width < *count) return std::nullopt;
    lines.reserve(size_t(*count));
    for (int k = 0; k < *count; ++k) {
        const int first = 1 + k * width;  // index in `fields` (field 2 + width·k counted from 1)
        const std::optional<int> product = HandheldInt(fields.at(first));
        const std::optional<int> amount = HandheldInt(fields.at(first + 1));
        const std::optional<Money> price = HandheldMoney(fields.at(first + 2));
        if (!product || !amount || !price || *amount < 1) return std::nullopt;
        lines.push_back({*product, *amount, *price});
    }
    return lines;
}

namespace {

using Outcome = HandheldBookingOutcome;

HandheldBooking refused(Outcome outcome) {
    HandheldBooking b;
    b.outcome = outcome;
    return b;
}

// What one sale books, whichever way its lines came.
struct SaleToBook {
    int paymentMethod = pmCash;
    int memberNumber = 0;
    int waiter = 0;
    int pos = 0;
    bool refuseAtLimit = false;  // a club card at minus its credit takes not even a sale of 0.00
};

// The booking's steps after the lines are known, inside the caller's transaction: the card
// claimed (club card), the order written by `writeOrder` (which claims what it pays first), the
// booked payment, the takings. `lines` are the order's lines as `writeOrder` will write them.
HandheldBooking bookSale(TData& data, const WorkstationSettings& settings, const SaleToBook& sale, int salesDay,
                         const std::vector<OrderLineInput>& lines, const std::function<std::optional<WrittenOrder>(TData&)>& writeOrder) {
    HandheldBooking out;
    out.salesDay = salesDay;
    out.memberNumber = sale.memberNumber;
    out.lines = lines;
    out.total = OrderTotalsOf(lines).incl;
    const QSqlDatabase db = data.database();
    if (sale.paymentMethod == pmCLUBCARD) {
        if (sale.memberNumber <= 0) return refused(Outcome::NoMember);
        if (!MemberStore(data).claimClubCard(sale.memberNumber, out.total, Money::fromUnits(settings.MaxCredit), sale.refuseAtLimit)) {
            const bool known = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Members WHERE Number = ?"), {sale.memberNumber}).toInt() > 0;
            return refused(known ? Outcome::NoMoney : Outcome::NoMember);
        }
        // Read under the member's row the claim holds: another sale booked just before is in it.
        out.cardAfter = RoundToCents(
            Money::fromVariant(scalar(db, QStringLiteral("SELECT COALESCE(Amount, 0) FROM Members WHERE Number = ?"), {sale.memberNumber})));
        out.cardBefore = RoundToCents(out.cardAfter + out.total);
    }
    const std::optional<WrittenOrder> order = writeOrder(data);
    if (!order) return refused(Outcome::TableLinesMissing);
    if (order->totals.incl != out.total) throw DbError(QStringLiteral("the handheld's order differs from what it was charged"));
    out.orderNo = order->OrderNo;

    NewBookedPayment p;
    p.PersNo = sale.memberNumber;
    p.Date = QDate::currentDate();
    p.Type = ptPRODUCT;
    p.SubsOrderNo = order->OrderNo;
    p.Name = GetCaption(kCaptionProducts);
    p.PaymentStatus = psCLOSED;
    p.PaymentMethod = sale.paymentMethod;
    p.AmountExclVat = order->totals.excl;
    p.AmountVAT = order->totals.vat;
    p.AmountInclVat = order->totals.incl;
    p.AmountPaid = order->totals.incl;
    p.Salesday = salesDay;
    p.UserID = sale.waiter;
    p.Pos = sale.pos;
    const QTime now = QTime::currentTime();
    p.BookTime = QTime(now.hour(), now.minute(), now.second());
    p.Location = settings.CRLocation;
    out.bookedPaymentId = AppendBookedPayment(data, p);
    if (sale.paymentMethod == pmCash) {
        if (!AddToRegistered(data, salesDay, order->totals.incl)) throw DbError(QStringLiteral("the cash session %1 is gone").arg(salesDay));
    } else if (sale.paymentMethod == pmCLUBCARD) {
        SetBookedPaymentClubCardBalances(data, out.bookedPaymentId, out.cardBefore, out.cardAfter);
    }
    return out;
}

// The open cash session the sale is booked in, held open until the commit; 0 when none is open.
int holdSalesDay(TData& data, const WorkstationSettings& settings, int pos, int waiter) {
    const int salesDay = OpenSalesDay(data, CashSessionScope{pos, settings.CashOpening, waiter});
    return salesDay > 0 && HoldOpenCashSession(data, salesDay) ? salesDay : 0;
}

NewOrder orderOf(const SaleToBook& sale, int salesDay, std::vector<OrderLineInput> lines) {
    NewOrder o;
    o.PersNo = sale.memberNumber;
    o.SaleDate = QDate::currentDate();
    o.UserID = sale.waiter;
    o.POS = sale.pos;
    o.PaymentMethod = sale.paymentMethod;
    o.SalesDay = salesDay;
    o.Booked = true;
    o.lines = std::move(lines);
    return o;
}

}  // namespace

HandheldBooking BookHandheldClubCardLines(TData& data, const WorkstationSettings& settings, const HandheldCardPayment& payment) {
    if (payment.lines.empty()) return {};
    if (payment.memberNumber <= 0) return refused(Outcome::NoMember);
    Transaction tx(data.database());
    // The till takes nothing of a card payment: the session is not held, as for the register's
    // member rounds, so that the table the caller holds is locked before the member's card on
    // every path (the register's rounds, a desk paying a table by card, this).
    const int salesDay = OpenSalesDay(data, CashSessionScope{payment.pos, settings.CashOpening, payment.waiter});
    if (salesDay == 0) return refused(Outcome::NoCashSession);
    const SaleToBook sale{pmCLUBCARD, payment.memberNumber, payment.waiter, payment.pos};
    const NewOrder order = orderOf(sale, salesDay, payment.lines);
    HandheldBooking out = bookSale(data, settings, sale, salesDay, payment.lines,
                                   [&order](TData& d) { return std::optional<WrittenOrder>(WriteOrder(d, order)); });
    if (!out.booked()) return out;
    tx.commit();
    return out;
}

namespace {

// The lines of a sale at the counter as the catalogue prices them: a guest pays the catalogue's
// price (the amount sent only for a product with an open price), a member his member price.
// Nothing when a line names no product or a deleted one, or sends a negative open price.
std::optional<std::vector<OrderLineInput>> priceCounterLines(const TData& data, const std::vector<HandheldOrderLine>& lines,
                                                             const HandheldMember* member) {
    std::vector<int> ids;
    for (const HandheldOrderLine& line : lines) ids.push_back(line.productId);
    const std::map<int, HandheldProduct> products = ReadHandheldProducts(data, ids);
    std::vector<OrderLineInput> out;
    out.reserve(lines.size());
    const QDate today = QDate::currentDate();
    for (const HandheldOrderLine& line : lines) {
        const auto p = products.find(line.productId);
        if (p == products.end()) return std::nullopt;
        if (!p->second.priceInclVat && line.linePrice < Money()) return std::nullopt;
        out.push_back(PriceHandheldLine(data, p->second, line.amount, line.linePrice, member, today));
    }
    return out;
}

HandheldBooking bookCounterSale(TData& data, const WorkstationSettings& settings, const SaleToBook& sale,
                                const std::vector<HandheldOrderLine>& lines, const HandheldMember* member) {
    Transaction tx(data.database());
    const int salesDay = holdSalesDay(data, settings, sale.pos, sale.waiter);
    if (salesDay == 0) return refused(Outcome::NoCashSession);
    const std::optional<std::vector<OrderLineInput>> priced = priceCounterLines(data, lines, member);
    if (!priced) return refused(Outcome::UnknownProduct);
    const NewOrder order = orderOf(sale, salesDay, *priced);
    HandheldBooking out =
        bookSale(data, settings, sale, salesDay, *priced, [&order](TData& d) { return std::optional<WrittenOrder>(WriteOrder(d, order)); });
    if (out.booked()) tx.commit();
    return out;
}

// A table's lines paid: every ORDER line is one open line of the table of the same product and
// exactly that amount that is still unpaid (no member's paid round, no reservation or clock
// line), each table line paid once. The lines are booked as the table charged them, as the
// register pays a table, so the takings and the table's bill agree; they are claimed inside the
// booking (a desk that paid them first leaves none to claim), the rest of the table keeps its
// OpenedAmount, and a table left without lines is free (a guest table goes).
HandheldBooking bookTableSale(TData& data, const WorkstationSettings& settings, const SaleToBook& sale, int tableId,
                              const std::vector<HandheldOrderLine>& lines) {
    Transaction tx(data.database());
    const int salesDay = holdSalesDay(data, settings, sale.pos, sale.waiter);
    if (salesDay == 0) return refused(Outcome::NoCashSession);
    // The table's row lock first: every change of its lines waits for it, so the lines read here
    // are the lines claimed below.
    if (!LockTableRow(data, tableId)) return refused(Outcome::NoTable);
    // A handheld sees the tables of its own point of sale (GETTABLELIST); paying another's would
    // book that restaurant's lines into this till.
    if (const std::optional<RestaurantTable> table = ReadTable(data, tableId); !table || table->pos != sale.pos)
        return refused(Outcome::OtherPointOfSale);
    const std::vector<TableLine> onTable = ReadTableLines(data, tableId);
    std::vector<bool> taken(onTable.size(), false);
    ParkedOrder order;
    order.client = sale.memberNumber;
    // A named payer keeps the member on the order (an unnamed one makes it a walk-in sale).
    order.payerName = sale.memberNumber > 0 ? QString::number(sale.memberNumber) : QString();
    order.paymentMethod = sale.paymentMethod;
    order.salesDay = salesDay;
    order.pos = sale.pos;
    order.userId = sale.waiter;
    std::vector<int> ids;
    Money billed;
    for (const HandheldOrderLine& line : lines) {
        size_t i = 0;
        for (; i < onTable.size(); ++i) {
            const TableLine& t = onTable[i];
            if (!taken[i] && t.pType == 0 && t.clientId <= 0 && t.productsNo == line.productId && std::abs(t.amount - line.amount) < 1e-9)
                break;
        }
        if (i == onTable.size()) return refused(Outcome::TableLinesMissing);
        taken[i] = true;
        const TableLine& t = onTable[i];
        order.lines.push_back(ParkedLineOf(t));
        ids.push_back(t.id);
        billed += t.priceInclVat;
    }
    billed = RoundToCents(billed);
    order.claimLines = [tableId, ids, billed](TData& d) {
        const ClaimedTableLines c = ClaimTableLinesForPayment(d, tableId, ids);
        return c.claimed == int(ids.size()) && c.total == billed;
    };
    const NewOrder input = ParkedOrderInput(data, order);
    HandheldBooking out = bookSale(data, settings, sale, salesDay, input.lines, [&order](TData& d) -> std::optional<WrittenOrder> {
        try {
            return WriteTableOrder(d, order);
        } catch (const ParkedLinesTaken&) {
            return std::nullopt;
        }
    });
    if (out.booked()) tx.commit();
    return out;
}

const char* outcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Booked: return "booked";
    case Outcome::NoMoney: return "the club card does not cover it";
    case Outcome::NoMember: return "no such member";
    case Outcome::NoCashSession: return "no open cash session";
    case Outcome::UnknownProduct: return "a line names no product";
    case Outcome::TableLinesMissing: return "a line is not open on the table";
    case Outcome::NoTable: return "no such table";
    case Outcome::OtherPointOfSale: return "the table is another point of sale's";
    }
    return "refused";
}

// The bill, and the table-order tickets for the bar when the settings ask for them, printed by
// the print worker after the answer. A handed-over amount that does not read fails only the bill.
void queueOrderPrints(HandheldContext& context, const HandheldClient& client, const HandheldBooking& booking, int method,
                      int memberIdent, const QString& givenText, const QString& tableText, const QString& tableName) {
    const WorkstationSettings settings = context.settings();
    const std::shared_ptr<const HandheldPrinters> printers = context.printers();
    if (const std::optional<Money> given = HandheldMoney(givenText)) {
        HandheldOrderBill bill;
        bill.orderNo = booking.orderNo;
        bill.hasMember = booking.memberNumber > 0;
        bill.memberIdent = booking.memberNumber > 0 ? memberIdent : 0;
        bill.userNumber = client.UserNumber;
        bill.given = *given;
        bill.paymentMethod = method;
        bill.tableText = tableText;
        context.afterReply([settings, printers, bill](TData& d) { PrintHandheldOrderBill(d, settings, *printers, bill); });
    } else {
        context.log(QStringLiteral("order %1: no bill, the amount handed over does not read: ").arg(booking.orderNo) + givenText);
    }
    if (settings.PrintOrderTicket && settings.TableOrderTicket && settings.TablePrinter != -1 &&
        HasTableTicketLines(booking.lines, settings.NotKitchenOrder)) {
        const QString waiter = GetUserNameByNumber(context.data(), client.UserNumber);
        const QString text = tableName.isEmpty() ? QString::number(booking.orderNo) : QString::number(booking.orderNo) + QLatin1Char(' ') + tableName;
        const int orderNo = booking.orderNo;
        context.afterReply(
            [settings, printers, orderNo, waiter, text](TData& d) { PrintHandheldOrderTickets(d, settings, *printers, orderNo, waiter, text, 2); });
    }
}

}  // namespace

QString HandheldOrder(HandheldContext& context, HandheldClient& client, const QStringList& fields) {
    const auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    context.log(QStringLiteral("order received from ") + client.RemoteAddress);
    const auto refuse = [&context](const QString& why) {
        context.log(QStringLiteral("order not accepted: ") + why);
        return QString::fromLatin1(kOrderNotAccepted);
    };
    const std::optional<std::vector<HandheldOrderLine>> lines = ParseHandheldOrderLines(field(4));
    if (!lines) return refuse(QStringLiteral("the line list does not read"));
    // An order of nothing is taken, and books nothing.
    if (lines->empty()) return QString::fromLatin1(kOrderAccepted);
    const std::optional<int> method = HandheldInt(field(0));
    if (!method || *method <= 0) return refuse(QStringLiteral("payment method ") + field(0));
    const int memberIdent = HandheldInt(field(2)).value_or(0);
    const std::optional<int> tableId = HandheldInt(field(3));
    if (!tableId || *tableId < 0) return refuse(QStringLiteral("table ") + field(3));

    TData& data = context.data();
    const WorkstationSettings& settings = context.settings();
    std::optional<HandheldMember> member;
    if (memberIdent > 0) {
        member = FindHandheldMember(data, memberIdent);
        if (!member) return refuse(QStringLiteral("no member ") + QString::number(memberIdent));
    }
    // A club card is a member's: without one there is no card to debit.
    if (*method == pmCLUBCARD && !member) return refuse(QStringLiteral("a club card without member"));
    // A sale paid later (direct debit, the basket) or in points or tokens needs the books of its
    // own method, which a handheld's closed payment would never reach: nobody would collect it.
    if (*method != pmCash && *method != pmCLUBCARD) {
        if (PaymentMethodKeepsOwnBooks(data, *method))
            return refuse(QStringLiteral("payment method %1 is not taken on a handheld").arg(*method));
        // A sale paid by a method the club does not have would be counted under nothing.
        if (scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM PaymentMethods WHERE ID = ?"), {*method}).toInt() == 0)
            return refuse(QStringLiteral("no payment method %1").arg(*method));
    }

    // A card at its limit pays no further ORDER, even one of 0.00.
    const SaleToBook sale{*method, member ? member->number : 0, client.UserNumber, client.Pos, true};
    Transaction tx(data.database());
    // The table's texts for the tickets are read before the payment (a guest table paid goes).
    QString tableText, tableName;
    if (*tableId > 0) {
        tableText = TableTicketText(data, *tableId);
        tableName = scalar(data.database(), QStringLiteral("SELECT Name FROM tables WHERE ID = ?"), {*tableId}).toString();
    }
    const HandheldBooking booking = *tableId > 0 ? bookTableSale(data, settings, sale, *tableId, *lines)
                                                 : bookCounterSale(data, settings, sale, *lines, member ? &*member : nullptr);
    if (!booking.booked()) {
        if (booking.outcome == Outcome::NoMoney) {
            context.log(QStringLiteral("order not accepted: ") + QString::fromLatin1(outcomeText(booking.outcome)));
            return QString::fromLatin1(kOrderNoMoney);
        }
        return refuse(QString::fromLatin1(outcomeText(booking.outcome)));
    }
    // The handheld learns of nothing it was not told: a connection gone before the commit books
    // nothing.
    if (!context.connectionOpen()) {
        context.log(QStringLiteral("order dropped: the connection closed before it was booked"));
        return {};
    }
    tx.commit();
    context.log(QStringLiteral("order %1 booked").arg(booking.orderNo));
    queueOrderPrints(context, client, booking, *method, memberIdent, field(1), tableText, tableName);
    return QString::fromLatin1(kOrderAccepted);
}

}  // namespace vd::online
