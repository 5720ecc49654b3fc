#pragma once
// The progress window of a long run over many rows (mass change, group linking, the copy of
// federation data into the members): a bar that moves
// after each row and a Cancel button that stops the run between two rows. The window stays
// responsive: each step lets waiting events through.
#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace vd {

class RunProgress {
public:
    RunProgress(QWidget* owner, const QString& label, int total);
    ~RunProgress();
    // For a run's progress callback: moves the bar to done x 100 / total (halves to even);
    // false once the user pressed Cancel.
    bool step(int done, int total);
    QProgressDialog* dialog() const { return dialog_.get(); }

    // Called at every step with the window (tests press Cancel from here); empty by default.
    static void setStepObserver(std::function<void(QProgressDialog&, int done)> observer);

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace vd
