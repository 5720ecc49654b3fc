#pragma once
// The frame's own settings screens in the main window: the users list and the predefined
// comments of the settings menu.
#include "core/frame/frame_module.h"

namespace vd {

class SettingsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
