/*
 * Turns stored bookings, breaks, opening hours and tanning records into sun-bed decisions. Two
 * keys run through it: bookings, hours and breaks hang on a resource ID, minutes and activation
 * and cool-down times on a bench ID, and the resource's SB column links the two. For a panel, a
 * state routine looks for a line that holds the bed, falls back on the opening hours, and hands
 * its result to ShowSunbedPanelState, which adds the free-until time. For a booking, the member's
 * minutes and the bench's times feed the time-line arithmetic. For the spacing rule, the session
 * number is worked out first and passed on.
 */
#include "resources/sunbed_checks.h"

#include "core/db/stored_values.h"
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/booking_lines.h"

#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace vd {

namespace {
// A missing bench gives a null QVariant, which the callers' toInt() and toString() turn into the 0
// or empty name they promise.
QVariant benchValue(const TData& data, int sunbedId, const QString& column) {
    const auto rows = selectRows(data, tbl::Sunbenches::TABLE, QStringLiteral("IDS = ?"), {sunbedId});
    return rows.empty() ? QVariant() : valueOf(rows.front(), column);
}

// Times are compared to the second, as the lines store them.
QTime toSecond(const QTime& t) { return QTime(t.hour(), t.minute(), t.second()); }

// The answer of both state routines when no line holds the bed; lineId stays 0 and the times stay
// null.
SunbedStateResult openOrClosed(const TData& data, int resId, const QTime& now) {
    SunbedStateResult r;
    r.state = IsResourceOpenNow(data, resId, now) ? sbFREE : sbCLOSED;
    return r;
}

// Returns the number of lines booked in the week, not the limit; the caller compares it with
// MaxVisits. Sessions still to come count as well as past ones.
int weekLimitOf(const TData& data, int memberNumber, const QDate& day) {
    const WeekRange week = weekRangeOf(day);
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND resDate >= ? AND resDate <= ? "
                                 "AND Tanning = true AND Status <> ?"),
                  {memberNumber, week.first, week.last, srCANCELED})
        .toInt();
}
}  // namespace

int GetTanningMinutesKELVO(const TData& data, int memberNumber, int sunbedId) {
    const auto tanning = selectRows(data, tbl::Tanning::TABLE, QStringLiteral("PersNo = ?"), {memberNumber});
    if (tanning.empty()) return 0;
    const QVariantMap& t = tanning.front();
    for (int i = 1; i <= 8; ++i) {
        const QVariant id = valueOf(t, QStringLiteral("ID%1").arg(i));
        // A null slot must be skipped, since its toInt() is 0 and would match a bench ID of 0. A
        // match ends the search even with 0 minutes: ID3 = 7 with Min3 = 0 bars the member from
        // bench 7 whatever his skin type.
        if (!id.isNull() && id.toInt() == sunbedId) return valueOf(t, QStringLiteral("Min%1").arg(i)).toInt();
    }
    const int skin = valueOf(t, QString(tbl::Tanning::SkinType)).toInt();
    // Keeps the column name built below within T1 to T4; an empty skin type reads as 0 and ends
    // here.
    if (skin < 1 || skin > 4) return 0;
    return benchValue(data, sunbedId, QStringLiteral("T%1").arg(skin)).toInt();
}

int GetTanningMinutes(const TData& data, int memberNumber, int sunbedId) {
    return GetTanningMinutesKELVO(data, memberNumber, sunbedId);
}

// Collects the group's benches first, then asks for the minutes bench by bench and stops at the
// first above 0. A group without resources gives false.
bool HasSunbedWithTanningMinutes(const TData& data, int memberNumber, int bookGroupId) {
    std::vector<int> benches;
    for (QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT SB FROM Resourses WHERE IDBook = ? ORDER BY ID"), {bookGroupId});
         q.next();)
        benches.push_back(q.value(0).toInt());
    return std::any_of(benches.begin(), benches.end(), [&](int bench) { return GetTanningMinutes(data, memberNumber, bench) > 0; });
}

int GetSunbedActivationTime(const TData& data, int sunbedId) {
    return benchValue(data, sunbedId, QString(tbl::Sunbenches::ActivationTime)).toInt();
}

