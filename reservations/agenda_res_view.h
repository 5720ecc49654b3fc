#pragma once
// The per-group view of the agenda-mode planner, as plain data: one booking group in agenda
// mode that is not an activity group, on one day; one planner position per resource of the group
// that is not an activity (a resource that is not Visible has its column but does not widen the
// hours); rows of the group's Tick; the slots outside a resource's opening hours shaded; one item
// per agenda row of the column's resource on the day, its caption the free places and the first
// client, read-only once booked or blocked, its track in the first coach's colour.
//
// The build reads in a fixed number of statements whatever the number of resources and rows:
// the group, the holidays, the resources, the agenda rows of all of them on the day, their slots,
// the first slots' lines and the coach rows. It runs no event loop.
//
// And what the page does with its items: whether New makes an item at a cell, the new item
// itself (saved and committed through SaveAgendaResItem), and the request the slot editor is
// opened with.
#include "reservations/agenda_group_view.h"
#include "reservations/agenda_rows.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kCapAgendaResCapacity = 88;  // caption 88 "=" MaxQty under a resource's name

// --- Columns and closed slots ---------------------------------------------------------------

// A resource of the chosen group, in the list's order (group, minutes, order, name).
struct AgendaResResource {
    int id = 0;
    QString name;
    bool isActivity = false;
    bool visible = false;
    QTime start, end;  // opening hours; invalid when not set
    int maxQty = 0;
};

// One planner position of the per-group view.
struct AgendaResColumn {
    int resId = 0;
    int capacity = 0;       // MaxQty
    bool visible = false;   // shaded outside its hours only when Visible
    QTime start, end;
    QString groupCaption;   // the resource's Name
    QString caption;        // caption 88 "=" MaxQty, a single blank without places
};

struct AgendaResColumns {
    std::vector<AgendaResColumn> columns;
    // The earliest opening and the latest closing of the Visible resources (none: no hours).
    std::optional<QTime> earliest, latest;
    bool hasHours() const { return earliest && latest && *earliest <= *latest; }
};
AgendaResColumns BuildAgendaResColumns(const std::vector<AgendaResResource>& resources);

// A shading item of a closed slot: at the position, from `start` for one tick.
struct AgendaResShade {
    int position = 0;
    QTime start, end;
};
// For each Visible column, each displayed row whose time (the earliest plus whole ticks) lies
// before the resource's opening or after its closing; a row starting at the closing is open.
std::vector<AgendaResShade> MarkClosedAgendaResSlots(const std::vector<AgendaResColumn>& columns, const QTime& earliest,
                                                     const AgendaResRowRange& rows, int rowMinutes);

// --- Items ----------------------------------------------------------------------------------

// An agenda row as the item is filled from it.
struct AgendaResStoredRow {
    int id = 0;
    int resId = 0;
    QTime start, end;
    bool blocked = false;
    int color = kAgendaResFree, fontColor = 0, captionFontColor = 0, trackColor = 0;
    QString dbKey;
    QString description;
    QString caption;  // CaptionText as stored
};

// One item of the per-group view.
struct AgendaResViewItem {
    int position = 0;
    int agendaId = 0;
    int resId = 0;
    QTime start, end;
    QString captionText;
    QStringList textLines;  // Description
    int fill = kAgendaResFree;
    int fontColor = 0, captionFontColor = 0, trackColor = 0;
    bool trackVisible = false;
    int image = -1;  // 1: places booked
    bool readOnly = false;
    QString dbKey;
};

// Fills an item from its row (the steps of the page): the stored light red shown light green;
// with places the free places as caption, "0" when blocked, light red for "0"; two blanks and the
// first client; read-only with lines or blocked; image 1 with places booked; the track shown in
// the first coach's colour when he has one.
AgendaResViewItem AgendaResItemOf(const AgendaResStoredRow& row, int position, int capacity, const AgendaFreePlaces& places,
                                  const std::optional<int>& coachColor);

// --- The view -------------------------------------------------------------------------------

struct AgendaResViewRequest {
    QDate plannerDate;
    int groupId = 0;  // the chosen group (agenda mode, not activities); 0: none
};

struct AgendaResView {
    bool shown = false;    // false: the planner stays hidden (holiday, no group, no hours, a tick that does not divide an hour)
    bool holiday = false;  // the planner date is a holiday: the title is left as it was
    int groupId = 0;
    QDate date;
    QString groupName;
    int rowMinutes = 0;    // the group's Tick in minutes
    QTime tick;
    AgendaResColumns columns;
    AgendaResRowRange rows;
    std::vector<AgendaResShade> shades;
    std::vector<AgendaResViewItem> items;
    QString title;  // empty unless shown: the page's title is then left as it was
};
AgendaResView BuildAgendaResView(const TData& data, const AgendaResViewRequest& request);

// One item read again by its row's ID (after the slot editor closed); nothing when the row is gone.
std::optional<AgendaResViewItem> ReadAgendaResItem(const TData& data, int agendaId, int position, int capacity);

// After the slot editor closed on an item (also when it ended by an error): the item read again
// from its row, and its colour (light red with no place free or blocked, light green otherwise)
// and caption (the free places and the first client) written back into the row by a plain save,
// with the row locked, in one transaction, so that the row stores what the planner shows. Its
// times, text and stored track colour stay. Nothing when the row is gone; a save the row's
// slots refuse writes nothing and still gives the item.
std::optional<AgendaResViewItem> SaveAgendaResItemAfterEdit(TData& data, int agendaId, int position, int capacity, const QTime& tick,
                                                            int user, const QDateTime& now);

// The booking groups the page's group list offers: in agenda mode, activity groups or the
// others, by name.
std::vector<ActivityGroupEntry> AgendaModeGroupList(const TData& data, bool activityGroups);

// --- Item handling --------------------------------------------------------------------------

// The time a planner row starts at; the row after the day's last is the day's last second.
QTime AgendaResTimeOfRow(int row, int rowMinutes);

// Whether an item (the shading of closed slots counts) at the position covers the row: it starts
// at or before it and ends after it.
bool AgendaResCellCovered(const AgendaResView& view, int position, int row);

// New at a cell range of a position (per-group view): nothing when the first row is covered;
// otherwise a new item (fresh key, light green, the capacity as caption when above 0) saved as a
// new row and committed. The outcome of the save, or nothing when no item was made.
std::optional<AgendaSaveOutcome> CreateAgendaResItem(TData& data, const AgendaResView& view, int position, int firstRow, int lastRow,
                                                     int user, const QDateTime& now);

// What the slot editor is opened with for an item.
enum class AgendaResViewKind { PerGroup, GroupActivities };
struct AgendaItemOpenRequest {
    int agendaId = 0;
    QDate date;
    int resId = 0;
    QString resName;
    AgendaResViewKind view = AgendaResViewKind::PerGroup;
    int atomId = 0;  // group-activities view: the item's slot
};
// Opens the slot editor (modal) for the item; true when the planner is to be rebuilt.
using AgendaItemOpenHook = std::function<bool(const AgendaItemOpenRequest&)>;

}  // namespace vd
