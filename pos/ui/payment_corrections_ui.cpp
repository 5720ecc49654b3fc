#include "pos/ui/payment_corrections_ui.h"

#include "core/base/shared_codes.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "ledger/payment_corrections.h"
#include "pos/pos_log.h"
#include "pos/ui/payment_dialogs.h"

#include <QWidget>
#include <functional>

namespace vd {

namespace {

constexpr int kYes = 6;

// The row and the user's right, checked before anything is asked; the write checks both again.
bool allowed(const std::optional<BookedPaymentRow>& row, bool (*rule)(const BookedPaymentRow&), int refusal, bool needsLevel) {
    if (needsLevel && !MayCorrectPayments(CurrentUser().AccessLevel)) {
        ShowInfoMessage(kMsgCorrectionNotAllowed);
        return false;
    }
    if (!row || !rule(*row)) {
        ShowInfoMessage(refusal);
        return false;
    }
    return true;
}

// Runs the write; a refusal or a failed write is told, nothing was written then.
bool book(const std::function<CorrectionResult()>& write) {
    CorrectionResult result;
    if (!guarded([&] { result = write(); }, kMsgCorrectionFailed, lcPos())) return false;
    if (!result.ok()) {
        ShowInfoMessage(result.message);
        return false;
    }
    return true;
}

}  // namespace

bool AskAndCreditPayment(QWidget* parent, TData& data, const WorkstationSettings& settings, int bookedPaymentId) {
    const std::optional<BookedPaymentRow> row = ReadBookedPaymentRow(data, bookedPaymentId);
    if (!allowed(row, CanCredit, kMsgCannotCredit, false)) return false;
    // The credit is paid out of this point of sale's drawer.
    if (settings.Pos <= 0) {
        ShowInfoMessage(kMsgCorrectionNeedsSession);
        return false;
    }
    PayDialogOptions options;
    options.parent = parent;
    bool booked = false;
    if (!guarded([&] { booked = PayCreditDialog(data, bookedPaymentId, options); }, kMsgCorrectionFailed, lcPos())) return false;
    return booked;
}

bool AskAndUnbookPayment(QWidget*, TData& data, const WorkstationSettings&, int bookedPaymentId) {
    const std::optional<BookedPaymentRow> row = ReadBookedPaymentRow(data, bookedPaymentId);
    if (!allowed(row, CanUnbook, row && row->paymentMethod == pmMONTHLY ? kMsgUnbookedByBank : kMsgCannotUnbook, true)) return false;
    if (ConfirmMessage(kMsgConfirmUnbook) != kYes) return false;
    return book([&] { return UnbookBookedPayment(data, bookedPaymentId); });
}

bool AskAndWriteOffPayment(QWidget*, TData& data, const WorkstationSettings&, int bookedPaymentId) {
    const std::optional<BookedPaymentRow> row = ReadBookedPaymentRow(data, bookedPaymentId);
    if (!allowed(row, CanWriteOff, kMsgCannotWriteOff, true)) return false;
    if (ConfirmMessage(kMsgConfirmWriteOff) != kYes) return false;
    return book([&] { return WriteOffBookedPayment(data, bookedPaymentId); });
}

}  // namespace vd
