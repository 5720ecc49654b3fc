/*
 * Changes the agenda link and the done mark of stored tasks, and announces the table once a
 * matching row was found. An AgendaID of 0 stands for no link.
 */
#include "agenda/generated_tasks.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/table_rows.h"

namespace vd {

namespace g = tbl::GeneratedTasks;

void UnlinkTasksFromAgenda(TData& data, int agendaId) {
    if (updateRows(data, g::TABLE, {{QString(g::AgendaID), 0}}, data.dialect().ident(g::AgendaID) + QStringLiteral(" = ?"),
                   {agendaId}) > 0)
        data.notifyChanged(QString(g::TABLE));
}

bool SetGeneratedTaskDone(TData& data, int taskId, bool done) {
    const int rows = updateRows(data, g::TABLE, {{QString(g::Done), done}}, data.dialect().ident(g::ID) + QStringLiteral(" = ?"), {taskId});
    if (rows > 0) data.notifyChanged(QString(g::TABLE));
    return rows > 0;
}

std::optional<PlannedTask> PlanGeneratedTask(TData& data, int taskId, int user, int agendaId) {
    // A task of another user fails this condition and is reported like one that does not exist.
    const QString where = data.dialect().ident(g::ID) + QStringLiteral(" = ? AND ") + data.dialect().ident(g::UserID) + QStringLiteral(" = ?");
    const std::optional<QVariantMap> task = lockStoredRow(data, g::TABLE, where, {taskId, user});
    if (!task) return std::nullopt;
    PlannedTask out;
    out.clientId = valueOf(*task, g::ClientID).toInt();
    out.cliType = valueOf(*task, g::CliType).toInt();
    // Read before the update overwrites it: a task moved from appointment 7 to 9 returns 7, so the
    // caller knows which one lost it. A task already on 9 returns 9 and is not written.
    out.previousAgendaId = valueOf(*task, g::AgendaID).toInt();
    if (out.previousAgendaId != agendaId)
        updateRows(data, g::TABLE, {{QString(g::AgendaID), agendaId}}, data.dialect().ident(g::ID) + QStringLiteral(" = ?"), {taskId});
    data.notifyChanged(QString(g::TABLE));
    return out;
}

}  // namespace vd
