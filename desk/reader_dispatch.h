#pragma once
// Hands the codes read by the desk's identification readers to the screens that are open, in
// a fixed order of preference, or, for a swipe entrance with a configured reader, to the reader
// access decision. The screens live elsewhere: each destination is a pair of functions (is the
// screen there / active, and its entry for the code) that the frame modules fill in; an empty
// destination is a screen that does not exist, and codes never reach it.
#include "desk/reader_codes.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace vd {

// One screen's entry for a code. `open` says whether the screen exists (or is active, where
// the order asks for the active window); no `open` means not there.
template <typename... Args>
struct CodeTarget {
    std::function<bool()> open;
    std::function<void(Args...)> take;
    bool there() const { return open && take && open(); }
    bool offer(Args... args) const {
        if (!there()) return false;
        take(args...);
        return true;
    }
};

struct ReaderScreens {
    // Self check-in screen (open).
    CodeTarget<int, int> checkinByCode;             // code, entrance; true when it accepted
    CodeTarget<QString> checkinByBarcode;
    CodeTarget<QString> checkoutByBarcode;
    CodeTarget<QString> checkinBarcodeLine;         // its barcode field, then Enter
    // Main window (active) and its member page.
    std::function<bool()> mainWindowActive;
    std::function<bool()> memberEditing;
    std::function<void()> saveMember;
    std::function<void(std::int64_t)> findMemberByCardCode;
    std::function<void(QString)> setMemberBarcode;
    // Login window and staff clocking (active).
    CodeTarget<QString> loginByCode;
    CodeTarget<QString> clockingByCode;
    // Manual access desk: active, or owning an open please-swipe dialog.
    CodeTarget<std::int64_t> manualAccessByCode;    // FSNoLogin
    CodeTarget<QString> manualAccessBarcodeLine;    // edBar, then Enter
    CodeTarget<QString> manualAccessBarcode;        // edBar, then its get button (active only)
    // Card-link dialogs (open).
    CodeTarget<std::int64_t> cardLink;
    CodeTarget<QString> staffCardLink;
    CodeTarget<std::int64_t> cardLinkKey;           // a member key from the TGym reader
    CodeTarget<std::int64_t> staffCardLinkKey;      // a staff key from the TGym reader
    CodeTarget<int> cardLinkWriteStatus;            // a TGym write status
    CodeTarget<int> staffCardLinkWriteStatus;
    // Cash register and payment screen (open).
    CodeTarget<std::int64_t> cashRegisterByCode;
    CodeTarget<QString> cashRegisterByBarcode;
    CodeTarget<QString> cashRegisterBarcodeLine;    // edNumQsearch, then its go button
    CodeTarget<std::int64_t> cashPayByCode;
    // Reservation and sun-bed kiosks (open).
    CodeTarget<std::int64_t> reservationKioskByCode;
    CodeTarget<QString> reservationKioskByBarcode;
    CodeTarget<QString> reservationKioskBarcodeLine;
    CodeTarget<std::int64_t> sunbedKioskByCode;
    CodeTarget<QString> sunbedKioskByBarcode;
    // Whether the self check-in screen accepted the code it took last (its CheckinByCode answer).
    std::function<bool()> checkinAccepted;
    // After the self check-in screen accepted a TGym key: it shows the key's expiry and has the
    // key renewed when the inscription outlasts it. A refused key leaves both alone.
    std::function<void(std::int64_t keyNumber, const QByteArray& key)> keyAccepted;
};

// What the swipe entrances need besides the screens.
struct SwipeSettings {
    bool filterSwipe = false;
    std::array<int, 4> readerOfEntrance{-1, -1, -1, -1};  // Entrance1..4: KELVOReaders.ID
    QString registrationL1, registrationL2;              // the registration's code range
};

class ReaderDispatch {
public:
    ReaderDispatch(ReaderScreens screens, SwipeSettings settings,
                   std::function<void(int entrance, int code)> checkCardAccess);

    // The data event of swipe port `entrance` (1 to 4).
    void swipeData(int entrance, const QByteArray& bytes);
    // The barcode scanner's data event.
    void barcodeData(const QByteArray& bytes);
    // The serial code readers: check-in (CommTrans) and check-out (CommTrans2).
    void transData(const QByteArray& bytes);
    void trans2Data(const QByteArray& bytes);
    // The TGym key port's data event; `writePending` is the key writer's flag (cleared when a
    // status answers it).
    void tgymData(const QByteArray& bytes, bool* writePending);
    // A key number from the key-reader program.
    void keyMessage(std::int64_t number);
    // An iButton code (IButtonCode).
    void iButton(const QString& code);

    // Routing of one decoded code (used by the events above).
    void dispatchSwipeCode(std::int64_t code, int entrance);
    void dispatchBarcodeLine(const QString& line);
    void dispatchBarcode(const QString& code);
    void dispatchTGymKey(std::int64_t number, const QByteArray& key);

    // One tick of the transponder timer (timerTrr). Only with `transponderAuto` on, the main
    // window not the active window and no card-link dialog open is the key at the desk read
    // (`readKey`, which must not wait for the reader); a code that is not 0 and differs from the
    // last one handed on goes to the check-in screen (entrance 1), the manual access desk when it
    // is the active window, the cash register and the reservation kiosk, each when it is there.
    // True when the code went on. The screens decide what the code does. A tick that does not
    // read calls `dropKey`: whatever the reader answered before is forgotten, so that a key read
    // while the timer could not hand it on is never handed on later, when its holder has gone.
    bool transponderTick(bool transponderAuto, const std::function<std::int64_t()>& readKey,
                         const std::function<void()>& dropKey = {});
    std::int64_t lastTransponderCode() const { return lastTransponderCode_; }

    ReaderScreens& screens() { return screens_; }
    // The settings read again (after a login or a change of the port settings).
    void setSettings(SwipeSettings settings) { settings_ = std::move(settings); }
    const TGymBuffer& tgymBuffer() const { return tgym_; }
    // The station byte of the last frame the TGym reader sent; a key write goes back to it.
    char tgymStation() const { return tgymStation_; }

private:
    bool memberEditing() const { return screens_.memberEditing && screens_.memberEditing(); }
    bool mainActive() const { return screens_.mainWindowActive && screens_.mainWindowActive(); }
    void showMemberByCode(std::int64_t code);
    // A scanned code goes to the member being edited, as his barcode, and to nobody else.
    bool codeToMemberBeingEdited(const QString& code);
    // The screens that take a scanned code the way a barcode reader and an iButton give it.
    void offerScannedCode(const QString& code);

    ReaderScreens screens_;
    SwipeSettings settings_;
    std::function<void(int, int)> checkCardAccess_;
    std::array<ReaderLineBuffer, 4> swipe_;
    ReaderLineBuffer barcode_;
    TGymBuffer tgym_;
    char tgymStation_ = 0;
    std::int64_t lastTransponderCode_ = 0;
};

}  // namespace vd
