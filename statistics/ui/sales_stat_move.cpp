// The move button of the sales statistics: the period's sales go to the point of sale of their
// bookkeeping number. Only for staff with the bookkeeping numbers' right; the counts are shown
// and asked first; the move runs off the window's thread on a connection of its own, behind a
// progress window whose Cancel rolls it back.
#include "statistics/ui/sales_stat_form.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/master_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "ledger/sales_move.h"
#include "statistics/sales_move.h"
#include "statistics/statistics_log.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>

namespace vd {

namespace {

constexpr int kCaptionMove = 1191;
constexpr int kCaptionCancel = 31;

enum class StepEnd { Done, Cancelled, Failed };

}  // namespace

void TfrmSalesStat::bbMoveClick() {
    if (worker_ || cashDay_) return;
    if (!HasManagementRight(kRightMoveSales)) {
        ShowInfoMessage(kMsgMoveSalesNoRight);
        return;
    }
    const SalesStatFilter f = filter();
    bool quikfit = false;
    if (!guarded([&] { quikfit = QuikfitMasterSetting(data_); }, kMsgReadFailed, lcStatistics())) return;
    const int user = int(CurrentUser().Number);

    // Runs `step` on a thread of its own with its own connection, the window waiting behind the
    // progress window; its Cancel asks the step to stop.
    const auto runStep = [this](const std::function<void(const QSqlDatabase&, const std::function<bool()>&)>& step, int errorMessage) {
        std::atomic<bool> cancel{false};
        std::exception_ptr error;
        bool cancelled = false;
        TData* data = &data_;
        QProgressDialog progress(this);
        progress.setObjectName(QStringLiteral("salesMoveProgress"));
        progress.setWindowTitle(GetCaption(kCaptionMove));
        progress.setLabelText(GetCaption(kCaptionMove));
        progress.setCancelButtonText(GetCaption(kCaptionCancel));
        progress.setWindowModality(Qt::WindowModal);
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        progress.setMinimumDuration(0);
        progress.setRange(0, 0);
        connect(&progress, &QProgressDialog::canceled, this, [&cancel] { cancel = true; });
        QThread* thread = QThread::create([&, data] {
            QString connection;
            try {
                const QSqlDatabase db = data->connectionForThread(QStringLiteral("salesmove"));
                connection = db.connectionName();
                step(db, [&cancel] { return cancel.load(); });
            } catch (const SalesMoveCancelled&) {
                cancelled = true;
            } catch (...) {
                error = std::current_exception();
            }
            if (!connection.isEmpty()) {
                forgetStatements(connection);
                QSqlDatabase::removeDatabase(connection);
            }
        });
        QEventLoop loop;
        connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
        // While the step runs the window neither computes nor closes.
        worker_ = thread;
        setBusy(true);
        progress.show();
        thread->start();
        loop.exec();
        thread->wait();
        delete thread;
        worker_ = nullptr;
        setBusy(false);
        if (error) {
            reportError(error, errorMessage, lcStatistics());
            return StepEnd::Failed;
        }
        return cancelled ? StepEnd::Cancelled : StepEnd::Done;
    };

    SalesMoveRequest request;
    SalesMoveCounts counts;
    const StepEnd counted = runStep(
        [&](const QSqlDatabase& db, const std::function<bool()>&) {
            request = SalesMoveRequestOf(db, f, quikfit, user);
            counts = CountSalesMove(db, request);
        },
        kMsgReadFailed);
    if (counted != StepEnd::Done) return;
    if (NothingToMove(counts)) {
        MessageBoxPlan plan = planInfoMessage(kMsgMoveSalesNothing);
        plan.text = SalesMoveText(kMsgMoveSalesNothing, counts);
        ShowMessagePlan(plan);
        return;
    }
    MessageBoxPlan question = planConfirmMessage(kMsgMoveSalesQuestion);
    question.text = SalesMoveText(kMsgMoveSalesQuestion, counts);
    if (ShowMessagePlan(question) != mrYes) return;

    SalesMoveCounts moved;
    const StepEnd end = runStep(
        [&](const QSqlDatabase& db, const std::function<bool()>& cancelled) { moved = MoveSalesToBookkeepingPos(db, request, cancelled); },
        kMsgSaveFailed);
    if (end == StepEnd::Cancelled) {
        ShowInfoMessage(kMsgMoveSalesCancelled);
        return;
    }
    if (end != StepEnd::Done) return;
    for (const char* table : {"OrdersList", "BookedPayments", "cashreg"}) data_.notifyChanged(QString::fromLatin1(table));
    MessageBoxPlan done = planInfoMessage(kMsgMoveSalesDone);
    done.text = SalesMoveText(kMsgMoveSalesDone, moved);
    ShowMessagePlan(done);
}

}  // namespace vd
