#pragma once
// The follow-up tasks that the outside task generator writes (table GeneratedTasks), as far as the
// agenda changes them.
namespace vd {

class TData;

// The tasks planned on a deleted agenda item lose the link (AgendaID 0); they stay to be done.
void UnlinkTasksFromAgenda(TData& data, int agendaId);
// Marks the task done or to do; false when it is gone.
bool SetGeneratedTaskDone(TData& data, int taskId, bool done);

}  // namespace vd
