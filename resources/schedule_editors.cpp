/*
 * Turns an activity's stored weekly schedule into editable form and back. For the grid,
 * ReadScheduleGridSource gathers the place, the Tick and the stored occurrences, BuildScheduleGrid
 * lays them out as cells, ToggleScheduleCell changes single cells, and ScheduleGridOccurrences
 * turns the chosen ones back into occurrences. The agenda-look functions work out display units
 * and planner positions, and SaveAgendaLookSchedule writes times and schedule together. The grid
 * functions share no state beyond the ScheduleGrid the caller holds, and only
 * SaveAgendaLookSchedule writes to the database.
 */
#include "resources/schedule_editors.h"

#include "core/db/stored_values.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/resource_lists.h"
#include "resources/resource_records.h"
#include "resources/slot_routines.h"

#include <QStringList>

#include <algorithm>

namespace vd {

namespace {

namespace rs = tbl::Resourses;

int secondsOf(const QTime& t) { return t.msecsSinceStartOfDay() / 1000; }

// A break without a valid start or end blocks nothing. For 12:00 to 13:00 the blocked seconds are
// 43200 to 46798, so a slot starting at 13:00 sharp is offered again.
bool inBreak(const std::vector<ResourceBreak>& breaks, int t) {
    return std::any_of(breaks.begin(), breaks.end(), [t](const ResourceBreak& b) {
        return b.start.isValid() && b.end.isValid() && secondsOf(b.start) <= t && t < SlotEndSeconds(b.end) - 1;
    });
}

}  // namespace

ScheduleGrid BuildScheduleGrid(const SchedulePlace& place, int tickSeconds, const std::vector<ScheduleOccurrence>& schedule) {
    ScheduleGrid grid;
    grid.tickSeconds = tickSeconds;
    if (tickSeconds <= 0 || !place.start.isValid() || !place.end.isValid()) return grid;
    // The breaks are the same on every weekday, so one walk gives the columns of all rows.
    const int last = SlotEndSeconds(place.end) - 10;
    // The step runs on through a break, so later starts stay on the raster counted from the
    // opening time: from 08:00 with a Tick of 3600 and a break from 12:30 to 13:15, 12:00 stays,
    // 13:00 falls out and 14:00 is next. Only the start is held against the closing time.
    for (int t = secondsOf(place.start); t < last && t < kSecondsOfDay; t += tickSeconds)
        if (!inBreak(place.breaks, t)) grid.starts.push_back(QTime(0, 0).addSecs(t));
    for (int day = 0; day < 7; ++day)
        for (const QTime& start : grid.starts) {
            ScheduleGridCell cell{start};
            // Starts are compared in whole seconds. When two occurrences share a weekday and
            // start, the first one gives the access flags; one whose start is not a column marks
            // no cell.
            const auto it = std::find_if(schedule.begin(), schedule.end(), [&](const ScheduleOccurrence& o) {
                return o.weekday == day && o.start.isValid() && secondsOf(o.start) == secondsOf(start);
            });
            if (it != schedule.end()) {
                cell.chosen = true;
                cell.access = it->access;
            }
            grid.days[size_t(day)].push_back(cell);
        }
    return grid;
}

QString ScheduleCellMarkers(int access) {
    QStringList markers;
    if (access & 1) markers << QStringLiteral("I");
    if (access & 2) markers << QStringLiteral("C");
    return markers.join(QLatin1Char(' '));
}

// The row's own length is tested, so a grid without columns refuses every cell. The access flags
// stay on a cleared cell, and choosing it again brings them back.
bool ToggleScheduleCell(ScheduleGrid& grid, int weekday, int column) {
    if (weekday < 0 || weekday > 6 || column < 0 || column >= int(grid.days[size_t(weekday)].size())) return false;
    ScheduleGridCell& cell = grid.days[size_t(weekday)][size_t(column)];
    cell.chosen = !cell.chosen;
    return true;
}

std::vector<ScheduleOccurrence> ScheduleGridOccurrences(const ScheduleGrid& grid) {
    std::vector<ScheduleOccurrence> out;
    for (size_t column = 0; column < grid.starts.size(); ++column)
        for (int day = 0; day < 7; ++day) {
            const auto& row = grid.days[size_t(day)];
            if (column >= row.size() || !row[column].chosen) continue;
            const ScheduleGridCell& cell = row[column];
            // The end is worked out anew from the Tick, not taken from the occurrence that marked
            // the cell: 10:00 with a Tick of 2700 ends at 10:45.
            out.push_back({day, cell.start, SlotEndAfter(cell.start, grid.tickSeconds), cell.access});
        }
    return out;
}

std::vector<ScheduleOccurrence> ScheduleOccurrencesOf(const TData& data, int resId) {
    std::vector<ScheduleOccurrence> out;
    for (const ScheduleRow& r : ScheduleRowsOf(data, resId)) out.push_back(r.occurrence);
    return out;
}

ScheduleGridSource ReadScheduleGridSource(const TData& data, int resId, int placeId) {
    ScheduleGridSource src;
    if (placeId <= 0) placeId = valueOf(ResourceRow(data, resId), QString(rs::MappedTo)).toInt();
    const QTime tick = SlotTickOf(data, resId);
    // The Tick is stored as a time of day, so 00:45 becomes 2700 seconds. Without one the 0 makes
    // BuildScheduleGrid return a grid without columns.
    src.tickSeconds = tick.isValid() ? secondsOf(tick) : 0;
    src.schedule = ScheduleOccurrencesOf(data, resId);
    const QVariantMap place = placeId > 0 ? ResourceRow(data, placeId) : QVariantMap();
    // The Tick and the schedule are already filled in here; only the place keeps its defaults,
    // with ID 0.
    if (place.isEmpty()) return src;
    src.place.id = placeId;
    src.place.start = storedTime(valueOf(place, QString(rs::StartTime)));
    src.place.end = storedTime(valueOf(place, QString(rs::EndTime)));
    src.place.breaks = BreaksOf(data, placeId);
    return src;
}

// Together with AgendaLookUnit this picks the longest unit that is not longer than the Tick: 17
// minutes give index 3, which is 15 minutes.
int AgendaLookUnitIndex(int m) {
    if (m >= 5 && m < 10) return 1;
    if (m >= 10 && m < 15) return 2;
    if (m >= 15 && m < 20) return 3;
    if (m >= 20 && m < 30) return 4;
    if (m >= 30 && m < 60) return 5;
    return 6;
}

int AgendaLookUnit(int index) {
    return kAgendaLookUnits[size_t(std::clamp(index, kAgendaLookFinest, kAgendaLookCoarsest) - 1)];
}

int AgendaLookZoom(int index, int step) { return std::clamp(index + step, kAgendaLookFinest, kAgendaLookCoarsest); }

int AgendaLookPosition(const QTime& time, int unitMinutes) {
    if (!time.isValid() || unitMinutes <= 0) return 0;
    // Meant for units that divide the hour. With 15 minutes there are 4 cells, and 10:50 lies at
    // 40 + 50 * 4 / 60 = 43; multiplying before dividing keeps the minutes from being lost.
    const int cells = 60 / unitMinutes;
    return time.hour() * cells + time.minute() * cells / 60;
}

AgendaLookRange AgendaLookRangeOf(const TData& data, int resId) {
    const QVariantMap row = ResourceRow(data, resId);
    const QTime from = storedTime(valueOf(row, QString(rs::StartTime)));
    // StartTime alone decides about the default; with a start stored, the end is handed on as it
    // is, even when it is not valid.
    if (!from.isValid()) return {QTime(7, 0), QTime(23, 0)};
    return {from, storedTime(valueOf(row, QString(rs::EndTime)))};
}

ScheduleSaveResult SaveAgendaLookSchedule(TData& data, int resId, const AgendaLookRange& range,
                                          const std::vector<ScheduleOccurrence>& occurrences, const QDate& today) {
    ScheduleSaveResult result;
    // This outer transaction spans both saves, so the new times cannot stay behind without their
    // schedule.
    Transaction tx(data.database());
    QVariantMap times;
    times.insert(QString(rs::StartTime), range.from);
    times.insert(QString(rs::EndTime), range.to);
    const SaveOutcome stored = SaveResource(data, resId, times);
    if (!stored.saved()) {
        result.message = stored.message;
        return result;  // rolled back
    }
    result = SaveWeeklySchedule(data, resId, occurrences, today);
    if (!result.saved()) return result;  // the times go back with the refused schedule
    tx.commit();
    return result;
}

}  // namespace vd
