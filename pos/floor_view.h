#pragma once
// The restaurant's floor view in front of the register (Tfrmrestcash) without its window: the
// floor buttons of this point of sale, the plan of the chosen floor with each table's state (its
// open bill and since when), what is painted where over each shape, and the rules of its clicks
// and keys. The window shows the plan on the design canvas, asks what this says to ask and opens
// what this says to open: the register, which reads `SelectedTableID` and `GuestMode`, or the
// table's order screen.
#include "core/base/money.h"
#include "pos/floor_plans.h"
#include "pos/table_screen.h"

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QTime>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kFloorButtonCount = 16;           // fc1 .. fc16
inline constexpr int kMsgCloseWithOpenTables = 55;      // restaurant lines are still open
inline constexpr int kCapFloorViewClose = 92;           // fcClose
inline constexpr int kCapFloorViewPay = 140;            // fcPay

// A floor button: its tag (the floor's ID) and caption.
struct FloorButton {
    int floorId = 0;
    QString name;
};
// The floors of the point of sale on the floor buttons: the first 16 by name.
std::vector<FloorButton> ReadFloorButtons(const TData& data, int pos);

// The plan the view shows for a floor button: the floor with its shapes labelled by the
// register's rule (`showtabnames`: names); with no floor (0, or gone) an empty plan on
// `clBtnFace`.
FloorPlan ReadFloorViewPlan(const TData& data, int floorId, bool showTableNames);

// A table's state on the plan.
struct FloorTableState {
    int tableId = 0;
    std::optional<Money> openedAmount;  // empty: no open bill
    QTime startTime;
    bool open() const { return openedAmount.has_value(); }
};
// The state of every table a shape of the floor stands for, by table ID: one statement however
// many tables the floor has (each repaint reads it anew).
std::map<int, FloorTableState> ReadFloorTableStates(const TData& data, int floorId);
// One table's state; empty when the table does not exist.
std::optional<FloorTableState> ReadFloorTableState(const TData& data, int tableId);

// A text painted over a shape, at its top-left point in the floor's logical pixels.
struct FloorPaintText {
    enum Kind { Label, OpenAmount, StartTime };
    Kind kind = Label;
    QPoint at;
    QString text;
};
// What is painted over one shape: nothing when it has no label; else the label at
// (X1 + 10, Y1 + 4), and for a table with an open bill its amount as money at
// (X1 + 40, (Y1 + Y2) div 2) when `showOpenAmount` (`ShowTabOpenAm`), and its start "hh:nn" at
// (X1 + 10, Y2 - 12). `state` is null for a table that does not exist.
std::vector<FloorPaintText> FloorShapeTexts(const PlanShape& shape, const FloorTableState* state, bool showOpenAmount);
// The same for every shape of a plan, in the plan's order.
std::vector<FloorPaintText> FloorPlanTexts(const FloorPlan& plan, const std::map<int, FloorTableState>& states, bool showOpenAmount);

// What the register puts into the table screen the view opens.
struct FloorViewRegister {
    QString staffName;     // edUser
    int clientNo = 0;      // the register's client
    int userNo = 0;
    QDateTime salesDate;
    int pos = 0;
    bool tablesPro = true;
};
// The table screen's arguments for a table (0: the guest key's): no add key.
TableScreen::Args FloorTableScreenArgs(const FloorViewRegister& reg, int tableId);

// What the window does after a click or a key.
enum class FloorViewAction {
    None,          // nothing at all
    Repaint,       // the plan repaints
    OpenTable,     // the table's order screen for `tableId` (modal), then a repaint
    OpenRegister,  // the register (modal), which reads SelectedTableID and GuestMode; then a repaint
};
struct FloorViewStep {
    FloorViewAction action = FloorViewAction::None;
    int tableId = 0;
    bool operator==(const FloorViewStep&) const = default;
};

// The view's clicks and keys. Nothing acts without a staff user in edUser (the text trimmed):
// neither a click, a right click, the pay key nor the guest key.
class FloorViewClicks {
public:
    explicit FloorViewClicks(const TData& data) : data_(data) {}

    int SelectedTableID = 0;
    bool GuestMode = false;
    bool PayMode = false;

    // edUser's text as the register last wrote it.
    void setStaffUser(const QString& edUser) { staffUser_ = edUser; }
    bool hasStaffUser() const { return !staffUser_.trimmed().isEmpty(); }

    // A left click; `objectKey` the Key of the shape under the pointer, none on empty canvas.
    // The shape's table is selected; a table that does not exist does nothing more. In pay mode
    // the table's screen opens (pay mode ends), else the register.
    FloorViewStep click(std::optional<int> objectKey);
    // A right click: the table selected; one with an open bill opens its screen, any other
    // only repaints.
    FloorViewStep rightClick(std::optional<int> objectKey);
    // The pay key: the next click opens the table's screen.
    FloorViewStep pay();
    // The guest key: no table; in pay mode the table screen of table 0, else the register in
    // guest mode. Pay mode ends either way.
    FloorViewStep guest();
    // The register's table key reads the guest mode and clears it.
    bool takeGuestMode();

private:
    const TData& data_;
    QString staffUser_;
};

// The floor view open in front of the register (the program-wide `frmrestcash`), null when none.
// The view's window sets it while it lives.
FloorViewClicks* activeFloorView();
void setActiveFloorView(FloorViewClicks* view);

// What the register's table key takes from the floor view: the table chosen on the plan, and
// whether the table screen shows. With a table chosen and no guest mode the sale goes onto that
// table without the screen; without a view, after the guest key and in guest mode (read and
// cleared) the screen shows, on no table chosen (0).
struct FloorTableKeyChoice {
    int tableId = 0;
    bool showScreen = true;
};
FloorTableKeyChoice TakeFloorTableKeyChoice(FloorViewClicks* view);

// Whether the point of sale has restaurant lines open (lines on a table, TableNo above 0).
bool HasOpenRestaurantLines(const TData& data, int pos);
// The close key: with open lines message 55 is asked (`ask` gets its number and says Yes);
// anything but Yes keeps the view open. True when the view closes.
bool FloorViewMayClose(const TData& data, int pos, const std::function<bool(int message)>& ask);

}  // namespace vd
