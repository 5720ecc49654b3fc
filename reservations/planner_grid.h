#pragma once
// The reservation planner's day: one row per resource of the shown booking groups, one column
// per start time, each slot cell standing for one atom (a Reservations row). The grid is built
// from a fixed set of reads of the day (atoms, the places their lines take, coaches, relays),
// then the missing atoms of today are appended and the booked counts that other writers left
// wrong are repaired, each as its own step in one transaction, never while cells are painted.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include "resources/resource_lights.h"
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// A new atom: the values the planner appends a missing slot with.
struct NewAtom {
    int resId = 0;
    QDate date;
    QTime start;
    QTime end;
    std::optional<int> qtyMax;  // the resource's MaxQty; empty stays empty
    std::optional<bool> iBlocked = false;  // the multi-slot command leaves it empty
};

// The values the booking dialog writes back to its atom when it closes.
struct AtomCloseValues {
    int atomId = 0;
    int qtyBooked = 0;       // the places taken as the dialog counted them
    bool blocked = false;    // Status 1
    bool cBlocked = false;   // not bookable at the kiosk
    bool iBlocked = false;   // not bookable online
    bool setRStatus = false; // write rStatus (the court grid's status combo)
    std::optional<int> rStatus;
    std::optional<QString> memo;  // the dialog's memo of the slot; empty: left as it is
};

// The writes of the planner, on the atoms' own write path (resources/): taken as functions so
// that the planner never writes a table it does not own.
struct PlannerAtomWrites {
    // Appends the atoms (one transaction for all); the ID of each in the same order.
    std::function<std::vector<int>(TData&, const std::vector<NewAtom>&)> createAtoms;
    // Stores each atom's places taken as its lines count them (one transaction for all).
    std::function<void(TData&, const std::vector<int>& atomIds)> recountBookedPlaces;
    // The booking dialog's write-back on close (its places counted again as it is written).
    std::function<void(TData&, const AtomCloseValues&)> writeOnClose;
    // Empty launch states of today's atoms become 0, once a day for the whole club.
    std::function<void(TData&, const QDate& today)> resetLaunchStatus;
    // The places the atom's counting lines take (the booking lines' own count).
    std::function<int(TData&, int atomId)> countBookedPlaces;
};

// The writes as the program does them, through the atoms' write path.
PlannerAtomWrites standardPlannerAtomWrites();

// Cell flags: bit 0 internet booking allowed, bit 1 kiosk booking allowed.
constexpr int kCellInternetAllowed = 1;
constexpr int kCellClientAllowed = 2;

// The text of a slot cell.
struct CellTextInput {
    std::optional<int> capacity;   // the resource's MaxQty
    int booked = 0;
    bool blueColor = false;        // the group marks partly booked slots
    bool atomExists = false;
    bool atomBlocked = false;      // Status 1
    bool resComplete = false;      // one booking takes the whole slot
    bool hasAnonymousLine = false; // a counting line with CliNum 0 that is not a joinee
};
QString CellText(const CellTextInput& in);

// Brush and font colours of a cell (Windows colour values, red byte lowest); font 0 = default.
struct CellColors {
    unsigned brush = 0;
    unsigned font = 0;
    bool bold = false;
};
CellColors SlotCellColors(const QString& text);
CellColors HeaderCellColors();
CellColors LitNameCellColors();
// The letters drawn on a cell from its flags: "I" when internet booking is not allowed, "C"
// when kiosk booking is not allowed.
QString CellLetters(int flags);

struct PlannerCell {
    bool filled = false;   // a slot is open here (text written, cell object made)
    QString text;
    int flags = 3;
    int atomId = 0;        // 0: no atom yet
    int coachColor = 0;    // coach's colour, 0 none
};

struct PlannerRow {
    int headerRow = 0;     // index of the block's header row (a header points to itself)
    bool isHeader = false;
    int id = 0;            // resource ID, or the group's ID for a header
    QTime tick;
    bool light = false;
    bool lightIsRelay = false;
    int lightOf = 0;       // whose light the row shows: its own, or an activity's room
    QString name;          // column 0
    std::vector<PlannerCell> cells;  // columns 1..; cells[c - 1]; header: text = "hh:nn"
};

