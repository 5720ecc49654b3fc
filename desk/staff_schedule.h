#pragma once
// Staff week schedules (table UsShed) and the departments staff and clocking rows refer to
// (table Departments). A schedule is kept per ISO 8601 week: up to two working periods on each
// of its seven days.
#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <vector>

namespace vd {

class TData;

// An ISO 8601 week: week 1 holds the year's first Thursday; `year` is the week's own year,
// which around New Year differs from the calendar year of some of its days.
struct IsoWeek {
    int year = 0;
    int week = 0;
    bool operator==(const IsoWeek&) const = default;
};
IsoWeek isoWeekOf(const QDate& date);
int isoWeeksInYear(int isoYear);
IsoWeek previousIsoWeek(const IsoWeek& w);
IsoWeek nextIsoWeek(const IsoWeek& w);
// Day 1 (Monday) .. 7 (Sunday) of the week.
QDate isoWeekDate(const IsoWeek& w, int isoWeekday);
// A week before `current` (an earlier year, or the same year and a lower week): read only.
bool isPastWeek(const IsoWeek& shown, const IsoWeek& current);

// The four times of a day: first period from, to; second period from, to. An invalid QTime is
// an empty cell.
using ScheduleDay = std::array<QTime, 4>;
using ScheduleWeek = std::array<ScheduleDay, 7>;  // index 0 Monday .. 6 Sunday

// The user's stored week.
ScheduleWeek LoadUserWeek(TData& data, int userId, const IsoWeek& week);

// The texts of the grid as typed, index [day][cell]. An untouched mask (":" or "__:__") or an
// empty text is an empty cell; anything else must be a time of day "h:mm" or "hh:mm".
using ScheduleTexts = std::array<std::array<QString, 4>, 7>;
struct ScheduleParse {
    bool ok = true;
    int day = -1, cell = -1;  // the first cell that is no time
    ScheduleWeek week{};
};
ScheduleParse ParseScheduleTexts(const ScheduleTexts& texts);

// Replaces the user's rows of the week by the days that hold at least one time, in one
// transaction. A cell that is no time refuses the save with message 76 and leaves the stored
// week as it was. 0 when saved.
int SaveUserWeek(TData& data, int userId, const IsoWeek& week, const ScheduleTexts& texts);

struct DepartmentRow {
    int id = 0;  // 0: a new department
    QString name;
};
std::vector<DepartmentRow> ListDepartments(TData& data);
// Saves the edited list in one transaction: new rows get the next free ID (claimed by their
// insert, so desks adding at once never share one), renamed rows their name, and stored rows no
// longer in the list are deleted.
void SaveDepartments(TData& data, const std::vector<DepartmentRow>& rows);

}  // namespace vd
