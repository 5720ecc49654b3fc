/*
 * Handles the handheld's bill and ticket requests. The line lists of PRINT and CALCULATEDISCOUNT
 * pass through one parser, so the same limits hold for both. Provisional orders are written to the
 * scratch database, while the real orders are only read. A handler that prints sends its
 * acceptance itself, queues the printing with afterReply and returns an empty text; the others
 * return their reply as text.
 */
#include "online/handheld_bills.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "ledger/cash_sessions.h"
#include "ledger/vat_split.h"
#include "online/handheld_prices.h"
#include "online/handheld_tickets.h"
#include "pos/cash_layout.h"
#include "pos/restaurant_tickets.h"

#include <QDate>
#include <cstdlib>
#include <stdexcept>

namespace vd::online {

namespace {

// The scratch database on the calling thread's own connection (the server's or the print
// worker's).
QSqlDatabase scratchOf(const TData& data) { return data.scratchForThread(QStringLiteral("handheld")); }

// A field that names a number, or `otherwise`.
int intOr(const QStringList& fields, int index, int otherwise) {
    // A missing field and an unreadable one both give `otherwise`. Indexes start at 0 for what the
    // header calls field 2, so the header's field 4 is index 2 here.
    return index < fields.size() ? HandheldInt(fields.at(index)).value_or(otherwise) : otherwise;
}
QString field(const QStringList& fields, int index) { return index < fields.size() ? fields.at(index) : QString(); }

// The member a request names by his identification: a whole number above 0 that a member has.
std::optional<HandheldMember> memberOf(const TData& data, const QString& ident) {
    return FindHandheldMember(data, HandheldInt(ident).value_or(0));
}

// A product as a provisional bill's line needs it.
struct BillProduct {
    bool found = false;
    QString name;
    double vat = 0;
    bool dish = false;
    std::optional<Money> price;  // the catalogue's unit price incl. VAT; none: open, or a product that is gone
};

BillProduct readProduct(const TData& data, int id) {
    BillProduct p;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Name, Vat, Dish, PriceInclVAT, Deleted FROM Products WHERE ID = ?"), {id});
    // An unknown product keeps the defaults: no name, VAT rate 0 and no price, so its line is
    // billed at the amount sent.
    if (!q.next()) return p;
    p.found = true;
    p.name = q.value(0).toString();
    p.vat = q.value(1).toDouble();
    p.dish = q.value(2).toBool();
    const Money price = Money::fromVariant(q.value(3));
    // Name, VAT rate and dish flag stay filled when the price is left out, so a deleted product's
    // line still shows its name and splits its VAT at the right rate.
    if (!q.value(3).isNull() && price != kOpenPriceMarker && !q.value(4).toBool()) p.price = price;
    return p;
}

// A print job whose ticket did not come out fails, so the print worker logs it: the handheld was
// told its request was accepted before anything printed.
void mustHavePrinted(bool printed, const QString& what, const QString& why = QStringLiteral("no printer took it")) {
    if (!printed) throw std::runtime_error((what + QStringLiteral(" was not printed: ") + why).toStdString());
}

// A number of a list reply in its shortest form ("12.5", "3"), the workstation's separator.
QString listNumber(double value) { return formatDecimalNumber(value); }

}  // namespace

std::optional<std::vector<HandheldBillLine>> ParseHandheldBillLines(const QString& list) {
    // One split; token i (from 1) is what GetToken(';', list, i) gives.
    const QStringList tokens = list.split(QLatin1Char(';'));
    // A position outside the list reads as an empty text instead of running past the end.
    const auto token = [&](qsizetype i) { return i >= 1 && i <= tokens.size() ? tokens.at(i - 1) : QString(); };
    const int count = HandheldInt(token(1)).value_or(0);
    std::vector<HandheldBillLine> lines;
    if (count <= 0) return lines;
    // A count beyond what the list can hold is refused before anything is reserved.
    if (qsizetype(count) * 3 + 1 > tokens.size()) return std::nullopt;
    lines.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // Line i starts at token 2 + 3i. In "2;17;3;7.50;21;1;4.00" the second line (i = 1) starts
        // at token 5: product 21, quantity 1, amount 4.00.
        const qsizetype at = 2 + qsizetype(i) * 3;
        const std::optional<int> quantity = HandheldInt(token(at + 1));
        const std::optional<Money> amount = HandheldMoney(token(at + 2));
        if (!quantity || !amount) return std::nullopt;
        // The limits apply to the size without its sign, so negative quantities and amounts pass.
        if (std::abs(*quantity) > kHandheldMaxBillQuantity || std::abs(amount->raw()) > kHandheldMaxBillAmount.raw()) return std::nullopt;
        // Unlike the other two fields, an unreadable product id does not refuse the list; the line
        // is kept with id -1.
        lines.push_back({HandheldInt(token(at)).value_or(-1), *quantity, *amount});
    }
    return lines;
}

