#pragma once
// The planner's printed lists of a day: the day list of one resource, of all resources (or the
// courts of one racket group), the waiting list of one resource, and the list of one slot. Each
// is read as rows (a fixed number of statements whatever the day holds) and then drawn as a
// table report (core/ui/table_report.h).
#include "core/ui/table_report.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct DayListLine {
    QString cliName;
    int places = 0;        // QtyBooked
    QDate bookDate;
    QString phone;
    int idMethod = 0;      // a member line's member's IDMethod; 0: none shown
    int status = 0;        // the line's Status
    QString statusText;    // the caption of the status (a cancelled line always 569)
};

// The lines of one start time (of one resource in the list of all resources), with the slot's
// note and the sum of the places of the lines listed.
struct DayListGroup {
    QString resource;      // the list of all resources: the resource's name
    QTime start;
    QString memo;          // the slot's note as plain text
    std::vector<DayListLine> lines;
    int places = 0;
};

// The counts under a list: places of the lines whose session is not started up to done
// (ExtStatus 1 to 4), the cancelled (Status 2) and the replaced (Status 6) lines, of every client
// type.
struct DayListCounts {
    int confirmedPlaces = 0;
    int cancelled = 0;
    int replaced = 0;
};

enum class DayListKind { Resource, AllResources, Waiting, Slot };

struct DayList {
    DayListKind kind = DayListKind::Resource;
    QString heading;      // the resource (the waiting list: with caption 499); empty for all resources
    QString dateLine;     // the date (the slot: and its time) and the weekday
    std::vector<DayListGroup> groups;
    QString slotMemo;     // the slot list: the slot's note, under the lines
    std::optional<DayListCounts> counts;  // the waiting list has none

    int lineCount() const;
};

// The members' and day visitors' lines of the resource on the date, every status, by start time
// and name; the counts of the resource and date.
DayList ResourceDayList(const TData& data, int resId, const QString& resName, const QDate& date);
// The same for every resource (racketGroup 0) or for the courts of the racket group that are on a
// panel (Panel > 0), by resource name, start time and name; cancelled and replaced lines are not
// listed. The counts cover the resources listed.
DayList AllResourcesDayList(const TData& data, int racketGroup, const QDate& date);
// The members' and day visitors' waiting lines of the resource on the date: one group per start
// time, within it by the time each was put on the list and by name. No counts.
DayList WaitingDayList(const TData& data, int resId, const QString& resName, const QDate& date);
// The members' and day visitors' lines of the slot (Reservations.ID), every status; the slot's
// note and counts.
DayList SlotDayList(const TData& data, int atomId, const QString& resName, const QDate& date, const QTime& start);

// The list as a report: a row per start time (and resource), the lines under it, a total row per
// group; the counts as the summary.
// The day lists of a resource and of all resources carry the moment they were printed (when
// `printedAt` is given).
TableReport DayListReport(const DayList& list, const QDateTime& printedAt = QDateTime());

}  // namespace vd
