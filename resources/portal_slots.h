#pragma once
// The time slots a member can book from the portal on one date: the slots of a court-like
// resource stepped by its booking group's slot length between its opening and closing time
// (breaks and activities held on it left out), the slots of an activity from its weekly
// schedule, and which booking groups have anything bookable on the date. The rules are pure
// functions of rows read beforehand, so a whole group is read in a fixed number of statements.
#include "resources/free_places.h"
#include "resources/resource_schedule.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

// A resource as the slot rules read it.
struct SlotResource {
    int id = 0;
    int groupId = 0;
    QString name;
    bool active = false;
    bool visible = false;
    bool isActivity = false;
    QTime startTime;  // opening time of a court-like resource
    QTime endTime;    // its closing time; 00:00 is midnight
    QDate startDate;  // the period an activity runs in
    QDate endDate;
    std::optional<int> maxQty;  // places per slot; empty: no count
};

// A weekly schedule row of the date's weekday.
struct WeekdayScheduleRow {
    int resId = 0;     // the activity
    QTime start;
    QDate startDate;
    QDate endDate;
    int mappedTo = 0;  // the court-like resource the activity occupies
};

// Whether an activity (or a schedule row) runs on the date: its start date not after it, its end
// date not before it. An empty start date is no bound; an empty end date never runs.
bool RunsOnDate(const QDate& startDate, const QDate& endDate, const QDate& date);
// Whether a slot starting at `start` on `date` is gone at `today` and `now`: a past date, or
// today with now later than the start.
bool SlotStartGone(const QDate& date, const QTime& start, const QDate& today, const QTime& now);

// The starts of the court-like resource's slots on the date: from its opening time by `tick`
// while the start is earlier than the closing time less 10 seconds; a start is left out when a
// break covers it (its start at most the slot's start plus a second and its end less a second
// later than the slot's start), when an activity mapped onto the resource starts exactly then
// and runs on the date (`mappedRows`: the weekday's rows, any resource), or when it is gone
// (SlotStartGone). None for an activity, an empty or zero tick, or empty opening hours.
std::vector<QTime> CourtSlotStarts(const SlotResource& resource, const QTime& tick, const std::vector<ResourceBreak>& breaks,
                                   const std::vector<WeekdayScheduleRow>& mappedRows, const QDate& date, const QDate& today,
                                   const QTime& now);
// The starts of the activity's slots on the date: the weekday's rows of the activity
// (`weekdayRows`, any resource) in order of start, while the activity runs on the date; gone
// starts left out.
std::vector<QTime> ActivitySlotStarts(const SlotResource& resource, const std::vector<WeekdayScheduleRow>& weekdayRows,
                                      const QDate& date, const QDate& today, const QTime& now);

// Whether the resource can be booked on the date: active and visible, and a court-like resource
// on another day than today, or today while now lies within its opening hours (both ends
// included); an activity that runs on the date with a weekday row on another day than today,
// or today starting at now or later.
bool IsResourceBookableOn(const SlotResource& resource, const std::vector<WeekdayScheduleRow>& weekdayRows,
                          const QDate& date, const QDate& today, const QTime& now);
// Whether one of the group's resources (`resources`, any group) is bookable on the date.
bool GroupHasBookableResource(int groupId, const std::vector<SlotResource>& resources,
                              const std::vector<WeekdayScheduleRow>& weekdayRows, const QDate& date, const QDate& today,
                              const QTime& now);

// A booking group offered on the portal.
struct PortalGroup {
    int id = 0;
    QString name;
};
// The booking groups, in order of name, that are visible, offered on the internet and have a
// bookable resource on the date. Three statements whatever the number of groups.
std::vector<PortalGroup> BookableGroupsOn(const TData& data, const QDate& date, const QDate& today, const QTime& now);

// Everything the slots of one booking group on one date are made of, read in a fixed number of
// statements.
struct GroupDayRows {
    std::vector<SlotResource> resources;           // the group's resources, by ID
    std::vector<ResourceBreak> breaks;             // their breaks
    std::vector<WeekdayScheduleRow> ownRows;       // their schedule rows of the weekday, by start
    std::vector<WeekdayScheduleRow> mappedRows;    // rows of the weekday mapped onto them
    QHash<int, QHash<int, SlotPlacesState>> atoms;  // resource -> start (seconds of the day) -> slot
    QHash<int, int> countedPlaces;                 // slot -> CountBookedPlaces
};
GroupDayRows ReadGroupDayRows(const TData& data, int groupId, const QDate& date);

// One slot of the listing: its start and free places (FreePlacesText).
struct PortalSlot {
    QTime start;
    QString available;
};
struct PortalResourceSlots {
    int resId = 0;
    QString name;
    std::vector<PortalSlot> times;
};
// The active, visible resources of the group that have at least one slot on the date, in the
// group's order, with their slots and free places. Small slots whose stored places taken differ
// from their lines are set right on the way (FreePlacesOfReadSlot).
std::vector<PortalResourceSlots> GroupDaySlots(TData& data, const GroupDayRows& rows, const QTime& tick, const QDate& date,
                                               const QDate& today, const QTime& now, int maxPrecisionCount);

}  // namespace vd
