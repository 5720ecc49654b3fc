/*
 * Books a member into a slot for the portal and cancels such a booking, answering each request
 * with a code from online_codes. A booking first runs its checks on unlocked rows, then repeats
 * those that can change under locks on the member and the slot, settles the payment, claims the
 * places and writes the line in one transaction. A refusal inside that transaction is thrown as
 * Refused, so that leaving the block undoes the work before the code is returned. The inscription
 * that carries the booking is chosen by date, visits and the limits of its type for the booking
 * group. A cancel takes the same locks in the same order and handles one line at a time.
 */
#include "reservations/online_booking.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "members/member_lookups.h"
#include "memberships/entitlement.h"
#include "memberships/inscriptions.h"
#include "reservations/booking_cancel.h"
#include "reservations/client_rules.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "resources/slot_routines.h"

#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace vd {

namespace oc = online_codes;

namespace {

// An empty MaxVisits lets an inscription be booked on until this many visits are done.
constexpr int kUnlimitedVisits = 3000;

// A line that still stands: neither cancelled nor replaced (`table` the alias, with its dot).
QString liveLine(const QString& table = QString()) {
    // An empty status is read as 0. The two codes are written into the text, so the condition adds
    // no placeholder and callers bind no value for it.
    return QStringLiteral("COALESCE(%1Status, 0) NOT IN (%2, %3)").arg(table).arg(srCANCELED).arg(srREPLACED);
}

int countOf(const TData& data, const QString& sql, const QVariantList& params) {
    return scalar(data.database(), sql, params).toInt();
}

std::optional<int> optInt(const QVariant& v) { return storedInt(v); }

// The booking refused inside the transaction: what was written goes back.
struct Refused {
    QString code;
};

// The member's bookings of the day that are reserved or came; the portal's own booked lines do
// not count.
bool hasMaxBookingsOfDay(const TData& data, int clientNumber, const QDate& date) {
    // Client number 0 has no daily limit.
    if (clientNumber == 0) return false;
    const int n = countOf(data,
                          QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND resDate = ? "
                                         "AND Status IN (?, ?)"),
                          {clientNumber, date, srRESERVED, srCAME});
    // With a setting of 2, one counted line lets the next booking through and two refuse it; a
    // setting of 0 refuses every booking.
    return n >= ws().MaxReservPerDay;
}

// Only live lines count, so a member who cancelled can book the same slot again.
bool isAlreadyBookedInSlot(const TData& data, int atomId, int clientNumber) {
    return countOf(data,
                   QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND CliNum = ? AND ") + liveLine(),
                   {atomId, clientNumber}) > 0;
}

struct OnlineResource {
    SlotResource slot;
    bool childCare = false;
    // False when the resource's IDBook matches no booking group. BookOnline then answers
    // kNoResource, as it does for a resource that does not exist.
    bool groupFound = false;
    QTime tick;
    QVariant maxQty;  // as stored: empty stays empty on a new slot
};

// The group comes by a left join, so a resource without one is still returned, with `groupFound`
// false and no tick from a group.
std::optional<OnlineResource> readResource(const TData& data, int resId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT r.ChildCare, r.MaxQty, g.ID, g.Tick FROM Resourses r "
                                         "LEFT JOIN BookGroupNames g ON g.ID = r.IDBook WHERE r.ID = ?"),
                          {resId});
    if (!q.next()) return std::nullopt;
    OnlineResource r;
    r.childCare = q.value(0).toBool();
    r.maxQty = q.value(1);
    r.groupFound = !q.value(2).isNull();
    r.tick = storedTime(q.value(3));
    r.slot = ReadSlotResource(data, resId);
    return r;
}

// The places a booking of `count` takes: a resource booked whole takes all of them.
int placesTaken(const SlotResource& res, int count) { return res.resComplete && res.maxQty > 0 ? res.maxQty : count; }

