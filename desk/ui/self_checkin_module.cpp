#include "desk/ui/self_checkin_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/ui/main_window.h"
#include "core/frame/member_context.h"
#include "desk/ui/member_dialogs.h"
#include "desk/manual_access.h"
#include "desk/ui/self_checkin_form.h"
#include "members/member_fields.h"
#include "platform/sound_player.h"

#include <QScreen>
#include <QToolButton>

namespace vd {

void SelfCheckinModule::installWindow(TfrmMain& frame, AppContext& context) {
    TfrmMain* owner = &frame;
    TData* data = &context.data;
    const auto open = [owner, data] {
        static const std::shared_ptr<SoundPlayer> sounds = MakeDeskSoundPlayer();
        TfrmCheckin screen(*data, checkinDoorOpener(), sounds.get(), owner);
        screen.doorButton = [owner] { owner->runCommand(QStringLiteral("bbOpen")); };
        // The whole screen of the terminal, also where no window manager maximises it.
        if (QScreen* where = owner->screen()) screen.setGeometry(where->geometry());
        screen.showMaximized();
        screen.exec();
    };
    context.commands.setHandler(QStringLiteral("atbCheckin"), open);
    context.commands.setHandler(QStringLiteral("Checkin1"), open);

    // The member's change log and the entrances of his block message, for the current member.
    MemberContext* member = &context.member;
    context.commands.setHandler(QStringLiteral("sbEdAccess"), [owner, data, member] {
        if (member->current() <= 0) return;
        TfrmEdAccess log(*data, member->current(), MemberFullNameOf(*data, member->current()), owner);
        log.exec();
    });
    if (auto* block = frame.findChild<QToolButton*>(QStringLiteral("bbBlock")))
        QObject::connect(block, &QToolButton::clicked, owner, [owner, data, member] {
            if (member->current() <= 0) return;
            TfrmBlockMess dialog(*data, member->current(), owner);
            dialog.exec();
        });
}

}  // namespace vd
