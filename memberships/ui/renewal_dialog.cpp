/*
 * Runs RenewInscriptions behind a progress window and wraps it in three entry points: all due
 * inscriptions, the one shown, and the run before a direct-debit batch. Each entry point asks for
 * confirmation, fills a RenewalRequest and calls run on a window that lives only for that call.
 * The renewal works on the window's own thread, so the gauge and the stop button depend on the
 * progress hook, which processes events and then reports whether to go on.
 */
#include "memberships/ui/renewal_dialog.h"

#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "memberships/inscription_choice.h"
#include "memberships/inscriptions.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

namespace vd {

namespace {
// Set by the constructor and cleared by the destructor; it does not own the window.
TfrmRestart* g_current = nullptr;
constexpr int kCapCancel = 31;
constexpr int kMsgRenewalStopped = 3400;
constexpr int kMsgConfirmRenewShown = 256;
// Users below this level may not start a run over all due inscriptions.
constexpr int kRenewalLevel = 3;

// A run over all due inscriptions ends with the count of new ones, or how far it got when stopped.
void showRunEnd(const RenewalResult& out) {
    MessageBoxPlan plan;
    plan.show = true;
    plan.kind = MessageBoxKind::Information;
    if (out.cancelled) {
        plan.number = kMsgRenewalStopped;
        // The two numbers fill the message's placeholders in order, handled first: 12 of 40
        // selected, for example.
        plan.text = GetMessageText(kMsgRenewalStopped).arg(out.handled).arg(out.selected);
    } else {
        plan.text = QString::number(out.newInscriptions) + QLatin1Char(' ') + GetCaption(kCapNewInscriptionsMade);
    }
    // Refusals are added to both endings, since a stopped run can have had them too.
    plan.text += RenewalRefusalsText(out);
    ShowMessagePlan(plan);
}

}  // namespace

TfrmRestart::TfrmRestart(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmRestart"));
    setWindowTitle(GetCaption(kCapRenewal));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    btCancel = new QPushButton(GetCaption(kCapCancel), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto* row = new QHBoxLayout(this);
    row->addWidget(Gauge, 1);
    row->addWidget(btCancel);
    // The click only sets a flag; the progress hook reads it at its next call, so the inscription
    // being worked on is not broken off.
    connect(btCancel, &QPushButton::clicked, this, [this] { stop_ = true; });
    resize(337 + btCancel->sizeHint().width(), 55);
    g_current = this;
}

TfrmRestart::~TfrmRestart() {
    // A window created later has taken over the pointer, and destroying the older one must not
    // clear it.
    if (g_current == this) g_current = nullptr;
}

TfrmRestart* TfrmRestart::current() { return g_current; }

RenewalResult TfrmRestart::run(TData& data, const RenewalRequest& request, const WorkstationSettings& settings,
                               RenewalHooks hooks, bool show) {
    // Clears a stop left from an earlier run on the same window.
    stop_ = false;
    if (show) {
        this->show();
        // Lets the window paint before the renewal occupies the thread.
        QApplication::processEvents();
    }
    // The caller's hook is copied out before it is replaced; the new hook would otherwise have
    // nothing to pass the progress on to.
    const auto outer = hooks.progress;
    hooks.progress = [this, outer](int done, int total) {
        // Done 1 of 3 gives 33 and 2 of 3 gives 67; a total of 0 shows a full gauge instead of
        // dividing by zero.
        Gauge->setValue(total > 0 ? int(std::nearbyint(done * 100.0 / total)) : 100);
        // Events come before the test of stop_, so a click made during the last inscription counts
        // now and not one inscription later.
        QApplication::processEvents();
        // Either side can end the run: the caller's hook by returning false, or the stop button.
        if (outer && !outer(done, total)) return false;
        return !stop_;
    };
    // A contract's slot no longer offered is asked in a box of its own (Yes goes on).
    if (!hooks.ask)
        hooks.ask = [](int message, const QStringList& args) {
            QString text = GetMessageText(message);
            for (const QString& a : args) text = text.arg(a);
            return AskYesNo(text, false) == mrYes;
        };
    RenewalResult out = RenewInscriptions(data, request, settings, hooks, RenewalEnvironmentOf(data));
    // Since reject only asks for the stop, the window is taken off the screen here, when the run
    // has returned.
    hide();
    return out;
}

void RenewDueInscriptions(QWidget* owner, TData& data, const WorkstationSettings& settings, const TUser& user,
                          bool contractsOnly, const QDate& today) {
    if (user.AccessLevel < kRenewalLevel) {
        ShowInfoMessage(kMsgRenewalNeedsLevel3);
        return;
    }
    if (ConfirmMessage(kMsgConfirmRenewal) != mrYes) return;
    RenewalRequest r;
    r.ContractsOnly = contractsOnly;
    r.Date = today;
    r.today = today;
    RenewalResult out;
    {
        TfrmRestart form(owner);
        out = form.run(data, r, settings, standardRenewalHooks(data, settings));
    }
    showRunEnd(out);
}

int RenewShownInscription(QWidget* owner, TData& data, const WorkstationSettings& settings, int inscriptionId,
                          const QDate& today) {
    const std::optional<InscriptionRecord> shown = readInscriptionById(data, inscriptionId);
    // An unknown or already renewed inscription ends here, before the user is asked anything.
    if (!shown || shown->Restarted) return 0;
    const std::optional<InscriptionTypeRecord> type = readInscriptionTypeById(data, shown->SubscrID);
    if (!type) return 0;
    if (ConfirmMessage(kMsgConfirmRenewShown) != mrYes) return 0;
    RenewalRequest r;
    r.ID = inscriptionId;
    // The request follows the kind of the inscription's own type, so a contract is run as a
    // contract.
    r.ContractsOnly = type->Contract;
    r.Date = today;
    r.Manual = true;
    r.today = today;
    TfrmRestart form(owner);
    const RenewalResult out = form.run(data, r, settings, standardRenewalHooks(data, settings));
    // Only a refusal is reported here; a successful renewal shows no message and is known by the
    // returned ID.
    if (!out.refused.empty()) {
        MessageBoxPlan plan;
        plan.show = true;
        plan.kind = MessageBoxKind::Information;
        plan.number = kMsgInscriptionNotRenewed;
        plan.text = RenewalRefusalsText(out).trimmed();
        ShowMessagePlan(plan);
    }
    return out.NewInscriptionID;
}

void RenewBeforeDirectDebit(QWidget* owner, TData& data, const WorkstationSettings& settings, const QDate& payUntil,
                            const QDate& today) {
    if (ConfirmMessage(kMsgConfirmRenewal) != mrYes) return;
    RenewalRequest r;
    // Date reaches ahead to the pay-until date while today stays the actual day: on 10 May with a
    // batch until 31 May, the run goes up to 31 May.
    r.Date = payUntil;
    r.today = today;
    RenewalResult out;
    {
        TfrmRestart form(owner);
        out = form.run(data, r, settings, standardRenewalHooks(data, settings));
    }
    showRunEnd(out);
}

}  // namespace vd
