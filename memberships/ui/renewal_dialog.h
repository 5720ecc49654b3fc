#pragma once
// The renewal window: a gauge that follows a renewal run and a button that stops it between two
// inscriptions. The run itself is memberships/inscription_renewal.h; what is finished stays when
// it is stopped.
#include "memberships/inscription_renewal.h"

#include <QDialog>

class QProgressBar;
class QPushButton;

namespace vd {

struct AppContext;
struct TUser;

class TfrmRestart : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRestart(QWidget* owner = nullptr);
    ~TfrmRestart() override;

    // The renewal window that exists now; nullptr when there is none.
    static TfrmRestart* current();

    // Runs the renewal with the gauge (the window is shown when `show` is set), letting the
    // window repaint and answer its stop button after each inscription.
    RenewalResult run(TData& data, const RenewalRequest& request, const WorkstationSettings& settings,
                      RenewalHooks hooks = {}, bool show = true);

    bool stopRequested() const { return stop_; }
    // Escape or closing the window asks for the stop as the button does; the window stays until
    // the inscription at hand is finished.
    void reject() override { stop_ = true; }

    QProgressBar* Gauge = nullptr;
    QPushButton* btCancel = nullptr;

private:
    bool stop_ = false;
};

// The menu's run over all due inscriptions (ordinary or contract types) up to `today`: refused
// with message 48 below access level 3, asked with message 95, then run with the window shown and
// ended with the count of new inscriptions (or, when stopped, how many were handled).
void RenewDueInscriptions(QWidget* owner, TData& data, const WorkstationSettings& settings, const TUser& user,
                          bool contractsOnly, const QDate& today = QDate::currentDate());

// The inscription page's renewal of the shown inscription at once (by hand: also with Restart
// off, visits left carried over), asked with message 256; nothing when it is renewed already or
// its type is gone. The new inscription's ID; 0 when none was made.
int RenewShownInscription(QWidget* owner, TData& data, const WorkstationSettings& settings, int inscriptionId,
                          const QDate& today = QDate::currentDate());

// Before a direct-debit batch: asked with message 95, the run over the ordinary types up to the
// batch's pay-until date, ended with the count as the menu's run. The batch goes on whatever the
// answer.
void RenewBeforeDirectDebit(QWidget* owner, TData& data, const WorkstationSettings& settings, const QDate& payUntil,
                            const QDate& today = QDate::currentDate());

}  // namespace vd
