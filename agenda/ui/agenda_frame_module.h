#pragma once
// The agenda in the main window: the agenda page with its toolbar commands, the agenda window
// (agenda1), the follow-up editor that the Companies page opens, and the task menu of the member
// page's tasks button (the members' open tasks; the companies' answer 501 until they are built),
// and the reminder of the logged-in user's appointments.
#include "core/frame/frame_module.h"

#include <memory>

namespace vd {

class SoundPlayer;

class AgendaFrameModule : public FrameModule {
public:
    // The reminder's sound event plays through `sound` (none given: a recording stand-in).
    explicit AgendaFrameModule(std::shared_ptr<SoundPlayer> sound = {});
    void install(AppContext& context) override;
    void installWindow(TfrmMain& frame, AppContext& context) override;

private:
    std::shared_ptr<SoundPlayer> sound_;
};

}  // namespace vd
