#pragma once
// TfrmPleaseSwipe: the prompt shown while a card or key is to be presented at the desk (the
// workstation's SwipeAsKey). The screen a reader's code reaches while the prompt waits hands the
// code to it, which closes it; its close key leaves the code at 0.
#include <QDialog>

class QLabel;
class QPushButton;

namespace vd {

class TfrmPleaseSwipe : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPleaseSwipe(QWidget* owner = nullptr);
    ~TfrmPleaseSwipe() override;

    // The prompt waiting for a code, or nothing.
    static TfrmPleaseSwipe* current();

    // Stores the code and closes the prompt.
    void takeCode(qint64 code);
    qint64 Code = 0;
    QWidget* OwnerForm = nullptr;  // the screen it was opened for

    QLabel* lbSwipe = nullptr;
    QPushButton* bbClose = nullptr;
};

// Shows the prompt modally over `owner`; the code it was handed, 0 when it was closed by its key.
qint64 AskPleaseSwipe(QWidget* owner);

}  // namespace vd
