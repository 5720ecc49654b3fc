#include "members/edit_access_log.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "members/member_fields.h"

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

std::vector<DayEditEntry> EditsOfDay(const TData& data, const QDate& day) {
    std::vector<DayEditEntry> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT e.EditDate, e.ClientNo, m.Number, m.Name, m.Interjection, m.Lastname, e.UserName, "
                                         "e.Operation FROM EditAccess e LEFT JOIN Members m ON m.Number = e.ClientNo "
                                         "WHERE e.EditDate >= ? AND e.EditDate < ? ORDER BY e.EditDate, e.ID"),
                          {QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))});
    while (q.next()) {
        DayEditEntry e;
        e.editDate = q.value(0).toDateTime();
        e.clientNo = q.value(1).toInt();
        if (!q.value(2).isNull())
            e.clientName = MemberFullNameField(q.value(3).toString(), q.value(4).toString(), q.value(5).toString());
        e.userName = q.value(6).toString();
        e.operation = q.value(7).toString();
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace vd
