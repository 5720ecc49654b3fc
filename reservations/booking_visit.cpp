#include "reservations/booking_visit.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "desk/checkin_status.h"
#include "desk/visit_rows.h"
#include "desk/visits.h"
#include "memberships/inscriptions.h"
#include "ledger/loyalty_points.h"
#include "resources/booking_lines.h"
#include "reservations/booking_sessions.h"
#include "reservations/checkin_reservation.h"
#include "reservations/vip_refund.h"
#include "desk/fitness_window.h"

namespace vd {

namespace r = tbl::ReservDetails;

namespace {

// A booking made at check-in by the desk's entitlement rules.
constexpr int kResTypeAtCheckin = 2;
// A line whose ticket is never printed.
constexpr int kCancelTypeNoTicket = -1;

struct BookingGroup {
    int id = 0;
    bool subscrRes = false;  // bookings of the group are made on an inscription
};

// The booking group of the line's resource; nothing when the resource or the group is missing.
std::optional<BookingGroup> bookingGroupOf(const TData& data, int resourceId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT G.ID, G.SubscrRes FROM Resourses R JOIN BookGroupNames G ON G.ID = R.IDBook "
                                         "WHERE R.ID = ?"),
                          {resourceId});
    if (!q.next()) return std::nullopt;
    return BookingGroup{q.value(0).toInt(), q.value(1).toBool()};
}

// The line read again as the session steps need it: today's line of that client name.
bool lineOfTodayWithName(const TData& data, const CheckinLine& line, const QDate& today) {
    if (line.cliName.isEmpty()) return false;
    return scalar(data.database(), QStringLiteral("SELECT ID FROM ReservDetails WHERE Cliname = ? AND resDate = ? AND ID = ?"),
                  {line.cliName, today, line.id})
        .isValid();
}

}  // namespace

std::optional<CheckinLine> ReadCheckinLine(const TData& data, int lineId) {
    const auto rows = selectRows(data, r::TABLE, QStringLiteral("ID = ?"), {lineId});
    if (rows.empty()) return std::nullopt;
    const QVariantMap& row = rows.front();
    auto i = [&](const ColumnName& c) { return valueOf(row, QString(c)).toInt(); };
    CheckinLine l;
    l.id = lineId;
    l.atomId = i(r::AtomID);
    l.resId = i(r::ResID);
    l.cliType = i(r::CliType);
    l.cliNum = i(r::CliNum);
    l.status = i(r::Status);
    l.extStatus = i(r::ExtStatus);
    l.subscrId = i(r::SubscrID);
    l.inscrType = i(r::InscrType);
    l.resType = i(r::ResType);
    l.borrVisits = i(r::BorrVisits);
    l.qty = i(r::QtyBooked);
    l.qtyCame = i(r::Qtycame);
    l.cancelType = storedInt(valueOf(row, QString(r::CancelType)));
    l.borrMoney = Money::fromVariant(valueOf(row, QString(r::BorrMoney)));
    l.borrCC = Money::fromVariant(valueOf(row, QString(r::BorrCC)));
    l.cliName = valueOf(row, QString(r::Cliname)).toString();
    l.resDate = storedDate(valueOf(row, QString(r::resDate)));
    l.startTime = storedTime(valueOf(row, QString(r::StartTime)));
    return l;
}

bool CheckinLineCame(const CheckinLine& line) {
    return line.status == srCAME || line.status == srCAMEINSCR || (line.status == srBOOKED && line.qtyCame > 0);
}

std::optional<int> BookingVisitStatus(int status, int extStatus) {
    const bool open = extStatus == vsNOTCONFIRMED || extStatus == vsNOTDONE;
    if (!open) return std::nullopt;
    switch (status) {
    case srRESERVED: return srCAME;
    case srRESERVEDINSCR: return srCAMEINSCR;
    case srCAME:
    case srCAMEINSCR:
        // A no-show that came already is not checked in again.
        if (extStatus == vsNOTDONE) return std::nullopt;
        return status;
    case srBOOKED: return srBOOKED;
    default: return std::nullopt;
    }
}

BookingVisitHooks standardBookingVisitHooks(BookingVisitHooks hooks) {
    hooks.visit.visit = standardVisitHooks(hooks.visit.visit);
    if (!hooks.refundVIPBorrowing)
        hooks.refundVIPBorrowing = [](TData& data, int line) { RefundVIPBorrowing(data, line); };
    if (!hooks.addReservationPoints)
        hooks.addReservationPoints = [](TData& data, int line) { AddReservationPoints(data, line, ws()); };
    const auto atomOf = [](const TData& data, int line) {
        return scalar(data.database(), QStringLiteral("SELECT AtomID FROM ReservDetails WHERE ID = ?"), {line}).toInt();
    };
    if (!hooks.confirmArrival)
        hooks.confirmArrival = [atomOf](TData& data, int line, const QDateTime&) { ConfirmArrival(data, line, atomOf(data, line)); };
    if (!hooks.startLateArrival)
        hooks.startLateArrival = [atomOf](TData& data, int line, const QDateTime& now) {
            StartLateArrival(data, line, atomOf(data, line), now);
        };
    return hooks;
}

