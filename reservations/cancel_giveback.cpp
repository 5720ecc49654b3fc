/*
 * Returns to members what a booking line borrowed and cancels or removes that line.
 * CancelSecondPlayers drives the work: inside one transaction it locks the line and its partner,
 * turns each stored row into a CancelLine, and hands both to UndoReservationBorrowing, partner
 * first, because his session state sets the divisor for the main line. The undo step writes the
 * credits and zeroes the borrow fields; only then is the line marked or deleted and the slot's
 * places counted again. Club cards and guest tables are reached through GiveBackHooks.
 */
#include "reservations/cancel_giveback.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "members/member_store.h"
#include "memberships/inscriptions.h"
#include "ledger/booked_payments.h"
#include "resources/booking_lines.h"
#include "ledger/minute_credit.h"
#include "reservations/guest_table_hooks.h"
#include "reservations/reservation_payment.h"
#include "resources/slot_routines.h"

#include <cmath>

namespace vd {

namespace {

namespace rd = tbl::ReservDetails;

constexpr int kCaptionCancel = 731;

int intOf(const QVariantMap& row, const ColumnName& column) { return storedInt(valueOf(row, column)).value_or(0); }
Money moneyOf(const QVariantMap& row, const ColumnName& column) { return Money::fromVariant(valueOf(row, column)); }

// Text stored with the minute credit: start time, cancel caption and resource name, parted by
// single spaces.
QString creditReason(const TData& data, const CancelLine& line) {
    return line.startTime.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + GetCaption(kCaptionCancel) + QLatin1Char(' ') +
           GetResourceName(data, line.resId);
}

// Asked first: the credit's change gives up (and so fails the caller's transaction) for a
// member who is not stored.
bool memberStored(const TData& data, int number) {
    return scalar(data.database(), QStringLiteral("SELECT Number FROM Members WHERE Number = ?"), {number}).isValid();
}

// Divides the raw count of 0.0001 units, so a remainder below one unit is dropped. The divisor
// must not be 0; UndoReservationBorrowing raises it to at least 1 first.
Money dividedBy(Money amount, int divisor) { return Money::fromRaw(amount.raw() / divisor); }

}  // namespace

CancelLine cancelLineFromRow(const QVariantMap& row) {
    CancelLine l;
    l.id = intOf(row, rd::ID);
    l.atomId = intOf(row, rd::AtomID);
    l.resId = intOf(row, rd::ResID);
    l.resDate = storedDate(valueOf(row, rd::resDate));
    l.startTime = storedTime(valueOf(row, rd::StartTime));
    l.status = intOf(row, rd::Status);
    l.extStatus = intOf(row, rd::ExtStatus);
    l.cliType = intOf(row, rd::CliType);
    l.cliNum = intOf(row, rd::CliNum);
    l.groupId = intOf(row, rd::GroupID);
    l.qtyBooked = intOf(row, rd::QtyBooked);
    l.resType = intOf(row, rd::ResType);
    l.subscrId = intOf(row, rd::SubscrID);
    l.inscrType = intOf(row, rd::InscrType);
    l.borrVisits = intOf(row, rd::BorrVisits);
    l.borrMoney = moneyOf(row, rd::BorrMoney);
    l.borrCC = moneyOf(row, rd::BorrCC);
    l.price = moneyOf(row, rd::Price);
    l.secondPlayer = intOf(row, rd::SecondPlayer) != 0;
    return l;
}

GiveBackHooks standardGiveBackHooks() {
    GiveBackHooks h;
    h.refundClubCard = [](TData& data, int memberNumber, int, int resId, Money amount) {
        return PayReservationByClubCard(data, memberNumber, resId, amount) != 0;
    };
    h.removeFromGuestTable = [](TData& data, int lineId) {
        // The registry is asked at each call, not when the hooks are built; with no removal
        // registered, nothing happens.
        if (const auto& remove = data.hooks().get<GuestTableHooks>().removeReservation) remove(data, lineId);
    };
    return h;
}

// Works from the passed copy and does not read the row again, so the caller must have read `line`
// under its lock; a stale copy would give the same borrowing back twice.
GivenBack UndoReservationBorrowing(TData& data, const CancelLine& line, int divisor, const GiveBackHooks& hooks) {
    GivenBack given;
    if (divisor < 1) divisor = 1;
    QVariantMap cleared;
    if (line.borrVisits >= 1) {
        const int inscription = line.inscrType != 0 ? line.inscrType : line.subscrId;
        // Integer division: 5 visits halved give back 2, and 1 visit halved gives back none.
        const int visits = line.borrVisits / divisor;
        // The count is of visits done, so giving visits back means adding a negative number.
        if (inscription > 0 && visits > 0 && addInscriptionVisitsDone(data, inscription, -visits)) {
            given.inscriptionId = inscription;
            given.visits = visits;
        }
    }
    // Cleared whole even when only part went back: the share held back by the divisor must not be
    // returned by a later call.
    if (line.borrVisits != 0) cleared.insert(QString(rd::BorrVisits), 0);
    if (!line.borrMoney.isZero()) {
        const Money amount = RoundToCents(dividedBy(line.borrMoney, divisor));
        if (memberStored(data, line.cliNum) &&
            ChangeMinuteCredit(data, line.cliNum, line.id, creditReason(data, line), amount, line.resDate))
            given.minutes = amount;
        cleared.insert(QString(rd::BorrMoney), 0);
    }
    // A credit of one raw unit or less is not worth a payment and is just cleared. Without a
    // refund hook a larger credit stays on the line.
    if (line.borrCC.raw() > 1) {  // above 0.0001
        const Money amount = dividedBy(line.borrCC, divisor);
        if (hooks.refundClubCard) {
            if (hooks.refundClubCard(data, line.cliNum, line.id, line.resId, amount)) given.clubCard = amount;
            cleared.insert(QString(rd::BorrCC), 0);
        }
    } else if (!line.borrCC.isZero()) {
        cleared.insert(QString(rd::BorrCC), 0);
    }
    if (!cleared.isEmpty()) UpdateBookingLine(data, line.id, cleared);
    return given;
}

SecondPlayerCancel CancelSecondPlayers(TData& data, int lineId, bool markCancelled, int cancelType, const GiveBackHooks& hooks,
                                       const QDateTime& now, bool withSecondPlayer) {
    SecondPlayerCancel out;
    Transaction tx(data.database());
    // The line and its second player's are held before anything is given back, the lower ID
    // first, as a refund at check-in takes them.
    {
        // This unlocked read only finds out which lines to lock; the decisions below use the row
        // read under the lock.
        const auto seen = selectRows(data, rd::TABLE, QStringLiteral("ID = ?"), {lineId});
        if (!seen.empty()) {
            const CancelLine l = cancelLineFromRow(seen.front());
            if (withSecondPlayer && !l.secondPlayer && l.atomId > 0)
                LockBookingLinesInIdOrder(data, {lineId, SecondPlayerLineOf(data, l.atomId, lineId).value_or(0)});
        }
    }
    const std::optional<QVariantMap> row = LockBookingLine(data, lineId);
    if (!row) {
        tx.commit();  // nothing was written; an inner guard left open would fail the caller's
        return out;
    }
    const CancelLine line = cancelLineFromRow(*row);
    out.done = true;
    // Still reported as done, with both give-backs empty.
    if (line.status == srCANCELED) {
        if (!markCancelled) DeleteBookingLine(data, line.id);
        if (line.atomId > 0) RecountAtomPlaces(data, line.atomId);
        tx.commit();
        return out;
    }
    if (withSecondPlayer && !line.secondPlayer && line.atomId > 0) {
        if (const std::optional<QVariantMap> partner = LockSecondPlayerLine(data, line.atomId, line.id)) {
            const CancelLine p = cancelLineFromRow(*partner);
            out.partnerLineId = p.id;
            // Every session state other than these two counts as played.
            out.partnerPlayed = p.extStatus != vsNOTCONFIRMED && p.extStatus != vsNOTDONE;
            out.partner = UndoReservationBorrowing(data, p, 1, hooks);
            // The partner's line is deleted even when the main line is only marked cancelled.
            DeleteBookingLine(data, p.id);
        }
    }
    // Has to follow the partner step, which sets partnerPlayed. With a partner who played, a line
    // that borrowed 4 visits and 10.00 of minute credit gets 2 visits and 5.00 back.
    out.own = UndoReservationBorrowing(data, line, out.partnerPlayed ? 2 : 1, hooks);
    // Runs while the line's row still exists, since the hook gets only its ID.
    if (line.cliType == rtDAYVISITOR && ws().AutoCreateGuestsTables && hooks.removeFromGuestTable) hooks.removeFromGuestTable(data, line.id);
    if (markCancelled)
        UpdateBookingLine(data, line.id,
                          {{QString(rd::Status), srCANCELED}, {QString(rd::CancelType), cancelType}, {QString(rd::CancelTime), now}});
    else
        DeleteBookingLine(data, line.id);
    // Comes after the mark or delete so that the count sees the slot without this booking.
    if (line.atomId > 0) RecountAtomPlaces(data, line.atomId);
    tx.commit();
    return out;
}

}  // namespace vd
