/*
 * Shows a long run's progress in a dialog and reports a press of Cancel through step()'s result.
 */
#include "core/ui/run_progress.h"

#include "core/base/money.h"
#include "core/texts/captions.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace vd {

namespace {
constexpr int kCancelCaption = 31;
std::function<void(QProgressDialog&, int)>& observer() {
    static std::function<void(QProgressDialog&, int)> o;
    return o;
}
}  // namespace

void RunProgress::setStepObserver(std::function<void(QProgressDialog&, int)> o) { observer() = std::move(o); }

RunProgress::RunProgress(QWidget* owner, const QString& label, int total)
    : dialog_(std::make_unique<QProgressDialog>(label, GetCaption(kCancelCaption), 0, 100, owner)) {
    dialog_->setObjectName(QStringLiteral("Gauge"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    // Rounding can reach 100 early (row 199 of 200 is 99.5, shown as 100), and the dialog would
    // then reset and hide itself before the run ends.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
    if (total > 0) dialog_->show();
    QCoreApplication::processEvents();
}

RunProgress::~RunProgress() = default;

bool RunProgress::step(int done, int total) {
    // The product is taken in 64 bits, as `done` x 100 overflows an int above some 21 million
    // rows.
    if (total > 0) dialog_->setValue(int(divRoundHalfEven(int64_t(done) * 100, total)));
    if (observer()) observer()(*dialog_, done);
    QCoreApplication::processEvents();
    // Read after the events are processed, so a Cancel pressed meanwhile counts in this step.
    return !dialog_->wasCanceled();
}

}  // namespace vd
