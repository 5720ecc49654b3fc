/*
 * Books a slot for the member at the reservation kiosk, from a touched grid cell or from a row of
 * the slot list, as a plain booking, a move of an earlier booking or a second player's place. Both
 * entries build a Road, which carries the session, the screen's hooks and the growing outcome
 * through the steps. The order is: resource, age and gender limits, shared booking rules, question
 * to the member, then bookSlot. A refusal returns early with what road.out holds by then, so flags
 * must be set before that return. The grid looks up or makes the slot's atom after the member has
 * agreed, while the list starts from an atom that exists.
 */
#include "reservations/kiosk_booking.h"

#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/booking_entitlement.h"
#include "desk/checkin_support.h"
#include "desk/visits.h"
#include "memberships/inscriptions.h"
#include "reservations/booking_checks.h"
#include "resources/booking_lines.h"
#include "resources/resource_prices.h"
#include "resources/slot_places.h"
#include "resources/sunbed_checks.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace vd {

namespace {

// An invalid date gives an empty text, so a message argument may be blank but keeps its place.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
QString timeText(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

// One attempt of the road: the screens' hooks and what it has done so far.
struct Road {
    // The references live in the entry routine's arguments, so a Road must not outlast that call.
    // Only `out` is its own, and it is returned by copy.
    TData& data;
    KioskSession& session;
    const KioskBookingHooks& hooks;
    const QDateTime& now;
    const KioskBookingContext& context;
    KioskBookingOutcome out;

    // The outcome keeps the message even when the screen gave no hook. A later call replaces the
    // earlier message and its arguments.
    void tell(int message, const QStringList& args = {}) {
        out.message = message;
        out.args = args;
        if (hooks.tell) hooks.tell(message, args);
    }
    // Without a hook the answer is no, so a booking that needs the member's consent is not made.
    bool ask(int message, const QStringList& args) { return hooks.askYesNo && hooks.askYesNo(message, args); }
    void reload() {
        out.reloaded = true;
        if (hooks.reloadClientList) hooks.reloadClientList();
    }
    // A refusal: its message, then the list reloaded.
    KioskBookingOutcome stop(int message, const QStringList& args = {}) {
        // The member sees the message before the list is redrawn. The returned outcome is a copy:
        // a flag set on `out` afterwards is missing from it.
        tell(message, args);
        reload();
        return out;
    }
    void confirmAtOnce() {
        // Needs out.lineId, so it may run only after bookSlot has succeeded.
        out.confirmed = true;
        if (hooks.confirmAtOnce) hooks.confirmAtOnce(out.lineId);
    }
};

// The slot's resource as the road reads it; nothing when it is gone.
struct RoadResource {
    SlotResource res;
    // When set, commonChecks may refuse the booking for the sake of today's slot at the same start
    // (see priorRule).
    bool priorRes = false;
    bool blockTickets = false;    // no reservation ticket for it
    bool useEnd = false;          // its booking group is free of the free-booking rules
    // On the list a group with this flag needs an inscription, unless groupWithoutInscr lifts
    // that.
    bool groupSubscrRes = false;
    bool groupWithoutInscr = false;
    int groupTick = 0;            // minutes
    ActivityLimits limits;
};

std::optional<RoadResource> readRoadResource(const TData& data, int resId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT * FROM Resourses WHERE ID = ?"), {resId});
    // Only a missing resource row gives nothing. A missing booking group leaves the group's flags
    // false and its tick 0.
    if (!q.next()) return std::nullopt;
    RoadResource r;
    r.limits = activityLimitsOf(q.record());
    r.priorRes = q.record().value(QStringLiteral("PriorRes")).toBool();
    r.blockTickets = q.record().value(QStringLiteral("BlockTickets")).toBool();
    r.res = ReadSlotResource(data, resId);
    QSqlQuery g = execSql(data.database(), QStringLiteral("SELECT UseEnd, SubscrRes, WithoutInscr, Tick FROM BookGroupNames WHERE ID = ?"),
                          {r.res.bookGroup});
    if (g.next()) {
        r.useEnd = g.value(0).toBool();
        r.groupSubscrRes = g.value(1).toBool();
        r.groupWithoutInscr = g.value(2).toBool();
        // Tick may arrive as a time or as a plain number. A time of 01:30 becomes 5,400,000 ms /
        // 60000 = 90 minutes; a value that is no valid time is taken as minutes already.
        r.groupTick = g.value(3).toTime().isValid() ? g.value(3).toTime().msecsSinceStartOfDay() / 60000 : g.value(3).toInt();
    }
    return r;
}

// The age and gender limits, which tell their own message; true when the member may go on.
bool admitted(Road& road, const RoadResource& r) {
    // The traits are read once for both limits. A refusal here tells its message without reloading
    // the list, and the callers then return road.out as it stands.
    const MemberTraits traits = memberTraitsOf(road.data, road.session.memberNumber);
    auto notice = [&](int message) { road.tell(message); };
    if (IsRefusedByAge(r.limits, traits, road.now.date(), notice)) return false;
    if (IsRefusedByGender(r.limits, traits, notice)) return false;
    return true;
}

// The latest start the now mode books: `hours` ahead, 23:50:00 when that passes midnight.
QTime nowLimit(const QTime& now, int hours) {
    // Counted in whole seconds of the day. With 2 hours, 21:15 gives 23:15, while 23:00 would
    // reach 25:00 and gives 23:50. A sum of exactly 24:00 also falls back to 23:50, because QTime
    // cannot hold it.
    const qint64 secs = qint64(now.msecsSinceStartOfDay() / 1000) + qint64(hours) * 3600;
    if (secs >= 24 * 3600 || secs < now.msecsSinceStartOfDay() / 1000) return QTime(23, 50);
    return QTime::fromMSecsSinceStartOfDay(int(secs * 1000));
}

// Earlier than the free-booking time less one second: the member may not book yet.
bool beforeFreeBooking(const QTime& now, const QTime& after) { return now < after.addSecs(-1); }

// The inscription the booking rides on, and whether it lies in its free-bookkeeping window.
struct RoadInscription {
    // 0 when no inscription was found.
    int id = 0;
    bool freeWindow = false;
};

// Stopped means road.stop told the refusal and reloaded the list. Ended means the child care check
// refused, which reloads nothing. The callers leave on either.
enum class Road3 { Pass, Stopped, Ended };

// The checks the grid and the list share, in their order (the list takes the prior-reservation
// rule after the second free-booking rule).
Road3 commonChecks(Road& road, const RoadResource& r, int resId, const QDate& date, const QTime& start, int slotMinutes, bool list,
                   RoadInscription& ins) {
    const WorkstationSettings& s = ws();
    KioskSession& k = road.session;
    const QDate today = road.now.date();
    const QTime nowTime = road.now.time();
    if (k.NowMode) {
        const QTime limit = nowLimit(nowTime, s.NowBookHours);
        if (start > limit) {
            road.stop(kMsgKioskNowLimit, {timeText(limit)});
            return Road3::Stopped;
        }
    }
    // The sign of the result carries the window: -17 means inscription 17 inside its free window,
    // 17 the same one outside it, 0 none. On a club card resource the negative sign still gives
    // the id but no free window.
    const int found = FindInscriptionForBooking(road.data, k.memberNumber, r.res.bookGroup, 0, date, start, road.now);
    ins.id = std::abs(found);
    ins.freeWindow = found < 0 && !r.res.clubCard;
    // The free-booking rules bind only a session that has a free-booking time, on a group not
    // exempt from them, outside the inscription's free window.
    const bool limited = k.FreeBookingAfterTime.isValid() && !r.useEnd && !ins.freeWindow;
    // This rule looks at bookings for today only; the one in afterLastRule does not depend on the
    // booked date.
    if (s.FreebookingAfter && limited && date == today && beforeFreeBooking(nowTime, k.FreeBookingAfterTime)) {
        road.stop(kMsgKioskFreeBookingTime, {timeText(k.FreeBookingAfterTime)});
        return Road3::Stopped;
    }
    // Refuses when today has a slot of this resource at the same start and the member's last
    // booking of that slot lies before today or does not exist. It is a lambda because the grid
    // and the list ask it at different points, and its queries run only when it is reached.
    auto priorRule = [&] {
        if (!r.priorRes) return false;
        const QDate last = GetLastSlotBookingDate(road.data, k.memberNumber, resId, start, today);
        return (!last.isValid() || today > last) && SlotAtomExists(road.data, resId, today, start);
    };
    // Compares the present moment with the session's date and time, not the day being booked. With
    // the 10th at 08:00:00 the member is refused all through the 9th and on the 10th until
    // 07:59:59. Without a date today stands in, so the time alone decides.
    auto afterLastRule = [&] {
        if (!s.FreebookingAfterAlways || !limited) return false;
        const QDate afterDate = k.FreeBookingAfterDate.isValid() ? k.FreeBookingAfterDate : today;
        return today < afterDate || (today == afterDate && beforeFreeBooking(nowTime, k.FreeBookingAfterTime));
    };
    auto afterLastArgs = [&] {
        const QDate afterDate = k.FreeBookingAfterDate.isValid() ? k.FreeBookingAfterDate : today;
        return QStringList{dateText(afterDate), timeText(k.FreeBookingAfterTime)};
    };
    // The first refusal is the one the member reads, so moving this rule changes which message he
    // gets when several apply.
    if (!list && priorRule()) {
        road.stop(kMsgKioskPriorReservation);
        return Road3::Stopped;
    }
    if (afterLastRule()) {
        road.stop(kMsgKioskFreeBookingDate, afterLastArgs());
        return Road3::Stopped;
    }
    if (list && priorRule()) {
        road.stop(kMsgKioskPriorReservation);
        return Road3::Stopped;
    }
    if (list && ins.id == 0 && r.groupSubscrRes && !r.groupWithoutInscr) {
        road.stop(kMsgKioskInscriptionNeeded);
        return Road3::Stopped;
    }
    // On the list, groups with groupSubscrRes are left out here because the check above has
    // settled them; otherwise groupWithoutInscr would have no effect when this setting is on.
    if (s.OnlyActivitiesInscr && ins.id == 0 && !s.BookMinCardWithoutInscr && !(list && r.groupSubscrRes)) {
        road.stop(kMsgKioskInscriptionNeeded);
        // Set after stop, yet it reaches the screen, because the caller returns road.out and not
        // the copy stop gave back.
        if (!list) road.out.redrawOnly = true;
        return Road3::Stopped;
    }
    // The list passes 0 as slotMinutes, so its length must come from the group. The check below
    // takes seconds: 45 minutes are passed as 2700.
    int minutes = slotMinutes;
    // The list's slot is as long as its booking group's time unit.
    if (list) minutes = r.groupTick;
    auto notice = [&](int message, const QString& name, const QString& time) { road.tell(message, {name, time}); };
    if (CheckChildCareReservation(road.data, k.memberNumber, resId, date, start, minutes * 60, notice)) return Road3::Ended;
    return Road3::Pass;
}

bool sunbedLimitsRefuse(Road& road, const QDate& date) {
    // The day is tested before the week, so a member over both limits is told about the day.
    // Neither refusal reloads the list.
    if (HasTanningBookingOnDate(road.data, road.session.memberNumber, date)) {
        road.tell(kMsgTanningBookedThatDay);
        return true;
    }
    if (IsTanningWeekLimitReached(road.data, road.session.memberNumber, date)) {
        road.tell(kMsgTanningWeekLimit);
        return true;
    }
    return false;
}

// Today's fitness visit covers the booking: a booking of today on an inscription whose visits
// are used up by that visit, made fewer than SubtractFromFitness whole hours after its check-in.
bool coveredByFitnessVisit(const TData& data, int memberNumber, int inscriptionId, const QDate& date, const QDateTime& now) {
    const int window = ws().SubtractFromFitness;
    // A window of 0 or less switches the rule off, and no query is made for another day's booking
    // or without an inscription.
    if (date != now.date() || window <= 0 || inscriptionId <= 0) return false;
    const std::optional<InscriptionRecord> ins = readInscriptionById(data, inscriptionId);
    // The inscription must have a visit limit that is exactly reached, with its last visit today,
    // for example 10 of 10. One without a limit never qualifies.
    if (!ins || ins->LastVisit != now.date() || !ins->MaxVisits || *ins->MaxVisits != ins->VisitsDone) return false;
    const std::optional<VisitRecord> visit = FindRecentVisit(data, memberNumber, 0, now);
    if (!visit || !visit->Checkin.isValid()) return false;
    // Both divisions drop the remainder. With a window of 2 and a check-in at 10:00, 11:59 gives
    // 119 minutes, thus 1 hour, and is covered; 12:00 gives 2 and is not.
    const int minutes = visit->Checkin.secsTo(now.time()) / 60;
    return minutes / 60 < window;
}

// The option the member picks goes on the slot's memo as four lines: an empty one, his
// identification and full name, the option, an empty one.
void noteOption(Road& road, int atomId, int resId) {
    // The booking line exists already at this point. No hook, no options or no choice simply
    // leaves the memo as it was.
    if (!road.hooks.chooseOption) return;
    const QStringList options = ResourceOptions(road.data, resId);
    if (options.isEmpty()) return;
    // The member is asked before the transaction opens, so no lock on the slot is held while he
    // decides.
    const std::optional<QString> chosen = road.hooks.chooseOption(resId, options);
    if (!chosen) return;
    QSqlQuery m = execSql(road.data.database(), QStringLiteral("SELECT IDMethod FROM Members WHERE Number = ?"), {road.session.memberNumber});
    const QString idMethod = m.next() ? m.value(0).toString() : QString();
    const QString who = idMethod + QLatin1Char(' ') + BookingMemberName(road.data, road.session.memberNumber);
    Transaction tx(road.data.database());
    // The lock comes before the memo is read, so that text another desk adds meanwhile is not
    // overwritten by an older copy.
    if (!LockAtom(road.data, atomId)) return;
    QString memo = scalar(road.data.database(), QStringLiteral("SELECT Memo FROM Reservations WHERE ID = ?"), {atomId}).toString();
    // Ends an unfinished last line first, otherwise the leading break below would only close it
    // and the empty line would be lost. A memo "abc" grows to "abc", an empty line, the member,
    // the option and an empty line.
    if (!memo.isEmpty() && !memo.endsWith(QLatin1Char('\n'))) memo += QLatin1Char('\n');
    memo += QLatin1Char('\n') + who + QLatin1Char('\n') + *chosen + QLatin1String("\n\n");
    UpdateAtom(road.data, atomId, {{QStringLiteral("Memo"), memo}});
    tx.commit();
}

// The slot's atom, made when it went missing since the screen was drawn.
int slotAtom(TData& data, int resId, const QDate& date, const QTime& start, int slotMinutes) {
    // The screen may be older than the database, so the atom is searched by resource, date and
    // start. If it must be made, its end comes from the slot's length: 10:00 and 45 minutes give
    // 10:45.
    if (const std::optional<AtomRow> a = FindAtom(data, {resId, date, start})) return a->id;
    return EnsureResourceAtom(data, {resId, date, start}, start.addSecs(slotMinutes * 60));
}

// Holds what all roads have in common. The callers add the line to move, the take-over or the
// second player themselves, before bookSlot.
KioskLineOptions lineOptions(const Road& road, const RoadInscription& ins, bool unpaid) {
    KioskLineOptions o;
    o.inscriptionId = ins.id;
    o.unpaid = unpaid;
    o.atDesk = road.context.atDesk;
    o.nowMode = road.session.NowMode;
    o.vip = road.session.ClientIsVIP;
    o.student = road.session.ClientIsStudent;
    return o;
}

// The booking line and its payment (BookClient), then what follows a new line: the option, the
// ticket and the notice of a court another member may join. Sets out.booked and out.lineId;
// false with the refusal told.
bool bookSlot(Road& road, const RoadResource& r, int atomId, const QDate& date, const QTime& start, KioskLineOptions options) {
    const WorkstationSettings& s = ws();
    // The slot's resource id comes from the freshly read resource, not from the screen.
    const BookingSlot slot{atomId, r.res.id, date, start, 0, false};
    // A second player pays whatever his visit of today.
    if (!options.secondPlayer)
        options.unpaid = options.unpaid || coveredByFitnessVisit(road.data, road.session.memberNumber, options.inscriptionId, date, road.now);
    // The booking itself is decided here. A refusal without a message leaves out.message as it
    // was, so callers must look at out.booked and not at the message.
    const MemberBookingOutcome o = BookClient(road.data, slot, road.session.memberNumber, options, standardMemberBookingHooks(), road.now);
    if (!o.booked()) {
        if (o.message != 0) road.tell(o.message, o.args);
        return false;
    }
    road.out.booked = true;
    road.out.lineId = o.lineId;
    // Set only after success, so a refused move does not report the old booking as moved.
    road.out.moved = options.lineToMove > 0;
    // A second player gets no option, no ticket and no notice about joining.
    if (options.secondPlayer) return true;
    noteOption(road, atomId, r.res.id);
    if (s.PrintResTicket) {
        // The tanning branch stands apart from the other: without its hook nothing is printed,
        // rather than an ordinary ticket, and blockTickets is not consulted.
        if (r.res.tanning) {
            if (road.hooks.printTanningTicket) road.hooks.printTanningTicket(road.data, o.lineId);
        } else if (!r.blockTickets && road.hooks.printReservationTicket) {
            road.hooks.printReservationTicket(road.data, o.lineId);
        }
    }
    // Concerns resources taken as a whole that hold more than one player. It is skipped while
    // following slots are booked.
    if (r.res.resComplete && r.res.maxQty > 1 && !road.context.nextSlotBooking) {
        QSqlQuery l = execSql(road.data.database(), QStringLiteral("SELECT BorrVisits, BorrMoney FROM ReservDetails WHERE ID = ?"), {o.lineId});
        // True when the line took visits but no money. One visit and 0.00 suppresses the notice if
        // BlockJoins_g is set; one visit and 5.00 does not.
        const bool visitsOnly = l.next() && l.value(0).toInt() > 0 && Money::fromVariant(l.value(1)) <= Money();
        if (!(s.BlockJoins_g && visitsOnly)) {
            // Calls the hook directly instead of road.tell, so this notice is not recorded in the
            // outcome as if it were a refusal.
            if (road.hooks.tell) road.hooks.tell(kMsgKioskJoinableCourt, {});
        }
    }
    return true;
}

// The booking a move gives up: the screen's, else the one the kiosk's schedule chose.
int lineBeingMoved(const KioskSession& session, const KioskBookingContext& context) {
    // The result is 0 or less when neither names a booking; both callers then stop before writing.
    return context.lineToMove > 0 ? context.lineToMove : session.lineToMove;
}

// The old booking of a move, as message 110 names it.
QStringList movedLineTexts(const TData& data, int lineId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT r.Name, d.resDate, d.StartTime FROM ReservDetails d LEFT JOIN Resourses r ON r.ID = d.ResID "
                                         "WHERE d.ID = ?"),
                          {lineId});
    // A vanished line still gives three texts, because the caller appends the new slot's three and
    // the message counts on their positions.
    if (!q.next()) return {QString(), QString(), QString()};
    return {q.value(0).toString(), dateText(q.value(1).toDate()), timeText(q.value(2).toTime())};
}

