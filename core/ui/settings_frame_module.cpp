#include "core/ui/settings_frame_module.h"

#include "core/frame/frame_commands.h"
#include "core/ui/comment_list_form.h"
#include "core/ui/main_window.h"
#include "core/ui/users_list.h"

namespace vd {

void SettingsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    // The settings menu's user list shows all users.
    context.commands.setHandler(QStringLiteral("msUsers"), [&data, owner] {
        TfrmUsers users(data, owner, false, false, 0);
        users.exec();
    });
    // The predefined comments (return, closing and stop reasons) of every group.
    context.commands.setHandler(QStringLiteral("msComments"), [&data, owner] {
        TfrmComList list(data, owner);
        list.exec();
    });
}

}  // namespace vd
