/*
 * Runs the renewal from a single call, in a fixed order: access check, question, run, report. The
 * progress dialog lives on the stack here, and the callback refers to it until RenewMemberships
 * returns.
 */
#include "memberships/ui/membership_renewal_ui.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "memberships/membership_renewal.h"

#include <QApplication>
#include <QProgressDialog>

namespace vd {

void sbRestMembershipsClick(TData& data, QWidget* owner) {
    if (CurrentUser().AccessLevel < 3) {
        ShowInfoMessage(48);
        return;
    }
    if (ConfirmMessage(95) != mrYes) return;
    QProgressDialog progress(GetCaption(3450), GetCaption(31), 0, 100, owner);
    progress.setObjectName(QStringLiteral("frmRestart"));
    progress.setWindowTitle(GetCaption(3460));
    progress.setWindowModality(Qt::WindowModal);
    // Shows the dialog at once; by default Qt waits to see whether the work takes long.
    progress.setMinimumDuration(0);
    progress.setValue(0);
    MembershipRenewalOptions options;
    options.paymentDays = currentPaymentDaySettings();
    const MembershipRenewalSummary summary = RenewMemberships(data, options, [&progress](int done, int total) {
        progress.setValue(total > 0 ? (done * 100 + total / 2) / total : 100);
        // Lets the click on Cancel arrive, so that wasCanceled() on the next line can see it.
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();
    MessageBoxPlan plan;
    plan.show = true;
    plan.kind = MessageBoxKind::Information;
    plan.text = MembershipRenewalReport(summary);
    ShowMessagePlan(plan);
}

}  // namespace vd
