#pragma once
// The planner's navigation over dates: weekday buttons, weeks and the typed week number.
#include <QDate>
#include <QString>
#include <optional>

namespace vd {

// The date of the weekday button with that tag (0 first day of the ISO week .. 6) in the week
// of `shown`.
QDate DateForWeekdayTag(const QDate& shown, int tag);

// The number of ISO weeks of the ISO year (52 or 53).
int IsoWeeksInYear(int isoYear);

// The date a typed week number leads to: the same weekday in week N of the shown date's ISO
// year. Empty when the text is not a week of that year (not a number, 0, above the year's last
// week): the date stays and the week text is reset. The shown date when N is the current week.
std::optional<QDate> DateForWeekNumber(const QDate& shown, const QString& text);

}  // namespace vd
