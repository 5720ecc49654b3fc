#include "memberships/ui/inscr_types_frame_module.h"

#include "core/frame/frame_commands.h"
#include "core/ui/main_window.h"
#include "memberships/ui/inscr_types_list.h"

namespace vd {

void InscriptionTypesFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    context.commands.setHandler(QStringLiteral("msInsTypes"), [&data, owner] { ShowInscriptionTypes(data, owner); });
    context.commands.setAlias(QStringLiteral("atbInscrTypes"), QStringLiteral("msInsTypes"));
    context.commands.setHandler(QStringLiteral("msSeasons"), [&data, owner] { ShowSeasons(data, owner); });
}

}  // namespace vd
