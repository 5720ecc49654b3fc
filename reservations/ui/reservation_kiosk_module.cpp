#include "reservations/ui/reservation_kiosk_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/ui/main_window.h"
#include "core/users/login.h"
#include "reservations/ui/reservation_kiosk_form.h"

#include <QScreen>

namespace vd {

namespace {
std::function<QDateTime()>& kioskClock() {
    static std::function<QDateTime()> clock;
    return clock;
}
}  // namespace

void setReservationKioskClock(std::function<QDateTime()> clock) { kioskClock() = std::move(clock); }

void OpenReservationKiosk(TData& data, QWidget* owner) {
    TfrmClires kiosk(data, owner, kioskClock());
    // The whole screen of the terminal, also where no window manager maximises it.
    if (QScreen* where = owner ? owner->screen() : nullptr) kiosk.setGeometry(where->geometry());
    kiosk.showMaximized();
    kiosk.exec();
}

void ReservationKioskModule::installWindow(TfrmMain& frame, AppContext& context) {
    TfrmMain* owner = &frame;
    TData* data = &context.data;
    const auto open = [owner, data] { OpenReservationKiosk(*data, owner); };
    context.commands.setHandler(QStringLiteral("atbCliRes"), open);
    context.commands.setHandler(QStringLiteral("Reservation1"), open);
    // A terminal start: the kiosk, or the self check-in through its own command; the sun-bed
    // kiosk is the point of sale's. A screen filled in by another module stays its own.
    const auto before = context.login.openTerminalScreen;
    context.login.openTerminalScreen = [owner, before](TerminalScreen screen) {
        switch (screen) {
        case TerminalScreen::ReservationKiosk: owner->runCommand(QStringLiteral("atbCliRes")); return true;
        case TerminalScreen::SelfCheckin:
            if (before) return before(screen);
            owner->runCommand(QStringLiteral("atbCheckin"));
            return true;
        case TerminalScreen::SunbedKiosk: return before ? before(screen) : false;
        }
        return false;
    };
}

}  // namespace vd
