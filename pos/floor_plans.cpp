/*
 * Stores floors and their plans, and turns the stored rows back into shapes with table labels.
 * Adding a floor, or moving one to another point of sale, takes a claim on that point of sale
 * before counting its floors, so the limit holds between desks. Changes to an existing floor's
 * name, place or plan lock its row first and stop if it is gone. The functions that open a
 * transaction announce the changed tables after their commit.
 */
#include "pos/floor_plans.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "pos/restaurant_tables.h"

#include <set>

namespace vd {

namespace {

namespace fl = tbl::Floors;
namespace tl = tbl::TablesLayout;

Floor floorOf(const QVariantMap& r) {
    Floor f;
    f.id = valueOf(r, fl::ID).toInt();
    f.name = valueOf(r, fl::Name).toString();
    const QVariant color = valueOf(r, fl::Color);
    // Only an empty colour gets the default; a stored 0 is a colour of its own (black) and is
    // kept.
    f.color = color.isNull() ? kColorBtnFace : color.toInt();
    f.width = valueOf(r, fl::Width).toInt();
    f.height = valueOf(r, fl::Height).toInt();
    f.pos = valueOf(r, fl::Pos).toInt();
    return f;
}

// The claim under which the floors of one point of sale are counted before one is added to it.
void claimFloorsOfPos(TData& data, int pos) { claimInTransaction(data, QStringLiteral("Floors:Pos:%1").arg(pos)); }

// `except` leaves one floor out of the count, so a floor being moved is never counted against
// itself; the default 0 is the ID of a floor not stored yet.
int floorsOfPos(const TData& data, int pos, int except = 0) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM Floors WHERE Pos = ? AND ID <> ?"), {pos, except}).toInt();
}

int insertFloor(TData& data, int pos, const QString& name) {
    return insertRow(data, fl::TABLE,
                     {{fl::Name, name.left(32)}, {fl::Color, kColorBtnFace}, {fl::Height, kNewFloorHeight},
                      {fl::Width, kNewFloorWidth}, {fl::Pos, pos}})
        .toInt();
}

// `plans` is true when rows of TablesLayout may have changed too, so that a plain rename does not
// announce the plans.
void notifyFloors(TData& data, bool plans) {
    data.notifyChanged(fl::TABLE);
    if (plans) data.notifyChanged(tl::TABLE);
}

}  // namespace

// ---- reading ------------------------------------------------------------------------------

std::vector<Floor> ReadFloors(const TData& data, int pos) {
    std::vector<Floor> out;
    const QString order = QStringLiteral("UPPER(Name), ID");
    const std::vector<QVariantMap> rows = pos > 0 ? selectRows(data, fl::TABLE, QStringLiteral("Pos = ?"), {pos}, order)
                                                  : selectRows(data, fl::TABLE, QString(), {}, order);
    for (const QVariantMap& r : rows) out.push_back(floorOf(r));
    return out;
}

std::optional<Floor> ReadFloor(const TData& data, int floorId) {
    const std::vector<QVariantMap> rows = selectRows(data, fl::TABLE, QStringLiteral("ID = ?"), {floorId});
    if (rows.empty()) return std::nullopt;
    return floorOf(rows.front());
}

// For number 12 and name "Terrace" the label is "12", or "Terrace" with `byName`. Number 0 gives
// "Terrace" either way, and `byName` with an empty name falls back to "12".
QString TableLabel(const QVariant& number, const QString& name, bool byName) {
    const bool hasNumber = !number.isNull() && number.toInt() != 0;
    if (byName && !name.isEmpty()) return name;
    return hasNumber ? QString::number(number.toInt()) : name;
}

QString ReadTableLabel(const TData& data, int tableId, bool byName) {
    if (tableId <= 0) return QString();
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Number, Name FROM tables WHERE ID = ?"), {tableId});
    if (!q.next()) return QString();
    return TableLabel(q.value(0), q.value(1).toString(), byName);
}

