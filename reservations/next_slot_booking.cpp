/*
 * Reads a booking line's client and slot, has the slot routines find the following slot or the one
 * a week on, and books the same client there. Until a target with room is known, every return
 * leaves `target` empty, which tells the dialog to stay; from then on the dialog moves, whatever
 * the booking itself answers. A member goes to AddMemberToSlot, a day visitor to BookClient or the
 * waiting list, and the answer comes back in `booking`.
 */
#include "reservations/next_slot_booking.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "reservations/waiting_list.h"
#include "resources/booking_lines.h"
#include "resources/slot_routines.h"

#include <QSqlQuery>

namespace vd {

NextSlotOutcome BookLineOnNextSlot(TData& data, const NextSlotRequest& request, const MemberBookingHooks& hooks, const QDateTime& now) {
    NextSlotOutcome out;
    out.held = request.held;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT CliType, CliNum, Cliname, PhoneNo, DayVisNo, QtyBooked, ResID, resDate, AtomID "
                                         "FROM ReservDetails WHERE ID = ?"),
                          {request.lineId});
    if (!q.next()) return out;
    const int cliType = q.value(0).toInt();
    const int cliNum = q.value(1).toInt();
    const std::optional<AtomRow> from = ReadAtom(data, q.value(8).toInt());
    if (!from) return out;
    // The line's day visitor with the line's own places: what the dialog last typed may be
    // another visitor's count.
    out.held.name = q.value(2).toString();
    out.held.phone = q.value(3).toString();
    out.held.number = q.value(4).toInt();
    // An empty or zero QtyBooked still books one person; a line of 3 books 3 again.
    out.held.persons = std::max(1, q.value(5).toInt());

    const QTime tick = SlotTickOf(data, from->resId);
    const std::optional<AtomRow> found = request.nextWeek ? GetNextWeekSlotAtom(data, from->resId, from->date, from->start, tick)
                                                          : GetNextSlotAtom(data, from->resId, from->date, from->start, tick);
    if (!found) return out;
    const std::optional<AtomRow> target = ReadAtom(data, found->id);
    if (!target) return out;
    const SlotResource res = ReadSlotResource(data, target->resId);
    const int taken = CountBookedPlaces(data, target->id);
    // No room at all: passed over silently. A resource booked whole takes nobody beside a
    // booking; a capacity of 0 is no limit.
    if (res.resComplete && taken > 0) return out;
    // With 3 of 4 places taken the target passes here; whether a larger party still fits is asked
    // below.
    if (res.maxQty > 0 && taken >= res.maxQty) return out;

    out.target = target;
    // The slot's own qtyMax stands in only when the resource sets no limit: MaxQty 0 and qtyMax 8
    // give 8.
    out.capacity = res.maxQty > 0 ? res.maxQty : target->qtyMax;
    const BookingSlot slot{target->id, target->resId, target->date, target->start, out.capacity, target->status == rsBLOCKED};
    // A line of type 0 without a client number books nobody, yet the dialog moves on.
    if (cliType == 0 && cliNum > 0) {
        out.booking = AddMemberToSlot(data, slot, cliNum, hooks, now);
    } else if (cliType == rtDAYVISITOR) {
        if (slot.blocked) {
            out.booking.message = kMsgSlotBlocked;  // as "+DayVis" refuses it
        } else if (IsSlotFull(slot.capacity, taken, DayVisitorPlaces(res, out.held.persons))) {
            // On No, or without a confirm hook, nothing is written and `booking` keeps its
            // defaults.
            if (hooks.confirm && hooks.confirm(kMsgConfirmWaitingList, {})) out.booking = PutDayVisitorOnWaitingList(data, slot, out.held, now);
        } else {
            out.booking = BookClient(data, slot, BookingClient::visitor(out.held), hooks, now);
        }
    }
    return out;
}

}  // namespace vd