int GetSunbedCoolDownTime(const TData& data, int sunbedId) {
    return benchValue(data, sunbedId, QString(tbl::Sunbenches::CoolDownTime)).toInt();
}

QString GetSunbedName(const TData& data, int sunbedId) {
    return benchValue(data, sunbedId, QString(tbl::Sunbenches::Name)).toString();
}

// A member with 0 minutes still gets a time line, with startTime equal to finishTime, so whether
// he may tan has to be asked separately.
SunbedSessionTimes MemberSunbedSession(const TData& data, int memberNumber, int sunbedId, const QTime& start) {
    return sunbedSessionTimes(start, GetSunbedActivationTime(data, sunbedId), GetTanningMinutes(data, memberNumber, sunbedId),
                              GetSunbedCoolDownTime(data, sunbedId));
}

// Start 10:00, activation 3, tanning 12, cool-down 5: lamps on 10:03, off 10:15, free again 10:17,
// as only 5 - 3 = 2 minutes of cooling remain. With a cool-down of 2 the difference is negative
// and is held at 0, so the bed is free at 10:15.
SunbedSessionTimes sunbedSessionTimes(const QTime& start, int activation, int tanning, int coolDown) {
    SunbedSessionTimes t;
    t.actTime = start;
    t.startTime = start.addSecs(activation * 60);
    t.finishTime = start.addSecs((activation + tanning) * 60);
    t.endOfSession = t.finishTime.addSecs(std::max(0, coolDown - activation) * 60);
    return t;
}

SunbedSessionTimes walkUpSunbedSessionTimes(const QTime& start, int activation, int tanning, int coolDown) {
    SunbedSessionTimes t = sunbedSessionTimes(start, activation, tanning, coolDown);
    // Replaces only the end: with start 10:00, activation 3, tanning 12 and cool-down 5 it becomes
    // 10:20 instead of 10:17.
    t.endOfSession = t.finishTime.addSecs(std::max(0, coolDown) * 60);
    return t;
}

bool IsResourceOpenNow(const TData& data, int resId, const QTime& now) {
    // Without the cut to whole seconds, 22:00:00.400 would already lie past an EndTime of
    // 22:00:00, which still counts as open.
    const QTime t = toSecond(now);
    QSqlQuery r = execSql(data.database(), QStringLiteral("SELECT Active, StartTime, EndTime FROM Resourses WHERE ID = ?"), {resId});
    if (!r.next() || !r.value(0).toBool()) return false;
    const QTime start = storedTime(r.value(1)), end = storedTime(r.value(2));
    // A resource with either of its hours missing counts as closed, not as open all day.
    if (!start.isValid() || !end.isValid() || t < start || t > end) return false;
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM ResBreaks WHERE ResID = ? AND StartTime <= ? AND EndTime >= ?"),
                  {resId, t, t})
               .toInt() == 0;
}

// A line from 10:03 to 10:48 is stale at exactly 45 minutes, one to 10:47 is not. A 20-minute
// session from 09:40 to 10:00 booked at 09:00 is stale too, its end being 60 minutes after the
// booking. Missing start or end times make a line stale; a missing booking time only skips the
// last test.
bool IsStaleTanningRow(const QTime& startTime, const QTime& endOfSession, const QTime& bookTime) {
    if (!startTime.isValid() || !endOfSession.isValid()) return true;
    if (startTime > endOfSession) return true;
    const int limit = kStaleTanningMinutes * 60;
    if (startTime.secsTo(endOfSession) >= limit) return true;
    return bookTime.isValid() && bookTime.secsTo(endOfSession) >= limit;
}

SunbedStateResult GetSunbedState(const TData& data, int resId, const QDateTime& now) {
    // The added second frees the bed at the very second a session ends although the query includes
    // both ends: with EndOfSession 10:17:00, a look at 10:16:59 still finds the line, one at
    // 10:17:00 does not.
    const QTime t = toSecond(now.time()).addSecs(1);
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, FinishTime, EndOfSession FROM ReservDetails WHERE ResID = ? AND resDate = ? "
                                         "AND Tanning = true AND ActTime <= ? AND EndOfSession >= ? ORDER BY ActTime, ID"),
                          {resId, now.date(), t, t});
    // The opening hours are checked only when no line matches, so a running session shows as in
    // session even during a break or after closing.
    if (!q.next()) return openOrClosed(data, resId, now.time());
    return {sbINSESSION, q.value(0).toInt(), storedTime(q.value(1)), storedTime(q.value(2))};
}