// Prices all lines first and opens the transaction afterwards, because the order row, written
// before its lines, already carries their totals.
int WriteHandheldRequestOrder(TData& data, const HandheldRequestOrder& order, const std::vector<HandheldBillLine>& lines) {
    std::optional<HandheldMember> member;
    // An identification that no member has leaves `member` empty, and the order is priced as for a
    // guest.
    if (order.memberIdent > 0) member = FindHandheldMember(data, order.memberIdent);

    std::vector<QVariantMap> rows;
    Money incl, vat;
    for (const HandheldBillLine& l : lines) {
        const BillProduct p = readProduct(data, l.productId);
        Money unit, lineIncl;
        if (p.price) {
            // The member price starts from the catalogue price; the amount the handheld sent plays
            // no part when the product has a price.
            unit = member ? GetMemberPrice(data, *member, l.productId, *p.price) : *p.price;
            lineIncl = RoundToCents(unit.times(l.quantity));
        } else {
            // An open price, or a product no longer sold: the amount the handheld sent.
            lineIncl = RoundToCents(l.amount);
            // The amount sent covers the whole line, so the unit price is worked back from it:
            // 10.00 for 3 gives 3.33, while the line itself stays at 10.00. Quantity 0 takes the
            // whole amount as the unit price, which avoids a division by zero.
            unit = l.quantity != 0 ? RoundToCents(Money::fromRaw(divRoundHalfEven(lineIncl.raw(), l.quantity))) : lineIncl;
        }
        const InclVatSplit split = SplitInclVat(lineIncl, p.vat);
        // The totals add up the split lines instead of splitting the sum again, so rounding cannot
        // make the order differ from its lines.
        incl += split.incl;
        vat += split.vat;
        rows.push_back({{QStringLiteral("Pos"), order.pos},
                        {QStringLiteral("ProductsNo"), l.productId},
                        {QStringLiteral("ProductName"), p.name},
                        {QStringLiteral("Amount"), double(l.quantity)},
                        {QStringLiteral("PriceInclVAT"), split.incl.toVariant()},
                        {QStringLiteral("VATproc"), p.vat},
                        {QStringLiteral("PriceExclVAT"), split.excl.toVariant()},
                        {QStringLiteral("VAT"), split.vat.toVariant()},
                        {QStringLiteral("Price"), unit.toVariant()},
                        {QStringLiteral("Dish"), p.dish},
                        {QStringLiteral("SalesDay"), order.salesDay}});
    }

    // Both inserts must be given this same connection, or they would fall outside the transaction
    // opened on it.
    const QSqlDatabase scratch = scratchOf(data);
    Transaction tx(scratch);
    const int orderNo = insertRow(data, QStringLiteral("OTemp"),
                                  {{QStringLiteral("SaleDate"), QDate::currentDate()},
                                   {QStringLiteral("AmountInclVAT"), incl.toVariant()},
                                   {QStringLiteral("AmountVAT"), vat.toVariant()},
                                   {QStringLiteral("AmountExclVAT"), (incl - vat).toVariant()},
                                   {QStringLiteral("Booked"), true},
                                   {QStringLiteral("UserID"), order.userNumber},
                                   {QStringLiteral("POS"), order.pos},
                                   {QStringLiteral("Position"), 0},
                                   {QStringLiteral("SalesDay"), order.salesDay}},
                                  scratch)
                            .toInt();
    // The number exists only once the order row is inserted, so the lines get it here.
    for (QVariantMap& r : rows) r.insert(QStringLiteral("OrderNo"), orderNo);
    if (!rows.empty()) insertRows(data, QStringLiteral("OListTemp"), rows, scratch);
    tx.commit();
    return orderNo;
}

void ClearHandheldRequestOrders(TData& data) {
    const QSqlDatabase scratch = scratchOf(data);
    Transaction tx(scratch);
    // The lines go before the orders they belong to, and one transaction covers both tables.
    deleteRows(data, QStringLiteral("OListTemp"), {}, {}, scratch);
    deleteRows(data, QStringLiteral("OTemp"), {}, {}, scratch);
    tx.commit();
}