KioskBookingOutcome secondPlayer(Road& road, const KioskCellTarget& t) {
    // Relies on the caller having turned away an empty text. Cells starting with a dot or a digit
    // from 1 to 9 are ones a plain booking takes, so here they only cause a redraw.
    const QChar first = t.text.at(0);
    if (first == QLatin1Char('.') || (first >= QLatin1Char('1') && first <= QLatin1Char('9'))) {
        road.out.redrawOnly = true;
        road.reload();
        return road.out;
    }
    const std::optional<RoadResource> r = readRoadResource(road.data, t.resId);
    if (!r || !admitted(road, *r)) return road.out;
    const WorkstationSettings& s = ws();
    // The inscription is read as in commonChecks, but the now limit, the free-booking rules and
    // the prior-reservation rule are not applied to a second player.
    const int found = FindInscriptionForBooking(road.data, road.session.memberNumber, r->res.bookGroup, 0, t.date, t.start, road.now);
    RoadInscription ins{std::abs(found), found < 0 && !r->res.clubCard};
    if (s.OnlyActivitiesInscr && ins.id == 0 && !s.BookMinCardWithoutInscr) {
        // Must come before stop, whose returned copy is what the screen receives.
        road.out.redrawOnly = true;
        return road.stop(kMsgKioskInscriptionNeeded);
    }
    auto notice = [&](int message, const QString& name, const QString& time) { road.tell(message, {name, time}); };
    if (CheckChildCareReservation(road.data, road.session.memberNumber, t.resId, t.date, t.start, t.slotLength * 60, notice))
        return road.out;
    if (!road.ask(kMsgKioskConfirmSecondPlayer, {t.rowName, dateText(t.date), timeText(t.start)})) return road.out;
    const int atomId = slotAtom(road.data, t.resId, t.date, t.start, t.slotLength);
    // The unpaid flag is false even inside the free window, and bookSlot does not look for a
    // covering fitness visit either.
    KioskLineOptions o = lineOptions(road, ins, false);
    o.secondPlayer = true;
    // Overrides the session's value that lineOptions copied, so the line is booked as outside the
    // now mode.
    o.nowMode = false;
    bookSlot(road, *r, atomId, t.date, t.start, o);
    // Runs after success and refusal alike, so the list shows the state as it now is.
    road.reload();
    return road.out;
}

}  // namespace

