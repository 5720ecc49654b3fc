#include "core/base/date_routines.h"

#include "core/base/money.h"

#include <algorithm>
#include <cstdlib>

namespace vd {

QDate StartOfWeek(const QDate& date) {
    if (!date.isValid()) return date;
    return date.addDays(1 - date.dayOfWeek());
}

QDateTime StartOfWeek(const QDateTime& dateTime) {
    return QDateTime(StartOfWeek(dateTime.date()), dateTime.time(), dateTime.timeSpec());
}

int GetIsoWeekday(const QDate& date) { return date.dayOfWeek(); }

namespace {
// The milliseconds of a - b on the calendar: days between the dates and the times of day as the
// clock reads them. A change to or from daylight-saving time in between changes nothing, so
// 01:30 to 03:30 on the night the clocks go forward is 120 minutes, as the schedule says.
int64_t calendarMsecs(const QDateTime& a, const QDateTime& b) {
    const int64_t days = b.date().daysTo(a.date());
    return days * 86400000 + (a.time().msecsSinceStartOfDay() - b.time().msecsSinceStartOfDay());
}
}  // namespace

int64_t MinutesBetween(const QDateTime& a, const QDateTime& b) {
    return divRoundHalfEven(calendarMsecs(a, b), 60000);
}

int64_t AbsMinutesBetween(const QDateTime& a, const QDateTime& b) {
    return divRoundHalfEven(std::llabs(calendarMsecs(a, b)), 60000);
}

int64_t MinutesBetweenRoundedUp(const QDateTime& a, const QDateTime& b) {
    // A ceiling: a charge for exactly n minutes is n minutes, never n + 1.
    int64_t ms = calendarMsecs(a, b);
    int64_t q = ms / 60000;
    if (ms % 60000 > 0) ++q;
    return q;
}

double HoursBetween(const QDateTime& a, const QDateTime& b) {
    int64_t m = MinutesBetween(a, b);
    int64_t h = m / 60;
    return double(h) + RoundToOneDecimal(double(m - 60 * h) / 60.0);
}

int GetAgeOn(const QDate& birth, const QDate& ref) {
    if (!birth.isValid() || !ref.isValid()) return 0;
    int age = ref.year() - birth.year();
    int bMonth = birth.month(), bDay = birth.day();
    if (bMonth == 2 && bDay == 29 && !QDate::isLeapYear(ref.year())) bDay = 28;
    if (ref.month() < bMonth || (ref.month() == bMonth && ref.day() < bDay)) --age;
    return age;
}

int GetAge(const QDate& birthDate) { return GetAgeOn(birthDate, QDate::currentDate()); }

QDate AddMonths(const QDate& date, int months) {
    if (!date.isValid()) return date;
    // QDate::addMonths already keeps the day and clamps it to the target month's end.
    return date.addMonths(months);
}

QDate AddYears(const QDate& date, int years) {
    if (!date.isValid()) return date;
    return AddMonths(date, years * 12);
}

QDate ClampedDate(int year, int month, int day) {
    const QDate first(year, month, 1);
    if (!first.isValid()) return QDate();
    return QDate(year, month, std::clamp(day, 1, first.daysInMonth()));
}

int ClockItemKey(const QDateTime& at) {
    // QDate(1, 1, 1) is day 1; the proleptic calendar of QDate counts on from there.
    const qint64 days = QDate(1, 1, 1).daysTo(at.date()) + 1;
    const qint64 ms = at.time().msecsSinceStartOfDay();
    return int((days * 86400000 + ms) % kClockItemKeyModulus);
}

}  // namespace vd