// Whether `count` more places, and then the places the booking takes, fit beside the lines that
// hold places (client-group lines do not).
bool fits(const TData& data, const SlotResource& res, int atomId, int count) {
    if (res.maxQty <= 0) return true;
    const int booked = CountBookedPlaces(data, atomId);
    // Both tests are needed for a resource booked whole. With 4 places and nobody booked, a count
    // of 1 takes all 4 and fits; with 1 booked, 1 + 4 is over 4 and it is refused. A count of 5
    // would take only 4 by placesTaken, so the first test is what refuses it.
    return booked + count <= res.maxQty && booked + placesTaken(res, count) <= res.maxQty;
}

struct Candidate {
    int id = 0;
    int type = 0;
    // An empty value means that no such limit, or no such count, is stored; it is not the same as
    // 0, which as a limit refuses at once.
    std::optional<int> maxVisits, maxPerWeek, visitsLastWeek, weekNr;
};

// Counts the live lines charged to one inscription. Without a valid `from` the whole life of the
// inscription is counted and `to` is ignored; otherwise both end dates are included.
int liveLinesOnInscription(const TData& data, int clientNumber, int inscriptionId, const QDate& from, const QDate& to) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND SubscrID = ? AND ") + liveLine();
    QVariantList params{clientNumber, inscriptionId};
    if (from.isValid()) {
        sql += QStringLiteral(" AND resDate >= ? AND resDate <= ?");
        params << from << to;
    }
    return countOf(data, sql, params);
}

// The member's live lines on resources of the booking group, narrowed by `where`.
int liveGroupLines(const TData& data, int clientNumber, int bookGroupId, const QString& where, const QVariantList& more) {
    // The values must follow the order of the placeholders: client, group, then those of `where`,
    // which stands last in the text. `where` starts with its own AND and names the line's columns
    // through the alias d.
    QVariantList params{clientNumber, bookGroupId};
    params += more;
    return countOf(data,
                   QStringLiteral("SELECT COUNT(*) FROM ReservDetails d JOIN Resourses r ON r.ID = d.ResID WHERE d.CliNum = ? AND "
                                  "r.IDBook = ? AND ") +
                       liveLine(QStringLiteral("d.")) + where,
                   params);
}

// Tests the limits that the inscription type sets for one booking group. A type that no longer
// exists, or that has no row for the group, gives no right to book, while an empty limit in an
// existing row is simply not tested. Every limit refuses once its count has reached it, because
// the new booking would come on top.
bool groupLimitsHold(const TData& data, const Candidate& c, int clientNumber, int bookGroupId, const QDate& date) {
    if (!scalar(data.database(), QStringLiteral("SELECT ID FROM InscrTypes WHERE ID = ?"), {c.type}).isValid()) return false;
    // ResID in this table is matched with the booking group's ID, not with a single resource.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Visits, VisitsPerMonth, VisitsPerWeek, VisitsPerDay FROM InscrTypeReserv "
                                         "WHERE ID = ? AND ResID = ?"),
                          {c.type, bookGroupId});
    if (!q.next()) return false;
    const std::optional<int> visits = optInt(q.value(0)), perMonth = optInt(q.value(1)), perWeek = optInt(q.value(2)),
                             perDay = optInt(q.value(3));
    // The limit on visits belongs to this inscription, so its lines are counted by SubscrID. The
    // visits done in ActVisits are tested on their own and not added to the lines: with a limit of
    // 10, 6 live lines and 7 visits done pass, while 10 of either refuse.
    if (visits) {
        if (liveGroupLines(data, clientNumber, bookGroupId, QStringLiteral(" AND d.SubscrID = ?"), {c.id}) >= *visits) return false;
        const QVariant done = scalar(data.database(), QStringLiteral("SELECT VisitsDone FROM ActVisits WHERE InscrID = ? AND ActID = ?"),
                                     {c.id, bookGroupId});
        if (done.isValid() && done.toInt() >= *visits) return false;
    }
    // From here on the counts take all the member's live lines in the group, whichever inscription
    // they are on, so a second inscription does not open a second monthly, weekly or daily
    // allowance.
    const QString between = QStringLiteral(" AND d.resDate >= ? AND d.resDate <= ?");
    if (perMonth) {
        // The last day is found by going one month on and one day back, which suits any month
        // length: a date in April gives 1 to 30 April.
        const QDate first(date.year(), date.month(), 1);
        if (liveGroupLines(data, clientNumber, bookGroupId, between, {first, first.addMonths(1).addDays(-1)}) >= *perMonth) return false;
    }
    if (perWeek) {
        const WeekRange w = weekRangeOf(date);
        if (liveGroupLines(data, clientNumber, bookGroupId, between, {w.first, w.last}) >= *perWeek) return false;
    }
    if (perDay && liveGroupLines(data, clientNumber, bookGroupId, QStringLiteral(" AND d.resDate = ?"), {date}) >= *perDay) return false;
    return true;
}

