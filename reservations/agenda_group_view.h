#pragma once
// The group-activities view of the agenda-mode planner, as plain data: the activity groups
// (agenda mode and activities) over 1, 5 or 7 days, one planner position per day; every weekly
// schedule entry of an active activity on a day an item with its own agenda row and time slot
// (EnsureGroupActivityRows), its text the activity, its free places and its participants; and,
// with one group chosen and coaches shown in the agenda, a narrow coach column before each day
// with the runs of time the group's coaches are free.
//
// The build reads in a fixed number of statements, whatever the number of days, groups,
// activities and entries: the groups, the holidays of the range, the activities with their
// schedule rows, the rows and slots of the entries (made once, a second build writes nothing),
// the first slots with their lines, the coach rows, the relays, and for the coach columns the
// coaches, their bookable work hours and their agenda bookings. It runs no event loop: the
// page shows the result when it is whole.
//
// Dates are calendar days and times times of day, so a week with a clock change keeps every
// day and every time as stored.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Colours of the agenda-mode planner (0x00BBGGRR, turned into colours by colorFromWindows).
inline constexpr int kAgendaResFree = 0xA7FEC1;         // light green: places free
inline constexpr int kAgendaResFull = 0xC6BAFC;         // light red: full or blocked
inline constexpr int kAgendaResLightOn = 0x00FFFF;      // yellow: the slot's light (relay) is on
inline constexpr int kAgendaResClosed = 0xFCE1CB;       // light blue: a closed slot
inline constexpr int kAgendaResToday = 0xE0FEBC;        // mint: today's columns
inline constexpr int kAgendaResOtherDay = 0xFFFFFF;     // white: the other days
inline constexpr int kAgendaResScheduleCaption = 0xFF0000;  // blue: caption text of schedule items

inline constexpr int kCapFirstIsoWeekday = 957;  // 957 the first day of the ISO week ... 963 the seventh

// --- Days and positions ---------------------------------------------------------------------

enum class AgendaDaysMode { OneDay = 0, FiveDays = 1, SevenDays = 2 };

// The days shown: the planner date alone; the first five days of its ISO week (from a Sunday:
// the Monday six days earlier to the Friday); or the whole ISO week.
struct AgendaDayRange {
    QDate start;
    QDate end;
    int days() const { return start.isValid() && end.isValid() ? int(start.daysTo(end)) + 1 : 0; }
};
AgendaDayRange AgendaResDayRange(const QDate& plannerDate, AgendaDaysMode mode);

// The day of a planner position: with coach columns two positions a day (the coach column
// first), else one.
QDate AgendaResDayOfPosition(const AgendaDayRange& range, int position, bool coachColumnsShown);

// The planner's title: three blanks, the group's name (empty for all groups), two blanks and the
// planner date, or, when the range has more than one day, its first day, " - " and its last, in
// the workstation's short date format.
QString AgendaResPlannerTitle(const QString& groupName, const QDate& plannerDate, const AgendaDayRange& range);

// --- The view -------------------------------------------------------------------------------

struct GroupActivitiesRequest {
    QDate plannerDate;
    AgendaDaysMode mode = AgendaDaysMode::OneDay;
    int groupId = 0;                // the chosen activity group; 0: all of them
    bool usersInResAgenda = true;   // the setting UsersInResAgenda
    QDate today;                    // today's columns are mint
    int user = 0;                   // the logged-in user, for rows made
    QDateTime now;                  // the moment rows made carry
};

// One planner position.
struct AgendaDayColumn {
    QDate day;
    bool coach = false;         // a coach column (narrow, before its day)
    int activeColor = kAgendaResOtherDay;
    QString groupCaption;       // a day column: the date (short format); a coach column: empty
    QString caption;            // a day column: the weekday's name (957 ... 963); a coach column: empty
};

// An activity group shown.
struct ActivityGroupEntry {
    int id = 0;
    QString name;
};

