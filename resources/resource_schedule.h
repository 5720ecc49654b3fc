#pragma once
// The weekly schedule rows of activities (table ResActShedule) and the breaks of resources
// (table ResBreaks): the one write path of each.
#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

// A slot (an atom, a schedule occurrence) ends on the day it starts: its end is a time of that
// day, and an end of 00:00 is that day's midnight, after every start, never its first moment.
inline constexpr int kSecondsOfDay = 24 * 3600;
// The end of a slot as seconds of its own day: 00:00 is midnight (kSecondsOfDay).
int SlotEndSeconds(const QTime& end);
// Whether a slot from `start` to `end` is one of a day: both valid, the end after the start, an
// end of 00:00 being midnight. A span that crosses midnight is not.
bool IsSlotOfOneDay(const QTime& start, const QTime& end);
// The end of a slot of `seconds` from `start`: midnight (00:00) when it would reach or pass it,
// so that a slot late in the evening ends on its own day. Plain time of day: no clock change of
// the night moves it.
QTime SlotEndAfter(const QTime& start, int seconds);

// One weekly occurrence of an activity: weekday 0 (the first day of the ISO week) to 6 (Sunday).
// Its access flags (1 not bookable online, 2 not on the kiosk) are set by no screen, but an
// occurrence the editors read and save again keeps them.
struct ScheduleOccurrence {
    int weekday = 0;
    QTime start;
    QTime end;
    int access = 0;
};

// A stored schedule row.
struct ScheduleRow {
    int resId = 0;
    ScheduleOccurrence occurrence;
    QDate startDate;
    QDate endDate;
    int mappedTo = 0;
};

// The name of a schedule row's weekday (captions 248 to 254); empty outside 0..6.
QString ScheduleWeekdayText(int weekday);

// The activity's schedule rows by weekday and start.
std::vector<ScheduleRow> ScheduleRowsOf(const TData& data, int resId);
// Appends a schedule row; its period and place are the resource's own (StartDate, EndDate,
// MappedTo as stored now) and its access flags from the occurrence. False for a weekday outside 0..6 or a span that
// is not a slot of one day (IsSlotOfOneDay; an end of 00:00 ends at midnight).
bool InsertScheduleRow(TData& data, int resId, const ScheduleOccurrence& occurrence);
// Deletes every schedule row of the activity; the number deleted.
int DeleteScheduleRows(TData& data, int resId);
// The copy of an activity for the next year: each schedule row of `fromResId` again for
// `toResId`, the same weekday and times, its own period one year later (29 February becomes the
// 28th). Its place (MappedTo) and its limits (Access) are the new activity's to set. The number
// of rows written; inside the caller's transaction when there is one.
int CopyScheduleRowsToNextYear(TData& data, int fromResId, int toResId);

// A break: no slot of the resource starts in it.
struct ResourceBreak {
    int id = 0;
    int resId = 0;
    QTime start;
    QTime end;
};
std::vector<ResourceBreak> BreaksOf(const TData& data, int resId);
// The break editor's check of its two boxes, as typed: an empty start, then an empty end, is
// kMsgBreakTimesEmpty; a time that does not read, or an end not after the start, is
// kMsgBreakEndsBeforeStart (a reversed break would hold no time and block nothing).
inline constexpr int kMsgBreakTimesEmpty = 59;
inline constexpr int kMsgBreakEndsBeforeStart = 6840;
enum class BreakField { None, Start, End };
struct BreakCheck {
    int message = 0;
    BreakField focus = BreakField::None;
    QTime start;
    QTime end;
    bool ok() const { return message == 0; }
};
BreakCheck CheckBreakTimes(const QString& startText, const QString& endText);

// Stores a break (id 0: a new one); its ID. 0 when the start is not before the end.
int SaveBreak(TData& data, const ResourceBreak& brk);
bool DeleteBreak(TData& data, int breakId);
int DeleteBreaksOf(TData& data, int resId);

}  // namespace vd
