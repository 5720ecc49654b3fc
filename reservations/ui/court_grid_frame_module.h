#pragma once
// The court grids in the main window: the launch panel's court button brings up one court grid
// window per racket group (at most 20), each made at its first use and kept until the exit command
// frees them; a light switched from any of them, or anywhere through the program's light hooks, is
// shown in all of them and in the planner.
#include "core/frame/frame_module.h"
#include "reservations/court_grid_actions.h"

#include <map>
#include <memory>

namespace vd {

class MemberContext;
class TData;
class TfrmResSquash;

class CourtGridFrameModule : public FrameModule {
public:
    // `hooks` are the booking rules the grid's commands use (cancel, visit).
    explicit CourtGridFrameModule(CourtGridHooks hooks = {});
    ~CourtGridFrameModule() override;
    void installWindow(TfrmMain& frame, AppContext& context) override;
    // Brings up the window of every racket group, making the missing ones.
    void showCourtGrids(TData& data);
    TfrmResSquash* window(int groupId) const;
    // Shows a switched light in every court window.
    void refreshLight(int resId, int state);

private:
    CourtGridHooks hooks_;
    std::map<int, std::unique_ptr<TfrmResSquash>> windows_;
    bool listening_ = false;  // the program's light switches are told to refreshLight
    MemberContext* member_ = nullptr;  // the program's current member, for the grids' dialogs
};

}  // namespace vd
