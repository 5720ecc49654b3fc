#include "reservations/waiting_moves.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "desk/booking_entitlement.h"
#include "memberships/entitlement.h"
#include "reservations/planner_cell_dialog.h"
#include "resources/booking_lines.h"
#include "resources/save_outcome.h"
#include "resources/slot_places.h"
#include "resources/slot_routines.h"

#include <QSqlRecord>
#include <algorithm>

namespace vd {

namespace {

MemberBookingOutcome refused(int message) {
    MemberBookingOutcome o;
    o.message = message;
    return o;
}

// The booking failed inside its transaction: what it wrote goes back.
struct MoveRefused {
    int message;
};

std::optional<QVariantMap> readWaitingLine(const TData& data, int waitLineId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT * FROM ReservWaitList WHERE ID = ?"), {waitLineId});
    if (!q.next()) return std::nullopt;
    QVariantMap row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) row.insert(r.fieldName(i), q.value(i));
    return row;
}

// The member's line on the slot that takes places and so can take more; 0 when he has none.
int memberLineOnSlot(const TData& data, int atomId, int memberNumber) {
    return scalar(data.database(),
                  QStringLiteral("SELECT MIN(ID) FROM ReservDetails WHERE AtomID = ? AND COALESCE(CliType, 0) = 0 AND CliNum = ? "
                                 "AND COALESCE(Status, 0) <> ? AND COALESCE(Status, 0) <> ?"),
                  {atomId, memberNumber, srCANCELED, srREPLACED})
        .toInt();
}

}  // namespace

MemberBookingOutcome MoveWaitingLine(TData& data, const BookingSlot& slot, int waitLineId, const MemberBookingHooks& hooks,
                                     const QDateTime& now) {
    const std::optional<QVariantMap> w = readWaitingLine(data, waitLineId);
    if (!w) return {};
    if (slot.blocked) return refused(kMsgSlotBlocked);
    const int cliType = valueOf(*w, QStringLiteral("CliType")).toInt();
    const int cliNum = valueOf(*w, QStringLiteral("CliNum")).toInt();
    // The limits are a member's; a day visitor's line carries no member number. These are hints
    // for the screen: the move checks them again with the member held.
    const bool member = cliType == 0 && cliNum >= 1;
    if (member && hooks.addNoShowPenalties && hooks.addNoShowPenalties(data, cliNum)) return refused(kMsgUnpaidNoShows);
    if (member && HasTooManyBookingsOnDay(data, cliNum, slot.date, now.date())) return refused(kMsgTooManyBookingsOnDay);
    if (member && HasTooManyOpenBookings(data, cliNum, slot.date)) return refused(kMsgTooManyOpenBookings);
    return BookWaitingLine(data, slot, waitLineId, hooks, now);
}

