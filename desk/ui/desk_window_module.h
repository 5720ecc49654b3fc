#pragma once
// The desk's windows in the main window: the launch panel's manual access button opens the
// manual access desk, made once and kept while the program runs; after Select the main window
// takes the desk's member as its own.
#include "core/frame/frame_module.h"

#include <memory>

namespace vd {

class SoundPlayer;
class TfrmManAccess;

class DeskWindowFrameModule : public FrameModule {
public:
    // The sounds of the desk go to `sound` (a silent one when empty).
    explicit DeskWindowFrameModule(std::shared_ptr<SoundPlayer> sound = {});
    // At a login, while the club's future bookings were never linked to inscriptions, links
    // them behind the please-wait form (caption 744) with its progress.
    void install(AppContext& context) override;
    void installWindow(TfrmMain& frame, AppContext& context) override;

private:
    std::shared_ptr<SoundPlayer> sound_;
};

}  // namespace vd
