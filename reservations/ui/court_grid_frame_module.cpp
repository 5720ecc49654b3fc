#include "reservations/ui/court_grid_frame_module.h"

#include "core/frame/frame_commands.h"
#include "core/ui/message_boxes.h"
#include "core/ui/main_window.h"
#include "reservations/ui/court_grid_window.h"
#include "reservations/ui/planner_window.h"
#include "resources/resource_lights.h"

namespace vd {

namespace {
constexpr std::size_t kMostCourtWindows = 20;
constexpr int kMsgNoRacketGroup = 5285;  // no racket group: where one is made
}

CourtGridFrameModule::CourtGridFrameModule(CourtGridHooks hooks) : hooks_(std::move(hooks)) {}
CourtGridFrameModule::~CourtGridFrameModule() {
    if (listening_) SetLightWindowsListener({});
}

void CourtGridFrameModule::showCourtGrids(TData& data) {
    const std::vector<int> groups = RacketGroupIds(data);
    // A court grid shows the courts of one racket group: without one there is nothing to show,
    // and the user is told where racket groups are made.
    if (groups.empty()) {
        ShowInfoMessage(kMsgNoRacketGroup);
        return;
    }
    for (int id : groups) {
        auto it = windows_.find(id);
        if (it == windows_.end()) {
            if (windows_.size() >= kMostCourtWindows) continue;
            auto w = std::make_unique<TfrmResSquash>(data, id, hooks_, [this](int resId, int state) { refreshLight(resId, state); });
            w->setMemberContext(member_);
            it = windows_.emplace(id, std::move(w)).first;
        }
        TfrmResSquash* w = it->second.get();
        w->showNormal();
        w->raise();
        w->activateWindow();
    }
}

TfrmResSquash* CourtGridFrameModule::window(int groupId) const {
    auto it = windows_.find(groupId);
    return it == windows_.end() ? nullptr : it->second.get();
}

void CourtGridFrameModule::refreshLight(int resId, int state) {
    for (auto& [id, w] : windows_) w->SetResourceLightState(resId, state);
    if (TfrmReserv* planner = TfrmReserv::instance()) planner->SetResourceLight(resId, state > 0);
}

void CourtGridFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    member_ = &context.member;
    if (!hooks_.showMember) hooks_.showMember = [&frame](int number) { frame.ShowMember(number); };
    context.commands.setHandler(QStringLiteral("atbRacket"), [this, &data] { showCourtGrids(data); });
    // The exit command frees the court grid windows.
    const CommandTable::Handler before = context.commands.handler(QStringLiteral("beforeExit"));
    context.commands.setHandler(QStringLiteral("beforeExit"), [this, before] {
        if (before) before();
        windows_.clear();
    });
    // Every switch with the program's light hooks (the session control's walk, a session started
    // at check-in, the planner's light) shows in the open court grids and the planner.
    SetLightWindowsListener([this](int resId, int state) { refreshLight(resId, state); });
    listening_ = true;
}

}  // namespace vd
