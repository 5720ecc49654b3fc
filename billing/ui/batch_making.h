#pragma once
// The two batch buttons of the pay control window: making a batch of the due instalments and
// writing a batch's bank file.
#include "billing/batch_generation.h"

#include <QDate>
#include <functional>

class QWidget;

namespace vd {

class TData;

struct MakeBatchHooks {
    // The renewal of the due inscriptions offered first (message 95); the standard one when empty.
    std::function<void(QWidget* owner, const QDate& payUntil)> renew;
    // Today's date; the system's when empty.
    std::function<QDate()> today;
};

// Offers the renewal, asks the kind (and club) of the batch, then makes it with a progress dialog
// that can stop it, nothing of the batch kept then. Message 24 when nothing is due; an error by
// number when the batch cannot be made. The result (an empty one when the dialog was cancelled).
BatchResult MakeBatch(TData& data, QWidget* owner, const QDate& payUntil, const MakeBatchHooks& hooks = {});

// Writes the batch's bank file: nothing without a batch (0); message 25 first when its file was
// written before, and nothing on No. True when the file step ran.
bool GenerateBankFile(TData& data, int batchId, QWidget* owner, const QDate& today = QDate::currentDate());

// At start: the one-off batch of corrected instalments (GenerateCorrectedPayments with the
// setting BankFile) under a wait window, when the own club's record asks for it (BkSt 1). An
// error is shown by number and leaves nothing. To be run once after a normal login.
BatchResult RunCorrectedPaymentsAtStart(TData& data, QWidget* owner, const QDate& today = QDate::currentDate());

}  // namespace vd
