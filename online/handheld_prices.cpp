/*
 * Finds the member and the products a handheld's request names and turns each requested line into
 * an order line with its price. A booking reads its products in one query, then prices line by
 * line: an open price takes the amount sent, a member the price his status gives him, a guest the
 * catalogue's price. An absent optional (status, priceInclVat, price) carries meaning from the
 * reading functions to the pricing ones, so it must not be replaced by zero. The last two
 * functions decide whether lines call for a table ticket.
 */
#include "online/handheld_prices.h"

#include "core/base/date_routines.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "ledger/orders.h"
#include "online/handheld_protocol.h"
#include "pos/cash_layout.h"
#include "pos/catalogue.h"
#include "pos/restaurant_tables.h"
#include "pos/status_reductions.h"

#include <algorithm>

namespace vd {

// When several members share an identification, the lowest Number wins. With no match MIN gives
// NULL, which equals no Number, so no row comes back.
std::optional<HandheldMember> FindHandheldMember(const TData& data, int idMethod) {
    if (idMethod <= 0) return std::nullopt;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Number, Status, BirthDate, Amount FROM Members "
                                         "WHERE Number = (SELECT MIN(Number) FROM Members WHERE IDMethod = ?)"),
                          {idMethod});
    if (!q.next()) return std::nullopt;
    HandheldMember m;
    m.number = q.value(0).toInt();
    m.idMethod = idMethod;
    // A NULL status stays unset, and GetMemberPrice then charges the full catalogue price.
    if (!q.value(1).isNull()) m.status = q.value(1).toInt();
    m.birthDate = q.value(2).toDate();
    m.clubCard = Money::fromVariant(q.value(3));
    return m;
}

std::optional<HandheldMember> FindHandheldMember(const TData& data, const QString& idMethod) {
    const std::optional<int> id = online::HandheldInt(idMethod);
    return id ? FindHandheldMember(data, *id) : std::nullopt;
}

// An unknown or deleted product is simply missing from the map, which priceCounterLines takes as
// its sign to refuse the sale. An id asked for twice gives one entry.
std::map<int, HandheldProduct> ReadHandheldProducts(const TData& data, const std::vector<int>& productIds) {
    std::map<int, HandheldProduct> out;
    if (productIds.empty()) return out;
    // One placeholder a product (a request names a few): the key's index finds them, where a
    // list bound as one value leaves the planner to scan the catalogue.
    QVariantList values(productIds.begin(), productIds.end());
    // These two fill the placeholders after the IN list, so they must follow the ids; a NULL
    // Deleted counts as not deleted.
    values << false << false;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Name, PriceInclVAT, Price, Vat, Dish, KitchenGroup, AddOnGroup FROM Products "
                                         "WHERE ID IN (%1) AND COALESCE(Deleted, ?) = ?")
                              .arg(QStringList(qsizetype(productIds.size()), QStringLiteral("?")).join(QLatin1Char(','))),
                          values);
    while (q.next()) {
        HandheldProduct p;
        p.id = q.value(0).toInt();
        p.name = q.value(1).toString();
        // The register's open-price marker is no price either.
        if (!q.value(2).isNull() && Money::fromVariant(q.value(2)) != kOpenPriceMarker) p.priceInclVat = Money::fromVariant(q.value(2));
        if (!q.value(3).isNull()) p.price = Money::fromVariant(q.value(3));
        p.vat = q.value(4).toDouble();
        p.dish = q.value(5).toBool();
        p.kitchenGroup = q.value(6).toInt();
        p.addOn = q.value(7).toBool();
        out.emplace(p.id, std::move(p));
    }
    return out;
}

Money GetMemberPrice(const TData& data, const HandheldMember& member, const HandheldProduct& product, Money fallback,
                     const QDate& today) {
    // An open price has nothing to reduce: the amount typed (sent) stands, as at the register.
    if (!product.priceInclVat) return fallback;
    const Money price = *product.priceInclVat;
    if (!member.status) return price;
    const std::optional<ProductReduction> row = ReadProductReduction(data, product.id, *member.status);
    if (!row) return price;
    std::optional<int> age;
    // Without a valid birth date the age stays unset rather than becoming 0, which could fall into
    // a children's band.
    if (member.birthDate.isValid()) age = GetAgeOn(member.birthDate, today);
    return StatusReducedPrice(price, row->reduction.value_or(0), row->bands(), age);
}

Money GetMemberPrice(const TData& data, const HandheldMember& member, int productId, Money fallback, const QDate& today) {
    const std::map<int, HandheldProduct> found = ReadHandheldProducts(data, {productId});
    if (found.empty()) return fallback;
    return GetMemberPrice(data, member, found.begin()->second, fallback, today);
}

Money GetMemberPrice(const TData& data, const HandheldMember& member, const QString& productId, Money fallback,
                     const QDate& today) {
    const std::optional<int> id = online::HandheldInt(productId);
    return id ? GetMemberPrice(data, member, *id, fallback, today) : fallback;
}

// The quantity must not be 0, since an open price is divided by it; ParseHandheldOrderLines
// refuses amounts below 1.
OrderLineInput PriceHandheldLine(const TData& data, const HandheldProduct& p, int quantity, Money amountSent,
                          const HandheldMember* member, const QDate& today) {
    OrderLineInput l;
    l.ProductsNo = p.id;
    l.ProductName = p.name;
    l.Amount = quantity;
    l.VATproc = p.vat;
    l.Dish = p.dish;
    l.KitchenGroup = p.kitchenGroup;
    if (!p.priceInclVat) {
        // An open price: the waiter typed the line's amount; the unit follows from it.
        l.PriceInclVAT = RoundToCents(amountSent);
        // The line's amount leads, not the unit: 10.00 for 3 gives a unit of 3.33 while the line
        // stays 10.00.
        l.Price = RoundToCents(amountSent.times(1.0 / quantity));
        return l;
    }
    if (member) {
        l.Price = GetMemberPrice(data, *member, p, amountSent, today);
        l.PriceInclVAT = RoundToCents(l.Price * quantity);
        return l;  // the part without VAT is split from the reduced price
    }
    l.Price = RoundToCents(*p.priceInclVat);
    // Multiplied before rounding: 3 at 1.333 make 4.00, where the rounded unit would give 3.99.
    l.PriceInclVAT = RoundToCents(*p.priceInclVat * quantity);
    if (p.price) l.PriceExclVAT = *p.price * quantity;  // the catalogue's own two prices
    return l;
}

// With notKitchenOrder set, an unprinted dish does not count.
bool HasUnprintedTableLines(const std::vector<TableLine>& tableLines, bool notKitchenOrder) {
    return std::any_of(tableLines.begin(), tableLines.end(),
                       [&](const TableLine& l) { return !l.printed1 && !(notKitchenOrder && l.dish); });
}

// Without notKitchenOrder the answer is true even for an empty list; with it, an order of dishes
// alone gets no ticket.
bool HasTableTicketLines(const std::vector<OrderLineInput>& orderLines, bool notKitchenOrder) {
    if (!notKitchenOrder) return true;
    return std::any_of(orderLines.begin(), orderLines.end(), [](const OrderLineInput& l) { return !l.Dish; });
}

}  // namespace vd
