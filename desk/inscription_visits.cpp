/*
 * Registers a member's visit against an inscription, against a membership, or against neither for
 * a kiosk booking, and counts the bookings and resource rules those decisions rest on. The three
 * writing functions share one path: open a transaction, claim the member's visits, find a running
 * fitness visit, then merge into its row or insert a new one. The claim has to precede the lookup,
 * because the choice between merge and insert depends on no other desk writing in between. The two
 * counting functions also lock the inscription or membership before they test its limits, and make
 * every refusal before their first write. Windows and count steps come from the workstation
 * settings, so the same pass can merge at one station and not at another.
 */
#include "desk/inscription_visits.h"

#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "desk/visit_details.h"
#include "desk/visits.h"
#include "memberships/inscriptions.h"
#include "memberships/membership_store.h"
#include "resources/booking_lines.h"

namespace vd {

namespace v = tbl::Visits;

// Counts from today to the end of the week, leaving out the bookings whose start falls in the
// check-in window around now. RegisterInscriptionVisit adds the result to the visits already made,
// so that booked places use up the weekly limit too.
int CountWeeklyBookingsOfInscription(const TData& data, int memberNumber, int inscriptionId, const QDateTime& now) {
    const QDate today = now.date();
    // The window of the booking checked in now, as moments: near midnight it runs into the day
    // before or after, and a booking in it never counts against itself.
    const QDateTime from = now.addSecs(-qint64(ws().ComeAfter) * 60);
    const QDateTime to = now.addSecs(qint64(ws().ComeBefore) * 60);
    // A window that crosses midnight is split into two time ranges. With ComeAfter 30, ComeBefore
    // 60 and now 23:30, it covers 23:00 to the end of today and 00:00 to 00:30 tomorrow. Within
    // one day both halves of the SQL condition get the same date and times, so the second changes
    // nothing.
    const bool oneDay = from.date() == to.date();
    const QTime endOfDay(23, 59, 59, 999);
    // The week by its dates: a week that spans a year end has lines stored under two years.
    const WeekRange week = weekRangeOf(today);
    const QVariant n = scalar(data.database(),
                              QStringLiteral("SELECT COUNT(ID) FROM ReservDetails WHERE resDate >= ? AND resDate <= ? AND CliNum = ? "
                                             "AND Status <> 2 AND Status <> 6 AND SubscrID = ? AND resDate >= ? AND ExtStatus = 0 "
                                             "AND NOT ((resDate = ? AND StartTime >= ? AND StartTime <= ?) OR "
                                             "(resDate = ? AND StartTime >= ? AND StartTime <= ?))"),
                              {week.first, week.last, memberNumber, inscriptionId, today,
                               from.date(), from.time(), oneDay ? to.time() : endOfDay,
                               to.date(), oneDay ? from.time() : QTime(0, 0), to.time()});
    return n.toInt();
}

bool ResourceRefusesClubCard(const TData& data, int resourceId) {
    const QVariant takes = scalar(data.database(), QStringLiteral("SELECT ClubcardRes FROM Resourses WHERE ID = ?"), {resourceId});
    // A resource that is not found counts as refusing, and so does a null ClubcardRes, which reads
    // as false below.
    if (!takes.isValid()) return true;
    return !takes.toBool();
}

namespace {

// The inscription may be used on the day at all.
bool validOn(const InscriptionRecord& ins, const QDate& day, bool datesOnly) {
    // Used-up visits refuse even when datesOnly is set; that flag only drops the bonus days here.
    // With MaxVisits 10, the tenth visit passes at VisitsDone 9 and the next is refused at 10. No
    // MaxVisits means no limit.
    if (ins.MaxVisits && ins.VisitsDone >= *ins.MaxVisits) return false;
    if (!ins.StartDate.isValid() || day < ins.StartDate) return false;
    // An EndDate of 10 March with 5 bonus days admits through 15 March, or through 10 March with
    // datesOnly. A missing EndDate gives an invalid date, which the return below turns into a
    // refusal.
    const QDate last = datesOnly ? ins.EndDate : ins.EndDate.addDays(ins.BonusDays);
    return ins.EndDate.isValid() && day <= last;
}

// A fitness visit already given back for an activity keeps its mark 1 when it is merged with a
// visit on a resource without club-card credit: overwriting it would give the visit back again.
bool fitnessGivenBack(const std::optional<VisitRecord>& running) {
    return running && running->SubstractedFromFitness == 1;
}

// The running fitness visit of today that began at most `hours` back; `strict` wants fewer
// whole hours than that.
std::optional<VisitRecord> fitnessVisit(const TData& data, int member, int hours, bool strict, const QDateTime& now) {
    // A setting of 0 hours switches merging and the limit allowance off together, since both rely
    // on this lookup.
    if (hours <= 0) return std::nullopt;
    std::optional<VisitRecord> recent = FindRecentVisit(data, member, strict ? hours : 0, now);
    if (!recent) return std::nullopt;
    // Whole hours are cut off, not rounded. With hours 2, a visit begun 2 h 30 min ago gives 2:
    // the strict test fails, while the other test accepts it until 2 h 59 min.
    const int whole = minutesSince(recent->Checkin, now) / 60;
    if (strict ? whole < hours : whole <= hours) return recent;
    return std::nullopt;
}

// Writes the new row, or merges into the running visit, which keeps its inscription and, when it
// has one, its check-in.
void writeVisitRow(TData& data, QVariantMap& row, const std::optional<VisitRecord>& running, int visitInscription,
                   int visitType, const InscriptionVisitHooks& hooks, const QDateTime& now, InscriptionVisitResult& result) {
    if (visitType == kVisitStaff) row.insert(QString(v::UserID), hooks.userId);
    if (running) {
        // The first check-in stays on the row, so the merge window keeps running from the start of
        // the visit and is not extended by each later pass.
        if (running->Checkin.isValid()) row.remove(QString(v::Checkin));
        else row.insert(QString(v::Checkin), now.time());
        updateVisitFields(data, running->ID, row);
        result.visitId = running->ID;
        result.merged = true;
    } else {
        // SubscrID is set for a new row only; a merged row goes on naming the inscription or
        // membership it was opened with.
        row.insert(QString(v::SubscrID), visitInscription);
        result.visitId = insertVisit(data, row);
    }
}

// Visits of other types, such as staff registrations, get a row of their own even while a fitness
// visit is running.
bool isMergeType(int visitType) {
    return visitType == kVisitKiosk || visitType == kVisitReservation || visitType == kVisitSecondaryGate;
}

// Under the member's claim: another desk or gate wrote his visit since the caller decided on
// this one (it saw `visitSeen`). That visit is the pass; this one writes nothing.
std::optional<int> visitTakenSince(const TData& data, int member, const std::optional<int>& visitSeen, const QDate& day) {
    // Without visitSeen the caller asks for no such check. If it saw 0 (no visit yet) and the
    // newest is now 57, 57 is returned and the registration stops; if it saw 57 and 57 is still
    // the newest, it goes on.
    if (!visitSeen) return std::nullopt;
    const int latest = LatestVisitOfDay(data, member, day);
    return latest != *visitSeen ? std::optional<int>(latest) : std::nullopt;
}

// A refusal has written nothing; its guard ends cleanly, so that a caller's transaction goes on.
InscriptionVisitResult refuse(Transaction& tx, const InscriptionVisitHooks& hooks, int message) {
    // Call this only before the first write of a registration: the commit would keep anything
    // already changed.
    tx.commit();
    InscriptionVisitResult r;
    r.message = message;
    // The kiosk shows the member its refusal in his own language itself.
    if (!hooks.kioskOpen && hooks.showInfo) hooks.showInfo(message);
    return r;
}

}  // namespace

// Order matters here: question, claim, lock, validity, limits, counting, and the visit row last,
// because the row stores the counters as they stand after counting. An unknown member throws,
// while an unknown inscription returns an empty result without a message.
InscriptionVisitResult RegisterInscriptionVisit(TData& data, const InscriptionVisit& visit, const InscriptionVisitHooks& hooks) {
    InscriptionVisitResult result;
    const WorkstationSettings& s = ws();
    const QDate today = visit.now.date();
    const std::optional<VisitMember> member = readVisitMember(data, visit.memberNumber);
    if (!member) throw DbError(QStringLiteral("There is no member %1 for the visit.").arg(visit.memberNumber));
    const std::optional<InscriptionRecord> shown = readInscriptionById(data, visit.inscriptionId);
    if (!shown) return result;
    // The question comes before anything is locked: the desk may take its time to answer.
    if (!visit.datesOnly && visit.askRepeat && !visit.noCount && !s.bNotShowAddVis && shown->LastVisit == today &&
        hooks.confirm && !hooks.confirm(kMsgSecondVisitToday))
        return result;

    Transaction tx(data.database());
    ClaimMemberVisits(data, visit.memberNumber);
    if ((result.takenBy = visitTakenSince(data, visit.memberNumber, visit.visitSeen, today))) {
        tx.commit();
        return result;
    }
    // Read again under the lock, because the earlier copy served only the question and may be
    // outdated by the time it is answered.
    std::optional<InscriptionRecord> ins = lockInscriptionForChange(data, visit.inscriptionId);
    if (!ins) {
        tx.commit();
        return result;
    }
    // A visit on an inscription that cannot be used today is no visit at all.
    if (!validOn(*ins, today, visit.datesOnly)) return refuse(tx, hooks, kMsgInscriptionNotValidToday);
    // A fitness visit begun fewer than SubtractFromFitness whole hours ago lets today's visit
    // through a reached weekly or monthly limit; it is then registered but not counted.
    const bool allowance = visit.visitDate == today &&
                           fitnessVisit(data, visit.memberNumber, s.SubtractFromFitness, true, visit.now).has_value();
    bool counts = true;
    if (!visit.datesOnly) {
        // Bookings still to come count like visits made: with a limit of 3, 2 visits this week and
        // 1 booking ahead, 2 + 1 is not below 3 and the test fails. If the counter is not current
        // or there is no limit, the test passes and the booking query does not run.
        const bool weekPasses = !weekCounterCurrent(*ins, today) || !ins->MaxVisitsPerWeek ||
                                ins->VisitsLastWeek + CountWeeklyBookingsOfInscription(data, visit.memberNumber, *ins->ID, visit.now) <
                                    *ins->MaxVisitsPerWeek;
        if (!weekPasses) {
            if (!allowance) return refuse(tx, hooks, kMsgWeekLimitReached);
            counts = false;
        }
        // The monthly test looks at visits made only; bookings ahead are not added.
        const bool monthPasses = !monthCounterCurrent(*ins, today) || !ins->MaxVisitsperMonth ||
                                 ins->VisitsperMonth < *ins->MaxVisitsperMonth;
        if (!monthPasses) {
            if (!allowance) return refuse(tx, hooks, kMsgMonthLimitReached);
            counts = false;
        }
    }
    // From here on this is the inscription the visit belongs to; it changes if the hook below
    // moves the visit to another one.
    int visitInscription = *ins->ID;
    bool pointsDone = false;
    if (counts && !visit.noCount) {
        const int add = hooks.checkinScreenOpen ? s.NoVisFit : 1;
        if (visit.datesOnly) {
            ins = addInscriptionVisitsDone(data, visitInscription, add);
        } else {
            ins = addInscriptionVisit(data, visitInscription, add, visit.visitDate);
            if (hooks.visit.applyVisitPointsAndRestart) {
                const int moved = hooks.visit.applyVisitPointsAndRestart(data, visitInscription);
                // A positive ID other than the current one means the visit goes on under that
                // inscription, so the record is loaded again and the row below shows its counters,
                // not those of the old one.
                if (moved > 0 && moved != visitInscription) ins = readInscriptionById(data, moved);
            }
            pointsDone = true;
        }
        if (!ins) throw DbError(QStringLiteral("The inscription of the visit is gone."));
        visitInscription = *ins->ID;
        result.counted = true;
        // A member of several clubs: the counted inscription goes to the central club.
        if (ins->ToUpload == 0 && hooks.visit.isMultiClubClient && hooks.visit.isMultiClubClient(data, visit.memberNumber))
            updateInscriptionFields(data, visitInscription, {{QString(tbl::Inscriptions::ToUpload), 1}});
    } else if (visit.noCount && !visit.datesOnly && ins->LastVisit != visit.visitDate && visit.visitDate == today) {
        // An uncounted visit adds 0 here, and only when LastVisit is not yet today.
        ins = addInscriptionVisit(data, visitInscription, 0, today);
    }
    // Reached by visits that were not counted; pointsDone keeps the hook from running twice for a
    // counted one. The returned ID is not used, so the row stays with the inscription chosen
    // above.
    if (!visit.datesOnly && !pointsDone && hooks.visit.applyVisitPointsAndRestart)
        hooks.visit.applyVisitPointsAndRestart(data, visitInscription);

    const bool mergeType = isMergeType(visit.visitType);
    // This is the wider, non-strict window, so a visit can merge here although it was too old for
    // the allowance. Merging affects the row only: a visit counted above stays counted.
    const std::optional<VisitRecord> running =
        mergeType ? fitnessVisit(data, visit.memberNumber, s.SubtractFromFitness, false, visit.now) : std::nullopt;
    // With nothing to count and no running visit to join, no row is written and registered stays
    // false. While the kiosk is open the row is written all the same.
    if (visit.noCount && !running && !hooks.kioskOpen) {
        tx.commit();  // the counters marked above stay
        return result;
    }
    QVariantMap row = baseVisitRow(data, *member, visit.visitDate, visit.visitType, visit.now, hooks.visit);
    row.insert(QString(v::VisitsDone), ins->VisitsDone);
    row.insert(QString(v::MaxVisits), ins->MaxVisits ? QVariant(*ins->MaxVisits) : QVariant());
    row.insert(QString(v::Inscription), inscriptionTypeName(data, ins->SubscrID).left(32));
    row.insert(QString(v::InscrID), ins->SubscrID);
    if (visit.resId > 0) {
        const int stored = running && running->ResID ? *running->ResID : -1;  // -1: none yet
        const bool refuses = ResourceRefusesClubCard(data, visit.resId);
        // A resource already on the running visit gives way only to one that refuses club cards.
        // With 5 stored and 7 booked, the row changes to 7 if 7 refuses them and otherwise stays
        // at 5; a stored 0 is never replaced.
        if (stored < 0 || (stored > 0 && refuses)) {
            row.insert(QString(v::ResID), visit.resId);
            if (s.SubtractFromFitness > 0 && refuses && !fitnessGivenBack(running))
                row.insert(QString(v::SubstractedFromFitness), 2);
        }
    }
    writeVisitRow(data, row, running, visitInscription, visit.visitType, hooks, visit.now, result);
    // The detail takes this pass's own inscription, resource and time, which a merged row may not
    // show because it keeps its earlier ones.
    AddVisitDetail(data, *result.visitId, visitInscription, visit.visitType, visit.resId, visit.now.time());
    tx.commit();
    result.registered = true;
    return result;
}

// Compared with an inscription visit there are no weekly or monthly limits, no allowance, no
// repeat question and no points hook. Validity is tested against the day of now, not against
// visitDate.
InscriptionVisitResult RegisterMembershipVisit(TData& data, const MembershipVisit& visit, const InscriptionVisitHooks& hooks) {
    namespace ms = tbl::MemberShips;
    InscriptionVisitResult result;
    const WorkstationSettings& s = ws();
    const QDate today = visit.now.date();
    const std::optional<VisitMember> member = readVisitMember(data, visit.memberNumber);
    if (!member) throw DbError(QStringLiteral("There is no member %1 for the visit.").arg(visit.memberNumber));

    Transaction tx(data.database());
    ClaimMemberVisits(data, visit.memberNumber);
    if ((result.takenBy = visitTakenSince(data, visit.memberNumber, visit.visitSeen, today))) {
        tx.commit();
        return result;
    }
    // Limits and the new count both come from this locked row, so two desks cannot start from the
    // same VisitsDone.
    const std::optional<QVariantMap> stored =
        lockStoredRow(data, ms::TABLE, data.dialect().ident(ms::ID) + QStringLiteral(" = ?"), {visit.membershipId});
    if (!stored) {
        tx.commit();
        return result;
    }
    MembershipRecord m = MembershipRecord::fromRow(*stored);
    // A null VisitsDone counts as 0, and a missing MaxVisits as unlimited.
    const bool visitsLeft = !m.MaxVisits || m.VisitsDone.value_or(0) < *m.MaxVisits;
    if (!visitsLeft || !m.StartDate.isValid() || today < m.StartDate || !m.EndDate.isValid() || today > m.EndDate)
        return refuse(tx, hooks, kMsgInscriptionNotValidToday);
    if (!visit.noCount) {
        // The row stays locked since its count was read, so no other desk's visit is lost.
        m.VisitsDone = m.VisitsDone.value_or(0) + (hooks.checkinScreenOpen ? s.NoVisFit : 1);
        setMembershipVisitsDone(data, m.ID, *m.VisitsDone);
        result.counted = true;
    }
    const std::optional<VisitRecord> running =
        isMergeType(visit.visitType) ? fitnessVisit(data, visit.memberNumber, s.SubtractFromFitness, false, visit.now) : std::nullopt;
    if (visit.noCount && !running && !hooks.kioskOpen) {
        tx.commit();
        return result;
    }
    QVariantMap row = baseVisitRow(data, *member, visit.visitDate, visit.visitType, visit.now, hooks.visit);
    row.insert(QString(v::VisitsDone), m.VisitsDone ? QVariant(*m.VisitsDone) : QVariant());
    row.insert(QString(v::MaxVisits), m.MaxVisits ? QVariant(*m.MaxVisits) : QVariant());
    const std::optional<MembershipTypeRecord> type = readMembershipType(data, m.MShipID);
    row.insert(QString(v::Inscription), type ? type->Name.left(32) : QString());
    // For a new row the membership's ID goes into SubscrID, the column that holds an inscription's
    // ID for inscription visits. Code reading that column must allow for both.
    writeVisitRow(data, row, running, m.ID, visit.visitType, hooks, visit.now, result);
    tx.commit();
    result.registered = true;
    return result;
}

// Nothing is counted or refused here and there is no visitSeen test: the booking leaves a row or
// joins the running visit.
int AddVisitRecord(TData& data, int memberNumber, int resId, const QDate& visitDate, const VisitHooks& hooks, const QDateTime& now) {
    const std::optional<VisitMember> member = readVisitMember(data, memberNumber);
    if (!member) throw DbError(QStringLiteral("There is no member %1 for the visit.").arg(memberNumber));
    const int window = ws().SubtractFromFitness;
    Transaction tx(data.database());
    ClaimMemberVisits(data, memberNumber);
    const std::optional<VisitRecord> running = fitnessVisit(data, memberNumber, window, false, now);
    QVariantMap row = baseVisitRow(data, *member, visitDate, kVisitReservation, now, hooks);
    if (resId > 0) {
        const int stored = running && running->ResID ? *running->ResID : -1;
        const bool refuses = ResourceRefusesClubCard(data, resId);
        // The same resource rule as in RegisterInscriptionVisit; keep the two in step when
        // changing either.
        if (stored < 0 || (stored > 0 && refuses)) {
            row.insert(QString(v::ResID), resId);
            if (window > 0 && refuses && !fitnessGivenBack(running)) row.insert(QString(v::SubstractedFromFitness), 2);
        }
    }
    int id = 0;
    if (running) {
        // Dropping the new time keeps the original check-in; a running row without one takes the
        // time from baseVisitRow.
        if (running->Checkin.isValid()) row.remove(QString(v::Checkin));
        updateVisitFields(data, running->ID, row);
        id = running->ID;
    } else {
        id = insertVisit(data, row);
    }
    // Inscription 0 marks a detail that belongs to no inscription.
    AddVisitDetail(data, id, 0, kVisitReservation, resId, now.time());
    tx.commit();
    return id;
}

}  // namespace vd
