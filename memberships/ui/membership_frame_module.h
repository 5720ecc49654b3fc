#pragma once
// Memberships on the main window: the membership grid on the inscriptions page, the types list
// of the menu and the renewal of memberships.
#include "core/frame/frame_module.h"

namespace vd {

class TMembershipGrid;

// Puts the grid on the main window's inscriptions page, below what that page shows; it follows
// the window's current member.
TMembershipGrid* installMembershipGrid(TfrmMain& frmMain, AppContext& context);

class MembershipsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