// Checks one inscription against its own weekly and total limits first, then those of its type for
// the group. The order does not change the answer, since one failing limit is enough to pass the
// candidate over.
bool candidateLimitsHold(const TData& data, const Candidate& c, int clientNumber, int bookGroupId, const QDate& date,
                         const QDate& today) {
    if (c.maxPerWeek) {
        const WeekRange w = weekRangeOf(date);
        if (liveLinesOnInscription(data, clientNumber, c.id, w.first, w.last) >= *c.maxPerWeek) return false;
    }
    if (c.maxVisits && liveLinesOnInscription(data, clientNumber, c.id, QDate(), QDate()) >= *c.maxVisits) return false;
    if (!groupLimitsHold(data, c, clientNumber, bookGroupId, date)) return false;
    // The desk's count of the week's visits, while it is the count of this week.
    if (c.maxPerWeek && c.weekNr && *c.weekNr == date.weekNumber() && date.year() == today.year() &&
        c.visitsLastWeek.value_or(0) >= *c.maxPerWeek)
        return false;
    return true;
}

}  // namespace

// Returns the ID of the inscription a booking on `date` can be put on, or 0. Candidates are the
// member's inscriptions whose type has a row for the booking group and that are valid on that
// date, which need not be today. They are tried by ascending ID, so the oldest number that holds
// all limits wins.
int FindOnlineBookingInscription(const TData& data, int clientNumber, int bookGroupId, const QDate& date, const QDate& today) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT i.ID, i.SubscrID, i.StartDate, i.EndDate, i.BonusDays, i.MaxVisits, i.VisitsDone, i.Status, "
                                         "i.MaxVisitsPerWeek, i.VisitsLastWeek, i.WeekNr FROM Inscriptions i "
                                         "JOIN InscrTypeReserv t ON t.ID = i.SubscrID WHERE i.ClientID = ? AND t.ResID = ? ORDER BY i.ID"),
                          {clientNumber, bookGroupId});
    std::vector<Candidate> candidates;
    while (q.next()) {
        const QDate startDate = storedDate(q.value(2)), endDate = storedDate(q.value(3));
        const int bonus = optInt(q.value(4)).value_or(0);
        const int status = optInt(q.value(7)).value_or(0);
        if (!startDate.isValid() || date < startDate) continue;
        // Bonus days lengthen the inscription: an end on 31 March with 5 bonus days still allows 5
        // April and refuses 6 April. An inscription without an end date is never a candidate.
        if (!endDate.isValid() || date > endDate.addDays(bonus)) continue;
        // Visits done must stay below the maximum: 9 of 10 passes, 10 of 10 does not.
        if (optInt(q.value(6)).value_or(0) >= optInt(q.value(5)).value_or(kUnlimitedVisits)) continue;
        if (status == 2 || status == 3) continue;
        Candidate c;
        c.id = q.value(0).toInt();
        c.type = q.value(1).toInt();
        // Kept empty when it is empty in the row, so that candidateLimitsHold skips the total
        // limit instead of comparing with kUnlimitedVisits.
        c.maxVisits = optInt(q.value(5));
        c.maxPerWeek = optInt(q.value(8));
        c.visitsLastWeek = optInt(q.value(9));
        c.weekNr = optInt(q.value(10));
        candidates.push_back(c);
    }
    if (candidates.empty()) return 0;
    // For a group with SubscrRes set the first candidate is taken as it is, without the limits per
    // week, per group or on the number of lines.
    if (scalar(data.database(), QStringLiteral("SELECT SubscrRes FROM BookGroupNames WHERE ID = ?"), {bookGroupId}).toBool())
        return candidates.front().id;
    for (const Candidate& c : candidates)
        if (candidateLimitsHold(data, c, clientNumber, bookGroupId, date, today)) return c.id;
    return 0;
}

