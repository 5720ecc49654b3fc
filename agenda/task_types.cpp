/*
 * Lists, saves and deletes the agenda's task types. An editor keeps the type as loaded beside the
 * edited copy; save() inserts a new type or writes the differences between the two, and on success
 * makes the edited copy the new base for comparison.
 */
#include "agenda/task_types.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

namespace tt = tbl::AgendaTaskTypes;

namespace {

constexpr int kMsgConflict = 530;
constexpr int kMsgGone = 5386;

// Leaves the ID out, so it is never among the compared or written columns.
QVariantMap rowOf(const AgendaTaskType& t) { return {{tt::Name.toString(), t.name}, {tt::Color.toString(), t.color}}; }

}  // namespace

std::vector<AgendaTaskType> AgendaTaskTypes(const TData& data) {
    std::vector<AgendaTaskType> out;
    for (const QVariantMap& r : selectRows(data, tt::TABLE, QString(), {}, QStringLiteral("ID")))
        out.push_back({valueOf(r, tt::ID.toString()).toInt(), valueOf(r, tt::Name.toString()).toString(),
                       valueOf(r, tt::Color.toString()).toInt()});
    return out;
}

AgendaTaskTypeEditor AgendaTaskTypeEditor::forNew() { return AgendaTaskTypeEditor(); }

AgendaTaskTypeEditor AgendaTaskTypeEditor::forType(const AgendaTaskType& stored) {
    AgendaTaskTypeEditor e;
    e.loaded_ = stored;
    e.edited_ = stored;
    return e;
}

AgendaTaskTypeSave AgendaTaskTypeEditor::save(TData& data) {
    AgendaTaskTypeSave out;
    Transaction tx(data.database());
    if (isNew()) {
        // The row is first made with its number, then given its name and color. Both steps share
        // the transaction, so a half-filled type is never committed.
        out.id = insertRowWithNextNumber(data, tt::TABLE, tt::ID, 1);
        updateRows(data, tt::TABLE, rowOf(edited_), QStringLiteral("ID = ?"), {out.id});
    } else {
        out.id = loaded_.id;
        const EditedRowWrite w = writeEditedRow(data, tt::TABLE, rowOf(loaded_), rowOf(edited_), QStringLiteral("ID = ?"), {out.id});
        if (!w.found) {
            out.message = kMsgGone;
            return out;
        }
        // Returns before the commit and leaves both copies as they were, so the user's input is
        // kept.
        if (!w.conflicts.empty()) {
            for (const ColumnConflict& c : w.conflicts) out.conflicts << c.column;
            out.message = kMsgConflict;
            return out;
        }
    }
    data.notifyChanged(tt::TABLE);
    tx.commit();
    // Done after the commit, so a failed save doesn't move the base. The next save compares with
    // what was just stored.
    edited_.id = out.id;
    loaded_ = edited_;
    out.saved = true;
    return out;
}

bool DeleteAgendaTaskType(TData& data, int id) {
    Transaction tx(data.database());
    const bool deleted = deleteRows(data, tt::TABLE, QStringLiteral("ID = ?"), {id}) > 0;
    if (deleted) data.notifyChanged(tt::TABLE);
    tx.commit();
    return deleted;
}

}  // namespace vd
