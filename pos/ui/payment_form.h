#pragma once
// TfrmCashPay: the payment screen's window over PaymentScreen. It shows the amounts, the keypad
// and the payment keys, passes each press to the rules and shows what they answer; the booking
// is reached only through the hooks the caller gives. After it was shown, screen().Booked tells
// whether the amount due is covered.
#include "pos/payment_screen.h"

#include <QDialog>
#include <array>

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace vd {

class TfrmCashPay : public QDialog {
    Q_OBJECT
public:
    // `appDir` is the program folder the card pictures are read from.
    TfrmCashPay(PaymentScreen screen, PaymentScreenHooks hooks, const QString& appDir, QWidget* parent = nullptr);
    ~TfrmCashPay() override;

    PaymentScreen& screen() { return screen_; }
    // The open payment screen, or nothing.
    static TfrmCashPay* current();

    // A card code read while the screen is open (the program's readers).
    void SelectClientByCardCode(qint64 code);

    QLabel* lbNumQSearch = nullptr;
    QLineEdit* edNumQsearch = nullptr;
    QPushButton* btGo = nullptr;
    QLineEdit* edName = nullptr;
    QDateEdit* DTP = nullptr;
    QLineEdit* neAmountCash = nullptr;
    QLineEdit* neAmountReceived = nullptr;
    QLineEdit* neAmountReturn = nullptr;
    QToolButton* shbAmToCash = nullptr;
    QToolButton* shbAmReceived = nullptr;
    QLabel* fcLbBooked = nullptr;
    std::array<QPushButton*, 10> digitKeys{};  // db1 .. db6, fcShapeBtn46 .. fcShapeBtn49
    QPushButton* sbDecSep = nullptr;
    QPushButton* fcSHMinus = nullptr;
    QPushButton* fcsbClearAmount = nullptr;
    QPushButton* fcSBCash = nullptr;
    QPushButton* fcSBClubcard = nullptr;
    QPushButton* fcSBMonthly = nullptr;
    QPushButton* fcSBTobasket = nullptr;
    QPushButton* fcSBFrombasket = nullptr;
    QPushButton* fcPoints = nullptr;
    QPushButton* fcGetons = nullptr;
    QPushButton* fcInvoice = nullptr;
    QPushButton* fcbPrint = nullptr;
    QPushButton* fcXState = nullptr;
    QPushButton* fcOpen = nullptr;
    QPushButton* sbClose = nullptr;
    std::array<QPushButton*, 8> PayButtons{};   // pmbtn1 .. pmbtn8
    QWidget* pnSpec = nullptr;
    std::array<QPushButton*, 8> SpecButtons{};  // shb1 .. shb8
    QPushButton* sbUp = nullptr;
    QPushButton* sbDown = nullptr;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();
    void takeTexts();
    void run(const std::function<PayStep()>& press);
    void typeKey(QChar key);
    QLineEdit* keypadTarget() const;
    void showCards();

    PaymentScreen screen_;
    QString appDir_;
};

}  // namespace vd
