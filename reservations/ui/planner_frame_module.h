#pragma once
// The reservation planner in the main window: the launch panel's reservations button brings up
// the one planner window, made at its first use and kept until the exit command frees it.
#include "core/frame/frame_module.h"
#include "reservations/ui/planner_window.h"

#include <memory>

namespace vd {

class PlannerFrameModule : public FrameModule {
public:
    explicit PlannerFrameModule(PlannerLightSwitch lights = {});
    ~PlannerFrameModule() override;
    void installWindow(TfrmMain& frame, AppContext& context) override;
    // Brings the planner up through a full rebuild, making it first when needed.
    TfrmReserv& showPlanner(TData& data);
    TfrmReserv* planner() const { return planner_.get(); }

private:
    PlannerLightSwitch lights_;
    MemberContext* member_ = nullptr;
    std::unique_ptr<TfrmReserv> planner_;
};

}  // namespace vd
