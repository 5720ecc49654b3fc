#include "reservations/checkin_reservation.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "desk/booking_entitlement.h"
#include "desk/checkin_status.h"
#include "desk/visit_details.h"
#include "desk/visit_rows.h"
#include "desk/visits.h"
#include "memberships/inscriptions.h"
#include "desk/fitness_window.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"

namespace vd {

namespace r = tbl::ReservDetails;

namespace {

using Line = CheckinLine;

std::optional<Line> readLine(const TData& data, int id) { return ReadCheckinLine(data, id); }

int bookGroupOf(const TData& data, int resourceId) {
    return scalar(data.database(), QStringLiteral("SELECT IDBook FROM Resourses WHERE ID = ?"), {resourceId}).toInt();
}

bool resourceExists(const TData& data, int resourceId) {
    return scalar(data.database(), QStringLiteral("SELECT ID FROM Resourses WHERE ID = ?"), {resourceId}).isValid();
}

// The line belongs to the slot of its resource, date and start: the booking dialog of that
// slot lists it.
bool lineIsOnItsAtom(const TData& data, const Line& l) {
    const std::optional<AtomRow> atom = FindAtom(data, {l.resId, l.resDate, l.startTime});
    return atom && atom->id == l.atomId;
}

void relink(TData& data, const Line& l, const ReservationCheckinHooks& hooks) {
    if (!ws().relinkOncheckin || l.cliType != 0 || l.subscrId != 0 || !l.borrMoney.isZero() || l.borrVisits != 0 || l.inscrType != 0 ||
        l.status == srCANCELED || l.status == srBOOKED || l.status == srREPLACED)
        return;
    if (!resourceExists(data, l.resId)) return;
    const int group = bookGroupOf(data, l.resId);
    const int ins = hooks.findInscriptionForBooking ? hooks.findInscriptionForBooking(data, l.cliNum, group, l.resDate)
                                                    : findInscriptionForTheDay(data, l.cliNum, group, l.resDate);
    if (ins > 0) LinkBookingLineToInscription(data, l.id, ins);
}

// The silent confirmation: the visit counted on the line's inscription.
void registerBookingInscriptionVisit(TData& data, const Line& l, const ReservationCheckinHooks& hooks, const QDateTime& now) {
    const bool secondary = hooks.secondaryGate ? *hooks.secondaryGate : IsSecondaryGate(data);
    const int visitType = secondary ? kVisitSecondaryGate : kVisitKiosk;
    const QVariant event = scalar(data.database(), QStringLiteral("SELECT G.SubscrRes FROM BookGroupNames G WHERE G.ID = ?"),
                                  {bookGroupOf(data, l.resId)});
    if (event.isValid() && event.toBool()) return;
    if (l.subscrId <= 0 || !readInscriptionById(data, l.subscrId)) return;
    const bool noCount = l.borrVisits > 0 ||
                         (IsNearFitnessCheckin(data, l.cliNum, l.resDate, l.startTime, now) &&
                          (!l.borrCC.isZero() || !IsFitnessVisitCounted(data, l.cliNum, now)));
    InscriptionVisit v;
    v.memberNumber = l.cliNum;
    v.inscriptionId = l.subscrId;
    v.visitType = visitType;
    v.resId = l.resId;
    v.visitDate = now.date();
    v.noCount = noCount;
    v.now = now;
    RegisterInscriptionVisit(data, v, hooks.visit);
}

// The member's visit row for a booking: today's running visit takes it, else a new row.
void writeBookingVisit(TData& data, const Line& l, const ReservationCheckinHooks& hooks, const QDateTime& now) {
    namespace v = tbl::Visits;
    const std::optional<VisitMember> member = readVisitMember(data, l.cliNum);
    if (!member) return;
    const int visitType = l.subscrId > 0 ? kVisitKiosk : kVisitReservation;
    QVariantMap row = baseVisitRow(data, *member, now.date(), visitType, now, hooks.visit.visit);
    row.insert(QString(v::SubscrID), l.subscrId);
    row.insert(QString(v::VisitsDone), l.qty);
    row.insert(QString(v::MaxVisits), l.qty);
    const InscriptionTypeOf type = GetInscriptionTypeOf(data, l.subscrId);
    row.insert(QString(v::Inscription), type.typeName.left(32));
    if (type.typeId > 0) row.insert(QString(v::InscrID), type.typeId);
    const std::optional<VisitRecord> running = FindRecentVisit(data, l.cliNum, 0, now);
    // A line paid from the club card keeps the resource the visit has already.
    if (!(!l.borrCC.isZero() && running && running->ResID)) row.insert(QString(v::ResID), l.resId);
    int visitId = 0;
    if (running) {
        updateVisitFields(data, running->ID, row);
        visitId = running->ID;
    } else {
        visitId = insertVisit(data, row);
    }
    AddVisitDetail(data, visitId, l.subscrId, visitType, l.resId, now.time());
}

}  // namespace

InscriptionTypeOf GetInscriptionTypeOf(const TData& data, int inscriptionId) {
    InscriptionTypeOf out;
    if (inscriptionId == 0) return out;
    const std::optional<InscriptionRecord> ins = readInscriptionById(data, inscriptionId);
    if (!ins) return out;
    out.typeId = ins->SubscrID;
    out.typeName = inscriptionTypeName(data, ins->SubscrID);
    return out;
}

bool ResourceConfirmsOnCheckin(const TData& data, int resourceId) {
    const QVariant method = scalar(data.database(), QStringLiteral("SELECT ConfirmMethod FROM Resourses WHERE ID = ?"), {resourceId});
    if (!method.isValid()) return false;
    if (method.toInt() == 1) return true;
    if (method.toInt() == 2) return false;
    return ws().ConfirmResOnAutocheckin;
}

bool CheckinReservation(TData& data, int bookingLineId, const ReservationCheckinHooks& hooks, const QDateTime& now) {
    Transaction tx(data.database());
    std::optional<Line> line = readLine(data, bookingLineId);
    if (!line) {
        tx.commit();
        return false;
    }
    // The member's visits are claimed before the line: a gate or desk passing him now waits, and
    // the line is read again as that one left it.
    if (line->cliType == 0 && line->cliNum > 0) {
        ClaimMemberVisits(data, line->cliNum);
        line = readLine(data, bookingLineId);
        if (!line) {
            tx.commit();
            return false;
        }
    }
    relink(data, *line, hooks);
    line = readLine(data, bookingLineId);
    if (!line || line->status == srCANCELED || line->status == srREPLACED) {
        tx.commit();
        return false;
    }
    const bool confirm = !hooks.suppressMessages || ResourceConfirmsOnCheckin(data, line->resId);
    // The booking dialog's visit action runs for a line not confirmed yet that the dialog of its
    // slot lists, unless the caller confirms it his own way.
    const bool dialogVisit = confirm && line->extStatus == vsNOTCONFIRMED && !hooks.confirmThroughDialog && lineIsOnItsAtom(data, *line);
    auto runDialogVisit = [&] {
        BookingVisitHooks visitHooks = hooks.bookingVisit;
        visitHooks.visit = hooks.visit;
        if (!visitHooks.secondaryGate) visitHooks.secondaryGate = hooks.secondaryGate;
        return AddBookingVisit(data, line->id, standardBookingVisitHooks(visitHooks), now);
    };
    // Came already (also a booked line whose persons came): only confirmed, never a second visit.
    if (CheckinLineCame(*line)) {
        if (dialogVisit && runDialogVisit().refused) return false;
        if (confirm && line->extStatus == vsNOTCONFIRMED && hooks.confirmThroughDialog) hooks.confirmThroughDialog(data, line->id);
        tx.commit();
        return true;
    }
    switch (line->status) {
    case srRESERVED:
    case srBOOKED:
    case srRESERVEDINSCR: {
        const int came = line->status == srRESERVED ? srCAME : line->status == srRESERVEDINSCR ? srCAMEINSCR : srBOOKED;
        // The check-in is claimed once: the visit action claims it itself; otherwise it is claimed
        // here. A desk that finds it claimed by another writes no visit.
        bool claimed = false;
        if (dialogVisit) {
            const BookingVisitResult visit = runDialogVisit();
            if (visit.refused) return false;  // the guard leaves everything as it was
            claimed = visit.claimed;
        }
        if (!claimed) {
            if (!ClaimBookingLineCheckIn(data, line->id, line->status, came)) {
                // Checked in by another meanwhile (his visit is the one), or changed otherwise.
                const std::optional<Line> stored = readLine(data, bookingLineId);
                tx.commit();
                return stored && CheckinLineCame(*stored);
            }
            if (!confirm)
                registerBookingInscriptionVisit(data, *line, hooks, now);
            else if (hooks.confirmThroughDialog && line->extStatus == vsNOTCONFIRMED)
                hooks.confirmThroughDialog(data, line->id);
        }
        if (line->status != srRESERVEDINSCR) writeBookingVisit(data, *line, hooks, now);
        break;
    }
    default:
        tx.commit();
        return false;
    }
    tx.commit();
    return true;
}

}  // namespace vd
