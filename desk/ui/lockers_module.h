#pragma once
// The lockers of this workstation for the whole program: the locker opener (network relays and
// the alarm system's outputs, whose switch-offs left from the last run are done at start), the
// day's release of this point of sale when the main window is made, and the lockers list of the
// hardware menu (msLockers).
#include "core/frame/frame_module.h"

#include <memory>

namespace vd {

class LockerAlarmLink;
class LockerOpener;
class NetworkRelay;

class LockersFrameModule : public FrameModule {
public:
    LockersFrameModule();
    ~LockersFrameModule() override;
    void installWindow(TfrmMain& frame, AppContext& context) override;

private:
    std::unique_ptr<NetworkRelay> relay_;
    std::unique_ptr<LockerAlarmLink> alarm_;
    std::unique_ptr<LockerOpener> opener_;
};

}  // namespace vd
