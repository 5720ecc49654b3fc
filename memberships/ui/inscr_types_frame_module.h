#pragma once
// The inscription types in the main window: the settings menu's type list (also the
// inscription page's toolbar button) and season list, each under its management right.
#include "core/frame/frame_module.h"

namespace vd {

class InscriptionTypesFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