QString HandheldPrint(HandheldContext& context, HandheldClient& client, const QStringList& fields) {
    context.log(QStringLiteral("ticket request received from ") + client.RemoteAddress);
    const std::optional<std::vector<HandheldBillLine>> lines = ParseHandheldBillLines(field(fields, 2));
    if (!lines) throw HandheldFieldError("PRINT: a line of the list is no number or beyond the largest a line takes");
    // A list without lines is accepted, but no order is written and nothing is printed.
    if (lines->empty()) return QStringLiteral("PRINTACCEPTED");

    TData& data = context.data();
    const WorkstationSettings& s = context.settings();
    HandheldRequestOrder order;
    order.userNumber = client.UserNumber;
    order.pos = client.Pos;
    order.memberIdent = HandheldInt(field(fields, 0)).value_or(0);
    // The sales day comes from the cash session of this handheld's point of sale and user, under
    // the workstation's opening setting.
    order.salesDay = OpenSalesDay(data, CashSessionScope{client.Pos, s.CashOpening, client.UserNumber});
    // A handheld that is gone would never hear of its bill: nothing is written for it.
    if (!context.connectionOpen()) return {};
    const int orderNo = WriteHandheldRequestOrder(data, order, *lines);

    // Sent only after the order is stored, since the print job finds the bill by its orderNo.
    context.send(QByteArrayLiteral("PRINTACCEPTED"));
    const QString tableText = field(fields, 1);
    const int waiter = client.UserNumber;
    // The job runs when this handler has returned, so it captures copies, the settings among them,
    // and not references to locals or to the client. It works on the TData it is handed. Without
    // printers the && ends in false, and the job fails instead of dereferencing nothing.
    context.afterReply([settings = s, printers = context.printers(), orderNo, waiter, tableText](TData& d) {
        mustHavePrinted(printers && PrintHandheldRequestBill(d, settings, *printers, orderNo, waiter, tableText),
                        QStringLiteral("the bill of ticket request %1").arg(orderNo));
    });
    return {};
}

QString HandheldCalculateDiscount(HandheldContext& context, HandheldClient& client, const QStringList& fields) {
    context.log(QStringLiteral("recalculate received from ") + client.RemoteAddress);
    const std::optional<std::vector<HandheldBillLine>> lines = ParseHandheldBillLines(field(fields, 4));
    // A list with a bad line gets no answer at all, never the part before it.
    if (!lines) throw HandheldFieldError("CALCULATEDISCOUNT: a line of the list is no number or beyond the largest a line takes");
    if (lines->empty()) return QStringLiteral("0");
    const std::optional<HandheldMember> member = memberOf(context.data(), field(fields, 2));
    QString reply = QString::number(lines->size()) + QLatin1Char(';');
    for (const HandheldBillLine& l : *lines) {
        // Here the amount sent is the price of one unit, not of the line as in PRINT, and it is
        // also the base of the member price; the catalogue is not read in this handler. An unknown
        // member leaves it unchanged.
        const Money unit = member ? GetMemberPrice(context.data(), *member, l.productId, l.amount) : l.amount;
        // Each line adds its total, not its unit price: a guest's 3 at 2.50 adds 7.50. The totals
        // follow the order of the list, which is how the handheld can match them to its lines.
        reply += FormatMoney(unit.times(l.quantity)).trimmed() + QLatin1Char(';');
    }
    return reply;
}

QString HandheldServe(HandheldContext& context, HandheldClient& client, const QStringList& fields) {
    // A missing or unreadable course kind counts as 0 and still goes through the printer check
    // below.
    const int kind = intOr(fields, 1, 0);
    const WorkstationSettings& s = context.settings();
    // Without the printer of its kind the request is not taken: no ticket and no answer.
    if (NextCoursePrinterIndex(kind, s.KitchenPrinter, s.TablePrinter) < 0) return {};
    // The acceptance says only that a printer is set for this kind; the table is not looked up
    // before the job runs.
    context.send(QByteArrayLiteral("SERVEACCEPTED"));
    const int tableId = intOr(fields, 0, 0);
    const int waiter = client.UserNumber;
    context.afterReply([settings = s, printers = context.printers(), tableId, kind, waiter](TData& d) {
        mustHavePrinted(printers && PrintHandheldNextCourse(d, settings, *printers, tableId, kind, waiter),
                        QStringLiteral("the next-course ticket of table %1").arg(tableId));
    });
    return {};
}

