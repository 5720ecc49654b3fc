#pragma once
// The sun-bed rules, the one set every sun-bed screen, booking road and self-service reader
// applies: the member's minutes on a bench, the session time line, whether a bed is free, in
// session or closed, until when it stays free and when it opens again, one session a day,
// sessions per week, the next session number and the spacing between sessions, and what a
// sun-bed panel shows. Plain routines over the database; they keep no state. "Now" is the
// workstation clock, passed in so that a test can set it.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace vd {

class TData;

// The state of a bed, recomputed at every look, never stored.
constexpr int sbFREE = 0;       // no session now and the resource open
constexpr int sbINSESSION = 1;  // a session is activating, tanning or cooling down
constexpr int sbCLOSED = 2;     // inactive, outside its hours or in a break

// A session at most this long (and booked at most this long before its end) makes a bed busy on
// the sun-bed kiosk, which books for now; a longer one was booked ahead.
constexpr int kStaleTanningMinutes = 45;

// The member's own minutes on the bench (the first of his tanning slots ID1..ID8 that names it,
// whatever it holds), else the bench's recommended minutes for his skin type 1 to 4, else 0 (not
// allowed): a member without a tanning record gets 0.
int GetTanningMinutesKELVO(const TData& data, int memberNumber, int sunbedId);
int GetTanningMinutes(const TData& data, int memberNumber, int sunbedId);
// The member has minutes above 0 on the bench of at least one resource of the booking group.
bool HasSunbedWithTanningMinutes(const TData& data, int memberNumber, int bookGroupId);
// The bench's minutes from session start to lamps on / from lamps off until free; 0 when the
// bench does not exist.
int GetSunbedActivationTime(const TData& data, int sunbedId);
int GetSunbedCoolDownTime(const TData& data, int sunbedId);
// The bench's name; empty when it does not exist.
QString GetSunbedName(const TData& data, int sunbedId);

// The time line of a session that starts at `start` (ActTime): lamps on after the activation,
// off after the tanning minutes, and the bed free again after the cool-down where it outlasts the
// activation (the bed cools down while the next session activates). The booking dialog, the day
// grid and the readers write it so.
struct SunbedSessionTimes {
    QTime actTime, startTime, finishTime, endOfSession;
};
SunbedSessionTimes sunbedSessionTimes(const QTime& start, int activation, int tanning, int coolDown);
// A session taken on the spot at a kiosk's bed panel: the kiosks fit it into the bed's free time
// with its whole cool-down, so the bed is free again only after all of it.
SunbedSessionTimes walkUpSunbedSessionTimes(const QTime& start, int activation, int tanning, int coolDown);
// A member's session on the bench from `start`: his minutes on it and the bench's activation
// and cool-down, as every booking road times a sun-bed line.
SunbedSessionTimes MemberSunbedSession(const TData& data, int memberNumber, int sunbedId, const QTime& start);

// The resource is active, `now` lies within its StartTime..EndTime and in none of its breaks
// (both ends inclusive). A resource that does not exist is not open.
bool IsResourceOpenNow(const TData& data, int resId, const QTime& now);

// What the state routines found: the state and, in session, the booking line that holds the bed.
struct SunbedStateResult {
    int state = sbCLOSED;
    int lineId = 0;       // the line in session, 0 otherwise
    QTime finishTime;     // its FinishTime (lamps off)
    QTime endOfSession;   // its EndOfSession
};
// In session when a tanning line of today on the resource (any status) has ActTime <= now + 1 s
// <= EndOfSession; else free when the resource is open, else closed.
SunbedStateResult GetSunbedState(const TData& data, int resId, const QDateTime& now);
// The same with the window starting at the booking time, for the sun-bed kiosk that books for
// now; a line booked ahead (stale) does not make the bed busy.
SunbedStateResult GetSunbedStateByBookTime(const TData& data, int resId, const QDateTime& now);
// A line is stale when StartTime > EndOfSession, or EndOfSession - StartTime or
// EndOfSession - BookTime is 45 minutes or more.
bool IsStaleTanningRow(const QTime& startTime, const QTime& endOfSession, const QTime& bookTime);

// Until when the bed stays free today: the next session's ActTime (any line of today from now
// on), else the day's end (the last slot's EndTime, or the next break when that comes first);
// FreeToDayEnd when no session comes. No end at all gives 23:59.
struct SunbedFreeUntil {
    QTime until;
    bool freeToDayEnd = false;
};
SunbedFreeUntil GetSunbedFreeUntil(const TData& data, int resId, const QDateTime& now);
// When a closed bed opens: its StartTime when that is still to come, the end of the break it is
// in, the earlier of the two; a null time when neither applies.
QTime GetSunbedOpensAt(const TData& data, int resId, const QTime& now);