MemberBookingOutcome BookWaitingLine(TData& data, const BookingSlot& slot, int waitLineId, const MemberBookingHooks& hooks,
                                     const QDateTime& now) {
    const std::optional<QVariantMap> w = readWaitingLine(data, waitLineId);
    if (!w) return {};
    auto field = [&w](const char* name) { return valueOf(*w, QLatin1String(name)); };
    int places = field("QtyBooked").toInt();
    const int cliType = field("CliType").toInt();
    const int cliNum = field("CliNum").toInt();
    // A hint before anything is asked; the claim below decides.
    if (IsSlotFull(slot.capacity, CountBookedPlaces(data, slot.atomId), places)) return refused(kMsgSlotFull);
    // Only a member's own line takes his waiting places; a day visitor always gets a line.
    const bool member = cliType == 0 && cliNum >= 1;
    const int bookedLine = member ? memberLineOnSlot(data, slot.atomId, cliNum) : 0;

    QVariantMap line;
    SlotResource res;
    bool entitled = false;
    bool renewable = false;  // an auto-renewing inscription would entitle: renewed inside the transaction
    // The line's inscription, status, VIP flag and price from an entitlement.
    const auto entitle = [&](const BookingEntitlement& ent) {
        const int inscription = ent.inscriptionId;  // stored as found, as a desk booking stores it
        int status = srRESERVED;
        if (inscription > 0) status = IsInscriptionStudent(data, inscription) ? srRESERVED : srRESERVEDINSCR;
        const int kind = !entitled ? kPriceNonMember : ent.vip ? kPriceVIP : ent.student ? kPriceStudent : kPriceMember;
        const Money price =
            GetReservationPrice(data, kind, slot.resId, cliNum, slot.start, slot.date, kind != kPriceNonMember && inscription > 0);
        line.insert("VIP", ent.vip);
        line.insert("SubscrID", inscription);
        line.insert("Status", status);
        line.insert("Price", price.toVariant());
    };
    if (bookedLine == 0) {
        const WorkstationSettings& s = ws();
        res = ReadSlotResource(data, slot.resId);
        BookingEntitlement ent;
        if (member) ent = FindEntitlementWithVIPStudent(data, cliNum, res.bookGroup, slot.date, QTime(0, 0), now);
        // An inscription the move will renew entitles it: nothing to ask. Anything else without
        // inscription is asked and settled before anything is written.
        if (ent.inscriptionId == 0 && ent.renewableId > 0) {
            renewable = true;
        } else if (ent.inscriptionId <= 0) {
            if (res.useWithIns) return refused(kMsgInscriptionRequired);
            if (s.WarnNonInscrRes && !(s.UseCliResRules && s.MoneyCliResRules) &&
                !(hooks.confirm && hooks.confirm(kMsgConfirmWithoutInscription, {})))
                return {};
        }
        entitled = member && IsClientEntitledToday(data, cliNum, true, now.date());
        line = QVariantMap{{"AtomID", slot.atomId}, {"CliNum", cliNum}, {"CliType", cliType}, {"resDate", field("resDate")},
                           {"StartTime", field("StartTime")}, {"Cliname", field("Cliname")}, {"QtyBooked", places},
                           {"Bookdate", field("Bookdate")}, {"BookTime", field("BookTime")}, {"PhoneNo", field("PhoneNo")},
                           {"DayVisNo", field("DayVisNo")}, {"ActTime", field("ActTime")}, {"FinishTime", field("FinishTime")},
                           {"EndOfSession", field("EndOfSession")}, {"ResType", 0}, {"GroupID", 0}, {"ResID", slot.resId},
                           {"Qtycame", 0}, {"ExtStatus", vsNOTCONFIRMED}, {"Tanning", res.tanning}, {"CheckoutInTime", 1},
                           {"Joinee", false}};
        entitle(ent);
        // A waiting line may lack the date of its slot; the slot's own then.
        if (!field("resDate").isValid() || field("resDate").isNull()) line.insert("resDate", slot.date);
        if (!field("StartTime").isValid() || field("StartTime").isNull()) line.insert("StartTime", slot.start);
    }

    try {
        Transaction tx(data.database());
        // His own line on the slot first, as every change of a line takes it (the places on it,
        // its cancel); then the member, then the slot, then the waiting line, as a booking and the
        // removal of a slot take them: a second desk moving the same line finds it gone, one
        // moving another line onto the last place finds the place taken.
        if (bookedLine > 0 && !LockBookingLine(data, bookedLine)) throw MoveRefused{kMsgRowGone};
        if (member) {
            LockBookingMember(data, cliNum);
            if (HasTooManyBookingsOnDay(data, cliNum, slot.date, now.date())) throw MoveRefused{kMsgTooManyBookingsOnDay};
            if (HasTooManyOpenBookings(data, cliNum, slot.date)) throw MoveRefused{kMsgTooManyOpenBookings};
        }
        if (!LockAtom(data, slot.atomId)) throw MoveRefused{kMsgRowGone};
        const std::optional<QVariantMap> held =
            lockStoredRow(data, tbl::ReservWaitList::TABLE, QStringLiteral("ID = ?"), {waitLineId});
        if (!held) return {};
        // Another desk may have changed the places wanted meanwhile: the stored number is booked.
        places = valueOf(*held, QStringLiteral("QtyBooked")).toInt();
        if (!line.isEmpty()) line.insert("QtyBooked", places);
        if (!ClaimSlotPlaces(data, slot.atomId, places)) throw MoveRefused{kMsgSlotFull};
        const int bookedNow = member ? memberLineOnSlot(data, slot.atomId, cliNum) : 0;
        // His line changed since it was read (another of his lines now takes the places): the
        // move is tried again from what is stored.
        if (bookedNow != bookedLine) throw MoveRefused{kMsgSlotLinesChanged};
        int lineId = 0;
        if (bookedNow > 0) {
            const std::optional<QVariantMap> own = LockBookingLine(data, bookedNow);
            if (!own) throw MoveRefused{kMsgRowGone};
            UpdateBookingLine(data, bookedNow, {{"QtyBooked", valueOf(*own, QStringLiteral("QtyBooked")).toInt() + places}});
            lineId = bookedNow;
        } else {
            // His line went since it was read: what a new line needs was not settled.
            if (line.isEmpty()) throw MoveRefused{kMsgSlotLinesChanged};
            // The renewal runs with the line it entitles, in this transaction. Another desk may
            // have renewed first: its renewal then entitles. Renewed by nobody, a booking without
            // inscription that would have been refused or asked about is refused.
            if (renewable) {
                const int ins = FindInscriptionForBookingWritten(data, cliNum, res.bookGroup, 0, slot.date, QTime(0, 0), now);
                const WorkstationSettings& s = ws();
                if (ins > 0) entitle(EntitlementOn(data, ins));
                else if (res.useWithIns || (s.WarnNonInscrRes && !(s.UseCliResRules && s.MoneyCliResRules)))
                    throw MoveRefused{kMsgInscriptionRequired};
            }
            lineId = InsertBookingLine(data, line);
        }
        DeleteWaitingLine(data, waitLineId);
        tx.commit();
        MemberBookingOutcome o;
        o.lineId = lineId;
        o.places = places;
        return o;
    } catch (const MoveRefused& r) {
        return refused(r.message);
    }
}

