/*
 * Reads every resource and folds its Visible and Active flags into one; a NULL in either counts as
 * false, as toBool gives for it.
 */
#include "resources/online_activities.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

std::vector<OnlineActivityRow> ListOnlineActivities(const TData& data) {
    std::vector<OnlineActivityRow> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name, Visible, Active FROM Resourses ORDER BY ID"));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toBool() && q.value(3).toBool()});
    return out;
}

}  // namespace vd
