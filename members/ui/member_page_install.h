#pragma once
// Puts the member page into the main window: the Clients page shows it, the page's toolbar
// commands of the main window run its edit cycle, the main window's state switch follows its
// edits, and a change of page gives up an edit in progress.
#include "core/frame/frame_module.h"

namespace vd {

class TfrmMain;
class TMemberPage;

// The page on the data module and the current member of `context`.
TMemberPage* installMemberPage(TfrmMain& frmMain, AppContext& context);
// The same on the main window's own data module and current member.
TMemberPage* installMemberPage(TfrmMain& frmMain);

// The members subsystem's frame module.
class MembersFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
