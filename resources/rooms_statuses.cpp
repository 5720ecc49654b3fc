#include "resources/rooms_statuses.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/table_rows.h"

namespace vd {

namespace {

SaveOutcome save(TData& data, const TableName& table, int id, const QVariantMap& values) {
    if (id > 0) {
        if (updateRows(data, table, values, QStringLiteral("ID = ?"), {id}) == 0) return {0, kMsgRowGone};
    } else {
        id = insertRow(data, table, values).toInt();
    }
    data.notifyChanged(table.toString());
    return {id, 0};
}

bool remove(TData& data, const TableName& table, int id) {
    const int n = deleteRows(data, table, QStringLiteral("ID = ?"), {id});
    if (n > 0) data.notifyChanged(table.toString());
    return n > 0;
}

}  // namespace

SaveOutcome SaveRoom(TData& data, int roomId, const QVariantMap& values) { return save(data, tbl::Rooms::TABLE, roomId, values); }

bool DeleteRoom(TData& data, int roomId) { return remove(data, tbl::Rooms::TABLE, roomId); }

SaveOutcome SaveReservationStatus(TData& data, int statusId, const QVariantMap& values) {
    return save(data, tbl::RStatuses::TABLE, statusId, values);
}

SaveOutcome DeleteReservationStatus(TData& data, int statusId) {
    if (statusId >= 1 && statusId <= kLastBuiltInStatus) return {statusId, kMsgBuiltInStatus};
    remove(data, tbl::RStatuses::TABLE, statusId);
    return {statusId, 0};
}

}  // namespace vd
