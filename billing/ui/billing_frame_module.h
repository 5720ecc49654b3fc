#pragma once
// Invoicing and banking in the main window: the pay control window, opened modally from its
// menu entries, tool button and launch button, and the one-off batch of corrected instalments
// that a normal login makes without showing the window.
#include "core/frame/frame_module.h"

namespace vd {

class BillingFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
