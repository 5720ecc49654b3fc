/*
 * Routes one identification result to the open screens. A found number is offered to all its
 * destinations, with the check-in screen and the kiosk sharing one re-entrancy flag; a miss stops
 * at the first screen that accepts it.
 */
#include "desk/finger_dispatch.h"

namespace vd {

// A dropped number is not queued or retried for that screen.
void FingerDispatch::guarded(const CodeTarget<QString>& target, const QString& number) {
    if (busy_ || !target.there()) return;
    busy_ = true;
    // Cleared on the way out whatever the screen does, an exception included.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{busy_};
    target.take(number);
}

void FingerDispatch::found(const QString& number, FingerSource source) {
    guarded(screens_.checkinByNumber, number);
    guarded(screens_.kioskByNumber, number);
    screens_.cashRegisterByNumber.offer(number);
    // Text too large for an int converts to 0 here.
    if (source == FingerSource::Server) screens_.searchByFinger.offer(number.toInt());
    screens_.manualAccessShowMember.offer(number);
}

bool FingerDispatch::notFound(FingerSource source) {
    bool desk = false;
    // The offers act as they are tested, so the order of the branches is the priority, and the
    // empty branches only end the chain.
    if (screens_.checkinRefusal.offer(1)) {
    } else if (screens_.cashRegisterInvalid.offer()) {
    } else if (screens_.manualAccessShowMember.offer(QStringLiteral("0"))) {
        desk = true;
    } else if (source == FingerSource::Server) {
        screens_.searchByFingerNotFound.offer();
    }
    screens_.kioskReset.offer();
    return desk;
}

void FingerDispatch::showBusy(const QString& text) {
    screens_.checkinBusyGreeting.offer(text);
    screens_.kioskBusyGreeting.offer(text);
}

}  // namespace vd
