/*
 * Weekday and week jumps are day offsets from the shown date, so month and year ends need no
 * special case.
 */
#include "reservations/planner_navigation.h"

#include "core/base/date_routines.h"

namespace vd {

QDate DateForWeekdayTag(const QDate& shown, int tag) {
    if (tag < 0 || tag > 6) return shown;
    return shown.addDays(tag - WeekdayIndex(shown));
}

int IsoWeeksInYear(int isoYear) {
    // 28 December always lies in the last ISO week of its year.
    return QDate(isoYear, 12, 28).weekNumber();
}

std::optional<QDate> DateForWeekNumber(const QDate& shown, const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    int isoYear = 0;
    // The ISO year can differ from the calendar year: 2021-01-01 lies in week 53 of 2020, so
    // typing 1 gives 2020-01-03.
    const int current = shown.weekNumber(&isoYear);
    if (!ok || n < 1 || n > IsoWeeksInYear(isoYear)) return std::nullopt;
    return shown.addDays(7 * (n - current));
}

}  // namespace vd
