#include "reservations/ui/planner_frame_module.h"

#include "core/frame/frame_commands.h"
#include "core/ui/main_window.h"

namespace vd {

PlannerFrameModule::PlannerFrameModule(PlannerLightSwitch lights) : lights_(std::move(lights)) {}
PlannerFrameModule::~PlannerFrameModule() = default;

TfrmReserv& PlannerFrameModule::showPlanner(TData& data) {
    if (!planner_) planner_ = std::make_unique<TfrmReserv>(data, standardPlannerAtomWrites(), lights_);
    planner_->btAllClick();
    planner_->showMaximized();
    planner_->raise();
    planner_->activateWindow();
    return *planner_;
}

void PlannerFrameModule::installWindow(TfrmMain&, AppContext& context) {
    TData& data = context.data;
    context.commands.setHandler(QStringLiteral("atbReserv"), [this, &data] { showPlanner(data); });
}

}  // namespace vd
