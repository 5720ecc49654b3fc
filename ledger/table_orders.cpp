/*
 * Turns the lines of a parked order into a sales order and divides a line when only part of it is
 * paid. Rows become ParkedLine values, SelectedPartOf and RemainderAfter split one between what is
 * paid and what stays, and ParkedOrderInput builds the NewOrder that WriteOrder books. Tab and
 * table orders take the same path, in one transaction that covers both claiming the lines and
 * writing the order.
 */
#include "ledger/table_orders.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "ledger/vat_split.h"

#include <cfenv>
#include <cmath>

namespace vd {

namespace {
Money moneyOf(const QVariantMap& row, const char* column) { return Money::fromVariant(valueOf(row, QString::fromLatin1(column))); }

WrittenOrder writeParked(TData& data, const ParkedOrder& order) {
    Transaction tx(data.database());
    // The claim runs inside the transaction and before the order is written, so lines that cannot
    // be claimed end in the throw, short of WriteOrder and the commit. An order without a
    // claimLines callback is written unclaimed.
    if (order.claimLines && !order.claimLines(data)) throw ParkedLinesTaken();
    const WrittenOrder out = WriteOrder(data, ParkedOrderInput(data, order));
    tx.commit();
    return out;
}
}  // namespace

ParkedLine ParkedLineFromRow(const QVariantMap& row) {
    ParkedLine l;
    l.lineId = valueOf(row, QStringLiteral("ID")).toInt();
    const QVariant product = valueOf(row, QStringLiteral("ProductsNo"));
    // A NULL or absent product becomes -1, which ParkedOrderInput's test for a number above 0
    // keeps out of the stock count.
    l.ProductsNo = product.isNull() || !product.isValid() ? -1 : product.toInt();
    l.ProductName = valueOf(row, QStringLiteral("ProductName")).toString();
    l.Amount = valueOf(row, QStringLiteral("Amount")).toDouble();
    l.PriceExclVAT = moneyOf(row, "PriceExclVat");
    l.VAT = moneyOf(row, "Vat");
    l.PriceInclVAT = moneyOf(row, "PriceInclVat");
    l.Price = moneyOf(row, "Price");
    l.VATproc = valueOf(row, QStringLiteral("VatProc")).toDouble();
    l.Dish = valueOf(row, QStringLiteral("Dish")).toBool();
    l.KitchenGroup = valueOf(row, QStringLiteral("KitchenGroup")).toInt();
    l.PType = valueOf(row, QStringLiteral("PType")).toInt();
    return l;
}

// A name of blanks only counts as no payer, and the order then goes to client 0 whatever number
// came with it.
int ParkedOrderClient(const QString& payerName, int client) { return payerName.trimmed().isEmpty() ? 0 : client; }

int SoldStockUnits(double amount) {
    // The default rounding mode rounds a tie to the even integer.
    const int previous = std::fegetround();
    // nearbyint follows the current rounding mode, so the mode is set for this one call and put
    // back after it. 2.5 gives 2 and 3.5 gives 4.
    std::fesetround(FE_TONEAREST);
    const int units = int(std::nearbyint(amount));
    std::fesetround(previous);
    return units;
}

ParkedLine RemainderAfter(const ParkedLine& line, int quantity) {
    ParkedLine rest = line;
    // Taking the full amount or more leaves an empty rest, and an Amount near zero must stop here
    // because it is the divisor below.
    if (quantity >= line.Amount - 1e-9 || std::abs(line.Amount) < 1e-9) {
        rest.Amount = 0;
        rest.PriceInclVAT = rest.PriceExclVAT = rest.VAT = Money();
        return rest;
    }
    // The paid part is the unit share of the line's total; the rest keeps the line's split, as the
    // table keeps it when a part of a line is paid.
    const Money paid = RoundToCents(line.PriceInclVAT.times(quantity / line.Amount));
    // Taking 1 of 3 units at 10.00 makes the paid part 3.33 and leaves 6.67 to split here.
    const InclVatSplit left = SplitInclVatLike(line.PriceInclVAT - paid, {line.PriceExclVAT, line.VAT, line.PriceInclVAT});
    rest.Amount = line.Amount - quantity;
    rest.PriceInclVAT = left.incl;
    rest.PriceExclVAT = left.excl;
    rest.VAT = left.vat;
    return rest;
}

// Found by subtracting the rest, so part and rest add up to the line to the cent, and a quantity
// above the line's Amount yields just the line.
ParkedLine SelectedPartOf(const ParkedLine& line, int quantity) {
    const ParkedLine rest = RemainderAfter(line, quantity);
    ParkedLine part = line;
    part.Amount = line.Amount - rest.Amount;
    part.PriceInclVAT = line.PriceInclVAT - rest.PriceInclVAT;
    part.PriceExclVAT = line.PriceExclVAT - rest.PriceExclVAT;
    part.VAT = line.VAT - rest.VAT;
    return part;
}

NewOrder ParkedOrderInput(TData& data, const ParkedOrder& order) {
    NewOrder o;
    o.PersNo = ParkedOrderClient(order.payerName, order.client);
    o.SaleDate = order.saleDate.isValid() ? order.saleDate : QDate::currentDate();
    // Only a negative user or point of sale falls back to the current one; 0 is kept as given. For
    // the sales day 0 falls back too.
    o.UserID = order.userId >= 0 ? order.userId : int(CurrentUser().Number);
    o.POS = order.pos >= 0 ? order.pos : ws().Pos;
    o.PaymentMethod = order.paymentMethod;
    o.SalesDay = order.salesDay > 0 ? order.salesDay : OpenSalesDay(data, CashSessionScope::ofWorkstation());
    o.Booked = order.booked;
    for (const ParkedLine& l : order.lines) {
        OrderLineInput in;
        in.ProductsNo = l.ProductsNo;
        in.ProductName = l.ProductName;
        in.Amount = l.Amount;
        in.PriceInclVAT = RoundToCents(l.PriceInclVAT);
        // A line kept without its split (neither excl. nor VAT, an amount all the same) is split
        // at its rate rather than booked as all VAT.
        if (!(l.PriceExclVAT.isZero() && l.VAT.isZero() && !l.PriceInclVAT.isZero())) in.PriceExclVAT = RoundToCents(l.PriceExclVAT);
        in.Price = l.Price;
        in.VATproc = l.VATproc;
        in.Dish = l.Dish;
        in.KitchenGroup = l.KitchenGroup;
        const bool product = l.PType == 0 && l.ProductsNo > 0;
        in.StockUnits = order.takeStock && product ? SoldStockUnits(l.Amount) : 0;
        o.lines.push_back(in);
    }
    return o;
}

WrittenOrder WriteTabOrder(TData& data, const ParkedOrder& order) { return writeParked(data, order); }

WrittenOrder WriteTableOrder(TData& data, const ParkedOrder& order) { return writeParked(data, order); }

}  // namespace vd