SunbedStateResult GetSunbedStateByBookTime(const TData& data, int resId, const QDateTime& now) {
    const QTime t = toSecond(now.time()).addSecs(1);
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, FinishTime, EndOfSession, StartTime, BookTime FROM ReservDetails WHERE ResID = ? "
                                         "AND resDate = ? AND Tanning = true AND BookTime <= ? AND EndOfSession >= ? ORDER BY BookTime, ID"),
                          {resId, now.date(), t, t});
    // Every line found is judged, not only the first: a session booked ahead next to one
    // running now must not hide the running one.
    while (q.next()) {
        const QTime end = storedTime(q.value(2));
        if (!IsStaleTanningRow(storedTime(q.value(3)), end, storedTime(q.value(4))))
            return {sbINSESSION, q.value(0).toInt(), storedTime(q.value(1)), end};
    }
    // Reached also when lines were found but all of them were stale.
    return openOrClosed(data, resId, now.time());
}

SunbedFreeUntil GetSunbedFreeUntil(const TData& data, int resId, const QDateTime& now) {
    const QSqlDatabase db = data.database();
    const QTime t = toSecond(now.time());
    // Looks only at lines starting from now on, so a session already running does not shorten the
    // answer. MIN and MAX over no rows give NULL, which is why each of these times is tested
    // before use.
    const QTime nextStart = storedTime(scalar(
        db, QStringLiteral("SELECT MIN(ActTime) FROM ReservDetails WHERE ResID = ? AND resDate = ? AND ActTime >= ?"),
        {resId, now.date(), t}));
    QTime dayEnd = storedTime(scalar(db, QStringLiteral("SELECT MAX(EndTime) FROM Reservations WHERE ResID = ? AND resDate = ?"),
                                 {resId, now.date()}));
    const QTime nextBreak = storedTime(scalar(db, QStringLiteral("SELECT MIN(StartTime) FROM ResBreaks WHERE ResID = ? AND StartTime >= ?"),
                                          {resId, t}));
    // A day without slots still stops at its next break: the break is that day's end. Read
    // literally, a missing end (no slots) would be "earlier" than any booking and every such
    // answer would become 23:59, as if the bed were free all day though a break or a booking
    // comes; the break, then the next booking's start when sooner, is the sound answer.
    if (nextBreak.isValid() && (!dayEnd.isValid() || nextBreak < dayEnd)) dayEnd = nextBreak;
    SunbedFreeUntil r;
    // With a last slot ending 22:00 and a break at 14:00, dayEnd is 14:00. No booking to come
    // gives 14:00 with freeToDayEnd set; a booking at 15:00 also gives 14:00, but with
    // freeToDayEnd false, because the flag tells only that no booking follows.
    if (!nextStart.isValid()) {
        r.freeToDayEnd = true;
        r.until = dayEnd;
    } else {
        r.until = dayEnd.isValid() ? std::min(nextStart, dayEnd) : nextStart;
    }
    // Only the branch without a next booking can leave the time invalid, when there are neither
    // slots nor a coming break.
    if (!r.until.isValid()) r.until = QTime(23, 59);
    return r;
}

QTime GetSunbedOpensAt(const TData& data, int resId, const QTime& now) {
    const QSqlDatabase db = data.database();
    const QTime t = toSecond(now);
    QTime opening = storedTime(scalar(db, QStringLiteral("SELECT StartTime FROM Resourses WHERE ID = ?"), {resId}));
    // An opening time already past today says nothing about when the bed opens next, so it is
    // dropped and only a current break can answer.
    if (opening.isValid() && opening < t) opening = QTime();
    const QTime breakEnd = storedTime(scalar(
        db, QStringLiteral("SELECT MIN(EndTime) FROM ResBreaks WHERE ResID = ? AND StartTime <= ? AND EndTime >= ?"), {resId, t, t}));
    // Both times must be valid before std::min, because an invalid QTime sorts before every valid
    // one and would win.
    if (!opening.isValid()) return breakEnd;
    if (!breakEnd.isValid()) return opening;
    return std::min(opening, breakEnd);
}

