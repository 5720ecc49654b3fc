#pragma once
// The agenda's planner serving the agenda-look weekly schedule editor of the resources: seven
// day columns, the schedule's occurrences as items. Installed into the data module's hooks
// (WeekPlannerHook) by the agenda's frame module.
#include "resources/ui/week_planner_hook.h"

namespace vd {

class TData;

std::unique_ptr<WeekPlannerSurface> MakeScheduleWeekPlanner(QWidget* parent);
void InstallScheduleWeekPlanner(TData& data);

}  // namespace vd
