/*
 * Lists staff clockings by a filter, totals their hours and exports the list as a spreadsheet. The
 * query builds rows whose hours stay empty until there is a checkout date; the total and the
 * export work on those rows alone, so both reflect the filter the rows were read with.
 */
#include "desk/clocking_overview.h"

#include "core/base/spreadsheet.h"
#include "core/db/data_module.h"
#include "core/db/row_reader.h"
#include "core/texts/captions.h"
#include "desk/desk_log.h"
#include "desk/staff_clocking.h"

#include <QTimeZone>
#include <cmath>

namespace vd {

// Each condition appends its placeholder and its parameter together, as values are bound by
// position. The left joins keep a clocking whose user or department row is gone. For the hours, a
// missing time counts as 00:00, and both moments are taken as UTC so that a change to summer time
// can't shift them: 22:00 to 06:00 the next day spans 8 hours.
std::vector<ClockingListRow> ListClocking(TData& data, const ClockingFilter& f) {
    QString sql = QStringLiteral(
        "SELECT c.ID, c.UserID, u.Name, c.CheckinDate, c.CheckinTime, c.CheckoutDate, c.CheckoutTime, c.Weekday, "
        "c.Department, dep.Name, c.OvertIme FROM StaffClocking c "
        "LEFT JOIN Users u ON u.Number = c.UserID LEFT JOIN Departments dep ON dep.ID = c.Department ");
    QVariantList params;
    if (f.period) {
        sql += QStringLiteral("WHERE c.CheckinDate >= ? AND c.CheckinDate <= ?");
        params << f.from << f.to;
    } else {
        sql += QStringLiteral("WHERE c.CheckinDate = ?");
        params << f.day;
    }
    if (f.user > 0) {
        sql += QStringLiteral(" AND c.UserID = ?");
        params << f.user;
    }
    if (f.time == ClockingFilter::Time::OvertimeOnly) sql += QStringLiteral(" AND c.OvertIme = true");
    // A null flag counts as main time, so a row never marked either way isn't lost from the list.
    if (f.time == ClockingFilter::Time::MainOnly) sql += QStringLiteral(" AND (c.OvertIme = false OR c.OvertIme IS NULL)");
    // Department 0 is a filter of its own; only a negative number means all departments, unlike
    // the user, where 0 already does.
    if (f.department >= 0) {
        sql += QStringLiteral(" AND c.Department = ?");
        params << f.department;
    }
    sql += QStringLiteral(" ORDER BY c.CheckinDate, c.CheckinTime, c.ID");
    std::vector<ClockingListRow> out;
    RowReader r(data.database(), sql, params);
    while (r.next()) {
        ClockingListRow row;
        row.id = int(r.int64(0));
        row.userId = int(r.int64(1));
        row.name = r.text(2);
        row.checkinDate = r.date(3);
        row.checkinTime = r.time(4);
        row.checkoutDate = r.date(5);
        row.checkoutTime = r.time(6);
        row.weekday = int(r.int64(7));
        row.department = int(r.int64(8));
        row.departmentName = r.text(9);
        row.overtime = r.boolean(10);
        // The moments as written (no time zone to look up: the hours count on the calendar).
        if (row.checkoutDate.isValid())
            row.hours = ClockedHours(QDateTime(row.checkinDate, row.checkinTime.isValid() ? row.checkinTime : QTime(0, 0), Qt::UTC),
                                     QDateTime(row.checkoutDate, row.checkoutTime.isValid() ? row.checkoutTime : QTime(0, 0), Qt::UTC));
        out.push_back(std::move(row));
    }
    return out;
}

// Rounds each row to tenths before adding, so the total matches the sum of the hours shown to one
// decimal: two rows of 7.25 give 73 + 73 tenths, 14.6 and not 14.5. Rows without hours add
// nothing.
double ClockingHoursTotal(const std::vector<ClockingListRow>& rows) {
    qint64 tenths = 0;
    for (const ClockingListRow& r : rows)
        if (r.hours) tenths += std::llround(*r.hours * 10);
    return double(tenths) / 10.0;
}

bool ExportClockingXlsx(const std::vector<ClockingListRow>& rows, const QString& path, QString* error) {
    Sheet sheet;
    sheet.name = GetCaption(1734);
    // The order here must match the order of the cells pushed for each row below.
    for (const auto& [caption, kind] : std::vector<std::pair<int, SheetCellKind>>{
             {1, SheetCellKind::Text}, {1736, SheetCellKind::Date}, {94, SheetCellKind::Text}, {1737, SheetCellKind::Date},
             {95, SheetCellKind::Text}, {430, SheetCellKind::Number}, {1738, SheetCellKind::Text}, {1733, SheetCellKind::Text},
             {86, SheetCellKind::Text}})
        sheet.columns.push_back({GetCaption(caption), kind});
    const auto timeText = [](const QTime& t) { return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm"))) : QVariant(); };
    for (const ClockingListRow& r : rows) {
        // Missing values become empty cells, and a checkout time is left out when its date is
        // missing. The weekday is held to 0 to 6, so the caption stays within 248 to 254: weekday
        // 2 gives 250, a stray 9 gives 254.
        sheet.rows.push_back({r.name, r.checkinDate.isValid() ? QVariant(r.checkinDate) : QVariant(), timeText(r.checkinTime),
                              r.checkoutDate.isValid() ? QVariant(r.checkoutDate) : QVariant(),
                              r.checkoutDate.isValid() ? timeText(r.checkoutTime) : QVariant(),
                              r.hours ? QVariant(*r.hours) : QVariant(), GetCaption(248 + qBound(0, r.weekday, 6)),
                              r.departmentName, r.overtime ? GetCaption(1731) : QString()});
    }
    return WriteXlsx(path, {sheet}, error);
}

}  // namespace vd
