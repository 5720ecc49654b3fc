#include "agenda/generated_tasks.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/table_rows.h"

namespace vd {

void UnlinkTasksFromAgenda(TData& data, int agendaId) {
    namespace g = tbl::GeneratedTasks;
    if (updateRows(data, g::TABLE, {{QString(g::AgendaID), 0}}, data.dialect().ident(g::AgendaID) + QStringLiteral(" = ?"),
                   {agendaId}) > 0)
        data.notifyChanged(QString(g::TABLE));
}

bool SetGeneratedTaskDone(TData& data, int taskId, bool done) {
    namespace g = tbl::GeneratedTasks;
    const int rows = updateRows(data, g::TABLE, {{QString(g::Done), done}}, data.dialect().ident(g::ID) + QStringLiteral(" = ?"), {taskId});
    if (rows > 0) data.notifyChanged(QString(g::TABLE));
    return rows > 0;
}

}  // namespace vd