std::optional<FloorPlan> ReadFloorPlan(const TData& data, int floorId, bool labelsByName) {
    std::optional<Floor> floor = ReadFloor(data, floorId);
    if (!floor) return std::nullopt;
    FloorPlan plan{*floor, {}};
    // The plan's index order: by table ID; shapes of one ID (those without a table) in the order
    // they were saved (rows of a plan saved before it kept its places, all 0, as stored).
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT l.") + data.dialect().ident(tl::Type) +
                              QStringLiteral(", l.X1, l.Y1, l.X2, l.Y2, l.ID, l.Color, t.ID, t.Number, t.Name "
                                             "FROM TablesLayout l LEFT JOIN tables t ON l.ID > 0 AND t.ID = l.ID "
                                             "WHERE l.Floor = ? ORDER BY l.ID, COALESCE(l.Seq, 0), l.") +
                              data.dialect().storedOrder(),
                          {floorId});
    while (q.next()) {
        PlanShape s;
        s.type = q.value(0).toInt();
        s.x1 = q.value(1).toInt();
        s.y1 = q.value(2).toInt();
        s.x2 = q.value(3).toInt();
        s.y2 = q.value(4).toInt();
        // An empty ID becomes -1, the value SaveFloorPlan writes for a shape without a table.
        s.tableId = q.value(5).isNull() ? -1 : q.value(5).toInt();
        s.color = q.value(6).isNull() ? kColorBtnFace : q.value(6).toInt();
        // The joined table ID is null both for an unbound shape and for one whose table is gone;
        // either way the text stays empty and tableId keeps what was stored.
        if (!q.value(7).isNull()) s.text = TableLabel(q.value(8), q.value(9).toString(), labelsByName);
        plan.shapes.push_back(s);
    }
    return plan;
}

// ---- writing ------------------------------------------------------------------------------

FloorChange AddFloor(TData& data, int pos, const QString& name) {
    FloorChange out;
    if (name.trimmed().isEmpty()) return out;
    Transaction tx(data.database());
    // The claim must come before the count. Otherwise two desks could both count 15 floors and
    // both insert, giving 17.
    claimFloorsOfPos(data, pos);
    if (floorsOfPos(data, pos) >= kMaxFloorsPerPos) {
        out.caption = kCapTooManyFloors;
        return out;
    }
    out.floorId = insertFloor(data, pos, name);
    tx.commit();
    notifyFloors(data, false);
    return out;
}

FloorChange SaveFloor(TData& data, const Floor& floor) {
    FloorChange out;
    if (floor.name.trimmed().isEmpty()) {
        out.message = kMsgFloorNeedsName;
        return out;
    }
    // A new floor takes only its point of sale and name from the argument; its colour and size are
    // AddFloor's defaults.
    if (floor.id <= 0) return AddFloor(data, floor.pos, floor.name);
    Transaction tx(data.database());
    const std::optional<QVariantMap> stored = lockStoredRow(data, fl::TABLE, QStringLiteral("ID = ?"), {floor.id});
    if (!stored) return out;
    // Compared with the locked row and not with what the editor loaded, so a move made by another
    // desk meanwhile is taken into account.
    const bool moved = valueOf(*stored, fl::Pos).toInt() != floor.pos;
    // A rename in place adds no floor, so it needs neither claim nor count and works on a full
    // point of sale as well.
    if (moved) {
        claimFloorsOfPos(data, floor.pos);
        if (floorsOfPos(data, floor.pos, floor.id) >= kMaxFloorsPerPos) {
            out.caption = kCapTooManyFloors;
            return out;
        }
    }
    // Size and colour in `floor` are not written here; SaveFloorPlan stores them with the plan.
    updateRows(data, fl::TABLE, {{fl::Name, floor.name.left(32)}, {fl::Pos, floor.pos}}, QStringLiteral("ID = ?"), {floor.id});
    // A plan row carries its floor's point of sale.
    if (moved) updateRows(data, tl::TABLE, {{tl::POS, floor.pos}}, QStringLiteral("Floor = ?"), {floor.id});
    tx.commit();
    notifyFloors(data, moved);
    out.floorId = floor.id;
    return out;
}

