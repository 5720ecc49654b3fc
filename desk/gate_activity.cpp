/*
 * Finds the time slot running behind this gate, tests whether a member may enter it and books him
 * into it. AdmitAtGateActivity runs the tests from the inscription to the dues and stops at the
 * first failure, before anything is written. The booking itself goes through the bookCurrentMember
 * hook, which has the last word on room and entitlement. Results share one number: a positive code
 * is a refusal, a negative one is minus the booking line's ID, the form that ProcessGateVisit
 * takes as a pass's code.
 */
#include "desk/gate_activity.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/settings/workstation_settings.h"
#include "desk/booking_entitlement.h"
#include "desk/checkin_status.h"
#include "desk/checkin_support.h"
#include "desk/desk_hooks.h"
#include "desk/gate_passes.h"
#include "desk/visits.h"
#include "memberships/entitlement.h"
#include "memberships/inscription_rules.h"
#include "memberships/inscription_validity.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace vd {

namespace {

// The member's own inscription the gate admits on: valid today by dates, status 1 or 4 and
// visits, its type allowing the slot's booking group; one of kind 1 first, then any kind, each
// in the order of his inscription list. With the group link's visit allowance.
struct GateInscription {
    int id = 0;
    // Empty when the link sets no allowance; the activity's own counter is then not looked at.
    std::optional<int> groupVisits;
};
std::optional<GateInscription> findInscriptionForGateActivity(const TData& data, int clientId, int bookGroup, const QDate& today) {
    const ClientInscriptions all = loadClientInscriptions(data, clientId);
    // Two rounds over the same list: an inscription of kind 1 further down wins over another kind
    // at the top, which is reached only when the first round finds nothing.
    for (const bool kindOneOnly : {true, false}) {
        for (const InscriptionRecord& r : all.rows) {
            if (!r.ID || !r.StartDate.isValid() || !r.EndDate.isValid()) continue;
            // Bonus days lengthen the period: with an end on the 10th and 5 BonusDays the member
            // still gets in on the 15th, but not on the 16th.
            if (today < r.StartDate || today > r.EndDate.addDays(r.BonusDays)) continue;
            if (r.Status != 1 && r.Status != 4) continue;
            // No maximum means no limit; with a maximum of 10 the tenth visit done closes the
            // inscription.
            if (r.MaxVisits && r.VisitsDone >= *r.MaxVisits) continue;
            if (kindOneOnly && inscriptionKind(r, all.types) != 1) continue;
            QSqlQuery link = execSql(data.database(), QStringLiteral("SELECT Visits FROM InscrTypeReserv WHERE ID = ? AND ResID = ?"),
                                     {r.SubscrID, bookGroup});
            // No link row means that this type does not allow the group, so the search goes on
            // with the next inscription.
            if (!link.next()) continue;
            GateInscription g;
            g.id = *r.ID;
            if (!link.value(0).isNull()) g.groupVisits = link.value(0).toInt();
            return g;
        }
    }
    return std::nullopt;
}

// The order fixes which code the member gets when several tests fail: a full slot is reported
// before a missing inscription. The count read here can be out of date a moment later, which is
// why the booking checks the place again.
int checkGateActivityAccess(const TData& data, int clientId, const std::optional<GateActivitySlot>& slot, const QDate& today) {
    if (!slot) return checkin::GateNoTimeSlot;
    if ((slot->maxQty > 0 && slot->qtyBooked >= slot->maxQty) || slot->blocked) return checkin::GateSlotFull;
    const std::optional<GateInscription> ins = findInscriptionForGateActivity(data, clientId, slot->bookGroup, today);
    if (!ins) return checkin::GateGroupNotAllowed;
    if (ins->groupVisits) {
        // The activity's own visit counter on the inscription.
        const QVariant done = scalar(data.database(), QStringLiteral("SELECT VisitsDone FROM ActVisits WHERE InscrID = ? AND ActID = ?"),
                                     {ins->id, slot->resId});
        // No counter row means no visit of this activity yet, which passes. With an allowance of
        // 8, a counter of 8 refuses.
        if (done.isValid() && !done.isNull() && done.toInt() >= *ins->groupVisits) return checkin::GateVisitsUsedUp;
    }
    if (ws().StrongCheck && FindInscriptionForBooking(data, clientId, slot->bookGroup, 0, today) <= 0) return checkin::GateNotEntitled;
    return checkin::Admitted;
}

}  // namespace