// Counts from StartTime, when the lamps go on, and leaves cancelled lines out, whereas
// GetSunbedState counts from ActTime and takes any status. The two can therefore differ during
// activation.
bool IsSunbedInUse(const TData& data, int resId, const QDateTime& now) {
    const QVariant n = scalar(data.database(),
        QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE ResID = ? AND resDate = ? AND Tanning = true "
                       "AND Status <> ? AND StartTime <= ? AND EndOfSession > ?"),
        {resId, now.date(), srCANCELED, now.time(), now.time()});
    return n.toInt() > 0;
}

// Sets no bound on the start: for an afterTime of 10:00, a session at 18:00 also answers true.
// IsSunbedBusyBetween is the one to ask about a limited stretch.
bool IsSunbedBusyAfter(const TData& data, int resId, const QDate& day, const QTime& afterTime) {
    const QVariant n = scalar(data.database(),
        QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE ResID = ? AND resDate = ? AND Tanning = true "
                       "AND Status <> ? AND EndOfSession > ?"),
        {resId, day, srCANCELED, afterTime});
    return n.toInt() > 0;
}

// Both comparisons are strict, so sessions may touch: one ending at 10:17 does not clash with one
// from 10:17. COALESCE keeps lines without an ActTime in the count, since a comparison with NULL
// would drop them.
bool IsSunbedBusyBetween(const TData& data, int resId, const QDate& day, const QTime& from, const QTime& to) {
    const QVariant n = scalar(data.database(),
        QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE ResID = ? AND resDate = ? AND Tanning = true "
                       "AND Status <> ? AND COALESCE(ActTime, StartTime) < ? AND EndOfSession > ?"),
        {resId, day, srCANCELED, to, from});
    return n.toInt() > 0;
}

bool HasTanningBookingOnDate(const TData& data, int memberNumber, const QDate& day) {
    const QVariant n = scalar(data.database(),
        QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND resDate = ? AND Tanning = true "
                       "AND Status <> ?"),
        {memberNumber, day, srCANCELED});
    return n.toInt() > 0;
}

// The week is the ISO week's seven dates: a count by week number and calendar year would take
// the days of week 1 that fall in the next year out, and the first days of the same year's week 1 in.
bool IsTanningWeekLimitReachedKELVO(const TData& data, int memberNumber, const QDate& day) {
    const int n = weekLimitOf(data, memberNumber, day);
    // A missing record gives 0 here, and n >= 0 holds for any count. With MaxVisits 3, two lines
    // leave room and three do not; a line already written for the new booking would count itself.
    const QVariant max = scalar(data.database(), QStringLiteral("SELECT MaxVisits FROM Tanning WHERE PersNo = ?"), {memberNumber});
    return n >= max.toInt();
}

bool IsTanningWeekLimitReached(const TData& data, int memberNumber, const QDate& day) {
    return IsTanningWeekLimitReachedKELVO(data, memberNumber, day);
}

QTime GetNextFullMinute(const QTime& now) {
    // Dropping the seconds before adding 60 is what lands on a whole minute. From 23:59 the result
    // wraps to 00:00.
    const QTime whole(now.hour(), now.minute());
    return whole.addSecs(60);
}

TanningSessionNumber GetTanningSessionNumber(const TData& data, int memberNumber, const QDate& today, int restartAfterDays) {
    const QSqlDatabase db = data.database();
    const QString where = QStringLiteral("FROM ReservDetails WHERE CliNum = ? AND Tanning = true AND Status >= ?");
    const int counted = scalar(db, QStringLiteral("SELECT COUNT(*) ") + where, {memberNumber, srCAME}).toInt();
    TanningSessionNumber r;
    r.number = counted + 1;
    // Leaves lastSessionAt empty, which CheckTanningSpacing takes as nothing to keep a distance
    // from.
    if (counted == 0) return r;
    // The latest session by its date and booking time, never the storage order.
    QSqlQuery q = execSql(db, QStringLiteral("SELECT resDate, BookTime ") + where +
                                  QStringLiteral(" ORDER BY resDate DESC, BookTime DESC LIMIT 1"),
                          {memberNumber, srCAME});
    if (!q.next()) return r;
    const QDate last = q.value(0).toDate();
    const QTime at = storedTime(q.value(1));
    r.lastSessionAt = QDateTime(last, at.isValid() ? at : QTime(0, 0));
    // Both ends count: last session 1 June, today 30 June gives 29 + 1 = 30, so a restart after 30
    // days applies that day and not on 29 June. A last session dated ahead is held at 0 days or
    // more.
    const qint64 days = std::max<qint64>(0, last.daysTo(today) + 1);
    if (days >= restartAfterDays) r.number = 1;
    return r;
}

