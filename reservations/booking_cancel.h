#pragma once
// Cancelling one booking line from the booking dialog: client-group lines and the members
// booked through a group are deleted; any other line is cancelled in time (everything it
// borrowed given back, its second player freed) or late after the resource's deadline (the
// line stays cancelled, and a desk booking that borrowed nothing is charged a visit, minutes or
// a fee to pay). Every cancel is one transaction.
#include "reservations/cancel_giveback.h"

#include <QDate>
#include <QLoggingCategory>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <functional>
#include <optional>

namespace vd {

// The right to cancel a client's bookings from his reservation overview and to punish his
// no-shows.
inline constexpr int kRightCancelBookings = 39;

class TData;

Q_DECLARE_LOGGING_CATEGORY(lcBookingCancel)

// The question asked before a late cancel is charged (Yes charges; No cancels it in time).
inline constexpr int kMsgConfirmLateCancel = 79;
inline constexpr int kMsgConfirmCancel = 5287;  // %1: who the booking is for
// TopayAfterCancel of a late cancel that leaves a fee to pay.
inline constexpr int scTOPAY = 1;

// The moment after which a cancel of a booking that starts at `start` on `date` is late: the
// start minus `cancelPeriodHours` hours (30: 1 day and 6 hours before), counted on the wall clock
// of the club's time zone `zone`, so that the deadline keeps its clock time across a change to or
// from daylight saving. A deadline the clock skips (the spring night) is the moment it skips; one
// the clock shows twice (the autumn night) is the first. Nothing without a period: the resource
// has no deadline.
std::optional<QDateTime> CancelDeadline(const QDate& date, const QTime& start, std::optional<int> cancelPeriodHours,
                                        const QTimeZone& zone = QTimeZone::systemTimeZone());
// Late when `now` is strictly after the deadline; exactly at it is in time.
bool IsCancelTooLate(const std::optional<QDateTime>& deadline, const QDateTime& now);
// The same for a stored line and its resource's CancelPeriod; a line or resource that is gone
// is never late.
bool IsCancelTooLate(const TData& data, int lineId, const QDateTime& now);

// Which control asked: the booking list's delete button marks a line cancelled in time, the
// action panel's delete button and the minus button (quantity from 1 to 0) delete it.
enum class CancelSender { ListDelete, ActionDelete, Minus };

struct CancelRequest {
    int lineId = 0;
    CancelSender sender = CancelSender::ListDelete;
    QDateTime now = QDateTime::currentDateTime();
    // Asked (message kMsgConfirmLateCancel) before a late cancel is charged, unless the setting
    // MustPayCancelingTooLate charges it without a question; before the transaction begins.
    // True charges it. Empty: not charged (cancelled in time).
    std::function<bool()> confirmLateCharge;
    // The channel written as the line's CancelType (0 the desk, 1 the kiosk).
    int cancelType = 0;
    // A late cancel is refused (CancelKind::TooLate, nothing written) instead of charged.
    bool refuseLate = false;
    // A late cancel on an inscription without a visit count (MaxVisits empty) is charged on the
    // minutes credit instead of a visit, and one whose MaxVisits is 0 is charged nothing (the
    // multi-slot dialog's and the reservation overview's rule). Off: the booking dialog's (a
    // visit also without a limit).
    bool minutesOnOpenInscription = false;
    // A late cancel of a booking on an inscription is never left as a fee to pay (the overview).
    bool noFeeOnInscription = false;
    // A line cancelled in time keeps its price (the overview's record of what it cost).
    bool keepPrice = false;
    // The line of a member booked through a client group is cancelled like any other line (in
    // time or late, marked cancelled) instead of deleted; the group line counts one member less
    // (the overview's rule).
    bool groupMemberAsAnyLine = false;
    // No deadline: the line is cancelled in time whenever it is (the agenda slot editor taking a
    // client off every slot of an item).
    bool noLateTest = false;
};

enum class CancelKind {
    Nothing,         // no line, or cancelled already
    GroupDeleted,    // a client group's line with its members' lines
    GroupMember,     // the line of a member booked through a group
    Late,            // kept, cancelled, maybe charged
    InTime,          // given back; marked cancelled or deleted
    TooLate,         // refused: past the deadline with refuseLate, nothing written
};

struct CancelResult {
    CancelKind kind = CancelKind::Nothing;
    int placesFreed = 0;   // the places the dialog's booked count drops by
    int linesDeleted = 0;
    bool visitCharged = false;
    Money minutesCharged;
    bool feeToPay = false;
    SecondPlayerCancel inTime;  // what a cancel in time gave back
};

CancelResult CancelBookingLine(TData& data, const CancelRequest& request, const GiveBackHooks& hooks = standardGiveBackHooks());

}  // namespace vd
