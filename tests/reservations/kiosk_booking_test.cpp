// What the kiosk's day grid does after a touch and its following slots: log the member off,
// close the booking screens, or stay.
#include "core/settings/workstation_settings.h"
#include "reservations/kiosk_booking.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(KioskGridExit, TheSettingsAndTheModeDecideAfterABooking) {
    struct Case {
        const char* what;
        bool logoffAfterReserve, closeResNow, nowMode, joinMode, booked;
        bool close, logOff;
    };
    const Case cases[] = {
        {"log-off after a booking", true, true, false, false, true, true, true},
        {"nothing booked: stay", true, true, false, false, false, false, false},
        {"a second player: stay", true, true, false, true, true, false, false},
        {"now mode: the screens close", false, true, true, false, true, true, false},
        {"now mode without CloseResNow: stay", false, false, true, false, true, false, false},
        {"now mode with the log-off setting: stay", true, true, true, false, true, false, false},
        {"neither setting: stay", false, false, false, false, true, false, false},
    };
    // ws() hands out settings that outlive this test, so a copy is kept and put back at the end.
    // The checks in the loop are EXPECTs, which do not return early, so a failed case still
    // reaches the restore.
    const WorkstationSettings saved = ws();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws().LogoffAfterReserve = c.logoffAfterReserve;
        ws().CloseResNow = c.closeResNow;
        KioskSession s;
        s.NowMode = c.nowMode;
        s.JoinMode = c.joinMode;
        // The log-off setting holds back CloseResNow even where it does not log off itself: now
        // mode with both set gives neither exit, while now mode with CloseResNow alone closes the
        // screens.
        const KioskScreenExit e = KioskGridExit(s, c.booked);
        EXPECT_EQ(e.closeScreens, c.close);
        EXPECT_EQ(e.logOff, c.logOff);
    }
    ws() = saved;
}