QString HandheldReprintTicket(HandheldContext& context, HandheldClient& client, const QStringList& fields) {
    // An unreadable number becomes -1 and goes through the same lookup as any other.
    const int orderNo = intOr(fields, 0, -1);
    // The confirmation goes out before the order is looked up, so it tells only that the request
    // arrived. If no order has the number, the handler ends below without queuing a print.
    context.send(QByteArrayLiteral("TICKETREPRINTED"));
    TData& data = context.data();
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT PersNo, PaymentMethod FROM Orders WHERE OrderNo = ?"),
                          {orderNo});
    if (!q.next()) return {};
    const int persNo = q.value(0).toInt();
    HandheldOrderBill bill;
    bill.orderNo = orderNo;
    // A PersNo above 0 is not enough: the member must still exist in Members. For a guest the &&
    // skips that query.
    bill.hasMember = persNo > 0 && scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM Members WHERE Number = ?"),
                                          {persNo})
                                           .toInt() > 0;
    // The bill carries the user who asks for the reprint, while the payment method comes from the
    // stored order.
    bill.userNumber = client.UserNumber;
    bill.paymentMethod = q.value(1).toInt();
    context.afterReply([settings = context.settings(), printers = context.printers(), bill](TData& d) {
        mustHavePrinted(printers && PrintHandheldOrderBill(d, settings, *printers, bill),
                        QStringLiteral("the reprinted bill of order %1").arg(bill.orderNo),
                        QStringLiteral("it has no lines, or no printer took it"));
    });
    return {};
}

QString HandheldGetOrdersList(HandheldContext& context, HandheldClient& client, const QStringList&) {
    // Only orders of the handheld's own point of sale with today's calendar date are listed; the
    // sales day is not considered.
    QSqlQuery q = execSql(context.data().database(),
                          QStringLiteral("SELECT OrderNo, AmountInclVAT FROM Orders WHERE POS = ? AND SaleDate = ? "
                                         "ORDER BY OrderNo"),
                          {client.Pos, QDate::currentDate()});
    QString reply;
    while (q.next()) {
        reply += QString::number(q.value(0).toLongLong()) + QLatin1Char(';');
        // A NULL amount leaves its field empty but keeps the separator, so the fields stay in
        // pairs: "118;;119;12.5;".
        if (!q.value(1).isNull()) reply += listNumber(Money::fromVariant(q.value(1)).toDouble());
        reply += QLatin1Char(';');
    }
    return reply.isEmpty() ? QStringLiteral("0;") : reply;
}

QString HandheldGetOrder(HandheldContext& context, HandheldClient&, const QStringList& fields) {
    const int orderNo = intOr(fields, 0, -1);
    // The join drops lines whose order row is missing, and an unknown number gives an empty reply.
    // Sorting by IDN keeps the sequence the same at each call.
    QSqlQuery q = execSql(context.data().database(),
                          QStringLiteral("SELECT l.ProductsNo, l.Amount, l.PriceInclVAT FROM OrdersList l "
                                         "JOIN Orders o ON o.OrderNo = l.OrderNo WHERE l.OrderNo = ? ORDER BY l.IDN"),
                          {orderNo});
    QString reply;
    while (q.next()) {
        // Three fields for each line: 2 pieces of product 17 with a stored price of 5 give
        // "17;2;5;".
        reply += QString::number(q.value(0).toLongLong()) + QLatin1Char(';') + listNumber(q.value(1).toDouble()) +
                 QLatin1Char(';') + listNumber(Money::fromVariant(q.value(2)).toDouble()) + QLatin1Char(';');
    }
    return reply;
}

QString HandheldGetPaymentMethods(HandheldContext& context, HandheldClient&, const QStringList&) {
    QSqlQuery q = execSql(context.data().database(), QStringLiteral("SELECT ID, Name FROM Paymentmethods ORDER BY ID"));
    QString reply;
    while (q.next()) {
        const QString name = q.value(1).toString();
        // A NULL name reads as an empty text, so it is skipped like a blank one; the reply never
        // holds an ID without a name.
        if (name.trimmed().isEmpty()) continue;
        reply += QString::number(q.value(0).toLongLong()) + QLatin1Char(';') + name + QLatin1Char(';');
    }
    return reply;
}

}  // namespace vd::online