KioskBookingOutcome BookKioskCell(TData& data, KioskSession& session, const KioskCellTarget& t, const KioskBookingHooks& hooks,
                                  const QDateTime& now, const KioskBookingContext& context) {
    Road road{data, session, hooks, now, context, {}};
    // Empty cells, texts with a colon such as 10:00 and the first column are no slots: the touch
    // is ignored without a message or a redraw.
    if (t.text.isEmpty() || t.text.contains(QLatin1Char(':')) || t.column == 0) return road.out;
    // Must precede the bookable test below, which would turn away the taken cells a second player
    // touches.
    if (session.JoinMode) return secondPlayer(road, t);
    const QChar first = t.text.at(0);
    const bool bookable = first == QLatin1Char('.') || first == QChar(0x00A0) || (first >= QLatin1Char('1') && first <= QLatin1Char('9'));
    if (!bookable) {
        road.out.redrawOnly = true;
        road.reload();
        return road.out;
    }
    const std::optional<RoadResource> r = readRoadResource(data, t.resId);
    if (!r || !admitted(road, *r)) return road.out;
    RoadInscription ins;
    if (commonChecks(road, *r, t.resId, t.date, t.start, t.slotLength, false, ins) != Road3::Pass) return road.out;
    const WorkstationSettings& s = ws();
    // Comes after the common checks, so a move obeys the same rules as a new booking. It returns
    // before the sunbed limits.
    if (session.ShiftMode) {
        // A move without the booking it moves books nothing: never a second line.
        const int moving = lineBeingMoved(session, context);
        if (moving <= 0) return road.out;
        QStringList args = movedLineTexts(data, moving);
        // The message's arguments are the old resource, date and start, then the new ones, in that
        // order.
        args << t.rowName << dateText(t.date) << timeText(t.start);
        if (!road.ask(kMsgKioskConfirmMove, args)) return road.out;
        const int atomId = slotAtom(data, t.resId, t.date, t.start, t.slotLength);
        KioskLineOptions o = lineOptions(road, ins, ins.freeWindow);
        o.lineToMove = moving;
        bookSlot(road, *r, atomId, t.date, t.start, o);
        if (s.LogoffAfterReserve) {
            road.out.closeScreens = true;
            road.out.logOff = true;
        } else {
            road.out.refreshGrid = true;
            road.reload();  // the moved booking shows on the kiosk's list
        }
        return road.out;
    }
    // Either the screen's mark or the resource's own flag is enough to apply the limits.
    if ((t.sunbed || r->res.tanning) && sunbedLimitsRefuse(road, t.date)) return road.out;
    // When following slots are booked the member is not asked again for each.
    if (!context.nextSlotBooking && !road.ask(kMsgKioskConfirmBooking, {t.rowName, dateText(t.date), timeText(t.start)})) return road.out;
    const int atomId = slotAtom(data, t.resId, t.date, t.start, t.slotLength);
    bookSlot(road, *r, atomId, t.date, t.start, lineOptions(road, ins, ins.freeWindow));
    // In the now mode a new line goes straight to confirmation and the list is not reloaded here.
    // A refused booking falls to the reload.
    if (session.NowMode && road.out.booked) road.confirmAtOnce();
    else road.reload();
    return road.out;
}

