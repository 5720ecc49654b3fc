#pragma once
// The sun-bed rules that a self-service reader applies before it books a session: the member's
// minutes on a bench, one session a day, sessions per week, a bed in use, and the bench's times.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace vd {

class TData;

// The member's own minutes on the bench (the first of his tanning slots ID1..ID8 that names it,
// whatever it holds), else the bench's recommended minutes for his skin type 1 to 4, else 0 (not
// allowed): a member without a tanning record gets 0.
int GetTanningMinutesKELVO(const TData& data, int memberNumber, int sunbedId);
// The bench's minutes from session start to lamps on / from lamps off until free; 0 when the
// bench does not exist.
int GetSunbedActivationTime(const TData& data, int sunbedId);
int GetSunbedCoolDownTime(const TData& data, int sunbedId);
// A tanning booking line of today on the resource, not cancelled, runs at `now`
// (StartTime <= now < EndOfSession).
bool IsSunbedInUse(const TData& data, int resId, const QDateTime& now = QDateTime::currentDateTime());
// The member has a tanning booking line on `day` that is not cancelled.
bool HasTanningBookingOnDate(const TData& data, int memberNumber, const QDate& day);
// The member's tanning lines of the ISO week of `day` (and its calendar year) that are not
// cancelled reach the MaxVisits of his tanning record; without a record, or with MaxVisits 0,
// the limit is always reached.
bool IsTanningWeekLimitReachedKELVO(const TData& data, int memberNumber, const QDate& day);
// The same rules for the member a desk books (his tanning record found by his number): his
// minutes on the bench, and whether his sessions of the week reach his limit.
int GetTanningMinutes(const TData& data, int memberNumber, int sunbedId);
bool IsTanningWeekLimitReached(const TData& data, int memberNumber, const QDate& day);
// A tanning booking line of `day` on the resource, not cancelled, ends after `afterTime`
// (EndOfSession > afterTime): a session booked at that time would run into it.
bool IsSunbedBusyAfter(const TData& data, int resId, const QDate& day, const QTime& afterTime);
// The bench's name; empty when it does not exist.
QString GetSunbedName(const TData& data, int sunbedId);
// The next whole minute after `now` (10:15:40 and 10:15:00 both give 10:16:00).
QTime GetNextFullMinute(const QTime& now);

}  // namespace vd
