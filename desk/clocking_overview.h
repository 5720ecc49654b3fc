#pragma once
// The clocking overview: the StaffClocking rows of a day or a period (both ends included), of
// all staff or one, of one department, main time, overtime or both; the corrections of the
// office (one row added or edited, rows deleted; staff_clocking.h) and the two ways out of the list: a
// spreadsheet, and the move of the listed rows into a database file of their own.
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct ClockingFilter {
    bool period = false;        // false: the one day `day`
    QDate day, from, to;
    int user = 0;               // 0: all staff
    int department = -1;        // -1: any department
    enum class Time { Both, MainOnly, OvertimeOnly } time = Time::Both;
};

struct ClockingListRow {
    int id = 0;
    int userId = 0;
    QString name;               // the user's Name; empty when none
    QDate checkinDate, checkoutDate;
    QTime checkinTime, checkoutTime;
    std::optional<double> hours;  // only for a closed row, from the two moments
    int weekday = 0;            // 0 Monday .. 6 Sunday
    int department = 0;
    QString departmentName;
    bool overtime = false;
};
std::vector<ClockingListRow> ListClocking(TData& data, const ClockingFilter& filter);
// The sum of the rows' rounded hours.
double ClockingHoursTotal(const std::vector<ClockingListRow>& rows);

// The list as a spreadsheet with the overview's columns (captions 1, 1736, 94, 1737, 95, 430,
// 1738, 1733, 86). False with the reason in `error`.
bool ExportClockingXlsx(const std::vector<ClockingListRow>& rows, const QString& path, QString* error = nullptr);

}  // namespace vd
