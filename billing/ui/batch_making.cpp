#include "billing/ui/batch_making.h"

#include "billing/billing_log.h"
#include "billing/ui/batch_dialogs.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "memberships/ui/renewal_dialog.h"

#include <QApplication>
#include <QProgressDialog>

namespace vd {

BatchResult MakeBatch(TData& data, QWidget* owner, const QDate& payUntil, const MakeBatchHooks& hooks) {
    BatchResult result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (hooks.renew) hooks.renew(owner, payUntil);
    else RenewBeforeDirectDebit(owner, data, ws(), payUntil);
    QApplication::restoreOverrideCursor();

    TfrmSelbatch dialog(data, owner);
    if (dialog.exec() != QDialog::Accepted) return result;
    BatchRequest request;
    request.choice = dialog.choice();
    request.payUntil = payUntil;
    request.byClub = dialog.ClubOnly;
    request.clubId = dialog.clubId();
    request.bankFile = ws().BankFile;
    request.today = hooks.today ? hooks.today() : QDate::currentDate();

    QProgressDialog progress(GetCaption(326), GetCaption(31), 0, 100, owner);
    progress.setObjectName(QStringLiteral("Gauge"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    const BatchProgressFn step = [&progress](int done, int total) {
        const int percent = total > 0 ? (done * 100 + total / 2) / total : 100;
        if (percent != progress.value()) progress.setValue(percent);
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    guarded([&] { result = GenerateBatch(data, request, step); }, kMsgActionFailed, lcBilling());
    progress.close();
    if (result.message != 0) ShowInfoMessage(result.message);
    return result;
}

bool GenerateBankFile(TData& data, int batchId, QWidget* owner, const QDate& today) {
    if (batchId <= 0) return false;
    if (IsBatchGenerated(data, batchId) && ConfirmMessage(kMsgBankFileMadeAlready) != mrYes) return false;
    ExportBatchBankFile(data, batchId, owner, today);
    return true;
}

BatchResult RunCorrectedPaymentsAtStart(TData& data, QWidget* owner, const QDate& today) {
    BatchResult result;
    if (!IsCorrectedPaymentsRunDue(data)) return result;
    QProgressDialog wait(GetCaption(kCaptionPleaseWait), QString(), 0, 0, owner);
    wait.setObjectName(QStringLiteral("frmWait"));
    wait.setWindowModality(Qt::ApplicationModal);
    wait.setMinimumDuration(0);
    wait.setCancelButton(nullptr);
    wait.show();
    QApplication::processEvents();
    guarded([&] { result = GenerateCorrectedPayments(data, ws().BankFile, today); }, kMsgActionFailed, lcBilling());
    wait.close();
    return result;
}

}  // namespace vd
