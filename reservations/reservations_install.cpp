/*
 * Fills the hook members of DeskHooks and MembershipsHooks with lambdas that hand check-in,
 * booking, ticket, cancel and contract-series calls on to the booking functions. The lambdas
 * capture nothing: what they work on arrives as arguments. For a contract, one hook counts the
 * dates that cannot be booked, one books the series and one frees a single slot.
 * installReservationsHooks has to run before a caller uses one of these hooks.
 */
#include "reservations/reservations_install.h"

#include "core/db/hook_registry.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "desk/desk_hooks.h"
#include "memberships/memberships_hooks.h"
#include "reservations/cancel_giveback.h"
#include "reservations/checkin_reservation.h"
#include "reservations/member_booking.h"
#include "reservations/reservation_tickets.h"
#include "reservations/series_booking.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"

#include <QTextDocument>

namespace vd {

void installReservationsHooks(HookRegistry& hooks) {
    // The desk's settings are copied member by member, so a new member of DeskBookingCheckin has
    // no effect on the check-in until it is copied here too.
    hooks.get<DeskHooks>().checkinReservation = [](TData& data, int line, const DeskBookingCheckin& how) {
        ReservationCheckinHooks h;
        h.findInscriptionForBooking = how.findInscriptionForBooking;
        h.suppressMessages = how.suppressMessages;
        h.secondaryGate = how.secondaryGate;
        h.visit = how.visit;
        return CheckinReservation(data, line, h);
    };
    hooks.get<DeskHooks>().bookCurrentMember = [](TData& data, int atomId, int resId, const QDate& day, const QTime& start,
                                                  int memberNumber, const QDateTime& now) {
        BookingSlot slot;
        slot.atomId = atomId;
        slot.resId = resId;
        slot.date = day;
        slot.start = start;
        return BookCurrentMember(data, slot, memberNumber, now);
    };
    hooks.get<DeskHooks>().takeBackGateBooking = [](TData& data, int line) { return TakeBackGateBooking(data, line); };
    hooks.get<DeskHooks>().mergeReservationTicket = [](const TData& data, int line, QTextDocument& document, const QDate& today) {
        return MergeReservationTicketTemplate(data, line, document, today);
    };
    hooks.get<MembershipsHooks>().cancelStopBookings = [](TData& data, int member, const QDate& from, const QDate& until) {
        // The member's own lines not yet come; each is cancelled with its borrowing given back.
        QList<int> lines;
        // Both end days count. The ids are collected first because each cancel changes rows of the
        // table this query reads.
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT ID FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND Status < ? "
                                             "AND resDate >= ? AND resDate <= ? ORDER BY ID"),
                              {member, srCAME, from, until});
        while (q.next()) lines << q.value(0).toInt();
        // Closes the read before the first cancel writes on the same connection.
        q.finish();
        int cancelled = 0;
        // A line that cannot be cancelled is passed over and the rest still run: with three lines
        // found and one not done, the result is 2.
        for (int line : lines)
            if (CancelSecondPlayers(data, line, true, 0, standardGiveBackHooks()).done) ++cancelled;
        return cancelled;
    };
    // A renewed contract's weekly slot: the series in its renewal mode (one weekday at one time,
    // holidays left out, nothing asked, no waiting list), inside the renewal's transaction. No
    // tickets are printed for a renewal.
    hooks.get<MembershipsHooks>().bookContractSeries = [](TData& data, const MembershipsHooks::ContractSeries& c) {
        // With renewal set, the dates come from renewWeekday and renewStart, not from a selected
        // week grid. Weekdays count from 0 for Monday: weekday 2 over a 31-day month that starts
        // on a Monday gives the 3rd, 10th, 17th, 24th and 31st.
        SeriesRequest rq;
        rq.resId = c.resId;
        rq.client.kind = 0;
        rq.client.memberNumber = c.memberNumber;
        rq.quantityText = QStringLiteral("1");
        rq.from = c.from;
        rq.to = c.to;
        rq.contractMode = true;
        // Contract reservations are written only when this id is above 0; a date that could not be
        // booked then gets one too, without a line.
        rq.contractInscriptionId = c.inscriptionId;
        rq.renewal = true;
        rq.renewWeekday = c.weekday;
        rq.renewStart = c.start;
        rq.renewalWaitingList = c.waitingList;
        MemberBookingHooks booking = standardMemberBookingHooks();
        booking.printTanningTicket = nullptr;
        booking.printReservationTicket = nullptr;
        // Counts booked lines only: refused dates and waiting-list entries are not in it, and a
        // series stopped before its first date gives 0.
        return int(BookSeriesRun(data, rq, SeriesUi{}, booking, QDateTime(c.today, QTime::currentTime())).lineIds.size());
    };
    hooks.get<MembershipsHooks>().contractSeriesNotPossible = [](const TData& data, const MembershipsHooks::ContractSeries& c) {
        const std::optional<SeriesResource> res = ReadSeriesResource(data, c.resId);
        if (!res) return 0;
        // Tested for one place per date. Holidays are in neither list of a renewal's check, so 13
        // weeks with one holiday and two full slots give 2.
        return int(CheckSeries(data, *res, 1, ExpandRenewalSeries(*res, c.from, c.to, c.weekday, c.start), true).notPossible.size());
    };
    hooks.get<MembershipsHooks>().unbookContractSlot = [](TData& data, int member, int resId, const QDate& date,
                                                          const QTime& start, int contractLine, const QDateTime& now) {
        const std::optional<AtomRow> atom = FindAtom(data, {resId, date, start});
        if (!atom) return false;
        // The contract's own line when it is still the member's, else his first on the slot in
        // booking order, held while it is cancelled; CancelSecondPlayers counts the slot's places
        // again, so nothing is lowered here.
        Transaction tx(data.database());
        int lineId = 0;
        for (const QVariantMap& row : LockBookingLinesOfAtom(data, atom->id)) {
            const CancelLine l = cancelLineFromRow(row);
            if (l.cliType != 0 || l.cliNum != member || l.status == srREPLACED) continue;
            if (lineId == 0 || l.id == contractLine) lineId = l.id;
            if (l.id == contractLine) break;
        }
        if (lineId == 0) return false;
        const bool done = CancelSecondPlayers(data, lineId, true, 0, standardGiveBackHooks(), now).done;
        tx.commit();
        return done;
    };
}

}  // namespace vd
