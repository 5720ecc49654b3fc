/*
 * Imports a bank's return file and reports the outcome, and rejects a single debit by hand.
 * ReadBankReturnFile takes the format from the workstation settings, reads the whole file, hands
 * the bytes to ImportBankReturn under a progress dialog, then shows the messages and lastly the
 * TfrmbankImport window with the batches. AskAndRejectDebit runs separately: it checks, asks and
 * then rejects. Database work goes through guarded, whose false result ends the import or makes
 * the rejection report false.
 */
#include "billing/ui/bank_return_import_form.h"

#include "billing/billing_log.h"
#include "billing/rejections.h"
#include "core/base/money.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>

namespace vd {

TfrmbankImport::TfrmbankImport(const std::vector<ReturnBatchSummary>& batches, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmbankImport"));
    setWindowTitle(QString());
    auto* grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("batch #"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lbTrans = new QLabel(GetCaption(322), this);
    lbTrans->setObjectName(QStringLiteral("lbTrans"));
    lbAmount = new QLabel(GetCaption(171), this);
    lbAmount->setObjectName(QStringLiteral("lbAmount"));
    // Each list opens with an empty entry, so the columns start with a blank line. One loop
    // appends to all three, which keeps a batch on the same line in each memo: two batches give
    // three lines.
    QStringList ids{QString()}, counts{QString()}, amounts{QString()};
    for (const ReturnBatchSummary& b : batches) {
        ids << QString::number(b.batchId);
        counts << QString::number(b.count);
        amounts << FormatMoney(b.amount);
    }
    auto memo = [this](const char* name, const QStringList& lines) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QString::fromLatin1(name));
        m->setReadOnly(true);
        m->setPlainText(lines.join(QLatin1Char('\n')));
        // defaultTextOption returns a copy, so the changed option has to be set back on the
        // document to take effect.
        QTextOption option = m->document()->defaultTextOption();
        option.setAlignment(Qt::AlignRight);
        m->document()->setDefaultTextOption(option);
        return m;
    };
    Memo1 = memo("Memo1", ids);
    Memo2 = memo("Memo2", counts);
    Memo3 = memo("Memo3", amounts);
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setDefault(true);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(lbTrans, 0, 1);
    grid->addWidget(lbAmount, 0, 2);
    grid->addWidget(Memo1, 1, 0);
    grid->addWidget(Memo2, 1, 1);
    grid->addWidget(Memo3, 1, 2);
    grid->addWidget(bbClose, 2, 2);
}

int ReturnImportButtonCaption(int bankFile) { return bankFile == 3 ? 1569 : 235; }

namespace {

// An empty list shows nothing, so callers pass their lists unchecked. Otherwise the items go into
// the message's placeholder, as in "4, 9".
void showListed(int number, const QStringList& items) {
    if (items.isEmpty()) return;
    MessageBoxPlan plan = planInfoMessage(number);
    plan.text = plan.text.arg(items.join(QStringLiteral(", ")));
    ShowMessagePlan(plan);
}

}  // namespace

ReturnImportResult ReadBankReturnFile(TData& data, QWidget* parent, const QDate& today, const QString& fileName) {
    ReturnImportResult result;
    const std::optional<ReturnFormat> format = ReturnFormatOfBankFile(ws().BankFile);
    const QString path = fileName.isEmpty() ? QFileDialog::getOpenFileName(parent) : fileName;
    // A cancelled choice and a setting without a format both return the default result, with no
    // message shown. The dereference of format further down relies on this check.
    if (path.isEmpty() || !format) return result;
    QFile file(path);
    // The message number is also stored in the result, so the caller can tell an unreadable file
    // from a cancelled choice. Opening without the Text flag leaves the line endings as they are
    // in the file.
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorMessage(kMsgReadFailed);
        result.message = kMsgReadFailed;
        return result;
    }
    const QByteArray bytes = file.readAll();

    QProgressDialog progress(GetCaption(235), GetCaption(31), 0, 100, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    ReturnImportOptions options;
    options.today = today;
    options.unbookByReference = ws().bUnbookReadfileTrans;
    // Integer division rounds down, so 2 of 3 shows 66; a total of 0 shows 100. Events are
    // processed before the cancel state is read, so that a click made during the import is
    // noticed.
    options.progress = [&progress](int done, int total) {
        progress.setValue(total > 0 ? done * 100 / total : 100);
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    // If the import throws, result is never assigned; setting the message marks the failure for
    // the caller.
    if (!guarded([&] { result = ImportBankReturn(data, *format, bytes, options); }, kMsgActionFailed, lcBilling())) {
        result.message = kMsgActionFailed;
        return result;
    }
    progress.close();
    // Tested before the message and the lists, so a cancelled import ends without any report.
    if (result.cancelled) return result;
    if (result.message != 0) {
        MessageBoxPlan plan = planInfoMessage(result.message);
        // Not every message text has a place for the line number; arg on a text without a
        // placeholder would only log a warning.
        if (plan.text.contains(QLatin1String("%1"))) plan.text = plan.text.arg(result.messageLine);
        ShowMessagePlan(plan);
        return result;
    }
    // Each of the three lists gets its own message box, shown one after another before the result
    // window opens.
    QStringList lines;
    for (const int line : result.ambiguousLines) lines << QString::number(line);
    showListed(kMsgReturnRecordsAmbiguous, lines);
    QStringList pairs;
    for (const auto& [moved, copy] : result.movedAndSent) pairs << QStringLiteral("%1 / %2").arg(moved).arg(copy);
    showListed(kMsgReturnMovedDebitSent, pairs);
    showListed(kMsgReturnKidUnknown, result.unknownKids);
    // A DOM80 file without a single debit record has nothing to sum up.
    if (*format == ReturnFormat::Dom80 && result.records == 0) return result;
    TfrmbankImport window(result.batches, parent);
    window.exec();
    return result;
}

bool AskAndRejectDebit(TData& data, int recNo, QWidget* parent) {
    Q_UNUSED(parent);
    bool can = false;
    // can is read only after guarded has run, so a failed check and a debit that may not be
    // rejected both end here, before the question is asked.
    if (!guarded([&] { can = CanRejectDebitByHand(data, recNo); }, kMsgReadFailed, lcBilling()) || !can) return false;
    // Any answer other than 6 leaves the debit untouched.
    if (ConfirmMessage(kMsgConfirmRejection) != 6) return false;
    // Starts as Nothing, so a rejection that throws is reported as false, the same as one that
    // changed nothing.
    ManualRejection done = ManualRejection::Nothing;
    guarded([&] { done = RejectDebitByHand(data, recNo, GetCaption(kCaptionRejectedByHand)); }, kMsgActionFailed, lcBilling());
    return done != ManualRejection::Nothing;
}

}  // namespace vd
