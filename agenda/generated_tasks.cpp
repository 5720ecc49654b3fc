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

}  // namespace vd
