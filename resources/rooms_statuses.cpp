/*
 * Keeps the rooms and the reservation statuses: lists them, stores and deletes their rows, and
 * gives the texts shown for them. Both tables share the helpers save and remove, which announce a
 * change only when a row was touched. Statuses have extra rules, because the display name of a
 * built-in one comes from the captions and not from its row; ReservationStatusNameFixed tells
 * which names may not be overwritten.
 */
#include "resources/rooms_statuses.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"

namespace vd {

namespace {

// An ID above 0 updates that row and is refused with kMsgRowGone when no row matches, so a row
// deleted meanwhile is not created again. Any other ID inserts, and the outcome carries the new
// ID.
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

QVariantMap NewRoomValues() { return {{QString(tbl::Rooms::InUse), true}}; }

std::vector<QVariantMap> RoomsList(const TData& data) {
    return selectRows(data, tbl::Rooms::TABLE, QString(), {}, QStringLiteral("ID"));
}

QString RoomInUseText(bool inUse) { return GetCaption(inUse ? 84 : 85); }

SaveOutcome SaveRoom(TData& data, int roomId, const QVariantMap& values) { return save(data, tbl::Rooms::TABLE, roomId, values); }

bool DeleteRoom(TData& data, int roomId) { return remove(data, tbl::Rooms::TABLE, roomId); }

QString ReservationStatusName(int id, int id1, const QString& name) {
    // Indexed by ID less one: status 1 has caption 1395, status 7 has 525. The order is therefore
    // fixed, and a new built-in status needs both an entry here and a higher kLastBuiltInStatus.
    static const int kBuiltIn[kLastBuiltInStatus] = {1395, 1396, 1397, 1398, 1399, 1400, 525,  1401, 844,
                                                     1402, 443,  1410, 1411, 1412, 1413, 1416, 1417, 1418};
    QString caption;
    if (id >= 1 && id <= kLastBuiltInStatus) caption = GetCaption(kBuiltIn[id - 1]);
    else if (id1 == 19) caption = GetCaption(1499);
    else if (id1 == 20) caption = GetCaption(1627);
    // A number without a text in any language shows the row's own name, never a blank.
    return caption.trimmed().isEmpty() ? name : caption;
}

// An ID1 of 20 is not included: such a row shows a caption, but its own Name can still be saved.
bool ReservationStatusNameFixed(int id, int id1) { return (id >= 1 && id <= kLastBuiltInStatus) || id1 == 19; }

std::vector<ReservationStatusRow> ReservationStatusList(const TData& data) {
    std::vector<ReservationStatusRow> out;
    // The values below are read by position, so the column order here must match them.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name, UseColor, Color, CharCode, ID1 FROM RStatuses ORDER BY ID"));
    while (q.next()) {
        ReservationStatusRow r;
        r.id = q.value(0).toInt();
        r.name = q.value(1).toString();
        r.useColor = q.value(2).toBool();
        r.color = q.value(3).toInt();
        r.charCode = q.value(4).toString();
        r.id1 = q.value(5).toInt();
        out.push_back(r);
    }
    // Named after the rows are read: a caption may be looked up in the database.
    for (ReservationStatusRow& r : out) r.statusName = ReservationStatusName(r.id, r.id1, r.name);
    return out;
}

// The stored ID1 decides whether the name is fixed, so the row is read first, in the same
// transaction as the update.
SaveOutcome SaveReservationStatus(TData& data, int statusId, QVariantMap values) {
    namespace st = tbl::RStatuses;
    if (statusId > 0) {
        Transaction tx(data.database());
        const auto rows = selectRows(data, st::TABLE, QStringLiteral("ID = ?"), {statusId});
        if (rows.empty()) return {0, kMsgRowGone};
        if (ReservationStatusNameFixed(statusId, valueOf(rows.front(), QString(st::ID1)).toInt())) {
            // A fixed name is dropped without a message and the other columns are still saved.
            // Keys are compared without regard to case, so "name" is dropped too.
            for (auto it = values.begin(); it != values.end();)
                it = it.key().compare(QString(st::Name), Qt::CaseInsensitive) == 0 ? values.erase(it) : std::next(it);
        }
        const SaveOutcome saved = save(data, st::TABLE, statusId, values);
        tx.commit();
        return saved;
    }
    // A new status is given UseColor false unless the caller supplied a value.
    if (!valueOf(values, QString(st::UseColor)).isValid()) setValueOf(values, QString(st::UseColor), false);
    return save(data, st::TABLE, 0, values);
}

// Built-in statuses are refused before the table is touched. A row that is already gone counts as
// deleted, since the result of remove is not passed on.
SaveOutcome DeleteReservationStatus(TData& data, int statusId) {
    if (statusId >= 1 && statusId <= kLastBuiltInStatus) return {statusId, kMsgBuiltInStatus};
    remove(data, tbl::RStatuses::TABLE, statusId);
    return {statusId, 0};
}

}  // namespace vd