// Adds the type's VIP and student flags to the inscription found. With ID 0 both keep their
// defaults, and BookOnline then prices without them.
OnlineBookingInscription GetOnlineBookingInscription(const TData& data, int clientNumber, int bookGroupId, const QDate& date,
                                                     const QDate& today) {
    OnlineBookingInscription out;
    out.id = FindOnlineBookingInscription(data, clientNumber, bookGroupId, date, today);
    if (out.id == 0) return out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT t.VIP, t.Student FROM Inscriptions i JOIN InscrTypes t ON t.ID = i.SubscrID WHERE i.ID = ?"),
                          {out.id});
    if (q.next()) {
        out.vip = q.value(0).toBool();
        out.student = q.value(1).toBool();
    }
    return out;
}

OnlineBookingResult BookOnline(TData& data, int clientNumber, int resId, int count, const QTime& start, const QDate& date,
                               const MemberBookingHooks& hooks, const QDateTime& now) {
    OnlineBookingResult out;
    auto refuse = [&](const QString& code) {
        out.code = code;
        return out;
    };
    const WorkstationSettings& s = ws();
    const QDate today = now.date();
    // The checks in their order, on the rows as they stand; those another desk can change
    // meanwhile are made again below on locked rows, and those decide.
    if (!FindMemberByNumber(data, clientNumber)) return refuse(oc::kNoMember);
    if (hasMaxBookingsOfDay(data, clientNumber, date)) return refuse(oc::kMaxBookingsOfDay);
    const std::optional<OnlineResource> found = readResource(data, resId);
    if (!found || !found->groupFound) return refuse(oc::kNoResource);
    const SlotResource& res = found->slot;
    out.resComplete = res.resComplete;
    // Asked before the transaction opens. AddNoShowPenalties may sell a penalty and answer true in
    // the same call; inside the transaction the refusal would undo that sale.
    if (hooks.addNoShowPenalties && hooks.addNoShowPenalties(data, clientNumber)) return refuse(oc::kNoShows);
    // A tick of 00:30 is 1800 seconds, so a start at 10:00 ends at 10:30. Without a tick the end
    // equals the start, and QTime wraps at midnight, so 23:30 ends at 00:00.
    const QTime end = start.addSecs(found->tick.isValid() ? found->tick.msecsSinceStartOfDay() / 1000 : 0);
    // The slot must exist before it can be locked. It is obtained outside the transaction below,
    // so a refusal there does not take it away again.
    const int atomId = EnsureAtom(data, {resId, date, start}, end, capacityValue(found->maxQty));
    // A child-care slot may hold several lines of one member, one for each child, so the test for
    // a double booking is left out there.
    if (!found->childCare && isAlreadyBookedInSlot(data, atomId, clientNumber)) return refuse(oc::kAlreadyInSlot);
    if (!fits(data, res, atomId, count)) return refuse(oc::kSlotFull);

    try {
        Transaction tx(data.database());
        namespace m = tbl::Members;
        // The member is locked first, the slot second and the inscription last. CancelOnline takes
        // the first two in the same order; turning it round in one place could leave a booking and
        // a cancel waiting for each other.
        const std::optional<QVariantMap> member = LockBookingMember(data, clientNumber);
        if (!member) throw Refused{oc::kNoMember};
        if (!LockAtom(data, atomId)) throw Refused{oc::kSlotFull};
        // Two requests of one member can both pass the first checks. The second waits for the
        // member's lock, and this count then sees what the first one committed.
        if (hasMaxBookingsOfDay(data, clientNumber, date)) throw Refused{oc::kMaxBookingsOfDay};
        if (!found->childCare && isAlreadyBookedInSlot(data, atomId, clientNumber)) throw Refused{oc::kAlreadyInSlot};
        if (!fits(data, res, atomId, count)) throw Refused{oc::kSlotFull};

        bool entitled = IsClientEntitledToday(data, clientNumber, true, today);
        const OnlineBookingInscription ins = GetOnlineBookingInscription(data, clientNumber, res.bookGroup, date, today);
        // The code also tells whether the member would have had an inscription for the date, which
        // is why the inscription is looked up before the stop period is tested.
        if (IsInStopPeriod(data, clientNumber, date)) throw Refused{ins.id > 0 ? oc::kStopPeriod : oc::kStopPeriodNoRight};
        // Without an inscription the booking goes on only when BookMinCardWithoutInscr is set and
        // the resource does not demand one through useWithIns; either condition alone is not
        // enough.
        if (ins.id == 0 && (!s.BookMinCardWithoutInscr || res.useWithIns)) throw Refused{oc::kNoInscription};

        // The payment, as the client rules of the desk settle it.
        const int places = placesTaken(res, count);
        // With this setting the general entitlement found above no longer counts: only an
        // inscription valid for this booking group makes the member entitled, for the visits as
        // well as for the price.
        if (s.OnlyActivitiesInscr) entitled = ins.id > 0;
        ClientRulesInput in;
        in.places = places;
        in.inscriptionId = ins.id;
        in.inscriptionVip = ins.vip;
        if (ins.id > 0) {
            // Locked before its visits are read, so that the visits left cannot change between
            // this calculation and the write. Of 10 visits with 8 done 2 are left, and with 11
            // done 0 rather than -1; an empty MaxVisits leaves `visitsLeft` at its default.
            if (const std::optional<InscriptionRecord> row = lockInscriptionForChange(data, ins.id)) {
                in.visitPrice = Money::fromVariant(scalar(data.database(), QStringLiteral("SELECT ActPrice FROM InscrTypes WHERE ID = ?"),
                                                          {row->SubscrID}));
                // Visits are worth something to a member only.
                if (entitled && row->MaxVisits) in.visitsLeft = std::max(0, *row->MaxVisits - row->VisitsDone);
            }
        }
        in.clubCard = res.clubCard;
        // The balance and its credit limit must come from the same card: Amount with MaxCredit for
        // a club-card resource, Minutes with MinCardMaxCredit for any other.
        in.balance = Money::fromVariant(valueOf(*member, res.clubCard ? QString(m::Amount) : QString(m::Minutes)));
        in.maxCredit = res.clubCard ? s.MaxCredit : s.MinCardMaxCredit;
        in.cashSessionOpen = true;  // the portal has no till: the club card is charged without one
        const ClientRulesPrice pk = ClientRulesPriceKind(entitled, ins.vip, ins.id, res.clubCard, res.minCardTariff);
        // This price feeds the payment rules. The one stored on the line is looked up separately
        // below and can differ, as its category is chosen in another way.
        in.unitPrice = GetReservationPrice(data, pk.category, resId, clientNumber, start, date, pk.plain);
        const ClientRulesResult rules = ComputeClientRules(in);
        if (!rules.allowed) throw Refused{oc::kCannotPay};

        // The line records the price of the member's own category.
        const int lineKind = !entitled ? kPriceNonMember : ins.vip ? kPriceVIP : ins.student ? kPriceStudent : kPriceMember;
        const Money linePrice = GetReservationPrice(data, lineKind, resId, clientNumber, start, date, ins.id > 0 && !res.clubCard);

        // The claim has the last word on the places, even after `fits` has passed. It comes before
        // WriteMemberBooking, so no booking is written for a slot that could not be claimed.
        if (!ClaimSlotPlaces(data, atomId, places)) throw Refused{oc::kSlotFull};
        FillAtomLaunchStatus(data, atomId);
        MemberBookingWrite w;
        w.memberNumber = clientNumber;
        w.resId = resId;
        w.resName = res.name;
        w.clubCard = res.clubCard;
        w.date = date;
        w.start = start;
        w.paid = true;
        w.inscriptionId = ins.id;
        w.visitsUsed = rules.visitsUsed;
        w.rest = rules.rest;
        // A portal booking only takes its visits (no points, no restart of the inscription from
        // a request), and its history names the slot's start with seconds, as its cancel does.
        w.countAsDeskVisit = false;
        w.reasonTimeFormat = QStringLiteral("HH:mm:ss");
        // QtyBooked holds the places taken, not the count asked for: one person on a resource of 4
        // that is booked whole is stored as 4, the same number that was claimed and priced.
        w.line = {{"AtomID", atomId}, {"CliNum", clientNumber}, {"CliType", 0}, {"ResType", kResTypeOnline}, {"Periodic", false},
                  {"ResID", resId}, {"resDate", date}, {"StartTime", start}, {"ExtStatus", vsNOTCONFIRMED}, {"Qtycame", 0},
                  {"Joinee", false}, {"CheckoutInTime", 1}, {"Tanning", false},
                  {"Cliname", valueOf(*member, m::Lastname).toString() + QLatin1Char(' ') + valueOf(*member, m::Name).toString()},
                  {"PhoneNo", valueOf(*member, m::Phone).toString()}, {"GroupID", 0}, {"QtyBooked", places}, {"VIP", ins.vip},
                  {"SubscrID", ins.id}, {"Status", srBOOKED}, {"Price", linePrice.toVariant()}, {"Bookdate", today},
                  {"BookTime", now.time()}};
        // A result of 0 means no line was written; throwing then also gives back the places
        // claimed above.
        const int lineId = WriteMemberBooking(data, w, hooks, today);
        if (lineId == 0) throw Refused{oc::kCannotPay};
        tx.commit();
        out.code = oc::kBooked;
        out.lineId = lineId;
        return out;
    } catch (const Refused& r) {
        // Only refusals become codes here. Other exceptions, such as a database error, pass on to
        // the caller.
        return refuse(r.code);
    }
}

