#pragma once
// The main window's Export menu: "-> PS" and "-> FS" push the member shown into the external
// fitness-test programs (settings/fitness_test_link.h), "-> HS", "-> FC" and "-> FL"/"-> LF"
// append him to the member export files (settings/member_export_files.h). The entries and the
// menu show by the member page's rules (members/fitness_links.h), after each login, each change
// of member and each save of the Exports settings.
#include "core/frame/frame_module.h"

namespace vd {

class TfrmMain;

// Shows the Export menu's entries by the settings now.
void ApplyExportMenu(TfrmMain& frame);

class MemberExportsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