bool DeleteFloor(TData& data, int floorId) {
    Transaction tx(data.database());
    // Plan rows go before the floor they refer to. They are removed even if the floor row itself
    // is already gone, and the result speaks only of the floor row.
    deleteRows(data, tl::TABLE, QStringLiteral("Floor = ?"), {floorId});
    const bool gone = deleteRows(data, fl::TABLE, QStringLiteral("ID = ?"), {floorId}) > 0;
    tx.commit();
    notifyFloors(data, true);
    return gone;
}

// `floors` must be the list from before the delete. With IDs 3, 5, 8, deleting 5 gives 8 and
// deleting 8 gives 5; an ID not in the list gives the first floor, 3.
int FloorAfterDelete(const std::vector<Floor>& floors, int deletedId) {
    for (size_t i = 0; i < floors.size(); ++i) {
        if (floors[i].id != deletedId) continue;
        if (i + 1 < floors.size()) return floors[i + 1].id;
        return i > 0 ? floors[i - 1].id : 0;
    }
    return floors.empty() ? 0 : floors.front().id;
}

bool SaveFloorPlan(TData& data, int floorId, int screenWidth, int screenHeight, int background,
                   const std::vector<PlanShape>& shapes) {
    Transaction tx(data.database());
    // The floor's row is locked first: a second desk saving the same plan waits here and then
    // replaces the whole plan the first one stored, never half of it.
    const std::optional<QVariantMap> stored = lockStoredRow(data, fl::TABLE, QStringLiteral("ID = ?"), {floorId});
    if (!stored) return false;
    // Taken from the locked row, so the new plan rows carry the floor's current point of sale even
    // if it was moved while the editor was open.
    const int pos = valueOf(*stored, fl::Pos).toInt();
    updateRows(data, fl::TABLE, {{fl::Width, screenWidth}, {fl::Height, screenHeight}, {fl::Color, background}},
               QStringLiteral("ID = ?"), {floorId});
    deleteRows(data, tl::TABLE, QStringLiteral("Floor = ?"), {floorId});
    std::vector<QVariantMap> rows;
    rows.reserve(shapes.size());
    std::vector<int> tables;
    std::set<int> seen;
    for (const PlanShape& s : shapes) {
        const int id = s.hasTable() ? s.tableId : -1;
        // Seq is the number of rows collected so far: 0, 1, 2 and so on. ReadFloorPlan sorts by it
        // within one ID, which keeps the drawing order of the unbound shapes, as they all share ID
        // -1.
        rows.push_back({{tl::Floor, floorId}, {tl::ID, id}, {tl::POS, pos}, {tl::Type, s.type}, {tl::X1, s.x1},
                        {tl::Y1, s.y1}, {tl::X2, s.x2}, {tl::Y2, s.y2}, {tl::Color, s.color}, {tl::Seq, int(rows.size())}});
        // Two shapes may stand for one table: both are stored as rows, but the table is listed
        // once.
        if (id > 0 && seen.insert(id).second) tables.push_back(id);
    }
    if (!rows.empty()) insertRows(data, tl::TABLE, rows);
    // Part of the same transaction, so the tables move only together with the plan that shows
    // them.
    SetTablesFloor(data, tables, floorId);
    tx.commit();
    notifyFloors(data, true);
    return true;
}

void MoveTableShapesToFloor(TData& data, int tableId, int floorId) {
    if (tableId <= 0 || floorId <= 0) return;
    // Takes the table's shapes from whichever floors they are on. No commit is made here, as the
    // transaction belongs to the caller.
    if (updateRows(data, tl::TABLE, {{tl::Floor, floorId}}, QStringLiteral("ID = ?"), {tableId}) > 0) data.notifyChanged(tl::TABLE);
}

}  // namespace vd
