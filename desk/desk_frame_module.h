#pragma once
// The front desk in the main window: the turnstile screen's launcher clears the passes of
// earlier days before the screen opens.
#include "core/frame/frame_module.h"

namespace vd {

class DeskFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
};

}  // namespace vd
