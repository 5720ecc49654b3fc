#pragma once
// The rules of the two weekly schedule editors of an activity, without a window: the schedule
// grid, which offers every slot start of the activity's place (its court or room) on each
// weekday, and the agenda-look editor, a planner of seven day columns on which occurrences of
// any length are drawn. Both save through SaveWeeklySchedule.
#include "resources/resource_schedule.h"
#include "resources/slot_generation.h"

#include <QDate>
#include <QTime>
#include <array>
#include <vector>

namespace vd {

class TData;

// --- The schedule grid ------------------------------------------------------------------------

// One slot start of one weekday: chosen when the activity has an occurrence there; the access
// flags come from that occurrence and go back with it.
struct ScheduleGridCell {
    QTime start;
    bool chosen = false;
    int access = 0;
};

// The markers a slot cell shows for its access flags: "I" when it is not bookable online (1),
// "C" when not on the kiosk (2), both as "I C"; empty without flags.
QString ScheduleCellMarkers(int access);

struct ScheduleGrid {
    int tickSeconds = 0;
    std::vector<QTime> starts;                           // the columns; the same on every weekday
    std::array<std::vector<ScheduleGridCell>, 7> days;  // weekday 0 (first of the ISO week) ... 6
};

// What the grid takes from the place: its opening times and its breaks.
struct SchedulePlace {
    int id = 0;
    QTime start;
    QTime end;
    std::vector<ResourceBreak> breaks;
};

// The grid of a place with a slot length of `tickSeconds`: from the place's start, every Tick a
// start while it is earlier than the place's end less 10 seconds (an end of 00:00 being midnight),
// a start inside a break (from its start to a second before its end) left out. The activity's
// occurrences mark their cells chosen. No columns without a start, an end or a Tick.
ScheduleGrid BuildScheduleGrid(const SchedulePlace& place, int tickSeconds, const std::vector<ScheduleOccurrence>& schedule);

// Chooses or clears a cell; false outside the grid.
bool ToggleScheduleCell(ScheduleGrid& grid, int weekday, int column);

// The chosen cells as occurrences, column by column and within a column by weekday, each one
// Tick long (ending at midnight at the latest), with the access flags it was read with.
std::vector<ScheduleOccurrence> ScheduleGridOccurrences(const ScheduleGrid& grid);

// What the grid of an activity is made of, read from the database: the place (`placeId`, or the
// activity's own MappedTo when 0), the group's Tick and the stored schedule. `place.id` is 0 when
// the activity has no place (the editor is refused with kMsgMappedResourceMissing).
struct ScheduleGridSource {
    SchedulePlace place;
    int tickSeconds = 0;
    std::vector<ScheduleOccurrence> schedule;
};
ScheduleGridSource ReadScheduleGridSource(const TData& data, int resId, int placeId = 0);

// The stored schedule of an activity as occurrences, by weekday and start.
std::vector<ScheduleOccurrence> ScheduleOccurrencesOf(const TData& data, int resId);

// --- The agenda-look editor -------------------------------------------------------------------

// The display units, index 1 to 6.
inline constexpr std::array<int, 6> kAgendaLookUnits{5, 10, 15, 20, 30, 60};
inline constexpr int kAgendaLookFinest = 1;
inline constexpr int kAgendaLookCoarsest = 6;

// The starting unit index of a Tick of `tickMinutes`: 1 for 5 to 9, 2 for 10 to 14, 3 for 15 to
// 19, 4 for 20 to 29, 5 for 30 to 59, 6 for 60 or more or under 5.
int AgendaLookUnitIndex(int tickMinutes);
// The minutes of a unit index, the index kept within 1 ... 6.
int AgendaLookUnit(int index);
// A step finer (-1) or coarser (+1), kept within 1 ... 6.
int AgendaLookZoom(int index, int step);
// The planner position of a time for a unit: hours × cells an hour + the whole cells of the
// minutes.
int AgendaLookPosition(const QTime& time, int unitMinutes);

// The two time fields of the editor: the activity's StartTime and EndTime, or 07:00 to 23:00 when
// it has no StartTime.
struct AgendaLookRange {
    QTime from;
    QTime to;
};
AgendaLookRange AgendaLookRangeOf(const TData& data, int resId);

// Saves the agenda-look editor in one transaction: the two times on the activity, then its
// schedule through SaveWeeklySchedule. Refused whole, nothing written, as SaveWeeklySchedule
// refuses (kMsgSlotNotOfOneDay) or when the activity is gone (kMsgRowGone).
ScheduleSaveResult SaveAgendaLookSchedule(TData& data, int resId, const AgendaLookRange& range,
                                          const std::vector<ScheduleOccurrence>& occurrences,
                                          const QDate& today = QDate::currentDate());

}  // namespace vd
