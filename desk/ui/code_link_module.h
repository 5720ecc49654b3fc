#pragma once
// The card-link dialogs in the program: the member page's link buttons open TfrmSwipe, the
// staff list's link button TfrmSwipeUser; while one is open the desk's readers hand it their
// codes, keys and key write answers. A key accepted at the self check-in is written again when
// the member's inscription outlasts it.
#include "core/frame/frame_module.h"

namespace vd {

struct ReaderScreens;
class TData;

class CodeLinkFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

// The dialogs' entries in the readers' dispatch, and the key renewal at check-in.
void connectCodeLinkScreens(ReaderScreens& screens, TData& data);

}  // namespace vd
