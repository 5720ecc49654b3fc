#pragma once
// The code tables in the main window: the countries and holidays entries of the settings menu,
// the member page's status list editor, and its post-code and city lists grown with "+" and
// pruned with the Delete key.
#include "core/frame/frame_module.h"

namespace vd {

class CodeTablesFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
