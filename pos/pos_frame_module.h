#pragma once
// The point of sale in the main window: the payment methods the program keeps are made sure of
// at every login, and the token system's method again after the general settings were shown
// (where the token system is switched on).
#include "core/frame/frame_module.h"

namespace vd {

class PosFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
};

}  // namespace vd
