#pragma once
// Booking from the reservation kiosk's day grid and day list, without the window: the road a
// touched cell or the list's Book button takes (the gate on the cell's text, the now limit, the
// free-booking times, the prior-reservation rule, the inscription and child-care checks, the
// sun-bed limits, the confirmation), then one booking through the planner's booking path
// (BookClient), which writes the line with its payment in one transaction holding the slot. A
// second player joins a booked court; a move books the new slot and cancels the old booking in
// one transaction. What the member is asked or told goes through the hooks, so the screens fill
// in the real boxes and tests answer them.
#include "reservations/kiosk_session.h"
#include "reservations/member_booking.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>

namespace vd {

class TData;

// Messages of the kiosk's booking road (the payment's are BookClient's: 103, 111, 61; the sun
// beds' 140 and 141).
inline constexpr int kMsgKioskConfirmBooking = 100;     // %1 resource, %2 date, %3 start
inline constexpr int kMsgKioskConfirmSecondPlayer = 104;// %1 resource, %2 date, %3 start
inline constexpr int kMsgKioskConfirmMove = 110;        // old resource, date, start; new resource, date, start
inline constexpr int kMsgKioskInscriptionNeeded = 167;
inline constexpr int kMsgKioskNowLimit = 235;           // %1 the limit
inline constexpr int kMsgKioskFreeBookingTime = 236;    // %1 the time
inline constexpr int kMsgKioskFreeBookingDate = 237;    // %1 the date, %2 the time
inline constexpr int kMsgKioskJoinableCourt = 239;
inline constexpr int kMsgKioskPriorReservation = 280;

// What the road asks of the screens. No hook: a question is answered No, a message is not shown,
// no ticket is printed, nothing is reloaded or confirmed.
struct KioskBookingHooks {
    std::function<bool(int message, const QStringList& args)> askYesNo;
    std::function<void(int message, const QStringList& args)> tell;
    std::function<void(TData&, int lineId)> printReservationTicket;
    std::function<void(TData&, int lineId)> printTanningTicket;
    // The kiosk's list of the member's bookings of today is loaded again.
    std::function<void()> reloadClientList;
    // The new line is confirmed at once, as the member's touch on its confirm cell in the list.
    std::function<void(int lineId)> confirmAtOnce;
    // The member picks one of the resource's options (ResourceOptions, not empty); the chosen
    // one. No hook, or nothing chosen: no option is noted.
    std::function<std::optional<QString>(int resId, const QStringList& options)> chooseOption;
};

// What the road needs beyond the kiosk's session: where the kiosk is used and what it is doing.
struct KioskBookingContext {
    bool atDesk = false;          // the kiosk's search panel is shown (staff at the desk): ResType 0
    int lineToMove = 0;           // ShiftMode: the booking line being moved
    bool nextSlotBooking = false; // the grid books the following slot of a ResNext resource
};

// The touched cell of the day grid: its text as drawn, its column (0: the name column) and what
// its row says about the slot.
struct KioskCellTarget {
    QString text;
    int column = 0;
    int resId = 0;
    QString rowName;   // the text of the row's name column
    QDate date;        // the day shown
    QTime start;       // the start of the cell's column on the row's time-label row
    int slotLength = 0;// minutes
    bool sunbed = false; // the grid shows sun beds: the day and week limits of tanning apply
};

struct KioskBookingOutcome {
    bool booked = false;
    int lineId = 0;          // the new line
    int message = 0;         // the refusal told, 0 none
    QStringList args;
    bool redrawOnly = false; // the cell is only drawn again ("0", a name)
    bool reloaded = false;   // the kiosk's list was reloaded
    bool confirmed = false;  // the new line was handed to confirmAtOnce
    bool moved = false;      // a move: the old booking was cancelled with the new one's writing
    // What the screen does next: close the kiosk's booking screens, and log the member off.
    bool closeScreens = false;
    bool logOff = false;
    bool refreshGrid = false;  // a move on the grid that does not log off: the grid is built again
};

// The grid's touch on a cell: the normal road, the second player's in JoinMode, a move in
// ShiftMode (with message 110).
KioskBookingOutcome BookKioskCell(TData& data, KioskSession& session, const KioskCellTarget& target,
                                  const KioskBookingHooks& hooks, const QDateTime& now,
                                  const KioskBookingContext& context = {});

// The list's Book on the slot `atomId`; `takeOver`: the slot lies in the free-bookkeeping window
// with no place shown free, so the booking takes the place of the first other unconfirmed line.
KioskBookingOutcome BookKioskListSlot(TData& data, KioskSession& session, int atomId, bool takeOver,
                                      const KioskBookingHooks& hooks, const QDateTime& now,
                                      const KioskBookingContext& context = {});

// What the grid does once a touch, and the following slots it offered after it, are done
// (`lastBooked`: the last of them booked a line): with LogoffAfterReserve, outside the now
// mode, the booking screens close and the member is logged off; with CloseResNow, in the now
// mode and without LogoffAfterReserve, the screens close. A second player's booking closes
// nothing. Settings of this workstation.
struct KioskScreenExit {
    bool closeScreens = false;
    bool logOff = false;
};
KioskScreenExit KioskGridExit(const KioskSession& session, bool lastBooked);

}  // namespace vd
