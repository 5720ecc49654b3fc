#pragma once
// The renewal of due inscriptions in the main window: the settings menu's entry for ordinary
// types (msRenewInscr) and the desk menu's entry for contract types (msRestartInscr); and at
// log-in, once per database, the due dating of payment rows older data left without a date.
#include "core/frame/frame_module.h"

namespace vd {

class RenewalFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
