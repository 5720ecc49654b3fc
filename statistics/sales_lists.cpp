/*
 * Fills the choices of the filter panel, one query after another on the caller's database, and
 * decides whether the multi-club boxes appear. Payment methods come through ReadPayMethods instead
 * of a statement here.
 */
#include "statistics/sales_lists.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "pos/payment_methods.h"

namespace vd {

namespace {

// Reads by position: each statement must select the key first and the name second. A null key
// becomes 0 and a null name an empty text.
std::vector<SalesListItem> read(const TData& data, const QString& sql, const QVariantList& params = {}) {
    std::vector<SalesListItem> out;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

}  // namespace

SalesStatLists ReadSalesStatLists(const TData& data) {
    SalesStatLists l;
    l.users = read(data, QStringLiteral("SELECT Number, Name FROM Users ORDER BY Name"));
    l.pointsOfSale = read(data, QStringLiteral("SELECT Pos, Name FROM PointsOfSales ORDER BY Pos"));
    for (const PayMethodInfo& m : ReadPayMethods(data)) l.payMethods.push_back({m.id, m.name});
    l.locations = read(data, QStringLiteral("SELECT ID, Name FROM Floors ORDER BY Name"));
    // The IS NULL test is needed because a null Deleted never equals the parameter, and those
    // types would vanish from the list.
    l.inscriptionTypes = read(data, QStringLiteral("SELECT ID, Name FROM InscrTypes WHERE Deleted IS NULL OR Deleted = ? ORDER BY Name"), {false});
    l.membershipTypes = read(data, QStringLiteral("SELECT ID, Name FROM MShipsTypes ORDER BY Name"));
    l.productTypes = read(data, QStringLiteral("SELECT Type, Name FROM prodType ORDER BY Name"));
    l.provinces = read(data, QStringLiteral("SELECT ProvinceId, Dutch FROM ProvincesMulti ORDER BY Dutch"));
    l.clubs = read(data, QStringLiteral("SELECT ID, Name FROM Registration ORDER BY Name"));
    // The country is looked up only when a club is set for the workstation. A null CountryCode
    // converts to 0, which leaves multiClub false.
    if (ws().effectiveTSClub() > 0) {
        const int country =
            scalar(data.database(), QStringLiteral("SELECT CountryCode FROM Registration WHERE ID = ?"), {data.registrationRowId()}).toInt();
        l.multiClub = country == 1 || country == 2;
    }
    return l;
}

}  // namespace vd
