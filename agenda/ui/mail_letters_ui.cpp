/*
 * Carries out the letter run and the address label job for the mailing window and reports how they
 * ended. The letter run wraps the caller's progress callback in one that moves a modal dialog and
 * hands a cancel back to the run as false. The label job reads its bands first and then takes one
 * of three ways out: PDF file, preview or printer. Failures inside either job are handled by
 * guarded under kMsgReadFailed.
 */
#include "agenda/ui/mail_letters_ui.h"

#include "agenda/mail_labels.h"
#include "agenda/mail_letters.h"
#include "billing/ui/document_print_ui.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/print_preview.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPrinter>
#include <QProgressDialog>
#include <cmath>

namespace vd {

namespace {

Q_LOGGING_CATEGORY(lcMailLettersUi, "veldesk.agenda.letters.ui")

void showRunDone(int count) {
    MessageBoxPlan plan = planInfoMessage(kMsgMailRunDone);
    plan.text = plan.text.arg(QString::number(count));
    ShowMessagePlan(plan);
}

}  // namespace

void OpenMailLetterRun(TData& data, QWidget* owner, const MailRun& given, DocumentOutput* out) {
    QProgressDialog progress(QString(), GetCaption(1302), 0, 100, owner);
    progress.setObjectName(QStringLiteral("mailLetterProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    MailRun run = given;
    // Returning false asks the run to stop. Position 3 of 8 shows lround(37.5) = 38; a count of 0
    // shows 100 and avoids the division.
    run.progress = [&progress, outer = given.progress](int position, int count) {
        progress.setValue(count > 0 ? int(std::lround(position * 100.0 / count)) : 100);
        // The run holds this thread, so a click on the stop button is noticed only when events are
        // handled here.
        QApplication::processEvents();
        if (outer && !outer(position, count)) return false;
        return !progress.wasCanceled();
    };
    MailRunResult result;
    guarded([&] {
        WorkstationDocumentOutput printer(owner);
        result = RunMailLetters(data, run, out ? *out : printer);
    }, kMsgReadFailed, lcMailLettersUi());
    progress.reset();
    progress.hide();
    if (result.message == kMsgMailDocStopped || result.message == kMsgMailNothingPrintable) {
        ShowInfoMessage(result.message);
        return;
    }
    if (result.message == 0) return;  // the run failed and said so
    // A failure message does not end the report: the count handled before it still follows.
    if (result.failure) ShowErrorMessage(result.failure);
    showRunDone(result.count);
}

void OpenMailLabels(TData& data, QWidget* owner, const MailRun& run, const QString& pdfPath) {
    guarded([&] {
        const AddressLabelRun labels = ReadAddressLabels(data, run);
        // This return must come before geometry is dereferenced below.
        if (labels.message) {
            ShowErrorMessage(labels.message);
            return;
        }
        if (!pdfPath.isEmpty()) {
            if (!WriteAddressLabelsPdf(labels.bands, *labels.geometry, pdfPath)) ShowErrorMessage(kMsgDocumentNotPrinted);
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setDocName(QStringLiteral("labels"));
        const auto paint = [&labels](QPrinter* p) { PaintAddressLabels(labels.bands, *labels.geometry, *p); };
        if (ws().Preview1 || !HasPagePrinter()) ShowPrintPreview(printer, paint, QStringLiteral("labelsPreview"), owner);
        else paint(&printer);
    }, kMsgReadFailed, lcMailLettersUi());
}

}  // namespace vd
