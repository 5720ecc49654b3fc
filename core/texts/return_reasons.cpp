#include "core/texts/return_reasons.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

std::vector<ReturnReason> readReturnReasons(const TData& data, int group) {
    std::vector<ReturnReason> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Reason FROM Returns WHERE GroupID = ? ORDER BY Reason, ID"),
                          {group});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

}  // namespace vd
