/*
 * Runs the contract repair with message boxes and a progress window, and hooks it into the login.
 * The repair logic calls back through the hooks; its outcome becomes a message and then an exit
 * status.
 */
#include "reservations/ui/contract_repair_module.h"

#include "core/db/data_module.h"
#include "core/frame/app_context.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "memberships/ui/mass_change_progress.h"
#include "reservations/contract_repair.h"

#include <QApplication>
#include <QDateTime>
#include <memory>

namespace vd {

int RunContractRepairWithBoxes(TData& data) {
    ContractRepairHooks hooks;
    hooks.confirm = [] { return ConfirmMessage(kMsgConfirmContractRepair) == 6; };
    // Many slots take a while: the progress shows how far it is and may be stopped between two.
    std::unique_ptr<RunProgress> progress;
    hooks.progress = [&progress](int done, int total) {
        // Fewer than two slots need no window; true lets the repair go on.
        if (total < 2) return true;
        // Made at the first call that needs it, so a repair that is refused or not confirmed never
        // shows a progress window.
        if (!progress) progress = std::make_unique<RunProgress>(nullptr, GetCaption(744), total);
        return progress->step(done, total);
    };
    ContractRepairResult r;
    const bool ran = guarded([&] { r = RepairContractReservations(data, CurrentUser(), hooks, QDateTime::currentDateTime()); },
                             kMsgSaveFailed, lcContractRepair());
    // Closed before the result boxes appear, and after a failure too.
    progress.reset();
    if (!ran) return kRepairExitFailed;
    switch (r.outcome) {
    case ContractRepairOutcome::NoRight:
        ShowErrorMessage(kMsgContractRepairNoRight);
        break;
    case ContractRepairOutcome::NotConfirmed:
        break;
    case ContractRepairOutcome::Stopped: {
        MessageBoxPlan plan = planInfoMessage(kMsgContractRepairStopped);
        plan.text = plan.text.arg(r.linesRemoved);
        ShowMessagePlan(plan);
        break;
    }
    case ContractRepairOutcome::Done: {
        MessageBoxPlan plan = planInfoMessage(kMsgContractRepairDone);
        // The first arg() fills the lowest place marker with the removed lines, the second the
        // next with the added rows.
        plan.text = plan.text.arg(r.linesRemoved).arg(r.rowsAdded);
        ShowMessagePlan(plan);
        break;
    }
    }
    return ContractRepairExitStatus(r.outcome);
}

void ContractRepairFrameModule::install(AppContext& context) {
    // The handler keeps this pointer, so the data module must outlive the login's use of it.
    TData* data = &context.data;
    context.login.repairContractReservations = [data] { return RunContractRepairWithBoxes(*data); };
}

}  // namespace vd
