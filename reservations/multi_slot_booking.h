#pragma once
// The multi-slot dialog's commands over the ticked start times of one resource on one day: the
// current member or a day visitor booked into every ticked slot, the client's booking cancelled
// in each, the slots blocked or unblocked. Each slot is one transaction through BookClient and
// its claim (a full slot is refused with 61, a blocked one with 62, never overbooked) or through
// CancelBookingLine; the questions are asked once, before anything is written; every slot left
// out is reported with its message.
#include "reservations/member_booking.h"
#include "reservations/slot_refusals.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>
#include <vector>

namespace vd {

class TData;

// A slot of the run where the client has no booking to cancel.
inline constexpr int kMsgNoBookingInSlot = 7031;
// A slot of a day before today that does not exist (it is not made afterwards).
inline constexpr int kMsgPastSlotMissing = 60;

// The slots a command works on: the ticked start times of one resource on one date.
struct SlotRun {
    int resId = 0;
    QDate date;
    std::vector<QTime> starts;
};

struct SlotRunOutcome {
    int message = 0;                   // what stopped the command before any slot (316, 371); 0 otherwise
    std::vector<int> lineIds;          // the lines written (bookings) or cancelled (cancels), in the run's order
    std::vector<SlotRefusal> refused;  // the slots left out, in the run's order
    QString clientName;                // the client's name as the new lines hold it; empty without a line
};

// Whether the run's date lies beyond the setting maxResDaysDesktop (above 0) from `today`
// (message 316): the dialog tests it before the day-visitor form is shown.
bool SlotRunTooFarAhead(const QDate& date, const QDate& today);

// The run's slot at `start`, made when it is missing (QtyMax the resource's MaxQty, nothing
// booked, open, ending a booking group's tick later); a missing slot of a day before `today` is
// not made (0).
int EnsureRunSlot(TData& data, int resId, const QDate& date, const QTime& start, const QDate& today);

// "+client" on every slot of the run: 316 (maxResDaysDesktop) and 371 (no-show penalties) stop
// the command; question 168 (WarnNonInscrRes, no inscription on the day) is asked once through
// `hooks.confirm` and No books nothing; then each slot: 242 in a stop period, else BookClient
// with SlotRunLineOptions (62, 61, 63, 77, 75 refused). No ticket is printed.
SlotRunOutcome BookMemberInSlots(TData& data, const SlotRun& run, int memberNumber, const MemberBookingHooks& hooks,
                                 const QDateTime& now);
// The day visitor (as the day-visitor form returned him, with his persons) on every slot of the
// run: 316 stops the command; each slot through BookClient's day-visitor road (62, 61 refused);
// a line of today goes on his guest table (AutoCreateGuestsTables) whatever the resource.
SlotRunOutcome BookDayVisitorInSlots(TData& data, const SlotRun& run, const HeldDayVisitor& visitor, const MemberBookingHooks& hooks,
                                     const QDateTime& now);
// Cancels the client's first standing line in each slot of the run (a member by his number, a day
// visitor by his DayVisNo), each through CancelBookingLine as the booking list's delete does (a
// cancel in time marks the line cancelled and gives back what it borrowed). When a cancel is late
// and the setting MustPayCancelingTooLate does not charge it, `confirmLateCharge` (message 79) is
// asked once before the first cancel and its answer holds for every late slot; a late charge on
// an inscription without a visit count goes on the minutes credit. A slot without his line is
// reported with kMsgNoBookingInSlot.
SlotRunOutcome CancelClientInSlots(TData& data, const SlotRun& run, int cliType, int clientNumber,
                                   const std::function<bool()>& confirmLateCharge, const QDateTime& now);
// The cancel of such a run once its lines are found (each the client's first standing line in
// its slot, over one resource or several): when any of them is late and MustPayCancelingTooLate
// does not charge it, `confirmLateCharge` (79) is asked once, before the first cancel, and its
// answer holds for every late line; a member who came with a client group leaves it without a
// late charge. Each line through CancelBookingLine as the booking list's delete does. The lines
// cancelled, in the order given.
std::vector<int> CancelRunLines(TData& data, const std::vector<int>& lineIds, const std::function<bool()>& confirmLateCharge,
                                const QDateTime& now);
// Blocks (Status rsBLOCKED) or opens every slot of the run, making missing ones, in one
// transaction; the booking lines stay as they are. The slots left out (60: a missing slot of a
// day before today).
std::vector<SlotRefusal> BlockSlots(TData& data, const SlotRun& run, bool block, const QDate& today);

}  // namespace vd
