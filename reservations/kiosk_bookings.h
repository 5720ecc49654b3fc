#pragma once
// The identified member's bookings of today on the reservation kiosk, without the window: the
// rows of his list with what each needs to be drawn and acted on, the free-booking values the
// booking path enforces, how every cell is drawn, and what a touch on a cell does. A cell does
// something exactly when it is drawn with a text: drawing and the click decide from the same
// rule, so a cell drawn empty never acts.
#include "core/base/money.h"
#include "reservations/kiosk_actions.h"
#include "reservations/kiosk_session.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// One line of the list: the booking line's own fields, its slot's end and launch state, and
// what its resource gives it. A line whose resource is missing has `resourceFound` false and
// none of the resource's values.
struct KioskBookingRow {
    // the booking line
    int ID = 0;
    int AtomID = 0;
    int ResID = 0;
    QDate resDate;
    QTime StartTime;
    int CliType = 0;
    int CliNum = 0;
    QString Cliname;
    int QtyBooked = 0;
    int Qtycame = 0;
    int Status = 0;
    QDate Bookdate;
    QTime BookTime;
    int GroupID = 0;
    int SubscrID = 0;
    QString PhoneNo;
    int ExtStatus = 0;         // -1: empty
    int SecondPlayer = 0;
    int BorrVisits = 0;
    Money BorrMoney;
    int InscrType = 0;
    bool VIP = false;
    int Session = 0;
    bool Joinee = false;
    Money Price;
    std::optional<int> CheckoutInTime;  // empty: never reported
    bool Refunded = false;
    QTime Started;
    QTime Finished;
    bool Now = false;
    QTime ActTime;
    bool Tanning = false;
    Money BorrCC;

    // the slot
    QTime FinishTime;          // the slot's end; invalid when the slot is missing
    bool slotLaunched = false; // the slot's LaunchStatus is 1

    // the resource
    bool resourceFound = false;
    QString ActName;           // the name of the resource's booking group
    bool NotUseEnd = false;    // the booking group's UseEnd
    QString RoomName;          // an activity: the room it is mapped to; else the resource
    QString Room;              // the resource's own name
    std::optional<int> RoomStatus;  // the resource's OccupStatus
    bool ResComplete = false;
    int IDBook = 0;
    int MaxQty = 0;
    bool BlockTickets = false;

    bool contract = false;     // a contract reservation of its inscription
    int confirmedQuantity = 0; // places confirmed on the slot (GetConfirmedQuantity)
    bool tooLate = false;      // 2Late: a replaced line whose place can no longer be taken
};

// The columns of the list, in their order.
enum class KioskColumn { StartTime, ActName, RoomName, RoomStatus, ExtStatus, Action1, Action2, Action3 };
constexpr int kKioskColumnCount = 8;

// The settings the list works by; kioskListOptions() reads this workstation's.
struct KioskListOptions {
    bool FreebookingAfter = false;
    bool FreebookingAfterAlways = false;
    int MinBeforeEnd = 0;         // minutes
    int FreeBookkeepBefore = 5;   // minutes
    int ConfInfront = 23;         // hours
    bool ConfirmOnCliRes = false;
    bool TicketResStart = false;
    bool NotShowVisitsAndStatus = false;  // the room and session state columns hidden
    int PanelColor = 13680815;    // Windows colour value
};
KioskListOptions kioskListOptions();

// The member's lines of `now`'s day (his own member lines, none cancelled) in start-time order,
// read in a fixed number of statements however many lines he has. Sets the session's
// FreeBookingAfterTime and FreeBookingAfterDate.
std::vector<KioskBookingRow> LoadClientReservations(const TData& data, int memberNumber, const QDateTime& now,
                                                    KioskSession& session,
                                                    const KioskListOptions& options = kioskListOptions());