struct PlannerOptions {
    QDate date;                 // the shown date
    QDateTime now;              // the clock
    bool allDay = false;        // cbAllday: hide what began more than 10 minutes ago
    int groupId = 0;            // chosen group; 0 = every group (full rebuild)
    int maxPrecisionCount = 4;  // small resources get their counts repaired
};

// A row of the vertical list.
struct VerticalRow {
    int resId = 0;
    int atomId = 0;
    QString name;
    QDate date;
    QDate endDate;
    QTime start;
    std::optional<int> qtyMax;
    int booked = 0;
    std::optional<int> free;
    QString room;
};

class PlannerGrid {
public:
    // Builds the day. Writes (missing atoms, repaired counts) go through `writes`.
    void build(TData& data, const PlannerOptions& options, const PlannerAtomWrites& writes);

    bool holiday() const { return holiday_; }
    bool verticalShown() const { return vertical_; }
    // The vertical list is an event group's (SubscrRes): its rows run from the shown date on,
    // with the resources' end dates and without rooms.
    bool verticalEventGroup() const { return verticalEventGroup_; }
    const std::vector<PlannerRow>& rows() const { return rows_; }
    int columnCount() const { return columns_; }  // slot columns (1..columnCount)
    const std::vector<VerticalRow>& verticalRows() const { return vertical_rows_; }
    const PlannerOptions& options() const { return options_; }

    // The header text of a slot cell's column ("hh:nn"); empty when none.
    QString headerText(int row, int col) const;
    const PlannerCell* cell(int row, int col) const;
    // Whether a double click may open the cell: a slot column, not a header, text without ':'.
    bool canOpen(int row, int col) const;

    // Makes sure the cell's atom exists; 0 when not created (a day before today: the caller
    // shows message 60; an agenda group slot without schedule row).
    enum class EnsureResult { Exists, Created, PastDay, NoSlot, NoResource };
    EnsureResult ensureAtom(TData& data, int row, int col, const PlannerAtomWrites& writes, int* atomId);
    // Reads one cell again (after its dialog closed), with its row's light.
    void refreshCell(TData& data, int row, int col, const PlannerAtomWrites& writes);
    // Reads the light of a resource row again (another desk may have switched it).
    void refreshLight(TData& data, int row);
    // Reads the lights of every resource row again, in one pass.
    void refreshLights(TData& data);
    // Marks the light of the first row of that resource.
    void setResourceLight(int resId, bool on);

private:
    PlannerOptions options_;
    bool holiday_ = false;
    bool vertical_ = false;
    bool verticalEventGroup_ = false;
    int columns_ = 0;
    std::vector<PlannerRow> rows_;
    std::vector<VerticalRow> vertical_rows_;
};

// The booking groups for the planner's chooser: ID and name, by name.
std::vector<std::pair<int, QString>> PlannerGroupChoices(const TData& data);
// The name of a resource; empty when it is gone.
QString PlannerResourceName(const TData& data, int resId);
// Whether the resource's booking group holds sun beds (switching its light on is confirmed).
bool PlannerResourceIsTanning(const TData& data, int resId);

// A click on a resource's name switches its light (a network relay or a serial light line; the
// caller asks first for a sun bed) through the session control's switch, by hand: no slot, and a
// relay is forced. A relay switched on that drives a turnstile leaves the windows untold.
// `hooks` write the resource's occupancy and tell the open windows. True when something was
// switched (the resource exists).
bool SwitchPlannerLight(TData& data, int resId, bool isRelay, bool turnOn, const ResourceLightHooks& hooks);
// The hooks of the switch that write the occupancy through the resources' write path and tell
// the planner through `refresh` (may be empty).
ResourceLightHooks plannerLightHooks(TData& data, std::function<void(int resId, int state)> refresh);

// The day's launch states: the first planner of a day in the whole club resets them once.
void ResetLaunchStatesOfToday(TData& data, const QDate& today, const PlannerAtomWrites& writes);

}  // namespace vd