// A tanning booking line of today on the resource, not cancelled, runs at `now`
// (StartTime <= now < EndOfSession).
bool IsSunbedInUse(const TData& data, int resId, const QDateTime& now = QDateTime::currentDateTime());
// A tanning booking line of `day` on the resource, not cancelled, ends after `afterTime`
// (EndOfSession > afterTime): a session booked at that time would run into it.
bool IsSunbedBusyAfter(const TData& data, int resId, const QDate& day, const QTime& afterTime);
// A tanning booking line of `day` on the resource, not cancelled, overlaps the session from
// `from` (its ActTime) to `to` (its EndOfSession): it starts before `to` and ends after `from`.
bool IsSunbedBusyBetween(const TData& data, int resId, const QDate& day, const QTime& from, const QTime& to);
// The member has a tanning booking line on `day` that is not cancelled.
bool HasTanningBookingOnDate(const TData& data, int memberNumber, const QDate& day);
// The member's tanning lines dated in the ISO week of `day` (Monday to Sunday, across a year's
// end) that are not cancelled reach the MaxVisits of his tanning record; without a record, or
// with MaxVisits 0, the limit is always reached.
bool IsTanningWeekLimitReachedKELVO(const TData& data, int memberNumber, const QDate& day);
bool IsTanningWeekLimitReached(const TData& data, int memberNumber, const QDate& day);

// The next whole minute after `now` (10:15:40 and 10:15:00 both give 10:16:00).
QTime GetNextFullMinute(const QTime& now);

// The number the member's next session gets: his tanning lines that came (status 3 or above)
// plus one, or 1 again when the latest of them (by date, then booking time) lies
// `restartAfterDays` days or more back, counting both ends. One count and one ordered read.
struct TanningSessionNumber {
    int number = 1;
    std::optional<QDateTime> lastSessionAt;  // the latest counted line's resDate + BookTime
};
TanningSessionNumber GetTanningSessionNumber(const TData& data, int memberNumber, const QDate& today,
                                             int restartAfterDays);

// The spacing an identified member keeps between sessions: his second session no sooner than
// `pauseBetween1and2` whole hours after the first (message 192), later ones `nextVisitAfter`
// hours after the last (193). 0 when he may tan; `hours` is the limit the message names.
struct TanningSpacing {
    int message = 0;
    int hours = 0;
};
TanningSpacing CheckTanningSpacing(const TanningSessionNumber& session, const QDateTime& now, int pauseBetween1and2,
                                   int nextVisitAfter);
inline constexpr int kMsgTanningPauseAfterFirst = 192;
inline constexpr int kMsgTanningPauseBetween = 193;
// A first session (and every session of someone not identified as a member) is cut to
// `percent` of the bench's longest for the skin type, whole minutes rounded down; the shortest
// follows it down.
struct TanningMinuteRange {
    int shortest = 0;
    int recommended = 0;
    int longest = 0;
};
TanningMinuteRange FirstSessionMinutes(TanningMinuteRange range, int percent);

// One panel of a sun-bed screen, without its controls: which bed it shows and what the state
// routine last found.
struct TSunbedPanel {
    bool InUse = false;
    int SunbedID = 0;
    int ResID = 0;
    int BookGroupID = 0;
    int State = sbCLOSED;
    int Minutes = 0;
    QTime FinishTime;  // in session: the end with cool-down; closed: when it opens again
    QTime FreeUntil;
    int ActivationTime = 0;
    int CoolDownTime = 0;
    QString Info;
    bool FreeToDayEnd = false;
    double MinutePrice = 0.0;  // minutes one currency unit buys (sun-bed kiosk)
};
// What a panel's labels show.
struct SunbedPanelView {
    int statusCaption = 0;    // 693 in session, 692 free, 540 closed
    int statusColour = 0;     // background, 0x00BBGGRR: red, green, grey
    bool timeLeftVisible = false;
    QString timeLeft;         // "mm:ss" until FinishTime
    bool nextVisible = false;
};
inline constexpr int kSunbedColourRed = 0x0000FF;
inline constexpr int kSunbedColourGreen = 0x008000;
inline constexpr int kSunbedColourGrey = 0x808080;
// Sets the panel's State, FinishTime, FreeUntil and FreeToDayEnd from `state` (what
// GetSunbedState or GetSunbedStateByBookTime found for its resource) and says what it shows.
SunbedPanelView ShowSunbedPanelState(const TData& data, TSunbedPanel& panel, const SunbedStateResult& state,
                                     const QDateTime& now);
// "mm:ss" from `now` to `until` (00:00 when it is past).
QString SunbedTimeLeftText(const QTime& now, const QTime& until);

}  // namespace vd