// One line as the list would show it now; nothing when it is gone, cancelled or not the member's.
std::optional<KioskBookingRow> ReadKioskBookingRow(const TData& data, int lineId, int memberNumber, const QDateTime& now,
                                                   const KioskListOptions& options = kioskListOptions());

// The moment from which the member may book again: the latest end that holds him back, less
// MinBeforeEnd minutes.
struct FreeBookingAfter {
    QTime time;  // invalid: no limit
    QDate date;  // invalid: today
};
// From lines already read (only the free-booking fields of the rows are used): the latest end
// of today's lines, or with FreebookingAfterAlways of the latest day's future lines; contract
// lines and lines of groups with UseEnd do not count.
FreeBookingAfter ComputeFreeBookingAfter(const std::vector<KioskBookingRow>& today,
                                         const std::vector<KioskBookingRow>& future, const KioskListOptions& options);

// The latest start that may be confirmed at `now`: ConfInfront hours ahead, 23:59 when that
// passes midnight.
QTime KioskConfirmationLimit(const QTime& now, int confInfront);

// Colours are Windows colour values (0x00BBGGRR).
constexpr int kKioskRed = 0x0000FF;
constexpr int kKioskLime = 0x00FF00;
constexpr int kKioskGreen = 0x008000;
constexpr int kKioskWhite = 0xFFFFFF;
constexpr int kKioskBlack = 0x000000;
constexpr int kKioskYellow = 0x00FFFF;

// What a cell does when touched. StartUnconfirmed: the start of a line not confirmed yet, after
// the give-back of what it borrowed.
enum class KioskCellAction { None, Confirm, StartUnconfirmed, Start, Stop, CheckoutInTime };

// How a cell looks: a caption (0: none) or a text of its own, and its colours.
struct KioskCellLook {
    int caption = 0;
    QString text;        // the caption in the member's language, or the cell's value
    int background = 0;
    int font = kKioskWhite;
    KioskCellAction action = KioskCellAction::None;
};
// The cell of the row's column at `now`, its captions in `memberLanguage` (-1: the
// workstation's). The rules of each column apply in a fixed order, a later one over an earlier.
KioskCellLook DrawKioskCell(const KioskBookingRow& row, KioskColumn column, const KioskListOptions& options,
                            const QDateTime& now, int memberLanguage = -1);

// The kiosk's actions on one line (reservations/kiosk_actions.h), each one transaction of its
// own; tests plug in their own.
struct KioskLineActions {
    // The give-back of what the line borrowed and its confirmation.
    std::function<KioskActionResult(TData&, int lineId, const QDateTime& now)> confirm;
    // The start of its session, after the give-back when `giveBack`.
    std::function<KioskActionResult(TData&, int lineId, bool giveBack, const QDateTime& now)> start;
    std::function<KioskActionResult(TData&, int lineId, const QDateTime& now)> stop;
    // The member reports that he left in time.
    std::function<KioskActionResult(TData&, int lineId, const QDateTime& now)> checkoutInTime;
    // The start ticket of the line (a form-layer printer).
    std::function<void(TData&, int lineId)> printStartTicket;
};
// The actions of this program, the printer left empty (the form fills it).
KioskLineActions standardKioskLineActions();

struct KioskClickOutcome {
    KioskCellAction action = KioskCellAction::None;  // what was done; None when nothing
    bool checkedOut = false;                          // the check-out that follows with ConfirmOnCliRes
    bool ticketPrinted = false;                       // the start ticket was sent to the printer
    int message = 0;                                  // an action refused: the message to show
    bool acted() const { return action != KioskCellAction::None; }
};
// A touch on a cell of the row: the line is read again and the cell decided on what it shows
// now; a cell drawn empty, a replaced line and a line gone meanwhile do nothing.
KioskClickOutcome ClickKioskCell(TData& data, KioskSession& session, const KioskBookingRow& row, KioskColumn column,
                                 const QDateTime& now, const KioskLineActions& actions,
                                 const KioskListOptions& options = kioskListOptions());

}  // namespace vd
