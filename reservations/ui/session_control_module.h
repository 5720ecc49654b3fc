#pragma once
// The reservation session control of the program: made once the club's data is open, on a
// workstation with ReservController on, and kept until the program ends. The main menu's repair
// command (repres) mends the sessions that ended without a start.
#include "core/frame/frame_module.h"

#include <memory>

namespace vd {

class TfrmresControl;

class SessionControlFrameModule : public FrameModule {
public:
    SessionControlFrameModule();
    ~SessionControlFrameModule() override;
    void installWindow(TfrmMain& frame, AppContext& context) override;
    TfrmresControl* control() const { return control_.get(); }

private:
    std::unique_ptr<TfrmresControl> control_;
};

// The program's session control while the module keeps it, else null.
TfrmresControl* programSessionControl();

}  // namespace vd
