#pragma once
// The self check-in screen in the main window: the check-in launch button and menu entry open
// it modally. The desk's member dialogs open from the change-log command and the member page's
// block-message button.
#include "core/frame/frame_module.h"

namespace vd {

class SelfCheckinModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
