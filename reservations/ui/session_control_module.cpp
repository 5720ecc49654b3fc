#include "reservations/ui/session_control_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "reservations/booking_checks.h"
#include "reservations/session_control.h"
#include "reservations/ui/planner_window.h"
#include "resources/booking_groups.h"
#include "resources/resource_lights.h"

namespace vd {

namespace {
TfrmresControl* gControl = nullptr;
}

TfrmresControl* programSessionControl() { return gControl; }

SessionControlFrameModule::SessionControlFrameModule() = default;

SessionControlFrameModule::~SessionControlFrameModule() {
    if (gControl == control_.get()) gControl = nullptr;
}

void SessionControlFrameModule::installWindow(TfrmMain&, AppContext& context) {
    TData& data = context.data;
    context.commands.setHandler(QStringLiteral("repres"), [&data] { ReprocessSessions(data); });
    if (control_ || !ws().ReservController) return;
    SessionControlHooks hooks;
    hooks.lights = standardResourceLightHooks(data);
    hooks.nameCode = GetNameCode;
    // The court grids and the planner show each switched light; the planner alone when no
    // court grids listen.
    hooks.lights.refreshPlanner = [](int resId, int state) {
        if (TellLightWindows(resId, state)) return;
        if (TfrmReserv* planner = TfrmReserv::instance()) planner->SetResourceLight(resId, state > 0);
    };
    control_ = std::make_unique<TfrmresControl>(data, std::move(hooks), TfrmresControl::Clock(), [] { return BookingGroupsBeingEdited(); });
    gControl = control_.get();
}

}  // namespace vd
