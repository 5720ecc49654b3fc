#include "members/body_data.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

void DeleteMemberBodyData(const TData& data, int memberNumber) {
    execSql(data.database(), QStringLiteral("DELETE FROM Body WHERE ClientID = ?"), {memberNumber});
}

}  // namespace vd
