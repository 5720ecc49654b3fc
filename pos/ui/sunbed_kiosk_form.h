#pragma once
// The unattended sun-bed kiosk: TfrmCliSun (the welcome panel and the eight beds) and its
// booking and payment screen TfrmCliSunReserv. Both are thin: who the user is, the bed's
// limits, the money and START are the logic's (pos/sunbed_kiosk.h); the acceptor component
// takes the coins and notes. Both are shown modal without blocking, so that the readers'
// codes and the acceptor's polls keep coming.
#include "pos/sunbed_kiosk.h"

#include <QDateTime>
#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QTimer;
class QWidget;

namespace vd {

class TData;
class TrstTL6;
class CoinAcceptor;

using KioskClock = std::function<QDateTime()>;

class TfrmCliSunReserv : public QDialog {
    Q_OBJECT
public:
    // `device` stands for the acceptor (the serial one of the settings when empty).
    TfrmCliSunReserv(TData& data, QWidget* parent, KioskClock clock, std::unique_ptr<CoinAcceptor> device = {});
    ~TfrmCliSunReserv() override;

    // For the bed and the user; switches the acceptor on when money can be taken (else 6960).
    void Prepare(const TSunbedPanel& panel, const SunbedKioskUser& user);
    bool Booked() const { return bookedLine_ > 0; }
    int BookedLine() const { return bookedLine_; }
    // Switches the acceptor off (the kiosk's reset and refusal).
    void AcceptorOff();
    SunbedBookingScreen& logic() { return logic_; }

    QLabel* lbSkinType = nullptr;
    QLabel* lbInsert = nullptr;
    QTextEdit* reInfo = nullptr;
    QTextEdit* REregul = nullptr;      // the sun-bed regulations (letter template 7)
    QLineEdit* nEdbarCode = nullptr;   // the scanner's entry, passed on to the kiosk
    QLabel* lbEntered = nullptr;
    QLabel* stEntered = nullptr;
    QLabel* lbMinutes = nullptr;
    QSpinBox* stMinutes = nullptr;
    QLabel* DBText = nullptr;  // the member's minutes-card balance
    QLabel* lbRecom = nullptr;
    QLabel* stRecom = nullptr;
    QLabel* lbmax = nullptr;
    QLabel* stmax = nullptr;
    QLabel* lbMin = nullptr;
    QLabel* stMin = nullptr;
    QPushButton* fcUp = nullptr;    // money from the minutes card
    QPushButton* fcDown = nullptr;  // money back onto it
    QPushButton* fcShapeBtn1 = nullptr;  // START
    QPushButton* fcClose = nullptr;
    TrstTL6* tl6 = nullptr;
    QTimer* TimSec = nullptr;

signals:
    // The money entered as shown, for the kiosk's own display.
    void enteredChanged(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void show_();
    void fcShapeBtn1Click();
    void fcCloseClick();
    // Ends the use; `ask`: an anonymous user leaving money is asked first.
    void closeUse(bool ask);
    void TimSecTimer();

    TData& data_;
    KioskClock clock_;
    SunbedBookingScreen logic_;
    int bookedLine_ = 0;
    int idleSeconds_ = 0;
    bool updating_ = false;
};

class TfrmCliSun : public QDialog {
    Q_OBJECT
public:
    TfrmCliSun(TData& data, QWidget* parent, KioskClock clock = [] { return QDateTime::currentDateTime(); },
               std::unique_ptr<CoinAcceptor> device = {});
    ~TfrmCliSun() override;
    // The open kiosk (frmCliSun); none when it is closed.
    static TfrmCliSun* instance();

    void IdentifyByIDMethod(qint64 code);
    void IdentifyByBarcode(const QString& code);
    // A click on bed `index` (0..7).
    void Pan1Click(int index);
    // Back to the welcome state.
    void ResetScreen();
    TfrmCliSunReserv* BookingScreen() const { return booking_; }
    // The clock's second: the beds are read again only on a new minute or when a bed's state
    // runs out (a session's end, the end of a free spell).
    void RxClock1GetTime();
    const SunbedKioskUser& user() const { return user_; }

    QWidget* Panel1 = nullptr;
    QLabel* LbHello = nullptr;
    QLabel* RxClock1 = nullptr;
    QLabel* stEntered = nullptr;
    QLabel* Lbucan = nullptr;
    QLineEdit* nEdbarCode = nullptr;
    QTextEdit* re = nullptr;  // the club's welcome text ("88.rtf" of the language's folder)
    std::array<QPushButton*, 8> Pan{};
    QTimer* Tcarrier = nullptr;
    QTimer* clockTimer = nullptr;
    QTimer* Timer1 = nullptr;  // the chip-card reader's poll

private:
    void greet(const SunbedKioskUser& u);
    void showWelcomeText(bool shown);
    void showPanel(int i);
    void armCarrier(int ms);

    TData& data_;
    KioskClock clock_;
    std::vector<TSunbedPanel> panels_;
    std::vector<QString> names_;  // the beds' resource names, read once
    std::vector<QTime> edgeRead_; // per bed, the state's end already read
    SunbedKioskUser user_;
    TfrmCliSunReserv* booking_ = nullptr;
    int lastMinute_ = -1;
    bool welcomeShown_ = false;
    SunbedCardPoll cardPoll_;
};

// The clock the kiosk opened by OpenSunbedKiosk runs on (the workstation's; a test sets its own).
KioskClock& sunbedKioskClock();

// Opens the kiosk full screen (the main window's sun-bed button and the "SUNB" terminal start).
TfrmCliSun* OpenSunbedKiosk(TData& data, QWidget* parent);

struct AppContext;
// The main window's sun-bed button (with a point of sale, as the window checks first), the
// "SUNB" terminal start and the readers' codes while the kiosk is open.
void InstallSunbedKiosk(QWidget& frame, AppContext& context);

}  // namespace vd
