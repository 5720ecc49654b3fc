#include "pos/table_payment.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/client_numbers.h"
#include "ledger/table_orders.h"
#include "pos/catalogue.h"
#include "pos/pos_log.h"
#include "pos/restaurant_tables.h"
#include "resources/resource_lights.h"

namespace vd {

namespace {
// The time line of a stopped stretch; 0 when the minute product is gone.
int writeTimeLine(TData& data, const RestaurantTable& t, ClockPayer payer, int waiterNo, const QDateTime& now, Money* charged) {
    namespace p = tbl::Products;
    const std::optional<QVariantMap> product = ReadProduct(data, t.minuteProduct);
    if (!product || valueOf(*product, p::Deleted).toBool()) return 0;
    const QDateTime start(t.startDate.isValid() ? t.startDate : now.date(), t.startTime);
    const ClockCharge c = TableClockCharge(ClockPricesOf(*product, payer), TableClockMinutes(start, now));
    NewTableLine line;
    line.productsNo = t.minuteProduct;
    line.productName = valueOf(*product, p::Name).toString();
    line.amount = 1;
    line.priceInclVat = c.incl;
    line.price = c.incl;
    line.priceExclVat = c.excl;
    line.vatPercent = c.vatPercent;
    line.waiterId = waiterNo;
    line.dish = valueOf(*product, p::Dish).toBool();
    line.kitchenGroup = valueOf(*product, p::AddOnGroup).toBool() ? 0 : valueOf(*product, p::KitchenGroup).toInt();
    line.stamp = now;
    *charged = c.incl;
    return AddTableLine(data, t.id, line);
}
}  // namespace

namespace {
// The clock key; `stopOnly`: a clock found stopped (by another desk meanwhile) is left so.
TableClockToggle toggleClock(TData& data, int tableId, ClockPayer payer, int waiterNo, const QDateTime& now, bool stopOnly) {
    TableClockToggle out;
    int relay = 0;
    {
        Transaction tx(data.database());
        // The row is locked before the clock is read: two desks pressing the key at once charge
        // one stretch, and the second one sees the clock as the first left it.
        if (!LockTableRow(data, tableId)) return out;
        const std::optional<RestaurantTable> t = ReadTable(data, tableId);
        if (!t || t->minuteProduct <= 0) return out;
        if (stopOnly && !t->clockRunning) return out;
        out.running = !t->clockRunning;
        if (!out.running && t->startTime.isValid()) out.timeLineId = writeTimeLine(data, *t, payer, waiterNo, now, &out.charged);
        SetTableClock(data, tableId, out.running, now);
        tx.commit();
        relay = t->lighting;
    }
    out.done = true;
    if (relay > 0) {
        // The clock is kept when the relay cannot be switched: the light driver is told by its row.
        try {
            SwitchRelay(data, relay, out.running ? kLightOn : kLightOff);
        } catch (const std::exception& e) {
            qCWarning(lcPos).noquote() << QStringLiteral("relay %1 of table %2 not switched: %3").arg(relay).arg(tableId).arg(e.what());
        }
    }
    return out;
}
}  // namespace

TableClockToggle ToggleTableClock(TData& data, int tableId, ClockPayer payer, int waiterNo, const QDateTime& now) {
    return toggleClock(data, tableId, payer, waiterNo, now, false);
}

std::optional<TableBill> TableBillOf(const TData& data, int tableId, const TableSelection* selection) {
    const std::optional<RestaurantTable> t = ReadTable(data, tableId);
    if (!t) return std::nullopt;
    TableBill bill;
    bill.tableId = tableId;
    bill.tableName = t->name;
    // A day visitor's guest table carries his visitor number, not a member's: it is paid without
    // a client, as the table screen shows it.
    bill.clientNo = (t->guest && t->memberNo == 0) ? 0 : t->cliNum;
    bill.selection = selection != nullptr;
    for (const TableLine& line : ReadTableLines(data, tableId)) {
        // A member's round (ClientID) was paid on his card as it went on: it is not owed again.
        if (line.pType != 0 || line.clientId > 0) continue;
        const ParkedLine l = ParkedLineOf(line);
        if (selection) {
            const int units = selection->selected(line.id);
            if (units <= 0) continue;
            bill.units[line.id] = units;
            bill.lines.push_back(SelectedPartOf(l, units));
        } else {
            bill.lineIds.push_back(line.id);
            bill.lines.push_back(l);
        }
        bill.amount = RoundToCents(bill.amount + bill.lines.back().PriceInclVAT);
    }
    if (selection && bill.lines.empty()) return std::nullopt;
    return bill;
}

Money SelectedAmountOf(const TableLine& line, int units) {
    return units <= 0 ? Money() : SelectedPartOf(ParkedLineOf(line), units).PriceInclVAT;
}

std::optional<TableBill> PrepareTableBill(TData& data, int tableId, const TableSelection* selection, ClockPayer payer,
                                          int waiterNo, const QDateTime& now) {
    const std::optional<RestaurantTable> t = ReadTable(data, tableId);
    if (!t) return std::nullopt;
    if (t->clockRunning) toggleClock(data, tableId, payer, waiterNo, now, true);
    return TableBillOf(data, tableId, selection);
}

ParkedOrder TableOrderOf(const TableBill& bill, const QString& payerName) {
    ParkedOrder order;
    order.client = bill.clientNo;
    order.payerName = payerName;
    order.lines = bill.lines;
    const int tableId = bill.tableId;
    const bool selection = bill.selection;
    Money sum;
    for (const ParkedLine& l : bill.lines) sum = sum + l.PriceInclVAT;
    const Money billed = RoundToCents(sum);
    // A selection takes off each line the quantity its part pays (a half portion selected is
    // its 0.5, not one unit it does not hold).
    std::vector<std::pair<int, double>> parts;
    for (const ParkedLine& l : bill.lines) parts.emplace_back(l.lineId, l.Amount);
    order.claimLines = [tableId, selection, billed, parts, ids = bill.lineIds](TData& d) {
        if (selection) {
            for (const auto& [lineId, quantity] : parts) {
                // A return line (a negative quantity) is only ever selected whole.
                const bool taken = quantity > 0 ? ReduceTableLineQuantity(d, lineId, quantity)
                                                : ClaimTableLinesForPayment(d, tableId, {lineId}).claimed == 1;
                if (!taken) return false;
            }
            // A selection that took the last units frees the table (a guest table goes).
            if (ReadTableLines(d, tableId).empty()) FreeTable(d, tableId);
            return true;
        }
        // Every line still there and still as billed: a part of one paid at another desk since
        // would otherwise be paid twice.
        const ClaimedTableLines c = ClaimTableLinesForPayment(d, tableId, ids);
        return c.claimed == int(ids.size()) && c.total == billed;
    };
    return order;
}

std::function<int(TData&, int, int)> TableOrderWriter(const TableBill& bill, const QString& payerName) {
    return [order = TableOrderOf(bill, payerName)](TData& data, int paymentMethod, int salesDay) {
        ParkedOrder o = order;
        o.paymentMethod = paymentMethod;
        o.salesDay = salesDay;
        return WriteTableOrder(data, o).OrderNo;
    };
}

PaymentSession TablePayment(TData& data, const PaymentSetUp& setUp, const TableBill& bill, PaymentContext context) {
    PaymentScreen screen = PaymentScreen::CreatePayment(setUp.env, setUp.client, FormatMoney(bill.amount), pkProducts,
                                                        bill.tableName, false, bill.selection, 0);
    if (context.memberNumber == 0 && bill.clientNo > 0 && !IsCompanyClient(bill.clientNo)) context.memberNumber = bill.clientNo;
    context.writeOrder = TableOrderWriter(bill, setUp.client.known ? setUp.client.name : bill.tableName);
    if (context.origAmount.isZero()) context.origAmount = bill.amount;
    PaymentSession s{std::move(screen), std::make_unique<PaymentService>(data, std::move(context))};
    s.screen.setHooks(s.service->hooks());
    return s;
}

}  // namespace vd