// The deadline comes from the resource's CancelPeriod; an empty period is handed on as empty, not
// as 0.
bool IsTooLateToCancel(const TData& data, int resId, const QDate& date, const QTime& start, const QDateTime& now) {
    const std::optional<int> period =
        storedInt(scalar(data.database(), QStringLiteral("SELECT CancelPeriod FROM Resourses WHERE ID = ?"), {resId}));
    return IsCancelTooLate(CancelDeadline(date, start, period), now);
}

// Cancels one line of the member in the slot and answers kBooked when that succeeded, the same
// code a successful booking gives.
QString CancelOnline(TData& data, int clientNumber, int resId, const QTime& start, const QDate& date, const QDateTime& now,
                     const GiveBackHooks& hooks) {
    const std::optional<AtomRow> atom = FindAtom(data, {resId, date, start});
    if (!atom) return oc::kNoLineToCancel;
    // Tested before the member's lines are looked for, so a late request gets this answer even
    // when he has no booking in the slot.
    if (IsTooLateToCancel(data, resId, date, start, now)) return oc::kTooLateToCancel;
    namespace rd = tbl::ReservDetails;
    Transaction tx(data.database());
    // The member, then the slot, as a booking takes them.
    LockBookingMember(data, clientNumber);
    LockAtom(data, atom->id);
    // The earliest booked first: a member with two children in one child-care slot cancels
    // them one by one.
    const std::vector<QVariantMap> lines =
        selectRows(data, rd::TABLE, QStringLiteral("AtomID = ? AND CliType = 0 AND CliNum = ? AND ") + liveLine(), {atom->id, clientNumber},
                   QStringLiteral("Bookdate, BookTime, ID"));
    if (lines.empty()) {
        tx.commit();  // nothing written
        return oc::kNoLineToCancel;
    }
    const int lineId = valueOf(lines.front(), rd::ID).toInt();
    // Must run before the update below, while the line still holds the visits and money it
    // borrowed.
    CancelSecondPlayers(data, lineId, true, kCancelTypeOnline, hooks, now);
    // Nothing is given back twice.
    UpdateBookingLine(data, lineId, {{QString(rd::BorrVisits), QVariant()}, {QString(rd::BorrMoney), QVariant()},
                                     {QString(rd::Price), QVariant()}});
    tx.commit();
    return oc::kBooked;
}

}  // namespace vd
