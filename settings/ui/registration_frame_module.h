#pragma once
// The club's registration screen in the program: shown by the start while the club has no
// registration (LoginHooks::showClubRegistration), by the settings menu's msRegForm and by the
// clubs list, which edits each club by its number (ClubsListHooks).
#include "core/frame/frame_module.h"

namespace vd {

class RegistrationFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
