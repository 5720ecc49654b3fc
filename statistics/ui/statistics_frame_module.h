#pragma once
// Statistics in the main window: the period dialog in letter mode, which the inscription page's
// confirmation-letter button opens for the current member; the orders overview of the company
// group's statistics button; the management overview of the executive-summary menu.
#include "core/frame/frame_module.h"

namespace vd {

class StatisticsFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
