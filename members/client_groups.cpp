/*
 * Reads and writes the group names and the member rows that point to them by GroupID. A single
 * member row is inserted or deleted without a transaction here, because the caller holds one and
 * has taken LockClientGroup in it; deleting a whole group opens its own. A write that changed
 * something announces its table through notifyChanged, so that readers can refresh.
 */
#include "members/client_groups.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QSqlQuery>

namespace vd {

namespace {
const QString kNames = QStringLiteral("ClientGroupNames");
const QString kMembers = QStringLiteral("ClientGroups");
// The longest name stored, in characters; SaveClientGroupName cuts the rest off without a message.
constexpr int kNameSize = 32;

// Reads by position: a statement used with it must select ID, Name and Memo in that order.
ClientGroupName groupFrom(const QSqlQuery& q) {
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
}
}  // namespace

std::vector<ClientGroupName> ReadClientGroups(const TData& data) {
    std::vector<ClientGroupName> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name, Memo FROM ClientGroupNames ORDER BY Name, ID"));
    while (q.next()) out.push_back(groupFrom(q));
    return out;
}

std::optional<ClientGroupName> ReadClientGroup(const TData& data, int groupId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name, Memo FROM ClientGroupNames WHERE ID = ?"), {groupId});
    if (!q.next()) return std::nullopt;
    return groupFrom(q);
}

std::vector<ClientGroupMember> ReadClientGroupMembers(const TData& data, int groupId) {
    std::vector<ClientGroupMember> out;
    // The LEFT JOIN keeps a row whose member no longer exists, so he can still be seen and
    // removed; his names are then empty and his idMethod is 0.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT g.ClientID, m.Name, m.Lastname, m.IDMethod, g.Stamp FROM ClientGroups g "
                                         "LEFT JOIN Members m ON m.Number = g.ClientID WHERE g.GroupID = ? "
                                         "ORDER BY m.Lastname, m.Name, g.ClientID"),
                          {groupId});
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(), q.value(4).toDateTime()});
    return out;
}

ClientGroupSave SaveClientGroupName(TData& data, int groupId, const QString& name, const QString& memo) {
    ClientGroupSave result;
    // Trimmed before it is cut, so leading blanks do not use up the 32 characters. A name of 40
    // characters keeps its first 32.
    const QString trimmed = name.trimmed().left(kNameSize);
    if (trimmed.isEmpty()) {
        result.message = kMsgClientGroupNameMissing;
        return result;
    }
    const QVariantMap values{{QStringLiteral("Name"), trimmed}, {QStringLiteral("Memo"), memo}};
    if (groupId > 0) {
        // Another desk may have deleted the group meanwhile: nothing is saved then.
        if (updateRows(data, kNames, values, QStringLiteral("ID = ?"), {groupId}) != 1) {
            result.message = kMsgClientGroupGone;
            return result;
        }
        result.groupId = groupId;
    } else {
        // A group number of 0 or below means a new group; the key given by the insert becomes the
        // result's groupId.
        result.groupId = insertRow(data, kNames, values).toInt();
    }
    // Reached only after a row was written; both refusals return earlier and announce nothing.
    data.notifyChanged(kNames);
    return result;
}

std::optional<QVariantMap> LockClientGroup(TData& data, int groupId) {
    return lockStoredRow(data, kNames, data.dialect().ident(QStringLiteral("ID")) + QStringLiteral(" = ?"), {groupId});
}

bool IsClientGroupMember(const TData& data, int groupId, int memberNumber) {
    // The statement selects a constant, so a valid value means that a row exists and an invalid
    // one that there is none.
    return scalar(data.database(), data.dialect().limit(QStringLiteral("SELECT 1 FROM ClientGroups WHERE GroupID = ? AND ClientID = ?"), 1),
                  {groupId, memberNumber})
        .isValid();
}

void InsertClientGroupMember(TData& data, int groupId, int memberNumber, const QDateTime& stamp) {
    QVariantMap row{{QStringLiteral("GroupID"), groupId}, {QStringLiteral("ClientID"), memberNumber}};
    // Without a valid stamp the column is left out of the insert, not set to a value, so the
    // table's own default applies.
    if (stamp.isValid()) row.insert(QStringLiteral("Stamp"), stamp);
    insertRow(data, kMembers, row);
    data.notifyChanged(kMembers);
}

bool DeleteClientGroupMember(TData& data, int groupId, int memberNumber) {
    const int n = deleteRows(data, kMembers, QStringLiteral("GroupID = ? AND ClientID = ?"), {groupId, memberNumber});
    // Nothing is announced when no row matched, as the table is unchanged.
    if (n > 0) data.notifyChanged(kMembers);
    return n > 0;
}

void DeleteClientGroup(TData& data, int groupId) {
    Transaction tx(data.database());
    // Held first, so a member added or removed by another desk meanwhile waits for the delete.
    if (!LockClientGroup(data, groupId)) {
        tx.commit();  // gone already: nothing written
        return;
    }
    // Its booking lines stay as they are: they are the slots' history and their places.
    deleteRows(data, kMembers, QStringLiteral("GroupID = ?"), {groupId});
    deleteRows(data, kNames, QStringLiteral("ID = ?"), {groupId});
    tx.commit();
    // Announced after the commit, so that a reader who reloads at once finds the group gone, and
    // an error before it announces nothing.
    data.notifyChanged(kNames);
    data.notifyChanged(kMembers);
}

}  // namespace vd
