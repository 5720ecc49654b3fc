#pragma once
// The federation exchange in the program: the run at each normal login, by the federation timer
// and by the main menu's msKRB; the hand-off when the mail-scan tool reports (WM_KRB_MAIL), with
// the wait window TfrmKRBWait shown meanwhile; and the Companies page's export of a club's
// federation records (sbExportKRB).
#include "core/frame/frame_module.h"

#include <QWidget>
#include <memory>

class QLabel;

namespace vd {

// Shown while the mail-scan tool runs: borderless, on top, centred, green, "KRB" above
// caption 744 in yellow.
class TfrmKRBWait : public QWidget {
    Q_OBJECT
public:
    explicit TfrmKRBWait(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;  // "KRB"
    QLabel* Label2 = nullptr;  // caption 744
};

class FederationFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
    void installWindow(TfrmMain& frame, AppContext& context) override;

private:
    std::shared_ptr<void> state_;  // shared by the run, the timer and the hand-off
};

}  // namespace vd