std::optional<GateActivitySlot> FindGateActivitySlot(const TData& data, const QDateTime& now) {
    const WorkstationSettings& s = ws();
    const QDate today = now.date();
    const QDateTime startLimit = now.addSecs(qint64(s.ComeBeforeAuto) * 60);
    // Only times are compared in the query, so a limit past midnight is held at the end of today.
    // At 23:50 with 15 minutes the limit would be 00:05, and as a time that would shut out every
    // slot that started after it.
    const QTime latestStart = startLimit.date() > today ? QTime(23, 59, 59) : startLimit.time();
    const bool ipGate = IsSecondaryIPTurngate(data);
    QString sql = QStringLiteral(
        "SELECT Re.ID, Re.ResID, Re.resDate, Re.StartTime, Re.EndTime, Re.QtyBooked, Re.Status, R.IDBook, R.MaxQty, R.OneVisit "
        "FROM Resourses R JOIN Reservations Re ON Re.ResID = R.ID "
        "WHERE Re.resDate = ? AND Re.StartTime <= ? AND ? <= Re.EndTime AND R.Active = true "
        "AND (R.EndDate IS NULL OR R.EndDate >= ?) AND ");
    // The values follow the order of the question marks in the text: the day, the latest start,
    // the time now and the resource's end date. The gate's own values are added last, together
    // with their condition.
    QVariantList params{today, latestStart, now.time(), today};
    if (ipGate) {
        sql += QStringLiteral("R.Turngate = ?");
        params << s.IPTurngateIn;
    } else {
        sql += QStringLiteral("(R.POS1 = ? OR R.POS2 = ?)");
        params << s.Pos << s.Pos;
    }
    // Where slots overlap the one that started latest wins, and between equal starts the higher
    // ID, so the choice is the same on each pass.
    sql += QStringLiteral(" ORDER BY Re.StartTime DESC, Re.ID DESC");
    QSqlQuery q = execSql(data.database(), data.dialect().limit(sql, 1), params);
    if (!q.next()) return std::nullopt;
    GateActivitySlot g;
    g.atomId = q.value(0).toInt();
    g.resId = q.value(1).toInt();
    g.day = today;
    g.start = storedTime(q.value(3));
    g.end = storedTime(q.value(4));
    g.qtyBooked = q.value(5).toInt();
    g.blocked = q.value(6).toInt() == 1;
    g.bookGroup = q.value(7).toInt();
    g.maxQty = q.value(8).toInt();
    g.oneVisit = q.value(9).toBool();
    return g;
}

int GateActivityReentry(const TData& data, int clientId, const QDateTime& now) {
    const std::optional<GateActivitySlot> slot = FindGateActivitySlot(data, now);
    // Only a OneVisit resource gives a re-entry; on others each pass runs the admission again.
    if (!slot || slot->resId <= 0 || !slot->oneVisit) return 0;
    if (!FindRecentVisitForResource(data, clientId, slot->resId, now)) return 0;
    return FindRecentBookingOnResource(data, clientId, slot->resId, now);
}

int AdmitAtGateActivity(TData& data, int clientId, const QDateTime& now, bool* written) {
    const QDate today = now.date();
    const WorkstationSettings& s = ws();
    if (!HasValidInscription(data, clientId, today)) return checkin::GateNoValidInscription;
    const std::optional<GateActivitySlot> slot = FindGateActivitySlot(data, now);
    if (const int code = checkGateActivityAccess(data, clientId, slot, today); code != checkin::Admitted) return code;
    {
        QSqlQuery r = execSql(data.database(), QStringLiteral("SELECT * FROM Resourses WHERE ID = ?"), {slot->resId});
        if (r.next()) {
            const ActivityLimits limits = activityLimitsOf(r.record());
            const MemberTraits traits = memberTraitsOf(data, clientId);
            if (IsRefusedByAge(limits, traits, today)) return checkin::AgeRefused;
            if (IsRefusedByGender(limits, traits)) return checkin::GenderRefused;
        }
    }
    // Reservations count here only when relinking at check-in is off. With it on, a booking may
    // still move to an inscription and stop being due, so their amounts are left out at this
    // point.
    if (s.BlockCheckin && EntryDuesTotal(data, clientId, today, !s.relinkOncheckin) > Money::fromRaw(1)) return checkin::MoneyDue;
    // The booking decides: its claim of the place and its entitlement inside its transaction.
    const auto& book = requireHook(data.hooks().get<DeskHooks>().bookCurrentMember, "bookCurrentMember");
    const GateSlotBooking booked = book(data, slot->atomId, slot->resId, slot->day, slot->start, clientId, now);
    // Set only once the booking has answered; an earlier refusal leaves the caller's variable as
    // it was.
    if (written) *written = booked.written;
    if (booked.lineId > 0) return -booked.lineId;
    if (booked.refusalReason != 0) return booked.refusalReason;
    if (booked.full) return checkin::GateSlotFull;
    // Refused by rules that give no reason: never another member's line.
    return checkin::GateNotEntitled;
}

}  // namespace vd
