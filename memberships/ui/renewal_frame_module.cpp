#include "memberships/ui/renewal_frame_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/ui/main_window.h"
#include "core/settings/workstation_settings.h"
#include "core/users/data_corrections.h"
#include "core/users/login.h"
#include "ledger/data_corrections.h"
#include "memberships/payment_row_dating.h"
#include "memberships/ui/renewal_dialog.h"

namespace vd {

void RenewalFrameModule::install(AppContext& context) {
    (void)context;
    // The once-only due dating of undated payment rows, run by the login's correction runner.
    SetCorrection(CorrectionSlot::Corr2, [](TData& data, const CorrectionProgress&) {
        const PaymentRowDatingRun run = DatePaymentRowsClaimed(data, ws().MPDay1);
        return run.dated + run.redated + run.removed;
    });
    // The ledger's repairs of old money rows; they write the inscriptions and memberships through
    // the hooks this subsystem fills.
    const auto ledger = [](int (*repair)(TData&, const CorrectionStep&, const CorrectionCounted&)) {
        return [repair](TData& data, const CorrectionProgress& progress) { return repair(data, progress.step, progress.counted); };
    };
    SetCorrection(CorrectionSlot::Corr6, ledger(&CorrectPaidInscriptions));
    SetCorrection(CorrectionSlot::Corr10, ledger(&CorrectDirectDebitMemberships));
    SetCorrection(CorrectionSlot::Corr7, ledger(&CorrectPaidMemberships));
    SetCorrection(CorrectionSlot::Corr5, ledger(&CorrectBookedPaymentVat));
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