BookingVisitResult AddBookingVisit(TData& data, int lineId, const BookingVisitHooks& hooks, const QDateTime& now) {
    BookingVisitResult result;
    std::optional<CheckinLine> line = ReadCheckinLine(data, lineId);
    if (!line) return result;
    const std::optional<BookingGroup> group = bookingGroupOf(data, line->resId);
    if (!group) return result;
    // The ticket comes before the status test: pressing again on a line that came prints it again.
    if (ws().PrintResTicket && (!hooks.checkinFormOpen || ResourceConfirmsOnCheckin(data, line->resId)) &&
        line->cancelType.value_or(0) != kCancelTypeNoTicket && hooks.printLineTicket)
        hooks.printLineTicket(data, line->id);

    Transaction tx(data.database());
    // The member's visits are claimed before anything is locked, as every check-in does.
    if (line->cliType == 0 && line->cliNum > 0) ClaimMemberVisits(data, line->cliNum);
    // The line (with the partner line its refund reaches) is held until the commit and read
    // again: another desk may have checked it in meanwhile. A line that came already has no
    // status left to claim, so the hold is its claim: a second desk checking it in again waits,
    // then finds it confirmed or started and neither refunds nor counts it again.
    LockRefundLines(data, lineId);
    line = ReadCheckinLine(data, lineId);
    if (!line) {
        tx.commit();
        return result;
    }
    const std::optional<int> status = BookingVisitStatus(line->status, line->extStatus);
    if (!status) {
        tx.commit();
        return result;
    }
    // A line that came already had its visit: checking it in again only confirms it.
    const bool cameBefore = CheckinLineCame(*line);
    if (!cameBefore) {
        // Another desk that checked the line in meanwhile holds it: its visit is the only one.
        if (!ClaimBookingLineCheckIn(data, line->id, line->status, *status)) {
            tx.commit();
            return result;
        }
        result.claimed = true;
    }
    result.checkedIn = true;
    result.status = *status;

    const int inscription = line->subscrId != 0 ? line->subscrId : line->inscrType;
    if (inscription > 0 && !cameBefore) {
        const int visitType = (hooks.secondaryGate ? *hooks.secondaryGate : IsSecondaryGate(data)) ? kVisitSecondaryGate : kVisitKiosk;
        auto registerVisit = [&] {
            if (group->subscrRes || !readInscriptionById(data, inscription)) return true;
            InscriptionVisit v;
            v.memberNumber = line->cliNum;
            v.inscriptionId = inscription;
            v.visitType = visitType;
            v.resId = line->resId;
            v.visitDate = now.date();
            v.askRepeat = false;
            v.noCount = line->borrVisits > 0 ||
                        (IsNearFitnessCheckin(data, line->cliNum, line->resDate, line->startTime, now) &&
                         (!line->borrCC.isZero() || !IsFitnessVisitCounted(data, line->cliNum, now)));
            v.now = now;
            const InscriptionVisitResult r = RegisterInscriptionVisit(data, v, hooks.visit);
            result.visitRegistered = r.registered;
            // Without a row written, only a visit left uncounted on purpose is no refusal.
            if (r.message != 0 || (!r.registered && !v.noCount)) {
                result.refusalMessage = r.message;
                return false;
            }
            return true;
        };
        auto countActivity = [&] {
            const bool paidInAdvance = line->borrCC > Money() || line->borrVisits > 0;
            UpdateActivityVisits(data, line->cliNum, group->id, inscription, paidInAdvance, line->resDate, line->startTime, now);
        };
        bool accepted = true;
        if (line->resType == kResTypeAtCheckin) {
            accepted = registerVisit();
            if (accepted) countActivity();
        } else {
            countActivity();
            accepted = registerVisit();
        }
        if (!accepted) {
            // The guard rolls the status and the counters back.
            BookingVisitResult refused;
            refused.refused = true;
            refused.refusalMessage = result.refusalMessage;
            refused.status = line->status;
            return refused;
        }
    }

    if (line->cliType != rtGROUP && lineOfTodayWithName(data, *line, now.date())) {
        if (hooks.refundVIPBorrowing) hooks.refundVIPBorrowing(data, line->id);
        const auto& step = now.time() > line->startTime ? hooks.startLateArrival : hooks.confirmArrival;
        if (step) {
            step(data, line->id, now);
            result.sessionSteps = true;
        }
        if (hooks.addReservationPoints) hooks.addReservationPoints(data, line->id);
    }
    tx.commit();
    return result;
}

}  // namespace vd
