#pragma once
// Hands a fingerprint identification to the screens that are open: the fingerprint server
// client, the fingerprint program bridge and the built-in matching share it. A found member
// goes to every open screen that takes one; "nobody" goes only to the first open screen of a
// fixed order, and an open kiosk resets itself besides. The screens live elsewhere: each
// destination is a CodeTarget (is the screen there, or active where the order asks for the
// active window; and its entry) that the frame modules fill in; an empty destination is a
// screen that does not exist.
#include "desk/reader_dispatch.h"

#include <QString>

namespace vd {

struct FingerScreens {
    // Self check-in screen (open): CheckinByNumber(number, no barcode); the refusal of a code;
    // a greeting line in red.
    CodeTarget<QString> checkinByNumber;
    CodeTarget<int> checkinRefusal;
    CodeTarget<QString> checkinBusyGreeting;
    // Reservation kiosk (open): identify, reset with its default greeting, a greeting line.
    CodeTarget<QString> kioskByNumber;
    CodeTarget<> kioskReset;
    CodeTarget<QString> kioskBusyGreeting;
    // Cash register (open): select the client; show him as invalid.
    CodeTarget<QString> cashRegisterByNumber;
    CodeTarget<> cashRegisterInvalid;
    // The search-by-finger window (open): the member found, or nobody (message 51, then it
    // closes). Only the fingerprint server's results reach it.
    CodeTarget<int> searchByFinger;
    CodeTarget<> searchByFingerNotFound;
    // Manual access desk, only while it is the active window: ShowMember(number text).
    CodeTarget<QString> manualAccessShowMember;
};

// Whose result is handed on: the server's reaches the search-by-finger window too, and a miss at
// the manual desk asks the server for a new identification window.
enum class FingerSource { Server, Program };

class FingerDispatch {
public:
    explicit FingerDispatch(FingerScreens screens = {}) : screens_(std::move(screens)) {}

    // A member identified, his number as decimal text (not "0").
    void found(const QString& number, FingerSource source);
    // Nobody identified. True when the manual desk took it (the server then opens a new window).
    bool notFound(FingerSource source);
    // The reader is busy searching: a red "please wait" line on the check-in screen and the kiosk.
    void showBusy(const QString& text);

    FingerScreens& screens() { return screens_; }
    // True while a number is being handed to the check-in screen or the kiosk
    // (FingerDispatchBusy): a result that arrives meanwhile passes them by.
    bool busy() const { return busy_; }

private:
    // Runs one hand-over under the guard; a hand-over already running drops this one.
    void guarded(const CodeTarget<QString>& target, const QString& number);

    FingerScreens screens_;
    bool busy_ = false;
};

}  // namespace vd
