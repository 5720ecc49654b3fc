#pragma once
// The waiting lists of the slots (table ReservWaitList): the one write path of the table, and
// putting a member on a slot's waiting list from its booking dialog. A waiting line never takes
// a place of the slot.
#include "reservations/line_fields.h"
#include "reservations/member_booking.h"

#include <QVariantMap>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgAlreadyWaiting = 64;

// Posts a waiting line (columns by name); Qtycame 0, QtyBooked 1 and Bookdate/BookTime now when
// not given. Its slot (AtomID) is locked while the line is written. The line's ID; 0, with
// nothing written, when the slot does not exist.
int InsertWaitingLine(TData& data, QVariantMap values);
// Deletes a waiting line; false when it was gone.
bool DeleteWaitingLine(TData& data, int lineId);
// The places a waiting line wants, one more or one less (the list's plus and minus keys; a
// waiting line takes no place, so nothing is tested): a line of one place that loses it is
// deleted. False when the line was gone.
bool ChangeWaitingLinePlaces(TData& data, int lineId, int delta);
// Deletes the waiting lines whose slot no longer exists (the correction of slots of missing
// resources); inside the caller's transaction. The number deleted.
int DeleteWaitingLinesOfMissingSlots(TData& data);

struct WaitingLine {
    int id = 0;
    int cliType = 0;
    int cliNum = 0;
    QString cliName;
    int qtyBooked = 0;
    QString phone;
    int dayVisNo = 0;
    int status = 0;  // stays empty on waiting lines
    QDate bookDate;  // when the client was put on the list
    QTime bookTime;
    LinePersons persons;
};
// The slot's waiting lines in the order the clients came.
std::vector<WaitingLine> ReadWaitingLines(const TData& data, int atomId);
// The select-list of a waiting line of the alias W with its client's rows (the joins are
// LinePersonJoins("W")): seventeen columns, in the order ReadWaitingLineColumns takes them.
QString WaitingLineColumns();
WaitingLine ReadWaitingLineColumns(const QSqlQuery& q);
bool IsOnWaitingList(const TData& data, int atomId, int cliType, int cliNum);

// The waiting-list "+client": 279 age, 353 gender, on a sun bed 138/140/141, 64 already on the
// list (tested with the slot locked), kMsgRowGone when the slot is gone; else the member's
// waiting line with his name, phone, places wanted (the resource's places when it is booked
// whole) and, on a sun bed, the session times.
MemberBookingOutcome PutMemberOnWaitingList(TData& data, const BookingSlot& slot, int memberNumber,
                                            const QDateTime& now = QDateTime::currentDateTime());

// A day visitor on the slot's waiting list: his name, phone and number as held, his persons (at
// least one; the resource's places when it is booked whole). No test of blocking, date or
// capacity; kMsgRowGone when the slot is gone.
MemberBookingOutcome PutDayVisitorOnWaitingList(TData& data, const BookingSlot& slot, const HeldDayVisitor& visitor,
                                                const QDateTime& now = QDateTime::currentDateTime());

}  // namespace vd
