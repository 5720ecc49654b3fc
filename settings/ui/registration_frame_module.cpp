#include "settings/ui/registration_frame_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/ui/main_window.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/users/login.h"
#include "settings/ui/code_table_forms.h"
#include "settings/ui/registration_form.h"

namespace vd {

void RegistrationFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    // The main window translates itself again after msRegForm (the wizard may change the language).
    context.login.showClubRegistration = [&data] { return ShowClubRegistrationForm(data); };
    context.commands.setHandler(QStringLiteral("msRegForm"), [&data, owner] { ShowClubRegistrationForm(data, owner); });
    // The clubs list edits each club on this screen by its number.
    data.hooks().get<ClubsListHooks>().editClub = [&data](QWidget* parent, int clubId) {
        return EditClubRegistrationForm(data, parent, clubId);
    };
}

}  // namespace vd
