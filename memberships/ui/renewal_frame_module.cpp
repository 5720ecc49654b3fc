#include "memberships/ui/renewal_frame_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/ui/main_window.h"
#include "core/users/login.h"
#include "memberships/payment_row_dating.h"
#include "memberships/ui/renewal_dialog.h"

namespace vd {

void RenewalFrameModule::install(AppContext& context) {
    TData* data = &context.data;
    context.login.add(LoginMoment::EveryLogin, [data](bool) { RunPaymentRowDating(*data); });
}

void RenewalFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TfrmMain* owner = &frame;
    AppContext* c = &context;
    context.commands.setHandler(QStringLiteral("msRenewInscr"), [owner, c] {
        RenewDueInscriptions(owner, c->data, c->settings, c->user, false);
    });
    context.commands.setHandler(QStringLiteral("msRestartInscr"), [owner, c] {
        RenewDueInscriptions(owner, c->data, c->settings, c->user, true);
    });
}

}  // namespace vd
