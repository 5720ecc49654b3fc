#pragma once
// The weekly schedule rows of activities (table ResActShedule) and the breaks of resources
// (table ResBreaks): the one write path of each.
#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

// One weekly occurrence of an activity: weekday 0 (the first day of the ISO week) to 6 (Sunday).
struct ScheduleOccurrence {
    int weekday = 0;
    QTime start;
    QTime end;
};

// A stored schedule row.
struct ScheduleRow {
    int resId = 0;
    ScheduleOccurrence occurrence;
    QDate startDate;
    QDate endDate;
    int mappedTo = 0;
    int access = 0;  // 1 not bookable online, 2 not on the kiosk
};

// The name of a schedule row's weekday (captions 248 to 254); empty outside 0..6.
QString ScheduleWeekdayText(int weekday);

// The activity's schedule rows by weekday and start.
std::vector<ScheduleRow> ScheduleRowsOf(const TData& data, int resId);
// Appends a schedule row; its period and place are the resource's own (StartDate, EndDate,
// MappedTo as stored now). No Access is written. False for a weekday outside 0..6 or a start
// that is not before its end.
bool InsertScheduleRow(TData& data, int resId, const ScheduleOccurrence& occurrence);
// Deletes every schedule row of the activity; the number deleted.
int DeleteScheduleRows(TData& data, int resId);

// A break: no slot of the resource starts in it.
struct ResourceBreak {
    int id = 0;
    int resId = 0;
    QTime start;
    QTime end;
};
std::vector<ResourceBreak> BreaksOf(const TData& data, int resId);
// Stores a break (id 0: a new one); its ID. 0 when the start is not before the end.
int SaveBreak(TData& data, const ResourceBreak& brk);
bool DeleteBreak(TData& data, int breakId);
int DeleteBreaksOf(TData& data, int resId);

}  // namespace vd
