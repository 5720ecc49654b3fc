#pragma once
// The please-wait form shown while a long job of the login or the main window runs: borderless,
// caption 744 in bold red, a progress bar under it that the job shows when it counts. The
// creator shows it (showNow), works, and frees it; while it exists, frmwait() names it.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace vd {

class Tfrmwait : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmwait(QWidget* owner = nullptr);
    ~Tfrmwait() override;
    // Shows the form and paints it at once, so that its text is there while the job runs without
    // the event loop.
    void showNow();

    QLabel* lbwait = nullptr;
    QProgressBar* Gauge = nullptr;  // hidden until a job shows its progress
};

// The please-wait form while one exists, else nullptr.
Tfrmwait* frmwait();

}  // namespace vd
