#pragma once
// The handheld order server in the desk program: made at start when the workstation's switch
// ModesVis12 is on, on the port PDAPOrt (taken at start; a change waits for the next start),
// tried again every second while it does not listen, its state on the login form's label.
#include "core/frame/frame_module.h"

namespace vd {

class HandheldFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