TanningSpacing CheckTanningSpacing(const TanningSessionNumber& session, const QDateTime& now, int pauseBetween1and2,
                                   int nextVisitAfter) {
    // A count restarted at 1 passes here too, although lastSessionAt is still filled.
    if (session.number < 2 || !session.lastSessionAt) return {};
    // Integer division drops the begun hour: with a pause of 48, 47 hours and 59 minutes count as
    // 47 and are refused, exactly 48 hours are allowed.
    const qint64 hours = session.lastSessionAt->msecsTo(now) / 3600000;
    if (session.number == 2 && hours < pauseBetween1and2) return {kMsgTanningPauseAfterFirst, pauseBetween1and2};
    if (session.number > 2 && hours < nextVisitAfter) return {kMsgTanningPauseBetween, nextVisitAfter};
    return {};
}

// At 50 percent a longest of 25 becomes 12; the recommended minutes become 12 whatever they were,
// a shortest of 15 drops to 12 and one of 8 stays.
TanningMinuteRange FirstSessionMinutes(TanningMinuteRange range, int percent) {
    range.longest = range.longest * percent / 100;
    range.recommended = range.longest;
    range.shortest = std::min(range.shortest, range.longest);
    return range;
}

QString SunbedTimeLeftText(const QTime& now, const QTime& until) {
    // secsTo gives 0 when a time is invalid, so a missing end shows as 00:00. Minutes are not
    // split into hours: an hour and a half reads 90:00.
    const int secs = std::max(0, toSecond(now).secsTo(until));
    return QStringLiteral("%1:%2").arg(secs / 60, 2, 10, QLatin1Char('0')).arg(secs % 60, 2, 10, QLatin1Char('0'));
}

// The panel's ResID and CoolDownTime must be filled in beforehand, as the times are worked out
// from them.
SunbedPanelView ShowSunbedPanelState(const TData& data, TSunbedPanel& panel, const SunbedStateResult& state,
                                     const QDateTime& now) {
    SunbedPanelView v;
    panel.State = state.state;
    switch (state.state) {
    case sbINSESSION:
        // Adds the whole cool-down to the lamps-off time instead of taking the line's
        // EndOfSession: lamps off 10:15 and cool-down 5 count down to 10:20.
        panel.FinishTime = state.finishTime.isValid() ? state.finishTime.addSecs(panel.CoolDownTime * 60) : QTime();
        v.statusCaption = 693;
        v.statusColour = kSunbedColourRed;
        v.timeLeftVisible = true;
        v.timeLeft = SunbedTimeLeftText(now.time(), panel.FinishTime);
        break;
    // FinishTime is not touched here and keeps its earlier value, so it has meaning only together
    // with State.
    case sbFREE:
        v.statusCaption = 692;
        v.statusColour = kSunbedColourGreen;
        break;
    default:
        panel.FinishTime = GetSunbedOpensAt(data, panel.ResID, now.time());
        v.statusCaption = 540;
        v.statusColour = kSunbedColourGrey;
        // No known opening time hides the countdown instead of showing 00:00.
        v.timeLeftVisible = panel.FinishTime.isValid();
        if (v.timeLeftVisible) v.timeLeft = SunbedTimeLeftText(now.time(), panel.FinishTime);
        break;
    }
    // Runs for every state, so a closed or occupied bed gets its free-until time as well.
    const SunbedFreeUntil free = GetSunbedFreeUntil(data, panel.ResID, now);
    panel.FreeUntil = free.until;
    panel.FreeToDayEnd = free.freeToDayEnd;
    return v;
}

}  // namespace vd
