/*
 * Carries a pass at a gate through to its stored result: a check-out, an entry on a booking, a
 * re-entry on a running visit or a new visit. ProcessGateVisit picks the branch and runs it in one
 * transaction, after claiming the member's visits. GateHooks supply the steps that can be
 * replaced, and standardGateHooks fills the empty ones. The sums of dues are shared by the
 * branches, with different parts for the way in and the way out. The exit door is opened only
 * after the commit, so a pass that could not be stored does not open it.
 */
#include "desk/gate_passes.h"
#include "desk/desk_hooks.h"

#include "ledger/dues.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "desk/booking_entitlement.h"
#include "desk/checkin_status.h"
#include "desk/dues_at_entry.h"
#include "desk/visits.h"
#include "platform/door_opener.h"
#include "ledger/loyalty_points.h"
#include "resources/booking_lines.h"
#include "resources/inscription_bookings.h"
#include "ledger/reservation_dues.h"

namespace vd {

namespace {

// Any amount at all open blocks.
bool blocks(Money sum) { return sum > Money::fromRaw(1); }

Money overdueAsAmount(const TData& data, const GateHooks& hooks, int member, bool atExit) {
    // An overdue item blocks even when every amount is zero: its answer counts as an amount.
    return hooks.hasOverdueDues ? Money::fromUnits(hooks.hasOverdueDues(data, member, atExit)) : Money();
}

// Baskets of today count on the way out, while the entry leaves them out. Memberships and overdue
// items join only with AdvDueCheckout.
Money checkoutDues(const TData& data, const GateHooks& hooks, int member, const QDate& today) {
    Money sum = GetClubCardAmountDue(data, member, false, today) + GetOverdueBasketDue(data, member, true, today) +
                GetReservationsDue(data, member);
    if (ws().AdvDueCheckout) sum = sum + GetMembershipsAmountDue(data, member, today) + overdueAsAmount(data, hooks, member, true);
    return sum;
}

// Hands the hook on in a function that is always set. An empty hook therefore counts as 0 overdue
// items, and EntryDuesTotal does not fall back on HasOverdueDues by itself.
Money entryDues(const TData& data, const GateHooks& hooks, int member, const QDate& today, bool withReservations) {
    return EntryDuesTotal(data, member, today, withReservations, [&hooks](const TData& d, int m, bool atExit) {
        return hooks.hasOverdueDues ? hooks.hasOverdueDues(d, m, atExit) : 0;
    });
}

// A station with an exit relay and no entry relay. There the first 30 minutes of a visit are not
// spared, so a short visit is checked out as well.
bool exitOnlyStation() { return ws().IPTurngateIn == 0 && ws().IPTurngateOut != 0; }

// The check-out of the running visit (when given): true when the pass out is allowed. The
// visit is left alone in the first 30 minutes, except at an exit-only station.
bool registerCheckout(TData& data, const std::optional<VisitRecord>& visit, const QDateTime& now,
                      const GateHooks& hooks) {
    // Without a running visit there is nothing to check out, and the member may leave.
    if (!visit) return true;
    const int minutes = minutesSince(visit->Checkin, now);
    if (minutes < 30 && !exitOnlyStation()) return true;
    // With a VisitDuration of 3, up to 180 minutes give status 0 and 181 give status 2. The
    // waiting time is tested before any write: with OpenCheckoutMin 5, a second pass 3 minutes
    // after the last check-out is refused and leaves the stored time alone.
    const int status = minutes <= ws().VisitDuration * 60 ? 0 : 2;
    // A visit never checked out has no check-out to wait for.
    if (ws().OpenCheckoutMin > 0 && visit->CheckOut.isValid() && minutesSince(visit->CheckOut, now) < ws().OpenCheckoutMin)
        return false;
    namespace v = tbl::Visits;
    // Each later pass out that gets this far overwrites the time, so the row holds the latest
    // check-out.
    QVariantMap set = {{QString(v::CheckOut), now.time()}, {QString(v::Status), status}};
    if (hooks.visit.isMultiClubClient && hooks.visit.isMultiClubClient(data, visit->ClientID)) set.insert(QString(v::ToUpload), 1);
    updateVisitFields(data, visit->ID, set);
    return true;
}

// The "Checkout" row of an exit that opens.
void recordExit(TData& data, const VisitMember& member, const QDateTime& now) {
    // Written inside the pass's transaction, so the row disappears with the pass when that is
    // rolled back.
    GatePassRow row;
    row.Visitdate = now.date();
    row.VisTime = now.time();
    row.Turngate = ws().IPTurngateOut;
    row.CliName = member.displayName();
    row.VisType = 0;
    row.ClientID = member.Number;
    row.CliIDMethod = member.IdMethod;
    row.Reason = QStringLiteral("Checkout");
    addGatePass(data, row);
}

// A booking line's ID with its row as read under the lock; the values are a copy and do not follow
// later updates.
struct BookingLine {
    int id = 0;
    QVariantMap row;
};

std::optional<QVariantMap> readResource(const TData& data, const QVariant& resId) {
    namespace rs = tbl::Resourses;
    // A line without a resource, or with one that no longer exists, gives nothing; callers then
    // skip what depends on the resource.
    if (resId.isNull()) return std::nullopt;
    const auto rows = selectRows(data, rs::TABLE, data.dialect().ident(rs::ID) + QStringLiteral(" = ?"), {resId.toInt()});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Puts a member booking made without inscription on an entitling inscription; its price is no
// longer due then.
void relinkBooking(TData& data, const BookingLine& line, const GateHooks& hooks) {
    namespace r = tbl::ReservDetails;
    // A missing or NULL column reads as 0, so it counts as "not set" in the tests below.
    auto num = [&](const ColumnName& c) { return valueOf(line.row, QString(c)).toInt(); };
    auto zero = [&](const ColumnName& c) { return valueOf(line.row, QString(c)).toDouble() == 0.0; };
    const int status = num(r::Status);
    // One value that is set is enough to leave the line alone: it already has an inscription or a
    // charge of its own, is not a member's, or has a status that is not relinked.
    if (num(r::CliType) != 0 || num(r::SubscrID) != 0 || !zero(r::BorrMoney) || num(r::BorrVisits) != 0 ||
        !zero(r::BorrCC) || num(r::InscrType) != 0 || status == 2 || status == 5 || status == 6)
        return;
    const std::optional<QVariantMap> resource = readResource(data, valueOf(line.row, QString(r::ResID)));
    if (!resource || !hooks.findInscriptionForBooking) return;
    const QVariant day = valueOf(line.row, QString(r::resDate));
    // The day can arrive as a date or as text. From text only the first ten characters are read,
    // so a time after an ISO date does no harm.
    const int ins = hooks.findInscriptionForBooking(data, num(r::CliNum), valueOf(*resource, QString(tbl::Resourses::IDBook)).toInt(),
                                                    day.typeId() == QMetaType::QDate ? day.toDate() : QDate::fromString(day.toString().left(10), Qt::ISODate));
    // Without an entitling inscription the line stays as it is and its price stays due, which the
    // second dues test in bookingEntry then sees.
    if (ins <= 0) return;
    LinkBookingToInscription(data, line.id, ins);
}

// The line the entry counts, locked until the pass commits: a cancel or delete of another desk
// waits for it. Nothing when it is gone, cancelled or replaced.
std::optional<BookingLine> claimBookingLine(TData& data, int lineId) {
    namespace r = tbl::ReservDetails;
    // The status is read from the row that the lock returns, so a cancel committed just before is
    // noticed.
    const std::optional<QVariantMap> row = LockBookingLine(data, lineId);
    if (!row) return std::nullopt;
    const int status = valueOf(*row, QString(r::Status)).toInt();
    if (status == srCANCELED || status == srREPLACED) return std::nullopt;
    return BookingLine{lineId, *row};
}

int bookingEntry(TData& data, const GatePass& pass, const GateHooks& hooks) {
    const int lineId = -pass.code;
    const QDate today = pass.now.date();
    const std::optional<BookingLine> line = claimBookingLine(data, lineId);
    if (!line) return kCheckBookingGone;
    if (const auto resource = readResource(data, valueOf(line->row, QString(tbl::ReservDetails::ResID)))) {
        const int pos1 = valueOf(*resource, QString(tbl::Resourses::POS1)).toInt();
        const int pos2 = valueOf(*resource, QString(tbl::Resourses::POS2)).toInt();
        // A resource with neither POS set can be entered from any station. With POS1 = 3 and POS2
        // = 0, a station with Pos 4 is refused.
        if ((pos1 > 0 || pos2 > 0) && pos1 != ws().Pos && pos2 != ws().Pos) return kCheckOtherPos;
    }
    const bool relink = ws().relinkOncheckin;
    // With relinking on, this first test leaves reservations out, because the relink may clear
    // this line's price. The second test below counts them once the line has had its chance. A
    // booking of 20 that finds an inscription thus no longer blocks, while one that finds none
    // does.
    if (ws().BlockCheckin && blocks(entryDues(data, hooks, pass.memberNumber, today, !relink))) return kCheckDues;
    if (relink) {
        relinkBooking(data, *line, hooks);
        if (ws().BlockCheckin && blocks(entryDues(data, hooks, pass.memberNumber, today, true))) return kCheckDues;
    }
    if (hooks.checkinReservation && !hooks.checkinReservation(data, lineId)) return kCheckBookingGone;
    // Points come after the check-in has succeeded, so a refused line earns none.
    if (hooks.addReservationPoints) hooks.addReservationPoints(data, lineId);
    return pass.code;
}

}  // namespace

// The sum serves to decide whether an entry is blocked, and can be more than the money owed: with
// every amount at zero and an answer of 2 overdue items it comes to 2 units. An empty function
// here means the standard HasOverdueDues, and the settings decide whether baskets and memberships
// take part.
Money EntryDuesTotal(const TData& data, int memberNumber, const QDate& today, bool withReservations,
                     const std::function<int(const TData&, int, bool)>& hasOverdueDues) {
    Money sum = GetClubCardAmountDue(data, memberNumber, true, today);
    if (withReservations) sum = sum + GetReservationsDue(data, memberNumber);
    if (!ws().UseProdDueOnCheckoutOnly) sum = sum + GetOverdueBasketDue(data, memberNumber, false, today);
    if (ws().AdvDue) {
        // An overdue item blocks even when every amount is zero: its answer counts as an amount.
        const int overdue = hasOverdueDues ? hasOverdueDues(data, memberNumber, false) : HasOverdueDues(data, memberNumber, false, today);
        sum = sum + GetMembershipsAmountDue(data, memberNumber, today) + Money::fromUnits(overdue);
    }
    return sum;
}

Money GetOverdueBasketDue(const TData& data, int memberNumber, bool includeToday, const QDate& today) {
    QString sql = QStringLiteral("SELECT SUM(AmountInclVat - COALESCE(AmountPaid, 0)) FROM BookedPayments "
                                 "WHERE PersNo = ? AND PaymentStatus = 0 AND PaymentMethod = 777");
    QVariantList params = {memberNumber};
    // On the way in a basket of today does not count yet; only those of earlier days do.
    if (!includeToday) {
        sql += QStringLiteral(" AND %1 < ?").arg(data.dialect().ident(tbl::BookedPayments::Date));
        params << today;
    }
    const QVariant due = scalar(data.database(), sql, params);
    // SUM over no rows is NULL, which means that nothing is due.
    return due.isNull() ? Money() : Money::fromVariant(due);
}

// An ordinary gate may open at any time. A secondary one needs at least one slot today on a
// resource behind its entry relay; the slot's hours play no part.
bool ExitGateMayOpen(const TData& data, const GateHooks& hooks, const QDate& today) {
    if (!hooks.isSecondaryIPTurngate || !hooks.isSecondaryIPTurngate(data)) return true;
    const QVariant slot = scalar(data.database(),
                                 QStringLiteral("SELECT Re.ID FROM Resourses R, Reservations Re WHERE R.Turngate = ? "
                                                "AND Re.ResDate = ? AND Re.ResID = R.ID"),
                                 {ws().IPTurngateIn, today});
    return slot.isValid() && !slot.isNull();
}

int addGatePass(TData& data, const GatePassRow& row) {
    namespace g = tbl::TgPasses;
    // Texts are cut to 20, 50 and 128 characters, so a long name or reason shortens the row
    // instead of failing the pass. Without a DueOnCheckin the column gets NULL, which keeps "not
    // known" apart from an amount of zero.
    const QVariantMap values = {
        {QString(g::Visitdate), row.Visitdate},
        {QString(g::VisTime), row.VisTime},
        {QString(g::Turngate), row.Turngate},
        {QString(g::Birthdate), row.Birthdate.left(20)},
        {QString(g::CliName), row.CliName.left(50)},
        {QString(g::VisType), row.VisType},
        {QString(g::ClientID), row.ClientID},
        {QString(g::CliIDMethod), row.CliIDMethod},
        {QString(g::Reason), row.Reason.left(128)},
        {QString(g::DueOnCheckin), row.DueOnCheckin ? row.DueOnCheckin->toVariant() : QVariant()},
    };
    const QVariant id = insertRow(data, g::TABLE, values);
    data.notifyChanged(g::TABLE);
    return id.toInt();
}

// Hooks that the caller has set stay, and only empty ones are filled. The order matters: the
// check-in function copies the inscription search, the visit hooks and the secondary gate test, so
// these have to be complete before it is made, and changing them afterwards does not reach it.
GateHooks standardGateHooks(GateHooks hooks) {
    hooks.visit = standardVisitHooks(hooks.visit);
    if (!hooks.findInscriptionForBooking) hooks.findInscriptionForBooking = findInscriptionForTheDay;
    if (!hooks.isSecondaryIPTurngate) hooks.isSecondaryIPTurngate = [](const TData& data) { return IsSecondaryIPTurngate(data); };
    if (!hooks.checkinReservation) {
        hooks.checkinReservation = [find = hooks.findInscriptionForBooking, visit = hooks.visit,
                                    secondary = hooks.isSecondaryIPTurngate](TData& data, int line) {
            DeskBookingCheckin h;
            h.findInscriptionForBooking = find;
            h.suppressMessages = true;  // nobody answers a dialog at a gate
            h.secondaryGate = secondary && secondary(data);
            h.visit.visit = visit;
            h.visit.kioskOpen = false;
            return CheckinBookingLine(data, line, h);
        };
    }
    if (!hooks.addReservationPoints)
        hooks.addReservationPoints = [](TData& data, int line) { AddReservationPoints(data, line, ws()); };
    if (!hooks.hasOverdueDues)
        hooks.hasOverdueDues = [](const TData& data, int member, bool atExit) { return HasOverdueDues(data, member, atExit); };
    return hooks;
}

int ProcessGateVisit(TData& data, const GatePass& pass, const GateHooks& hooks, DoorOpener* door) {
    // A positive code on the way in is a refusal decided earlier; it goes back unchanged before
    // the database is touched. A pass out ignores the code.
    if (!pass.checkout && pass.code > 0) return pass.code;
    const int member = pass.memberNumber;
    const QDate today = pass.now.date();
    const std::optional<VisitMember> who = readVisitMember(data, member);
    // An unknown member is an error and not a refusal code, and it is raised before the
    // transaction starts.
    if (!who) throw DbError(QStringLiteral("There is no member %1 at the gate.").arg(member));
    bool openExit = false;
    // May the exit open for an accepted pass out, and write its row.
    auto passOut = [&](bool allowed) {
        // Without a door there is neither a row nor an opening. The flag only notes the wish; the
        // door itself is moved after the commit.
        if (allowed && door && ExitGateMayOpen(data, hooks, today)) {
            recordExit(data, *who, pass.now);
            openExit = true;
        }
    };
    Transaction tx(data.database());
    // One pass of a member at a time: two gates reading his recent visit at the same moment
    // would otherwise both find none and both write one.
    ClaimMemberVisits(data, member);
    // A refusal has written nothing when it returns; the guard still ends cleanly, so that a
    // caller's transaction goes on.
    const auto run = [&]() -> int {
    int result = pass.code;
    if (pass.checkout) {
        // Dues are tested before the visit is touched, so a member who owes money is not marked as
        // checked out.
        if (ws().BlockCheckout && blocks(checkoutDues(data, hooks, member, today))) return kCheckDues;
        const bool allowed = registerCheckout(data, FindRecentVisit(data, member, 0, pass.now), pass.now, hooks);
        result = allowed ? kCheckCheckout : kCheckCheckoutTooSoon;
        passOut(allowed);
    } else if (pass.code < 0) {
        result = bookingEntry(data, pass, hooks);
        // Success gives back the pass's own code, so any other value is a refusal and ends the
        // branch.
        if (result != pass.code) return result;
    } else if (const std::optional<VisitRecord> visit = FindRecentVisit(data, member, 0, pass.now)) {
        // On a running visit the same pass may be a return or a way out. UseCheckout makes it a
        // check-out in the answer and, with BlockCheckout, brings in the dues of the way out.
        result = kCheckAdmitted;
        if (ws().UseCheckout) {
            result = kCheckCheckout;
            if (ws().BlockCheckout && blocks(checkoutDues(data, hooks, member, today))) return kCheckDues;
        }
        // The wait comes first: a refused re-entry records no check-out and opens nothing.
        const QTime last = visit->LastCheckin.isValid() ? visit->LastCheckin : visit->Checkin;
        // With OpenDoorMin 5 and a last check-in at 10:00, a pass at 10:05 is still refused and
        // one at 10:06 goes through. Members with Status 3 do not wait.
        if (ws().OpenDoorMin > 0 && minutesSince(last, pass.now) <= ws().OpenDoorMin && who->Status != 3)
            return kCheckReentryTooSoon;
        // A check-out refused for its waiting time keeps only the exit shut here; the pass is
        // still accepted and LastCheckin moves on, which starts the next wait.
        passOut(registerCheckout(data, visit, pass.now, hooks));
        updateVisitFields(data, visit->ID, {{QString(tbl::Visits::LastCheckin), pass.now.time()}});
    } else {
        // No running visit was found, so this is a first entry. Its dues include reservations, as
        // no booking is being relinked on this path.
        if (ws().BlockCheckin && blocks(entryDues(data, hooks, member, today, true))) return kCheckDues;
        const bool secondary = hooks.isSecondaryIPTurngate && hooks.isSecondaryIPTurngate(data);
        const VisitRowResult written =
            RegisterVisitOnInscription(data, member, pass.inscriptionId, kVisitGate, today, secondary, hooks.visit, pass.now);
        // A code other than 0 is the registration's own refusal and is passed on as it is.
        if (written.code != 0) return written.code;
        result = kCheckAdmitted;
    }
    return result;
    };
    const int result = run();
    // Only a pass that is stored opens: the door waits for the outermost commit and stays shut
    // when it fails.
    if (openExit) runAfterCommit(data.database(), QStringLiteral("gate exit"), [door] { door->openExit(); });
    tx.commit();
    return result;
}

int clearPassesOfEarlierDays(TData& data, const QDate& today) {
    // Rows without a date go too, as do those dated after today: only today's passes remain.
    // Listeners are told even when no row was deleted.
    const int deleted = execSql(data.database(), QStringLiteral("DELETE FROM TgPasses WHERE Visitdate IS NULL OR Visitdate <> ?"), {today})
                            .numRowsAffected();
    data.notifyChanged(QStringLiteral("TgPasses"));
    return deleted;
}

}  // namespace vd
