#pragma once
// The message boxes of the whole program. Each returns the dialog result (OK 1, Yes 6, No 7)
// or 0 when no box was shown (the check-in screen is open, or the box failed).
#include "core/texts/messages.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace vd {

int ShowErrorMessage(int number);
int ShowInfoMessage(int number);
// Yes 6 or No 7; callers treat anything but 6 as No.
int ConfirmMessage(int number);
// The same with No as the default answer, for a question before something is deleted: Enter
// alone deletes nothing.
int ConfirmDeleteMessage(int number);
// A box of any kind with a free text (a caption shown as a plain box), through the same route
// as the boxes by number, so that tests and unattended runs see it too.
int ShowMessagePlan(const MessageBoxPlan& plan);
// The program's own question form with a free text.
int AskYesNo(const QString& text, bool okOnly, const QString& yesCaption = QString(),
             const QString& noCaption = QString());

// Shows one planned box and returns its result. Tests and unattended runs install their own
// (an empty function restores the real boxes).
using MessageBoxPresenter = std::function<int(const MessageBoxPlan&)>;
void setMessageBoxPresenter(MessageBoxPresenter presenter);
// The real boxes, for a presenter that only watches.
int presentMessageBox(const MessageBoxPlan& plan);

// The question form: a text with Yes and No, or OK alone.
class TfrmYesNo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmYesNo(const MessageBoxPlan& plan, QWidget* parent = nullptr);

protected:
    void reject() override;  // no close without a button

private:
    QLabel* lbText = nullptr;
    QPushButton* bbYes = nullptr;
    QPushButton* bbNo = nullptr;
    QPushButton* bbOK = nullptr;
};

}  // namespace vd
