/*
 * Queries the table on each call and caches nothing; an empty table gives an empty list, and a
 * null Name an empty string.
 */
#include "core/users/club_registrations.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

std::vector<ClubRegistration> ListClubRegistrations(const TData& data) {
    std::vector<ClubRegistration> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM Registration ORDER BY ID"));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

}  // namespace vd
