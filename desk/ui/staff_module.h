#pragma once
// Staff time in the program: the users list's week schedule and departments, the clocking
// overview (clockover1), and, on a workstation with the setting Clocking, the clocking terminal
// beside the main window (made again at every login), which takes the codes of the desk's
// readers while it is the active window.
#include "core/frame/frame_module.h"

namespace vd {

class TfrmClocking;

class StaffFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

// Makes the terminal anew (shown minimised) when the workstation clocks, else removes it.
void RenewClockingTerminal(TData& data);
// The terminal while it exists.
TfrmClocking* programClockingTerminal();

}  // namespace vd
