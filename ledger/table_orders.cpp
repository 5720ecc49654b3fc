#include "ledger/table_orders.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"

#include <cfenv>
#include <cmath>

namespace vd {

namespace {
Money moneyOf(const QVariantMap& row, const char* column) { return Money::fromVariant(valueOf(row, QString::fromLatin1(column))); }

// A line's three amounts as the share of `units` of its `amount`, each to cents.
ParkedLine scaled(const ParkedLine& line, double units) {
    ParkedLine part = line;
    part.Amount = units;
    if (std::abs(line.Amount) < 1e-9) return part;
    const double share = units / line.Amount;
    part.PriceInclVAT = RoundToCents(line.PriceInclVAT.times(share));
    part.PriceExclVAT = RoundToCents(line.PriceExclVAT.times(share));
    part.VAT = part.PriceInclVAT - part.PriceExclVAT;
    return part;
}

WrittenOrder writeParked(TData& data, const ParkedOrder& order) {
    Transaction tx(data.database());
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

int ParkedOrderClient(const QString& payerName, int client) { return payerName.trimmed().isEmpty() ? 0 : client; }

int SoldStockUnits(double amount) {
    // The default rounding mode rounds a tie to the even integer.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const int units = int(std::nearbyint(amount));
    std::fesetround(previous);
    return units;
}

ParkedLine SelectedPartOf(const ParkedLine& line, int quantity) {
    if (quantity >= line.Amount - 1e-9) return line;
    return scaled(line, quantity);
}

ParkedLine RemainderAfter(const ParkedLine& line, int quantity) {
    const ParkedLine paid = SelectedPartOf(line, quantity);
    ParkedLine rest = line;
    rest.Amount = line.Amount - paid.Amount;
    rest.PriceInclVAT = line.PriceInclVAT - paid.PriceInclVAT;
    rest.PriceExclVAT = line.PriceExclVAT - paid.PriceExclVAT;
    rest.VAT = rest.PriceInclVAT - rest.PriceExclVAT;
    return rest;
}

NewOrder ParkedOrderInput(TData& data, const ParkedOrder& order) {
    NewOrder o;
    o.PersNo = ParkedOrderClient(order.payerName, order.client);
    o.SaleDate = order.saleDate.isValid() ? order.saleDate : QDate::currentDate();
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
        in.PriceExclVAT = RoundToCents(l.PriceExclVAT);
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
