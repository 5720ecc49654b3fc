#pragma once
// Turning a waiting line into a booking: the arrow of the booking dialog and the book key of the
// day's waiting list both run MoveWaitingLine, and the day's list itself with the free places of
// each slot.
#include "reservations/member_booking.h"
#include "reservations/waiting_list.h"

#include <QDate>
#include <optional>
#include <vector>

namespace vd {

// The member's own lines on the slot changed between the move's first read and its hold.
inline constexpr int kMsgSlotLinesChanged = 6281;

// The arrow between the dialog's two lists: 62 blocked, for a member line 371 unpaid no-shows,
// 77 and 75 the member limits (the line's client number taken as a member number: 0 passes),
// then BookWaitingLine. Nothing when the waiting line is gone. A day visitor's line passes the
// member checks; the limits are checked again once the member is held.
MemberBookingOutcome MoveWaitingLine(TData& data, const BookingSlot& slot, int waitLineId, const MemberBookingHooks& hooks,
                                     const QDateTime& now = QDateTime::currentDateTime());

// The move itself. A member already booked on the slot gets the places on his line; otherwise a
// booking line with the waiting line's client, places, times and the moment he was put on the
// list, priced and given its status by his entitlement. Refusals come before anything is
// written: 61 when the places do not fit, 322 without an inscription where the booking group
// needs one, 168 asked (No: nothing) when bookings without inscription are warned of. The places
// are then claimed, the line written and the waiting line deleted in one transaction that holds
// his own line on the slot, the member, the slot and the waiting line in that order, so that two
// desks moving onto the last place make one booking (61 for the other); the places booked are
// those stored on the waiting line then, and 6281 refuses a move whose member's lines on the
// slot changed meanwhile.
// The outcome's lineId is the booking line.
MemberBookingOutcome BookWaitingLine(TData& data, const BookingSlot& slot, int waitLineId, const MemberBookingHooks& hooks,
                                     const QDateTime& now = QDateTime::currentDateTime());

// The slot as a booking dialog opened on it holds it: capacity the resource's places (the slot's
// own when the resource has none), blocked as stored. Nothing when the slot is gone.
std::optional<BookingSlot> BookingSlotOfAtom(const TData& data, int atomId);

// One line of the day's waiting list: the waiting line as the dialog reads it, its slot and
// resource, and the places free on the slot: 0 on a blocked slot, else the resource's places
// less those taken (never below 0), empty when the resource sets no number of places.
struct DayWaitingLine {
    WaitingLine line;
    int atomId = 0;
    int resId = 0;
    QString resourceName;
    QTime start;
    std::optional<int> free;
};
// The waiting lines dated `day`, by client name: a fixed number of statements for any day.
std::vector<DayWaitingLine> ReadDayWaitingList(const TData& data, const QDate& day);
// The cells of a day's waiting line in the window's column order (client, activity, start,
// places, identification number, phone, mobile phone, put on the list, free) and their
// headers' captions (0: the text "Free").
inline constexpr int kDayWaitingColumns = 9;
QStringList DayWaitingLineCells(const DayWaitingLine& line);
const int* DayWaitingColumnCaptions();

// The book key of the day's list: nothing on a line without free places or whose slot is gone;
// else the move of the dialog's arrow on the line's slot. `attempted` tells whether the move ran.
MemberBookingOutcome BookFromDayWaitingList(TData& data, const DayWaitingLine& line, const MemberBookingHooks& hooks,
                                            bool* attempted = nullptr, const QDateTime& now = QDateTime::currentDateTime());

}  // namespace vd