std::optional<BookingSlot> BookingSlotOfAtom(const TData& data, int atomId) {
    const std::optional<AtomRow> a = ReadAtom(data, atomId);
    if (!a) return std::nullopt;
    const int resourcePlaces = ReadSlotResource(data, a->resId).maxQty;
    return BookingSlot{a->id, a->resId, a->date, a->start, resourcePlaces > 0 ? resourcePlaces : std::max(0, a->qtyMax), a->status == 1};
}

std::vector<DayWaitingLine> ReadDayWaitingList(const TData& data, const QDate& day) {
    // Two statements whatever the day holds: the waiting lines with their resource, slot and
    // client, and the places taken on the day's slots by the capacity rule.
    const QHash<int, SlotLinesSummary> taken = SummariseSlotLinesOfDay(data, day);
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1, W.AtomID, W.ResID, W.StartTime, R.Name, R.MaxQty, A.ID, A.Status "
                                         "FROM ReservWaitList W %2 LEFT JOIN Resourses R ON R.ID = W.ResID "
                                         "LEFT JOIN Reservations A ON A.ID = W.AtomID WHERE W.resDate = ? ORDER BY W.Cliname, W.ID")
                              .arg(WaitingLineColumns(), LinePersonJoins(QStringLiteral("W"))),
                          {day});
    std::vector<DayWaitingLine> out;
    while (q.next()) {
        DayWaitingLine d;
        d.line = ReadWaitingLineColumns(q);
        d.atomId = q.value(17).toInt();
        d.resId = q.value(18).toInt();
        d.start = q.value(19).toTime();
        d.resourceName = q.value(20).toString();
        const QVariant maxQty = q.value(21);
        const bool slotFound = !q.value(22).isNull();
        if (slotFound && q.value(23).toInt() == 1) {
            d.free = 0;
        } else if (!maxQty.isNull() && maxQty.toInt() > 0) {
            // A resource without a number of places (or with 0, no limit) leaves Free empty.
            d.free = std::max(0, maxQty.toInt() - taken.value(d.atomId).places);
        }
        out.push_back(std::move(d));
    }
    return out;
}

QStringList DayWaitingLineCells(const DayWaitingLine& d) {
    // The waiting grid's own cells: 0 client, 1 places, 2 phone, 3 number, 6 put on the list, 7 mobile.
    const QStringList w = WaitingLineCells(d.line);
    return {w[0], d.resourceName, d.start.toString(QStringLiteral("hh:mm")), w[1], w[3], w[2], w[7], w[6],
            d.free ? QString::number(*d.free) : QString()};
}

const int* DayWaitingColumnCaptions() {
    static const int captions[kDayWaitingColumns] = {378, 721, 483, 139, 83, 51, 379, 1813, 0};
    return captions;
}

MemberBookingOutcome BookFromDayWaitingList(TData& data, const DayWaitingLine& line, const MemberBookingHooks& hooks, bool* attempted,
                                            const QDateTime& now) {
    if (attempted) *attempted = false;
    if (line.free && *line.free == 0) return {};
    const std::optional<BookingSlot> slot = BookingSlotOfAtom(data, line.atomId);
    if (!slot) return {};
    if (attempted) *attempted = true;
    return MoveWaitingLine(data, *slot, line.line.id, hooks, now);
}

}  // namespace vd
