#include "desk/ui/self_checkin_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/ui/main_window.h"
#include "desk/ui/self_checkin_form.h"
#include "platform/sound_player.h"

#include <QScreen>

namespace vd {

void SelfCheckinModule::installWindow(TfrmMain& frame, AppContext& context) {
    TfrmMain* owner = &frame;
    TData* data = &context.data;
    const auto open = [owner, data] {
        // No sound device in this build: the sounds are recorded, not played.
        static RecordingSoundPlayer sounds;
        TfrmCheckin screen(*data, checkinDoorOpener(), &sounds, owner);
        // The whole screen of the terminal, also where no window manager maximises it.
        if (QScreen* where = owner->screen()) screen.setGeometry(where->geometry());
        screen.showMaximized();
        screen.exec();
    };
    context.commands.setHandler(QStringLiteral("atbCheckin"), open);
    context.commands.setHandler(QStringLiteral("Checkin1"), open);
}

}  // namespace vd
