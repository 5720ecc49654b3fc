/*
 * Queues a mail run behind a progress window and holds the two small dialogs around it.
 * OpenMailEmailRun hands QueueMailRun two callbacks: one moves the progress bar and passes on a
 * stop, the other opens TfrmEmail so that the user can correct an address, which is saved with the
 * member before the run gets it back. TfrmMailSet stands apart from the run and edits the batch
 * settings.
 */
#include "agenda/ui/mail_email_ui.h"

#include "agenda/agenda_log.h"
#include "agenda/mail_email_run.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "members/member_store.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace vd {

namespace {

void showCaptionBox(int caption) { ShowMessagePlan({true, MessageBoxKind::Information, GetCaption(caption)}); }

// The order decides which box appears: a caption goes before a duplicate, and a plain error
// message is left for the rest.
void showMemberRefusal(const MemberSaveResult& r) {
    if (r.caption != 0) showCaptionBox(r.caption);
    else if (r.duplicate) AskYesNo(GetMessageText(r.message).arg(r.messageArg), true);
    else ShowErrorMessage(r.message);
}

}  // namespace

// The member's full name is the window title, so the user sees whose address is asked for during a
// run.
TfrmEmail::TfrmEmail(TData& data, int member, const QString& fullName, const QString& address, QWidget* parent)
    : QDialog(parent), data_(data), member_(member) {
    setObjectName(QStringLiteral("frmEmail"));
    setWindowTitle(fullName);
    auto* root = new QVBoxLayout(this);
    DBEdit1 = new QLineEdit(address, this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMinimumWidth(320);
    root->addWidget(DBEdit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setDefault(true);
    bbClose = new QPushButton(GetCaption(31), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addWidget(bbOK);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    connect(bbOK, &QPushButton::clicked, this, [this] { bbOKClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Saves the address with the member and closes only when that worked. An invalid address, an error
// or a refusal leaves the dialog open for another try.
void TfrmEmail::bbOKClick() {
    const QString address = DBEdit1->text().trimmed();
    if (!IsQueueableEmailAddress(address)) {
        showCaptionBox(kCapMailInvalidAddress);
        return;
    }
    MemberSaveResult result;
    // The lambda's return leaves only the lambda, so this flag carries "member not found" out of
    // it. `done` is tested first, because after an error neither the flag nor `result` says
    // anything.
    bool gone = false;
    const bool done = guarded(
        [&] {
            MemberStore store(data_);
            MemberEditOptions options;
            options.fromMainWindow = false;
            std::optional<MemberDraft> draft = store.editMember(member_, options);
            if (!draft) {
                gone = true;
                return;
            }
            draft->set(QStringLiteral("EMail"), address);
            result = store.save(*draft, options);
        },
        kMsgSaveFailed, lcAgenda());
    if (!done) return;
    if (gone) {
        reject();  // the member was deleted meanwhile: he is skipped
        return;
    }
    if (!result.saved) {
        showMemberRefusal(result);
        return;
    }
    // Set only after a successful save, just before accept(), so an accepted dialog has an address
    // that is stored.
    saved_ = address;
    accept();
}

TfrmMailSet::TfrmMailSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMailSet"));
    setWindowTitle(GetCaption(7));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edmailnums = new QLineEdit(QString::number(ws().mailnums), this);
    edmailnums->setObjectName(QStringLiteral("edmailnums"));
    edmailper = new QLineEdit(QString::number(ws().mailper), this);
    edmailper->setObjectName(QStringLiteral("edmailper"));
    form->addRow(GetCaption(kCapMailBatchCount), edmailnums);
    form->addRow(GetCaption(kCapMailBatchMinutes), edmailper);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbSave = new QPushButton(GetCaption(29), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    connect(bbSave, &QPushButton::clicked, this, [this] { bbSaveClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

// The texts go over as typed, and the checking is left to SaveMailBatchSettings: 0 means saved,
// any other value is the message to show while the dialog stays open.
void TfrmMailSet::bbSaveClick() {
    const int message = SaveMailBatchSettings(edmailnums->text(), edmailper->text());
    if (message != 0) {
        ShowErrorMessage(message);
        return;
    }
    accept();
}

// Runs the queueing in the calling thread; the window stays responsive only through the progress
// callback.
void OpenMailEmailRun(TData& data, QWidget* owner, const MailRun& run) {
    QProgressDialog progress(GetCaption(kCapMailQueueing), GetCaption(kCapMailStop), 0, 100, owner);
    progress.setObjectName(QStringLiteral("MailEmailProgress"));
    progress.setWindowModality(Qt::WindowModal);
    // Shows the window at once instead of after Qt's default delay.
    progress.setMinimumDuration(0);
    // Without these two lines, reaching 100 would reset and hide the window while QueueMailRun may
    // still be working.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    // `run` is const, so a copy takes the callback. It refers to the local progress window and
    // must not be used after this function ends.
    MailRun steps = run;
    steps.progress = [&](int position, int count) {
        // Position 1 of 3 gives 33, 2 of 3 gives 67. A count of 0 shows 100 and avoids the
        // division.
        progress.setValue(count > 0 ? int(std::lround(position * 100.0 / count)) : 100);
        // Lets a click on the stop button be handled during the run; without it wasCanceled()
        // would not notice one.
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    // An empty string tells the run that there is no corrected address, because the user closed
    // the dialog or the member is gone.
    const auto fixAddress = [&data, owner](const MailRunMember& m, const QString& address) -> QString {
        TfrmEmail dialog(data, m.number, m.fullName, address, owner);
        return dialog.exec() == QDialog::Accepted ? dialog.savedAddress() : QString();
    };
    MailRunResult result;
    // Set beforehand because an exception leaves `result` unassigned, and the code after the catch
    // blocks still reads it.
    result.message = kMsgMailRunDone;
    try {
        result = QueueMailRun(data, steps, fixAddress);
    } catch (const MailQueueRunFailed& failed) {
        progress.reset();
        reportError(failed.cause, kMsgSaveFailed, lcAgenda());
        // Keeps the number queued before the failure, so the closing message reports it after the
        // error box.
        result.count = failed.queued;
    } catch (const std::exception& e) {
        progress.reset();
        reportError(e, kMsgActionFailed, lcAgenda());
    } catch (...) {
        progress.reset();
        reportUnknownError(kMsgActionFailed, lcAgenda());
    }
    progress.reset();
    // A stopped document ends with its own message and no count; any other outcome, a caught error
    // included, goes on to the count.
    if (result.message == kMsgMailDocStopped) {
        ShowErrorMessage(kMsgMailDocStopped);
        return;
    }
    MessageBoxPlan plan = planInfoMessage(kMsgMailRunDone);
    plan.text = plan.text.arg(result.count);
    ShowMessagePlan(plan);
}

void OpenMailSettings(QWidget* owner) {
    TfrmMailSet dialog(owner);
    dialog.exec();
}

}  // namespace vd
