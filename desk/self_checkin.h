#pragma once
// The hands-free check-in screen without its window: every way a member identifies himself
// (card code at one of four entrances, number, barcode, identification number, typed code, chip
// card) runs the check-in decision and the gate pass, then fills what the screen shows, plays
// its sound, opens the door and records the pass. The form only shows `display()`.
#include "core/base/money.h"
#include "desk/fitness_ticket.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vd {

class ChipCardReader;
class DoorOpener;
class SoundPlayer;
class TData;

// The two-line customer display beside the terminal. The point of sale's driver plugs in here.
class CheckinPoleDisplay {
public:
    virtual ~CheckinPoleDisplay();
    virtual void showLines(const QString& upper, const QString& lower) = 0;
    virtual void showWelcome() = 0;
};

// Shows nothing; keeps the last lines.
class RecordingPoleDisplay : public CheckinPoleDisplay {
public:
    void showLines(const QString& u, const QString& l) override { upper = u, lower = l, welcome = false; }
    void showWelcome() override { upper.clear(), lower.clear(), welcome = true; }
    QString upper, lower;
    bool welcome = false;
};

// Everything the screen shows; an empty text is a hidden label.
struct CheckinDisplay {
    enum class State { Idle, Accepted, Refused };
    State state = State::Idle;
    int code = 0;
    int memberNumber = 0;
    QString greeting;  // LbHello
    QString refusal;   // lbInvalid
    QString inscrCaption, inscrName;      // lbInscr, lbName
    QString endDateCaption, endDate;      // lbEndDate, lbDate
    bool showVisits = false;
    QString visitsCaption, visits;        // LbVisits, LNVis
    QString maxVisitsCaption, maxVisits;  // lbMaxVisits, lbNMaxVis
    QString dueCaption, due;              // lbDuecap, lbDue
    QString clubCardCaption, clubCard;    // lbCCCap, lbCC
    QString pointsCaption, points;        // lbPoints, lbPointsVal
    QString reservations;                 // LbReserv
    QString lockerMessage;
    QString photoPath;                    // empty: no photo
    QString personalMessage;              // mePers
    QString groupMessage;                 // meGroup
    QString cardCode;                     // lbFSNo (swipe debugging)
};

// What the screen reaches besides the database; each may be left empty.
struct SelfCheckinDevices {
    DoorOpener* door = nullptr;
    SoundPlayer* sound = nullptr;
    CheckinPoleDisplay* pole = nullptr;
    ChipCardReader* cardReader = nullptr;
    // The locker step of a locker terminal (LockersBehindCheckin): 0 a locker given, 1 none free,
    // 2 or 3 the member's gender is not served here, 4 his own locker reopened. It runs on an
    // accepted decision before the pass is counted; a locker it gives is held until finishLocker
    // says whether the pass was registered (open it) or refused (free it again).
    std::function<int(int memberNumber, int sex)> handleLocker;
    std::function<void(bool passRegistered)> finishLocker;
    // Where the ticket of a booking checked in here goes (PrintCheckinReservationTicket chooses
    // it); the line is marked as ticketed.
    ReservationTicketPrinter reservationTicketPrinter;
    // The fitness ticket of a plain accepted check-in.
    std::function<void(int memberNumber, std::optional<int> inscriptionId)> printFitnessTicket;
    // A booking of the moment confirmed here (the reservation check-in); default: the silent one
    // of an unattended gate.
    std::function<void(TData&, int bookingLineId)> checkinReservation;
    // The inscription barcode's member (UseBarcodeIns); 0 none.
    std::function<int(const TData&, const QString& barcode)> findClientByInscriptionBarcode;
    // The display changed (the window repaints).
    std::function<void()> changed;
    // Since when the return timer runs, in ms (0: stopped).
    std::function<void(int ms)> startReturnTimer;
    std::function<QDateTime()> clock;
};

class SelfCheckin {
public:
    SelfCheckin(TData& data, SelfCheckinDevices devices);

    // Entry points; each ends in an accepted or a refused display.
    bool CheckinByCode(qint64 code, int entrance);
    void CheckinByNumber(const QString& numberText, const QString& barcode);
    void CheckinByBarcode(const QString& barcode);
    void CheckoutByBarcode(const QString& barcode);
    void CheckinByIDMethod(int idMethod);
    // Enter in the code edit with its text.
    void nedBarcodeKeyPress(const QString& text);
    // One tick of the chip-card poll.
    void Timer1Timer();

    // The result of a card the door controller read and passed itself: shown for the member as
    // if the screen had decided it.
    void ShowDoorCardResult(int memberNumber, int code);
    // lockerSettled: the locker step ran before the pass was counted.
    void ShowCheckinAccepted(int code, bool lockerSettled = false);
    void ShowCheckinRefusal(int code);
    void ResetIdleDisplay();

    const CheckinDisplay& display() const { return display_; }
    bool cardShown() const { return cardShown_; }
    // The language of the member whose result is in hand (-1 none): the texts put to him.
    int memberLanguage() const { return member_ ? member_->lang : -1; }

    // The message of a refusal code, in the member's language (`lang`); empty for none.
    static QString refusalMessage(int code, int lang, const QString& ownMessage);

private:
    void decide(std::optional<int> member, const QString& barcode, bool checkout, bool fromCard, bool alwaysCheckout = false);
    void setIdle();
    void play(int sound);
    void returnAfter(int ms);
    // The locker step's refusal (1 none free, 2 or 3 the gender is not served here) on the screen.
    void showLockerRefusal(int locker);
    void notify();
    QDateTime now() const;
    void addRefusalRows(const QString& reason);
    void addPassRow(int visType, const QString& reason, bool birthdayMarker);
    void confirmBookingsOfTheMoment(int code, bool activity);
    void printCheckinTicket(int bookingLineId);
    bool loadMember(int number);

    TData& data_;
    SelfCheckinDevices devices_;
    CheckinDisplay display_;
    bool codeBusy_ = false;
    bool readerBusy_ = false;
    bool cardShown_ = false;
    int cardTicks_ = 0;
    // The member of the result in hand.
    struct Member {
        int number = 0;
        int lang = -1;
        int sex = 0;
        int idMethod = 0;
        QString name, interjection, lastName, message;
        QDate birthDate;
        bool blockMess = false;
        bool hasCard = false;
        int points = 0;
        Money amount;
        QString fullName() const;
        QString passName() const;
    };
    std::optional<Member> member_;
};

}  // namespace vd
