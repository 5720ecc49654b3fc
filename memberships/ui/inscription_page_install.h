#pragma once
// Puts the inscription page into the main window: the Inscriptions page shows it for the
// window's current member, and a change it makes refreshes the member's header.
#include "core/frame/frame_module.h"

namespace vd {

class TfrmMain;
class TInscriptionPage;

TInscriptionPage* installInscriptionPage(TfrmMain& frmMain, AppContext& context);
// The same on the main window's own data module and current member.
TInscriptionPage* installInscriptionPage(TfrmMain& frmMain);

// The inscription page's frame module.
class InscriptionPageFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override { installInscriptionPage(frame, context); }
};

}  // namespace vd
