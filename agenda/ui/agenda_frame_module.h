#pragma once
// The agenda in the main window: the agenda page with its toolbar commands, the agenda window
// (agenda1), the follow-up editor that the Companies page opens, and the task menu of the member
// page's tasks button (the members' open tasks; the companies' answer 501 until they are built).
#include "core/frame/frame_module.h"

namespace vd {

class AgendaFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
