#pragma once
// The follow-up tasks that the outside task generator writes (table GeneratedTasks), as far as the
// agenda changes them.
#include <optional>

namespace vd {

class TData;

// The tasks planned on a deleted agenda item lose the link (AgendaID 0); they stay to be done.
void UnlinkTasksFromAgenda(TData& data, int agendaId);
// Marks the task done or to do; false when it is gone.
bool SetGeneratedTaskDone(TData& data, int taskId, bool done);

// What planning a task on an appointment changed: the client it is about and the appointment it
// was planned on before (0: none).
struct PlannedTask {
    int clientId = 0;
    int cliType = 0;  // coded as the participant kinds of appointments (0 member)
    int previousAgendaId = 0;
};
// Inside the caller's transaction: the task of `user` with this ID, held until the transaction
// ends, is planned on the appointment `agendaId`. Nothing when no such task of that user is stored.
std::optional<PlannedTask> PlanGeneratedTask(TData& data, int taskId, int user, int agendaId);

}  // namespace vd