// A schedule entry of one activity on one day: one planner item, read-only, overlap allowed.
struct GroupActivityViewItem {
    int position = 0;
    QDate day;
    QTime start, end;
    QString captionText;   // "start-end" in the long time format
    int tag = 0;           // the activity's booking group (IDBook)
    int dbTag = 0;         // the activity (Resourses.ID)
    QString activityName;  // its Name
    int agendaId = 0;      // its agenda row
    int atomId = 0;        // the row's slot; -1 when another row holds the slot of its time
    QStringList textLines; // the activity ("Name F/MaxQty"), then one client name per line
    int fill = kAgendaResFree;
    int captionColor = kAgendaResScheduleCaption;
    bool trackVisible = false;
    int trackColor = 0;
    int booked = 0;        // the places the lines of its slot take
    bool lightOn = false;
};

// A run of time one coach is free, in the coach column of its day.
struct CoachFreeItem {
    int position = 0;
    QDate day;
    QTime start, end;
    int user = 0;  // Users.Number
    QString name;  // the item's text
    int color = 0; // fill, gradient, selection, border and texts
};

struct GroupActivitiesView {
    AgendaDayRange range;
    bool coachColumns = false;       // one group chosen
    bool coachColumnsShown = false;  // ... and the setting on: two positions a day
    std::vector<ActivityGroupEntry> groups;  // the groups concerned, in the list's order (by name)
    QString groupName;               // the chosen group's, empty for all
    QString title;
    std::vector<AgendaDayColumn> columns;
    // The working hours: the earliest start and the latest end of the schedule rows shown (an end
    // at midnight as 23:59:59); without any, no hours and the page stays hidden.
    std::optional<QTime> earliest, latest;
    bool hasHours() const { return earliest && latest && *earliest <= *latest; }
    std::vector<GroupActivityViewItem> items;
    std::vector<CoachFreeItem> coachItems;
};

// The whole view for the request: the positions and hours, and, when there are hours, the
// items with their rows and slots ensured and their texts, and the coach columns' free runs. A
// holiday keeps its column and its coach runs but shows no entries and gives no hours.
GroupActivitiesView BuildGroupActivitiesView(TData& data, const GroupActivitiesRequest& request);

// --- One item's text ------------------------------------------------------------------------

// What the text of a schedule item is made of.
struct GroupActivityTextInput {
    QString name;                  // the activity's Name
    std::optional<int> maxQty;     // its MaxQty; empty: none
    QStringList clients;           // Cliname of each line of the first slot, not cancelled or replaced
    int booked = 0;                // the places those lines take (CountBookedPlaces)
    bool slotBlocked = false;      // the first slot's Status is 1
    std::optional<int> coachColor; // the colour of the first coach row's user, when he has one
    bool hasCoach = false;         // the row has coach rows
    bool lightOn = false;          // a relay of the slot is on
};
struct GroupActivityText {
    QStringList lines;
    int fill = kAgendaResFree;
    bool trackVisible = false;
    int trackColor = 0;
};
// The first line is the Name, with a MaxQty " F/MaxQty" after it (F the free places, not below
// 0, empty for a MaxQty of 0 or less: "Name 3/12" for 9 of 12 booked); then the clients. Light
// red when the slot is blocked or no place is free (a MaxQty of 0 or less, or all taken), yellow
// over that when its light is on; the track in the first coach's colour.
GroupActivityText GroupActivityItemText(const GroupActivityTextInput& in);

// The same read for one item (after the slot editor closed): its activity, its agenda row's
// coach rows, its slot's lines, status and relays. Empty lines when the activity is gone.
GroupActivityText ReadGroupActivityItemText(const TData& data, int resId, int agendaId, int atomId);

// Whether a relay of the slot is on (a TCPIPRelay row naming it with Active 1).
bool IsAgendaResLightOn(const TData& data, int atomId);

// --- Coach availability ---------------------------------------------------------------------

// A coach's day of 288 five-minute cells (cell of a time: minutes div 5): the cells of his
// bookable work periods are free, those of his agenda bookings taken again; every run of free
// cells from the time of its first cell to the time of the first cell after it, clipped to
// [earliest, latest] (a run wholly outside gives nothing). A period's end is excluded (20:00 to
// 23:59 gives 20:00 to 23:55); an end at midnight (00:00) runs to the day's end.
struct TimeSpan {
    QTime start, end;
};
std::vector<TimeSpan> CoachFreeRuns(const std::vector<TimeSpan>& workPeriods, const std::vector<TimeSpan>& bookings,
                                    const QTime& earliest, const QTime& latest);

}  // namespace vd
