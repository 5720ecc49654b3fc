/*
 * Answers each look-up with ID and name pairs, three of them straight from a table through one
 * shared reader. The book-keeping numbers come from a registered hook instead, so this code does
 * not depend on billing.
 */
#include "resources/resource_lookups.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"

#include <QSqlQuery>

namespace vd {

namespace {

// The SQL must select an integer key first and the name second; its ORDER BY is the order of the
// list.
std::vector<LookupEntry> entries(const TData& data, const QString& sql, const QVariantList& binds = {}) {
    std::vector<LookupEntry> out;
    QSqlQuery q = execSql(data.database(), sql, binds);
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

}  // namespace

std::vector<LookupEntry> ReservationBookkeepingNumbers(const TData& data) {
    const ResourceLookupHooks* hooks = data.hooks().find<ResourceLookupHooks>();
    // Both tests are needed: the hooks may not be registered, and calling an empty std::function
    // would throw.
    if (!hooks || !hooks->bookkeepingNumbers) return {};
    return hooks->bookkeepingNumbers(data, kReservationProdType);
}

std::vector<LookupEntry> PointOfSaleList(const TData& data) {
    return entries(data, QStringLiteral("SELECT Pos, Name FROM PointsOfSales ORDER BY Name, Pos"));
}

// The key is IDAct, not the relay's own ID: a turnstile relay saved with ID 12 appears as -12. A
// NULL MainGate counts as no main gate.
std::vector<LookupEntry> TurnstileRelayList(const TData& data) {
    return entries(data,
                   QStringLiteral("SELECT IDAct, Name FROM TCPIPRelay WHERE Turngate = ? AND COALESCE(MainGate, ?) = ? "
                                  "ORDER BY Name, ID"),
                   {1, false, false});
}

std::vector<LookupEntry> FingerprintReaderList(const TData& data) {
    return entries(data, QStringLiteral("SELECT ID, Name FROM KELVOReaders ORDER BY Name, ID"));
}

}  // namespace vd
