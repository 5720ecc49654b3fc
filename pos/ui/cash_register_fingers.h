#pragma once
// The cash register as a destination of fingerprint identifications: a member identified by
// finger while the register is open becomes its client.
#include "core/frame/frame_module.h"

namespace vd {

class CashRegisterFingersModule : public FrameModule {
public:
    void install(AppContext& context) override;
};

}  // namespace vd
