#pragma once
// The agenda in the main window: the follow-up editor that the Companies page opens.
#include "core/frame/frame_module.h"

namespace vd {

class AgendaFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
};

}  // namespace vd
