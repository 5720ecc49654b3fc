#include "members/edit_access_log.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

void LogEditAccess(const TData& data, int memberNumber, const QString& operation, const TUser& user,
                   const QDateTime& when) {
    const bool support = user.Number == 0;
    execSql(data.database(),
            QStringLiteral("INSERT INTO EditAccess (ClientNo, EditDate, UserID, UserName, Operation) VALUES (?, ?, ?, ?, ?)"),
            {memberNumber, when, support ? 0 : int(user.Number), support ? QStringLiteral("Support") : user.Name,
             operation.left(90)});
}

}  // namespace vd
