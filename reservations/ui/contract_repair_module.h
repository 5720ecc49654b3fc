#pragma once
// The "cf" start's repair of contract reservations as the login runs it: the question and the
// message boxes by number, a progress that may be stopped between slots, a database error shown
// and turned into the program's exit status.
#include "core/frame/frame_module.h"

namespace vd {

class TData;

// Runs the repair for the logged-in user with the real boxes and returns the exit status
// (kRepairExit...).
int RunContractRepairWithBoxes(TData& data);

class ContractRepairFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
};

}  // namespace vd
