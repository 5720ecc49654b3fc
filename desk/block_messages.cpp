/*
 * Writes and deletes a member's BlockMess row; PersNo is put into the edited row before it is
 * compared with the stored one, so a row that equals the stored one causes no update.
 */
#include "desk/block_messages.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

namespace {
const QString kBlockMess = QStringLiteral("BlockMess");
}

void SaveMemberBlockMessage(const TData& data, int memberNumber, QVariantMap& row, const QVariantMap* stored) {
    row.insert(QStringLiteral("PersNo"), memberNumber);
    if (!stored) insertRow(data, kBlockMess, row);
    else if (*stored != row) updateRows(data, kBlockMess, row, QStringLiteral("PersNo = ?"), {memberNumber});
}

void DeleteMemberBlockMessage(const TData& data, int memberNumber) {
    execSql(data.database(), QStringLiteral("DELETE FROM BlockMess WHERE PersNo = ?"), {memberNumber});
}

}  // namespace vd
