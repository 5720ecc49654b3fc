#pragma once
// The reservation kiosk without its window: every way a member identifies himself (number, bar
// code, identification number, card code, a typed code, the log-in panel, the chip card), the
// checks that refuse him, what the screen shows of him, and when it returns to rest. The kiosk
// owns the session state the booking screens share (kiosk_session.h); a new identification
// starts it afresh, so nothing of the member before carries over. The form shows `display()`
// and runs the two timers; "now" comes from the clock it is given.
#include "core/base/money.h"
#include "reservations/kiosk_session.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <deque>
#include <functional>

namespace vd {

class ChipCardReader;
class TData;

// What the kiosk shows. Texts are final (in the member's language where they are put to him);
// a pair's `visible` shows caption and value together.
struct KioskDisplay {
    QString hello;             // LbHello
    int helloColor = 0;        // its font colour, 0x00BBGGRR as the settings keep colours
    QString photoPath;         // fcImPhoto; empty: hidden
    int captionLanguage = -1;  // the language of the buttons', labels' and columns' captions
    bool memberPanel = false;  // the menu buttons and the member labels (ShowClientPanel)
    bool listVisible = false;  // the member's bookings of today
    bool clubCardVisible = false;  // lbClubcard, DBText1
    QString clubCard;              // the minute card's balance
    bool visitsVisible = false;    // lbVisits, DBVisits
    QString visits;                // visits left, or done for a type that shows those
    bool showMake = false, show2Play = false, showNow = false, showShedule = false, showStat = false,
         showLogoff = false, showInscriptions = false;
    bool endDateVisible = false;  // lbEndDate, lbDate
    QString endDate;
    bool dueVisible = false;  // lbDuecap, lbDue
    QString due;
    bool clubCardMoneyVisible = false;  // lbCCCap, lbCC
    QString clubCardMoney;
    bool pointsVisible = false;  // lbPoints, lbPointsVal
    QString points;
    bool vipVisible = false;     // lbVIP
    QString amount;              // lbAmount: emptied at each card read and at log-off
    bool loginVisible = false;   // pnLogin
    bool searchVisible = false;  // pnsearch (the desk's search panel)
};

struct ReservationKioskDevices {
    ChipCardReader* cardReader = nullptr;
    std::function<QDateTime()> clock;
    // Arms the single-shot time-out (Tcarrier) for `ms`; 0 stops it.
    std::function<void(int ms)> armTimeout;
    // The display changed (the window repaints and moves the focus to its input edit).
    std::function<void()> changed;
    // Closes every kiosk screen in front of the kiosk (calendar, activity choice, day grid...).
    std::function<void()> closeScreens;
    // A member is shown: his bookings of today are loaded into the list.
    std::function<void(int memberNumber)> loadList;
    // The now button's action, run by itself after an identification when the common list of
    // bookable activities is the kiosk's start (CommonListOnClies without ComListNotNowCliRes).
    std::function<void()> runNow;
    // At every log-off: the main window forgets its last transponder code, so the same card
    // identifies again.
    std::function<void()> forgetLastTransponder;
    // A staff card of a user allowed to leave the kiosk was put in: the window closes.
    std::function<void()> staffLeaves;
};

class ReservationKiosk {
public:
    ReservationKiosk(TData& data, ReservationKioskDevices devices);

    // Identification. Each shows the member (ShowClient) and arms the time-out of ReservTimeout
    // seconds from now, or shows message 45 for 2 seconds when nobody was found.
    void IdentifyByNumber(const QString& numberText);
    void IdentifyByBarcode(const QString& code);
    void IdentifyByIDMethod(int idMethod);
    void IdentifyByCardCode(qint64 code);
    // Enter in a code edit with its text (typed or scanned).
    // Whether a typed code names a member (a user's code that does too stays the member's).
    bool typedCodeNamesMember(const QString& text) const;
    void nedBarcodeKeyPress(const QString& text);
    // The log-in panel's OK. A user name with five failures within 15 minutes is locked for 15
    // minutes after the fifth: message 45 without a password check.
    void bbOKClick(const QString& userName, const QString& password);
    // The desk search's chosen member (0: none chosen).
    void searchChosen(int memberNumber);

    void SetHelloText(const QString& text, int color);
    // Shows the text (message 45 when empty) and returns to rest 2 seconds later.
    void ResetWithMessage(const QString& text);
    void ShowSearchPanel();
    void LogOff();
    // The time-out fired: every kiosk screen closes and the kiosk returns to rest, unless the
    // desk's search panel is shown (that kiosk never leaves by itself).
    void TcarrierTimer();
    // One tick of the chip-card poll (every 500 ms).
    void Timer1Timer();
    // A click on the background: the member panel and the list again while a member is shown.
    void Button1Click();

    const KioskDisplay& display() const { return display_; }
    KioskSession& session() { return session_; }
    const KioskSession& session() const { return session_; }
    bool cardShown() const { return cardShown_; }

private:
    // The member found by a look-up, or nobody: shown with the time-out, or refused.
    void identified(std::optional<int> member);
    // False when he was refused (the refusal is on the screen).
    bool ShowClient(int memberNumber);
    // The now action ShowClient left for after the time-out was armed (the common list first).
    void runPendingNow();
    void refuse(const QString& text);
    void showClientPanel();
    void hideClientPanel();
    void arm(int ms);
    void notify();
    QDateTime now() const;
    bool loginLocked(const QString& key, const QDateTime& at);
    void loginFailed(const QString& key, const QDateTime& at);

    TData& data_;
    bool nowPending_ = false;
    ReservationKioskDevices devices_;
    KioskSession session_;
    KioskDisplay display_;
    bool cardPollBusy_ = false;
    bool cardShown_ = false;
    int cardPresentCount_ = 0;
    // The log-in panel's failures per user name (upper-cased), kept for this kiosk only.
    struct LoginFailures {
        std::deque<QDateTime> times;
        QDateTime lockedUntil;
    };
    QHash<QString, LoginFailures> loginFailures_;
};

}  // namespace vd
