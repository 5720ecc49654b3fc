#include "reservations/booking_cancel.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "memberships/inscriptions.h"
#include "resources/booking_lines.h"
#include "reservations/group_lines.h"
#include "ledger/minute_credit.h"

#include <algorithm>

namespace vd {

Q_LOGGING_CATEGORY(lcBookingCancel, "veldesk.reservations.cancel")

namespace {

namespace rd = tbl::ReservDetails;

constexpr int kCaptionCancel = 731;

std::optional<CancelLine> readLine(const TData& data, int lineId) {
    const std::vector<QVariantMap> rows = selectRows(data, rd::TABLE, data.dialect().ident(rd::ID) + QStringLiteral(" = ?"), {lineId});
    if (rows.empty()) return std::nullopt;
    return cancelLineFromRow(rows.front());
}

std::optional<QDateTime> deadlineOf(const TData& data, const CancelLine& line) {
    const QVariant period = scalar(data.database(), QStringLiteral("SELECT CancelPeriod FROM Resourses WHERE ID = ?"), {line.resId});
    return CancelDeadline(line.resDate, line.startTime, storedInt(period));
}

// The moment the clock of `zone` shows the wall time `wall` (held as UTC): the first of the two
// when the clock is put back and shows it twice; when the clock skips it, the moment it skips.
QDateTime wallClockMoment(const QDateTime& wall, const QTimeZone& zone) {
    // The offsets of the zone a day either side hold every offset the wall time can have.
    const int offsets[] = {zone.offsetFromUtc(wall.addDays(-1)), zone.offsetFromUtc(wall.addDays(1))};
    std::optional<QDateTime> first;
    for (const int offset : offsets) {
        const QDateTime moment = wall.addSecs(-offset);
        if (zone.offsetFromUtc(moment) == offset && (!first || moment < *first)) first = moment;
    }
    if (first) return first->toTimeZone(zone);
    const int before = std::max(offsets[0], offsets[1]);
    return zone.nextTransition(wall.addSecs(-before)).atUtc.toTimeZone(zone);
}

// A price to the nearest whole unit, halves to even.
int64_t wholeUnits(Money price) { return divRoundHalfEven(price.raw(), Money::kScale); }

// The late cancel's charge of a line that borrowed nothing: a visit on its inscription, or the
// price off the member's minutes credit.
void chargeLateCancel(TData& data, const CancelLine& line, bool minutesOnOpenInscription, CancelResult& result) {
    if (line.cliType != 0 || line.resType != 0 || !ws().ResCancelVisit) return;
    const Dialect& d = data.dialect();
    const std::optional<QVariantMap> member =
        lockStoredRow(data, tbl::Members::TABLE, d.ident(tbl::Members::Number) + QStringLiteral(" = ?"), {line.cliNum});
    if (!member) return;
    const auto chargeMinutes = [&] {
        const Money minutes = Money::fromVariant(valueOf(*member, tbl::Members::Minutes));
        if (line.price > Money() && Money::fromUnits(wholeUnits(line.price)) < minutes) {
            const QString reason = line.startTime.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + GetCaption(kCaptionCancel);
            if (ChangeMinuteCredit(data, line.cliNum, line.id, reason, -line.price, line.resDate)) result.minutesCharged = line.price;
        }
    };
    if (line.subscrId > 0) {
        const std::optional<InscriptionRecord> ins = lockInscriptionForChange(data, line.subscrId);
        if (!ins) return;
        // An inscription without a visit count pays on the minutes credit; one of 0 visits pays
        // nothing; else a visit while one is left.
        if (minutesOnOpenInscription && !ins->MaxVisits) return chargeMinutes();
        if (minutesOnOpenInscription && *ins->MaxVisits == 0) return;
        const bool unlimited = !ins->MaxVisits || *ins->MaxVisits == 0;
        const bool visitLeft = ins->MaxVisits && *ins->MaxVisits > 0 && ins->VisitsDone < *ins->MaxVisits;
        if (unlimited || visitLeft) {
            addInscriptionVisitsDone(data, line.subscrId, 1);
            result.visitCharged = true;
        }
        return;
    }
    chargeMinutes();
}

}  // namespace

std::optional<QDateTime> CancelDeadline(const QDate& date, const QTime& start, std::optional<int> cancelPeriodHours,
                                        const QTimeZone& zone) {
    if (!cancelPeriodHours || !date.isValid()) return std::nullopt;
    const int hours = *cancelPeriodHours;
    // Counted back on the club's clock, as its members read it: the days, then the hours of the
    // wall clock, so that a night that loses or gains an hour moves nothing (a clock without
    // daylight saving does that arithmetic).
    const QDateTime wall = QDateTime(date, start.isValid() ? start : QTime(0, 0), QTimeZone::utc())
                               .addDays(-(hours / 24))
                               .addSecs(-qint64(hours % 24) * 3600);
    return wallClockMoment(wall, zone);
}

bool IsCancelTooLate(const std::optional<QDateTime>& deadline, const QDateTime& now) { return deadline && now > *deadline; }

bool IsCancelTooLate(const TData& data, int lineId, const QDateTime& now) {
    const std::optional<CancelLine> line = readLine(data, lineId);
    return line && IsCancelTooLate(deadlineOf(data, *line), now);
}

CancelResult CancelBookingLine(TData& data, const CancelRequest& request, const GiveBackHooks& hooks) {
    CancelResult result;
    const std::optional<CancelLine> seen = readLine(data, request.lineId);
    if (!seen || seen->status == srCANCELED) return result;

    if (seen->cliType == rtGROUP) {
        const int deleted = DeleteGroupLines(data, seen->atomId, seen->groupId, hooks);
        if (deleted == 0) return result;
        result.kind = CancelKind::GroupDeleted;
        result.linesDeleted = deleted;
        result.placesFreed = deleted - 1;
        return result;
    }

    if (request.refuseLate && IsCancelTooLate(deadlineOf(data, *seen), request.now)) {
        result.kind = CancelKind::TooLate;
        return result;
    }

    // The question comes before the transaction: nothing is held while the user reads it.
    bool late = false;
    const bool groupMember = seen->groupId > 0 && !request.groupMemberAsAnyLine;
    if (!groupMember && !request.noLateTest && IsCancelTooLate(deadlineOf(data, *seen), request.now))
        late = ws().MustPayCancelingTooLate || (request.confirmLateCharge && request.confirmLateCharge());

    Transaction tx(data.database());
    // A member of a client group: the group's lines are locked in the order the cancel of the
    // whole group locks them (by ID), so that the two never wait for each other.
    if (seen->groupId > 0)
        for (const QVariantMap& groupLine : BookingLinesOfGroup(data, seen->atomId, seen->groupId))
            LockBookingLine(data, cancelLineFromRow(groupLine).id);
    const std::optional<QVariantMap> row = LockBookingLine(data, request.lineId);
    // Gone, or another desk cancelled it meanwhile: nothing to write.
    if (!row || cancelLineFromRow(*row).status == srCANCELED) {
        tx.commit();
        return result;
    }
    const CancelLine line = cancelLineFromRow(*row);

    if (line.groupId > 0 && !request.groupMemberAsAnyLine) {
        UndoReservationBorrowing(data, line, 1, hooks);
        DeleteBookingLine(data, line.id);
        ReduceGroupLineQty(data, line.atomId, line.groupId, line.qtyBooked);
        RecountAtomPlaces(data, line.atomId);
        tx.commit();
        result.kind = CancelKind::GroupMember;
        result.linesDeleted = 1;
        result.placesFreed = line.qtyBooked;
        return result;
    }

    result.placesFreed = line.qtyBooked;
    // A group's member cancelled like any other line leaves the group line's count of members.
    if (line.groupId > 0) ReduceGroupLineQty(data, line.atomId, line.groupId, line.qtyBooked);
    if (late) {
        result.kind = CancelKind::Late;
        const bool borrowed = !line.borrMoney.isZero() || !line.borrCC.isZero() || line.borrVisits != 0;
        if (!borrowed) {
            chargeLateCancel(data, line, request.minutesOnOpenInscription, result);
            const bool charged = result.visitCharged || !result.minutesCharged.isZero();
            // The overview charges a booking on an inscription only on the inscription or the
            // minutes credit, never as a fee.
            const bool inscriptionOnly = request.noFeeOnInscription && line.subscrId > 0;
            result.feeToPay = line.resType == 0 && wholeUnits(line.price) > 0 && !charged && !inscriptionOnly;
        }
        QVariantMap values{{QString(rd::Status), srCANCELED},
                           {QString(rd::CancelType), request.cancelType},
                           {QString(rd::CancelTime), request.now}};
        if (result.feeToPay) values.insert(QString(rd::TopayAfterCancel), scTOPAY);
        UpdateBookingLine(data, line.id, values);
        if (line.atomId > 0) RecountAtomPlaces(data, line.atomId);
        tx.commit();
        return result;
    }

    result.kind = CancelKind::InTime;
    const bool mark = request.sender == CancelSender::ListDelete;
    result.inTime = CancelSecondPlayers(data, line.id, mark, request.cancelType, hooks, request.now);
    if (mark) {
        QVariantMap cleared{{QString(rd::BorrVisits), 0}, {QString(rd::BorrMoney), 0}};
        if (!request.keepPrice) cleared.insert(QString(rd::Price), 0);
        UpdateBookingLine(data, line.id, cleared);
    } else {
        result.linesDeleted = 1;
    }
    if (result.inTime.partnerLineId > 0) ++result.linesDeleted;
    tx.commit();
    return result;
}

}  // namespace vd
