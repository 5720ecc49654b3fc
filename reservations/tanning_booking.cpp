/*
 * Books a walk-up sun-bed session for a member and settles its price from visits and card.
 * BookClient locks member, bed and slot in that order, tests the day, the week and the bed under
 * those locks, and gathers the figures for ComputeTanningPayment, which only calculates. The
 * result goes into a booking line that WriteMemberBooking stores, and the slot is then updated in
 * the same transaction. A refusal on the way leaves the transaction uncommitted and comes back as
 * a message number with its arguments.
 */
#include "reservations/tanning_booking.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "desk/booking_entitlement.h"
#include "memberships/entitlement.h"
#include "memberships/inscriptions.h"
#include "reservations/client_rules.h"
#include "reservations/member_booking.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "resources/slot_routines.h"
#include "resources/sunbed_checks.h"

#include <cstdlib>

namespace vd {

namespace {
// An amount counts as zero below 0.001.
bool nearZero(Money m) { return std::llabs(m.raw()) < Money::kScale / 1000; }
}  // namespace

// Works out whether the member can pay and how the price splits into visits and a rest. The first
// refusal ends it with message set; the tests run from zero price over too little credit to the
// missing cash session.
TanningPayment ComputeTanningPayment(const TanningPaymentInput& in) {
    TanningPayment p;
    // Visits are worth money only to an entitled member with some left; otherwise the balance and
    // the credit limit must carry the price alone.
    const Money visitsValue = in.entitled && in.visitsLeft > 0 ? in.visitPrice * in.visitsLeft : Money();
    p.available = in.balance + visitsValue + Money::fromUnits(in.maxCredit);
    // A VIP in nowMode pays nothing, so the zero-price refusal below exempts VIPs.
    p.total = in.nowMode && in.vip ? Money() : in.unitPrice * in.places;
    if (nearZero(p.total) && !in.vip) {
        p.message = kMsgTanningZeroPrice;
        return p;
    }
    if (p.total > p.available) {
        p.message = kMsgCannotPayBooking;
        return p;
    }
    if (in.clubCard && p.total > Money() && !in.cashSessionOpen) {
        p.message = kMsgTanningNoCashSession;
        return p;
    }
    // A VIP pays nothing from his visits.
    Money covered;
    if (!in.vip) {
        // Takes one visit at a time until the price is covered or the visits run out. At a price
        // of 25 and visits worth 10, two visits cover 20 and leave a rest of 5; with three visits
        // the third is used too and the rest is -5. A visit price of zero ends the loop, which
        // would otherwise never advance.
        while (!visitsValue.isZero() && RoundToCents(covered + in.visitPrice) <= visitsValue) {
            ++p.visitsUsed;
            covered = RoundToCents(in.visitPrice * p.visitsUsed);
            if (p.total <= covered || in.visitPrice.isZero()) break;
        }
    }
    p.rest = RoundToCents(p.total - covered);
    if (nearZero(p.rest)) p.rest = Money();
    return p;
}

namespace {

// Thrown inside the transaction and caught outside it, so the transaction is already undone when
// the outcome is built.
struct TanningRefused {
    int message;
    QStringList args;
};

MemberBookingOutcome refusedWith(int message, QStringList args = {}) {
    MemberBookingOutcome o;
    o.message = message;
    o.args = std::move(args);
    return o;
}

}  // namespace

MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, int memberNumber, const TanningSessionRequest& session,
                                const MemberBookingHooks& hooks, const QDateTime& now) {
    const WorkstationSettings& s = ws();
    const QDate today = now.date();
    const SlotResource res = ReadSlotResource(data, slot.resId);
    // Message 0 is a refusal without a text: the request does not describe a session on a sun bed,
    // and nothing has been locked yet.
    if (!res.tanning || res.sunbed <= 0 || session.minutes <= 0 || slot.atomId <= 0) return refusedWith(0);
    const int activation = GetSunbedActivationTime(data, res.sunbed);
    const int coolDown = GetSunbedCoolDownTime(data, res.sunbed);
    const SunbedSessionTimes times = walkUpSunbedSessionTimes(session.actTime, activation, session.minutes, coolDown);
    QSqlDatabase db = data.database();
    namespace m = tbl::Members;
    try {
        Transaction tx(db);
        // The member first, then the bed and its slot. With the bed held a second screen booking
        // it waits here and then sees this session, whichever slot of the bed its session is in.
        const QVariantMap mrow = LockBookingMember(data, memberNumber).value_or(QVariantMap());
        if (mrow.isEmpty()) return refusedWith(0);
        // One session a day and the week's sessions, counted again with the member held: two
        // screens booking him at once on two beds make one line.
        if (HasTanningBookingOnDate(data, memberNumber, slot.date)) throw TanningRefused{kMsgTanningBookedThatDay, {}};
        if (IsTanningWeekLimitReached(data, memberNumber, slot.date)) throw TanningRefused{kMsgTanningWeekLimit, {}};
        if (!lockStoredRow(data, tbl::Resourses::TABLE, QStringLiteral("ID = ?"), {slot.resId})) return refusedWith(0);
        if (!LockAtom(data, slot.atomId)) return refusedWith(kMsgSlotFull);
        // The whole span up to endOfSession must be free on the bed, not just on this slot.
        if (IsSunbedBusyBetween(data, slot.resId, slot.date, times.actTime, times.endOfSession))
            throw TanningRefused{kMsgSunbedBusy, {}};

        // The inscription that entitles him to the group; its visits pay first.
        const int inscriptionId = std::abs(FindInscriptionForBooking(data, memberNumber, res.bookGroup, 0, today, QTime(), now));
        TanningPaymentInput in;
        in.places = res.places();
        in.entitled = IsClientEntitledToday(data, memberNumber, true, today);
        // The inscription is locked before its visits are counted, so the number cannot change
        // before the booking uses them up. Without an inscription no visits are offered.
        if (inscriptionId > 0) {
            if (const std::optional<InscriptionRecord> ins = lockInscriptionForChange(data, inscriptionId)) {
                // Held at zero when more visits were done than allowed: 10 allowed and 12 done
                // gives 0, not -2.
                if (ins->MaxVisits) in.visitsLeft = std::max(0, *ins->MaxVisits - ins->VisitsDone);
                in.visitPrice = Money::fromVariant(scalar(db, QStringLiteral("SELECT ActPrice FROM InscrTypes WHERE ID = ?"), {ins->SubscrID}));
            }
        }
        // For an entitled member VIP goes before student and student before member. One who is not
        // entitled pays the non-member price only where the resource has minCardTariff.
        const int category = in.entitled ? (session.clientIsVIP ? kPriceVIP : session.clientIsStudent ? kPriceStudent : kPriceMember)
                                         : (res.minCardTariff ? kPriceNonMember : kPriceMember);
        in.unitPrice = GetReservationPrice(data, category, slot.resId, memberNumber, session.actTime, today, false);
        in.clubCard = res.clubCard;
        // Balance and credit limit must come from the same account: Amount with MaxCredit for a
        // club card, otherwise Minutes with MinCardMaxCredit.
        in.balance = Money::fromVariant(valueOf(mrow, res.clubCard ? QString(m::Amount) : QString(m::Minutes)));
        in.maxCredit = res.clubCard ? s.MaxCredit : s.MinCardMaxCredit;
        in.vip = session.clientIsVIP;
        in.nowMode = session.nowMode;
        // A missing hook or a Pos of 0 counts as no open cash session, which refuses a club-card
        // payment above zero.
        in.cashSessionOpen = s.Pos != 0 && hooks.cashSessionOpen && hooks.cashSessionOpen(data, s.Pos);
        const TanningPayment pay = ComputeTanningPayment(in);
        if (pay.message == kMsgTanningZeroPrice) throw TanningRefused{pay.message, {res.name}};
        if (pay.message == kMsgCannotPayBooking)
            throw TanningRefused{pay.message, {FormatMoney(pay.total), res.name, FormatMoney(pay.available)}};
        if (pay.message != 0) throw TanningRefused{pay.message, {}};

        // The member is present when he books, so the line is stored as come but not started.
        // Price holds the price of one place, while the payment covers all places.
        QVariantMap line{{"AtomID", slot.atomId}, {"CliNum", memberNumber}, {"CliType", 0}, {"ResType", 1},
                         {"ResID", slot.resId}, {"resDate", slot.date}, {"ActTime", times.actTime},
                         {"StartTime", times.startTime}, {"FinishTime", times.finishTime},
                         {"EndOfSession", times.endOfSession},
                         {"Cliname", valueOf(mrow, m::Lastname).toString() + QLatin1Char(' ') + valueOf(mrow, m::Name).toString()},
                         {"PhoneNo", valueOf(mrow, m::Phone).toString()}, {"Tanning", true}, {"QtyBooked", 1},
                         {"Qtycame", 1}, {"Now", session.nowMode}, {"Bookdate", today}, {"BookTime", now.time()},
                         {"VIP", session.clientIsVIP}, {"Joinee", false}, {"Price", in.unitPrice.toVariant()},
                         {"ExtStatus", vsNOTSTARTED}, {"Status", srCAME}, {"GroupID", 0}};
        MemberBookingWrite w;
        w.memberNumber = memberNumber;
        w.resId = slot.resId;
        w.resName = res.name;
        w.clubCard = res.clubCard;
        w.date = slot.date;
        w.start = session.actTime;
        w.reasonTimeFormat.clear();  // the tanning ticket carries the session's times
        w.paid = true;
        w.inscriptionId = inscriptionId;
        w.visitsUsed = pay.visitsUsed;
        // What the visits cover beyond the price stays theirs: nothing goes back onto a card.
        w.rest = pay.charged();
        w.line = std::move(line);
        const int lineId = WriteMemberBooking(data, w, hooks, today);
        // Throwing here also undoes whatever was written before the payment failed.
        if (lineId == 0) throw TanningRefused{kMsgClubCardNotPaid, {}};
        // The slot holds one session at a time, come and not started.
        UpdateAtom(data, slot.atomId, {{QStringLiteral("QtyBooked"), 1}, {QStringLiteral("LaunchStatus"), 0},
                                       {QStringLiteral("ExtStatus"), vsNOTSTARTED}, {QStringLiteral("QTYCame"), 1}});
        tx.commit();
        // Printed only after the commit, so no ticket exists for a booking that was rolled back.
        if (s.PrintResTicket && hooks.printTanningTicket) hooks.printTanningTicket(data, lineId);
        MemberBookingOutcome o;
        o.lineId = lineId;
        o.places = 1;
        return o;
    } catch (const TanningRefused& r) {
        return refusedWith(r.message, r.args);
    }
}

}  // namespace vd
