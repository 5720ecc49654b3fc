/*
 * Hooks the inscription type list and the season list to main window commands; after New or Change
 * in the type list, the current member is shown again.
 */
#include "memberships/ui/inscr_types_frame_module.h"

#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/ui/main_window.h"
#include "memberships/ui/inscr_types_list.h"

namespace vd {

void InscriptionTypesFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    context.commands.setHandler(QStringLiteral("msInsTypes"), [&data, owner] {
        ShowInscriptionTypes(data, owner, [owner] {
            if (MemberContext* member = owner->memberContext()) owner->ShowMember(member->current());
        });
    });
    // The toolbar command runs the same handler, so both entries behave alike.
    context.commands.setAlias(QStringLiteral("atbInscrTypes"), QStringLiteral("msInsTypes"));
    context.commands.setHandler(QStringLiteral("msSeasons"), [&data, owner] { ShowSeasons(data, owner); });
}

}  // namespace vd
