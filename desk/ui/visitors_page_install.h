#pragma once
// Puts the Visitors page into the main window: the Visitors page shows it and reads its lists
// again each time it is shown.
#include "core/frame/frame_module.h"

namespace vd {

class TfrmMain;
class TVisitorsPage;

TVisitorsPage* installVisitorsPage(TfrmMain& frmMain, AppContext& context);

class VisitorsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override { installVisitorsPage(frame, context); }
};

}  // namespace vd
