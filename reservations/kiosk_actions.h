#pragma once
// What a member does with one of today's booking lines at the reservation kiosk: he reports
// that he came (confirm), starts the session of his slot, stops it, or reports that he left in
// time. Each action is one transaction: when it fails nothing of it stays written. The kiosk's
// list decides which action a touched cell asks for; these routines only order the steps of the
// owners of the lines, slots, sessions, visits, passes and credit.
#include "reservations/session_control.h"

#include <QDateTime>

namespace vd {

class TData;

struct KioskActionResult {
    bool done = false;  // false: nothing was written
    int message = 0;    // the message to show the member, 0 none
};

// The member came: the line is confirmed (Status 0 -> 3, 1 -> 4, ExtStatus 1), his visit is
// registered, the slot counts one more come, the line's loyalty points are added and a pass
// of the kiosk is written; what a VIP or a joinee borrowed comes back first. The confirmation
// is claimed (ExtStatus 0 -> 1) in one statement, so of two kiosks confirming one line only one
// writes. A replaced line is never confirmed (1233, the caption the list shows on such a line);
// a visit the inscription refuses leaves everything unwritten, with its message. A confirmation
// switches no light: `hooks` is taken for the list's one call shape of the actions.
KioskActionResult ConfirmKioskLine(TData& data, int lineId, const QDateTime& now, const SessionControlHooks* hooks = nullptr);

// The member starts his slot's session: a line on a resource not taken as a whole is confirmed
// (once, with its one visit) and started; the session is launched (session row, slot launched,
// the previous session of the resource finished, the lines of a whole court started) and the
// light switched on (through `hooks`; null: the program's lights). `giveBackFirst`: the list
// found the line not confirmed yet, so the give-back of what it borrowed comes first (it is made
// only while the line is still unconfirmed). A replaced line: 1233, nothing written.
KioskActionResult StartKioskLine(TData& data, int lineId, bool giveBackFirst, const QDateTime& now,
                                 const SessionControlHooks* hooks = nullptr);

// The member stops his started session: the line (on a whole court every line of the session)
// and the session are marked stopped (3); after the planned end the session is finished: within
// ReservCheckoutInterval minutes at its planned end without billing, later at `now` with the
// time played beyond the booking billed to the minute credit. The light goes off.
KioskActionResult StopKioskSession(TData& data, int lineId, const QDateTime& now, const SessionControlHooks* hooks = nullptr);

// The member left in time: the line and its session row are marked (CheckoutInTime 1); without
// a session row only the line.
KioskActionResult CheckoutKioskLineInTime(TData& data, int lineId);

}  // namespace vd
