#include "reservations/ui/session_control_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/texts/messages.h"
#include "reservations/booking_checks.h"
#include "reservations/session_control.h"
#include "reservations/ui/planner_window.h"
#include "resources/booking_groups.h"
#include "resources/resource_lights.h"

namespace vd {

namespace {
TfrmresControl* gControl = nullptr;
constexpr int kMsgSessionsMended = 5284;  // the repair of the sessions: how many it mended
}

TfrmresControl* programSessionControl() { return gControl; }

SessionControlFrameModule::SessionControlFrameModule() = default;

SessionControlFrameModule::~SessionControlFrameModule() {
    if (gControl == control_.get()) gControl = nullptr;
}

void SessionControlFrameModule::installWindow(TfrmMain&, AppContext& context) {
    TData& data = context.data;
    // The repair says what it mended, also when that is nothing.
    context.commands.setHandler(QStringLiteral("repres"), [&data] {
        int mended = 0;
        if (!guarded([&] { mended = ReprocessSessions(data); }, kMsgSaveFailed, lcSessionControl())) return;
        MessageBoxPlan plan = planInfoMessage(kMsgSessionsMended);
        plan.text = plan.text.arg(mended);
        ShowMessagePlan(plan);
    });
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
