#pragma once
// The doors of this workstation for the whole program: made once the club's data is open,
// they open the entry for the self check-in screen, the main window's door buttons and the
// door menu's network gates, and the door controller's own card reader checks members in.
#include "core/frame/frame_module.h"

#include <memory>

namespace vd {

class EntranceDoors;

class DoorsFrameModule : public FrameModule {
public:
    DoorsFrameModule();
    ~DoorsFrameModule() override;
    void installWindow(TfrmMain& frame, AppContext& context) override;

private:
    std::unique_ptr<EntranceDoors> doors_;
};

// The program's doors while the module keeps them, else null (the reader decisions pulse their
// network relays).
EntranceDoors* programDoors();

}  // namespace vd
