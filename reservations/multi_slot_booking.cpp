#include "reservations/multi_slot_booking.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/db_log.h"
#include "core/db/error_log.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/booking_entitlement.h"
#include "memberships/entitlement.h"
#include "reservations/booking_cancel.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "resources/slot_routines.h"

#include <utility>

namespace vd {

namespace {

// The run books without tickets: the dialog of one slot prints them.
MemberBookingHooks withoutTickets(MemberBookingHooks hooks) {
    hooks.printReservationTicket = {};
    hooks.printTanningTicket = {};
    return hooks;
}

QString lineName(const TData& data, int lineId) {
    return scalar(data.database(), QStringLiteral("SELECT Cliname FROM ReservDetails WHERE ID = ?"), {lineId}).toString();
}

// Books `client` on every slot of the run; `before` may refuse a slot first (its message).
SlotRunOutcome bookInSlots(TData& data, const SlotRun& run, const BookingClient& client, const MemberBookingHooks& hooks,
                           const QDateTime& now, const std::function<std::pair<int, QStringList>()>& before) {
    SlotRunOutcome out;
    const MemberBookingHooks plain = withoutTickets(hooks);
    const int capacity = ReadSlotResource(data, run.resId).maxQty;
    for (size_t i = 0; i < run.starts.size(); ++i) {
        const QTime& start = run.starts[i];
        MemberBookingOutcome o;
        try {
            const int atomId = EnsureRunSlot(data, run.resId, run.date, start, now.date());
            if (atomId == 0) {
                out.refused.push_back({{}, start, kMsgPastSlotMissing, {}});
                continue;
            }
            if (before) {
                if (auto [message, args] = before(); message != 0) {
                    out.refused.push_back({{}, start, message, args});
                    continue;
                }
            }
            const BookingSlot slot{atomId, run.resId, run.date, start, capacity, false};
            o = BookClient(data, slot, client, SlotRunLineOptions{}, plain, now);
        } catch (const DbError& e) {
            // The slot's own transaction went back; it and the slots after it are listed with
            // what was done before, the run ends. A lost connection is the program's to tell.
            if (e.connectionLost()) throw;
            logError(e, lcDb(), QStringLiteral("booking several slots"));
            out.refused.push_back({{}, start, kMsgSlotNotSaved, {}});
            for (size_t j = i + 1; j < run.starts.size(); ++j) out.refused.push_back({{}, run.starts[j], kMsgSlotNotHandled, {}});
            break;
        }
        if (o.booked()) {
            out.lineIds.push_back(o.lineId);
            if (out.clientName.isEmpty()) out.clientName = lineName(data, o.lineId);
        } else if (o.message != 0) {
            out.refused.push_back({{}, start, o.message, o.args});
        }
    }
    return out;
}

}  // namespace

bool SlotRunTooFarAhead(const QDate& date, const QDate& today) {
    const int days = ws().maxResDaysDesktop;
    return days > 0 && date > today.addDays(days);
}

int EnsureRunSlot(TData& data, int resId, const QDate& date, const QTime& start, const QDate& today) {
    if (const std::optional<AtomRow> a = FindAtom(data, {resId, date, start})) return a->id;
    if (date < today) return 0;
    const QTime tick = SlotTickOf(data, resId);
    const QTime end = tick.isValid() ? start.addSecs(tick.msecsSinceStartOfDay() / 1000) : start;
    return EnsureResourceAtom(data, {resId, date, start}, end);
}

SlotRunOutcome BookMemberInSlots(TData& data, const SlotRun& run, int memberNumber, const MemberBookingHooks& hooks,
                                 const QDateTime& now) {
    SlotRunOutcome out;
    if (memberNumber <= 0 || run.starts.empty()) return out;
    if (SlotRunTooFarAhead(run.date, now.date())) return out.message = kMsgTooFarAhead, out;
    if (hooks.addNoShowPenalties && hooks.addNoShowPenalties(data, memberNumber)) return out.message = kMsgUnpaidNoShows, out;
    // Looked up for the whole day, the entitlement is the same on every slot of the run: the
    // question on a booking without it is asked once. The run asks with WarnNonInscrRes alone:
    // its lines are only reserved, so the booking group's inscription rules do not refuse them.
    if (ws().WarnNonInscrRes) {
        SlotResource res = ReadSlotResource(data, run.resId);
        const BookingEntitlement ent = FindEntitlementWithVIPStudent(data, memberNumber, res.bookGroup, run.date, QTime(0, 0), now);
        res.useWithIns = res.subscrRes = false;
        if (WithoutInscriptionStepOf(res, ent, true) == WithoutInscriptionStep::Ask &&
            !(hooks.confirm && hooks.confirm(kMsgConfirmWithoutInscription, {})))
            return out;
    }
    return bookInSlots(data, run, BookingClient::member(memberNumber), hooks, now, [&]() -> std::pair<int, QStringList> {
        if (!IsInStopPeriod(data, memberNumber, run.date)) return {0, {}};
        return {kMsgStopPeriod, {run.date.toString(QStringLiteral("dd.MM.yyyy"))}};
    });
}

SlotRunOutcome BookDayVisitorInSlots(TData& data, const SlotRun& run, const HeldDayVisitor& visitor, const MemberBookingHooks& hooks,
                                     const QDateTime& now) {
    SlotRunOutcome out;
    if (run.starts.empty()) return out;
    if (SlotRunTooFarAhead(run.date, now.date())) return out.message = kMsgTooFarAhead, out;
    return bookInSlots(data, run, BookingClient::visitor(visitor), hooks, now, {});
}

namespace {

// The client's first line in the slot that is not cancelled; 0 when none.
int clientLineInSlot(const TData& data, int atomId, int cliType, int clientNumber) {
    // A day visitor's number is his DayVisNo (older lines may hold it in CliNum).
    const bool visitor = cliType == rtDAYVISITOR;
    const QString who = visitor ? QStringLiteral("(CliNum = ? OR DayVisNo = ?)") : QStringLiteral("CliNum = ?");
    QVariantList args{atomId, cliType, srCANCELED, clientNumber};
    if (visitor) args << clientNumber;
    return scalar(data.database(),
                  data.dialect().limit(QStringLiteral("SELECT ID FROM ReservDetails WHERE AtomID = ? AND CliType = ? AND "
                                                      "COALESCE(Status, 0) <> ? AND ") + who + QStringLiteral(" ORDER BY ID"),
                                       1),
                  args)
        .toInt();
}

}  // namespace

SlotRunOutcome CancelClientInSlots(TData& data, const SlotRun& run, int cliType, int clientNumber,
                                   const std::function<bool()>& confirmLateCharge, const QDateTime& now) {
    SlotRunOutcome out;
    if (clientNumber <= 0) return out;
    std::vector<int> lines;
    for (const QTime& start : run.starts) {
        const std::optional<AtomRow> atom = FindAtom(data, {run.resId, run.date, start});
        const int lineId = atom ? clientLineInSlot(data, atom->id, cliType, clientNumber) : 0;
        if (lineId == 0) out.refused.push_back({{}, start, kMsgNoBookingInSlot, {}});
        else lines.push_back(lineId);
    }
    out.lineIds = CancelRunLines(data, lines, confirmLateCharge, now);
    return out;
}

std::vector<int> CancelRunLines(TData& data, const std::vector<int>& lineIds, const std::function<bool()>& confirmLateCharge,
                                const QDateTime& now) {
    bool anyLate = false;
    for (const int lineId : lineIds) {
        // A member booked with a client group leaves it without a late charge: nothing to ask.
        const bool withGroup = scalar(data.database(), QStringLiteral("SELECT GroupID FROM ReservDetails WHERE ID = ?"), {lineId}).toInt() > 0;
        anyLate = anyLate || (!withGroup && IsCancelTooLate(data, lineId, now));
        if (anyLate) break;
    }
    // One answer for every late line, given before anything is cancelled.
    bool charge = false;
    if (anyLate && !ws().MustPayCancelingTooLate && confirmLateCharge) charge = confirmLateCharge();
    std::vector<int> cancelled;
    for (const int lineId : lineIds) {
        CancelRequest request;
        request.lineId = lineId;
        request.sender = CancelSender::ListDelete;
        request.now = now;
        request.confirmLateCharge = [charge] { return charge; };
        request.minutesOnOpenInscription = true;
        if (CancelBookingLine(data, request).kind != CancelKind::Nothing) cancelled.push_back(lineId);
    }
    return cancelled;
}

std::vector<SlotRefusal> BlockSlots(TData& data, const SlotRun& run, bool block, const QDate& today) {
    std::vector<SlotRefusal> refused;
    Transaction tx(data.database());
    for (const QTime& start : run.starts) {
        const int atomId = EnsureRunSlot(data, run.resId, run.date, start, today);
        if (atomId == 0) {
            refused.push_back({{}, start, kMsgPastSlotMissing, {}});
            continue;
        }
        UpdateAtom(data, atomId, {{QStringLiteral("Status"), block ? rsBLOCKED : 0}});
    }
    tx.commit();
    return refused;
}

}  // namespace vd
