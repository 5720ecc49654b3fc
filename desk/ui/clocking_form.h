#pragma once
// The staff clocking terminal: a window of its own beside the main window, minimised while not
// in use. A staff member identifies himself by his staff card, a scanned or read code, or his
// user name and password, then clocks in, in for overtime, or out.
#include "desk/staff_clocking.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vd {

class ChipCardReader;
class TData;

class TfrmClocking : public QWidget {
    Q_OBJECT
public:
    explicit TfrmClocking(TData& data, QWidget* parent = nullptr);
    ~TfrmClocking() override;
    // The terminal while it exists.
    static TfrmClocking* instance();

    ClockingTerminal& terminal() { return *terminal_; }
    // A code from the desk's readers.
    void IdentifyByCode(const QString& code);
    void ResetToIdle();
    void FocusBarcode();
    // The card reader the poll asks; the workstation's by default (tests give a simulator).
    void setCardReader(std::function<ChipCardReader*()> reader) { reader_ = std::move(reader); }
    void TimerCardTimer();

    QLabel* DateLabel1 = nullptr;
    QLabel* lbHello = nullptr;
    QLabel* LbUsername = nullptr;
    QLineEdit* edName = nullptr;
    QLabel* lbPassword = nullptr;
    QLineEdit* edPassw = nullptr;
    QPushButton* lbLogin = nullptr;
    QPushButton* LbCheckin = nullptr;
    QPushButton* LbCheckinOverwork = nullptr;
    QPushButton* lbCheckout = nullptr;
    QPushButton* lbClose = nullptr;
    QLineEdit* edbarcode = nullptr;
    QTimer* TimerCard = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showState();
    void afterAction(bool written);

    std::unique_ptr<ClockingTerminal> terminal_;
    std::function<ChipCardReader*()> reader_;
    QTimer* clock_ = nullptr;
};

}  // namespace vd
