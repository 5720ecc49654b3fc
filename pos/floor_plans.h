#pragma once
// The restaurant's floors and their floor plans: the one write path of `Floors` and
// `TablesLayout`. A floor belongs to one point of sale (at most 16 floors each) and has a plan:
// coloured rectangles and ellipses on a logical screen of the floor's size, each of which may
// stand for one restaurant table. A plan is saved whole (the floor's size and colour, one row
// per shape in the canvas's order, the bound tables moved to the floor) in one transaction that
// first locks the floor's row, so that two desks saving one plan leave one of the two plans, and
// a failure leaves the plan as it was. The windows (the list of floors, the floor-plan editor,
// the register's floor view) hold no rules of their own.
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Delphi's clBtnFace as a stored colour (a system colour: high byte 0xFF, index 15).
inline constexpr int kColorBtnFace = static_cast<int>(0xFF00000Fu);
inline constexpr int kNewFloorWidth = 500;
inline constexpr int kNewFloorHeight = 300;
inline constexpr int kMaxFloorsPerPos = 16;

inline constexpr int kCapTooManyFloors = 680;    // shown in a box when a 17th floor is asked for
inline constexpr int kCapFloorName = 722;         // "Location"
inline constexpr int kCapLocations = 1190;        // the list of floors
inline constexpr int kCapFloorPos = 344;          // the floor's point of sale
inline constexpr int kCapAssignTable = 659;       // bind a shape to a table
inline constexpr int kCapUnassignTable = 660;     // a shape without table again
inline constexpr int kMsgDeleteLocation = 230;    // the list of floors: delete this floor?
inline constexpr int kMsgDeleteFloorPlan = 96;    // the floor-plan editor: delete this floor?
inline constexpr int kMsgFloorNeedsName = 14;     // a field that must be filled in

// Shape kinds of a plan row (`Type`).
inline constexpr int kShapeRectangle = 0;
inline constexpr int kShapeEllipse = 1;

// A row of `Floors`.
struct Floor {
    int id = 0;          // 0: not stored yet
    QString name;
    int color = kColorBtnFace;
    int width = kNewFloorWidth;
    int height = kNewFloorHeight;
    int pos = 0;
};

// One shape of a plan, as the design canvas holds it: `tableId` is the canvas object's `Key`
// (0 or less: no table), `text` its label.
struct PlanShape {
    int type = kShapeRectangle;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // X2 and Y2 exclusive
    int tableId = -1;
    int color = kColorBtnFace;
    QString text;
    bool hasTable() const { return tableId > 0; }
};

// A floor with its plan as the canvas shows it.
struct FloorPlan {
    Floor floor;
    std::vector<PlanShape> shapes;
};

// ---- reading ------------------------------------------------------------------------------

// The floors of a point of sale by name (upper-cased), then ID; every floor when pos is 0 or less.
std::vector<Floor> ReadFloors(const TData& data, int pos);
std::optional<Floor> ReadFloor(const TData& data, int floorId);

// A table's label on a plan: its Number as text, or its Name when the number is empty (or 0);
// with `byName` (the register's `showtabnames`) its Name whenever it has one.
QString TableLabel(const QVariant& number, const QString& name, bool byName = false);
// The label of the table of that ID; empty when no such table exists.
QString ReadTableLabel(const TData& data, int tableId, bool byName = false);

// The floor and its shapes in the order of the plan's index (by table ID, so that the shapes
// without a table come first; equal IDs as stored), each bound shape labelled with its table's
// label; a shape whose table is gone keeps its ID, unlabelled. One statement for the shapes.
// Empty when the floor does not exist.
std::optional<FloorPlan> ReadFloorPlan(const TData& data, int floorId, bool labelsByName = false);

// ---- writing ------------------------------------------------------------------------------

// What a change of the floors did: the floor's ID (0 when nothing was stored) and, when it was
// refused, the message or caption number to show.
struct FloorChange {
    int floorId = 0;
    int message = 0;      // kMsgFloorNeedsName
    int caption = 0;      // kCapTooManyFloors, shown in a message box
    bool ok() const { return floorId > 0; }
};

// A new floor of the point of sale (the floor-plan editor's add-floor key): `clBtnFace`,
// 500 x 300, the name as typed. A blank name stores nothing (no message: the input box was
// left empty); a point of sale that has 16 floors already refuses with kCapTooManyFloors. The
// count is taken under a claim on the point of sale, so two desks never make a 17th.
FloorChange AddFloor(TData& data, int pos, const QString& name);

// The floor editor's save (name and point of sale; a new floor, id 0, gets the new floor's
// colour and size): kMsgFloorNeedsName for a blank name, kCapTooManyFloors when the floor would
// be the 17th of its point of sale. Returns the floor's ID in `floorId` when stored; 0 as well
// when an existing floor is gone.
FloorChange SaveFloor(TData& data, const Floor& floor);

// Deletes the floor with its plan rows in one transaction; false when it was gone already.
// The tables that stood on it keep their Floor number.
bool DeleteFloor(TData& data, int floorId);

// The floor the floor-plan editor shows after one of `floors` (by name, as ReadFloors gives them)
// was deleted: the one after it, else the one before it, else none (0).
int FloorAfterDelete(const std::vector<Floor>& floors, int deletedId);

// The floor-plan editor's save: the floor takes the canvas's screen size and background; its
// plan rows are replaced by one row per shape in the order given (`Floor` the floor, `POS` the
// floor's point of sale, a shape without a table stored with ID -1, `Number` left empty); each
// bound table moves to this floor. One transaction, the floor's row locked first: false, nothing
// written, when the floor no longer exists; a failing statement throws DbError and leaves the
// old plan.
bool SaveFloorPlan(TData& data, int floorId, int screenWidth, int screenHeight, int background,
                   const std::vector<PlanShape>& shapes);

// A table edited onto another floor takes its shapes with it (inside the caller's transaction).
void MoveTableShapesToFloor(TData& data, int tableId, int floorId);

}  // namespace vd
