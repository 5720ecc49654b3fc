#include "online/handheld_prices.h"

#include "core/base/date_routines.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "ledger/orders.h"
#include "pos/cash_layout.h"
#include "pos/catalogue.h"
#include "pos/restaurant_tables.h"
#include "pos/status_reductions.h"

#include <algorithm>

namespace vd {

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
    if (!q.value(1).isNull()) m.status = q.value(1).toInt();
    m.birthDate = q.value(2).toDate();
    m.clubCard = Money::fromVariant(q.value(3));
    return m;
}

std::optional<HandheldMember> FindHandheldMember(const TData& data, const QString& idMethod) {
    bool ok = false;
    const int id = idMethod.toInt(&ok);
    return ok ? FindHandheldMember(data, id) : std::nullopt;
}

Money GetMemberPrice(const TData& data, const HandheldMember& member, int productId, Money fallback, const QDate& today) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT PriceInclVAT FROM Products WHERE ID = ? AND COALESCE(Deleted, ?) = ?"),
                          {productId, false, false});
    if (!q.next()) return fallback;
    // An open price has nothing to reduce: the amount typed (sent) stands, as at the register.
    if (q.value(0).isNull()) return fallback;
    const Money price = Money::fromVariant(q.value(0));
    if (price == kOpenPriceMarker) return fallback;
    if (!member.status) return price;
    const std::optional<ProductReduction> row = ReadProductReduction(data, productId, *member.status);
    if (!row) return price;
    std::optional<int> age;
    if (member.birthDate.isValid()) age = GetAgeOn(member.birthDate, today);
    return StatusReducedPrice(price, row->reduction.value_or(0), row->bands(), age);
}

Money GetMemberPrice(const TData& data, const HandheldMember& member, const QString& productId, Money fallback,
                     const QDate& today) {
    bool ok = false;
    const int id = productId.toInt(&ok);
    if (!ok) return fallback;
    return GetMemberPrice(data, member, id, fallback, today);
}

bool HasUnprintedTableLines(const std::vector<TableLine>& tableLines, bool notKitchenOrder) {
    return std::any_of(tableLines.begin(), tableLines.end(),
                       [&](const TableLine& l) { return !l.printed1 && !(notKitchenOrder && l.dish); });
}

bool HasTableTicketLines(const std::vector<OrderLineInput>& orderLines, bool notKitchenOrder) {
    if (!notKitchenOrder) return true;
    return std::any_of(orderLines.begin(), orderLines.end(), [](const OrderLineInput& l) { return !l.Dish; });
}

}  // namespace vd
