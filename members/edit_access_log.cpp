#include "members/edit_access_log.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

void LogEditAccess(const TData& data, int memberNumber, const QString& operation, const TUser& user,
                   const QDateTime& when) {
    const bool support = user.Number == 0;
    execSql(data.database(),
            QStringLiteral("INSERT INTO EditAccess (ClientNo, EditDate, UserID, UserName, Operation) VALUES (?, ?, ?, ?, ?)"),
            {memberNumber, when, support ? 0 : int(user.Number), support ? QStringLiteral("Support") : user.Name,
             operation.left(90)});
}

bool DeleteEditAccessEntry(const TData& data, int memberNumber, int id) {
    return deleteRows(data, QStringLiteral("EditAccess"), QStringLiteral("ID = ? AND ClientNo = ?"), {id, memberNumber}) > 0;
}

std::vector<EditAccessEntry> memberEditLog(const TData& data, int memberNumber) {
    std::vector<EditAccessEntry> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, EditDate, UserName, Operation FROM EditAccess WHERE ClientNo = ? "
                                         "ORDER BY EditDate DESC, ID DESC"),
                          {memberNumber});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toDateTime(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

}  // namespace vd