KioskBookingOutcome BookKioskListSlot(TData& data, KioskSession& session, int atomId, bool takeOver, const KioskBookingHooks& hooks,
                                      const QDateTime& now, const KioskBookingContext& context) {
    Road road{data, session, hooks, now, context, {}};
    const std::optional<AtomRow> atom = ReadAtom(data, atomId);
    // Unlike the grid, the list makes no slot: if its atom has gone, nothing is booked and nothing
    // told.
    if (!atom) return road.out;
    const std::optional<RoadResource> r = readRoadResource(data, atom->resId);
    if (!r || !admitted(road, *r)) return road.out;
    RoadInscription ins;
    // The 0 is no real length; with `list` true the checks take the group's tick instead.
    if (commonChecks(road, *r, atom->resId, atom->date, atom->start, 0, true, ins) != Road3::Pass) return road.out;
    const WorkstationSettings& s = ws();
    if (session.ShiftMode) {
        const int moving = lineBeingMoved(session, context);
        if (moving <= 0) return road.out;
        // A move from the list goes ahead without the question the grid asks.
        KioskLineOptions o = lineOptions(road, ins, ins.freeWindow);
        o.lineToMove = moving;
        bookSlot(road, *r, atomId, atom->date, atom->start, o);
        if (s.LogoffAfterReserve) {
            road.out.closeScreens = true;
            road.out.logOff = true;
        } else {
            road.reload();
        }
        return road.out;
    }
    if (r->res.tanning && sunbedLimitsRefuse(road, atom->date)) return road.out;
    if (!context.nextSlotBooking && !road.ask(kMsgKioskConfirmBooking, {r->res.name, dateText(atom->date), timeText(atom->start)}))
        return road.out;
    KioskLineOptions o = lineOptions(road, ins, ins.freeWindow);
    o.takeOver = takeOver;
    bookSlot(road, *r, atomId, atom->date, atom->start, o);
    // Logging off applies only where the line is not to be confirmed at once. It returns before
    // the reload, since the screens close anyway.
    if (s.LogoffAfterReserve && !s.CommonListOnClies && !session.NowMode && road.out.booked) {
        road.out.closeScreens = true;
        road.out.logOff = true;
        return road.out;
    }
    // Here the confirmation runs before the reload below, so the list can show the line's new
    // state.
    if ((s.CommonListOnClies || session.NowMode) && road.out.booked) {
        road.confirmAtOnce();
        if (s.CloseResNow) road.out.closeScreens = true;
    }
    road.reload();
    return road.out;
}

KioskScreenExit KioskGridExit(const KioskSession& session, bool lastBooked) {
    const WorkstationSettings& s = ws();
    KioskScreenExit e;
    // A refused booking and the second player's mode leave the screens open.
    if (!lastBooked || session.JoinMode) return e;
    // The two settings exclude each other by mode: outside the now mode LogoffAfterReserve closes
    // and logs off, while in it CloseResNow closes without logging off. With both set in the now
    // mode the screens stay open.
    if (s.LogoffAfterReserve && !session.NowMode) {
        e.closeScreens = true;
        e.logOff = true;
    } else if (s.CloseResNow && session.NowMode && !s.LogoffAfterReserve) {
        e.closeScreens = true;
    }
    return e;
}

}  // namespace vd
