#pragma once
// Date and time arithmetic shared by every subsystem. Weekdays are numbered Monday first.
#include <QDate>
#include <QDateTime>

namespace vd {

// First day (Monday) of the ISO 8601 week that holds the date; a date-time keeps its time.
QDate StartOfWeek(const QDate& date);
QDateTime StartOfWeek(const QDateTime& dateTime);
inline QDate FirstDayOfWeek(const QDate& date) { return StartOfWeek(date); }
inline QDateTime FirstDayOfWeek(const QDateTime& dateTime) { return StartOfWeek(dateTime); }
int GetIsoWeekday(const QDate& date);  // 1 Monday ... 7 Sunday
// The weekday of a date numbered Monday first from 0: Monday 0, Tuesday 1 ... Sunday 6. Every
// weekday mask and weekly schedule of the program is indexed by it.
inline int WeekdayIndex(const QDate& date) { return GetIsoWeekday(date) - 1; }


// The one calendar arithmetic of months and years: the day of the month is kept and clamped to
// the last day of the target month (31 January + 1 month = 28 or 29 February; 29 February + 1
// year = 28 February). Negative counts go back the same way. An invalid date stays invalid.
QDate AddMonths(const QDate& date, int months);
QDate AddYears(const QDate& date, int years);
// The date of `day` in the given month, clamped to that month's last day (day 31 of April is
// 30 April; day 0 or below counts as 1).
QDate ClampedDate(int year, int month, int day);

// Signed whole minutes of a - b, halves to even, counted on the calendar (the dates and the
// times of day as written, so a daylight-saving change in between does not count).
int64_t MinutesBetween(const QDateTime& a, const QDateTime& b);
int64_t AbsMinutesBetween(const QDateTime& a, const QDateTime& b);
// Minutes of a - b, any part of a minute counting as a whole one (4 min 10 s gives 5,
// exactly 5 min gives 5).
int64_t MinutesBetweenRoundedUp(const QDateTime& a, const QDateTime& b);
// Hours of a - b with one decimal (95 minutes give 1.6).
double HoursBetween(const QDateTime& a, const QDateTime& b);

// Whole years of age; the new age is reached on the birthday, and on 28 February in a
// common year for a birth date of 29 February. An invalid date gives 0.
int GetAgeOn(const QDate& birthDate, const QDate& referenceDate);
int GetAge(const QDate& birthDate);

// The clock-made key of a planner item made at `at` (local time): the days since 1 January of
// year 1 (that day counting as 1) × 86,400,000 plus the milliseconds of the day, modulo
// 2,000,000,000, so that it fits a 32-bit column. Two items made in the same millisecond (modulo)
// share it: a key names an item only together with its owner, date and start.
constexpr qint64 kClockItemKeyModulus = 2000000000;
int ClockItemKey(const QDateTime& at);

}  // namespace vd
