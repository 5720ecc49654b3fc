/*
 * Supplies the register's floor view with its floor buttons, plan, table states and painted texts,
 * and turns clicks into the next step to take. FloorViewClicks keeps the selected table and two
 * modes between clicks: pay mode redirects a later table or guest click, and guest mode waits
 * until takeGuestMode collects it. The click handlers do nothing without a staff user, and they
 * return a step for the caller to carry out instead of opening screens themselves.
 */
#include "pos/floor_view.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"

#include <algorithm>

namespace vd {

std::vector<FloorButton> ReadFloorButtons(const TData& data, int pos) {
    std::vector<FloorButton> out;
    for (const Floor& f : ReadFloors(data, pos)) {
        if (static_cast<int>(out.size()) == kFloorButtonCount) break;
        out.push_back({f.id, f.name});
    }
    return out;
}

FloorPlan ReadFloorViewPlan(const TData& data, int floorId, bool showTableNames) {
    if (floorId > 0)
        if (std::optional<FloorPlan> plan = ReadFloorPlan(data, floorId, showTableNames)) return *plan;
    // A floor that is not chosen or no longer exists gives a plan with ID 0 and no shapes, so
    // callers need no separate case.
    FloorPlan empty;
    empty.floor.id = 0;
    return empty;
}

namespace {
FloorTableState stateOf(const QSqlQuery& q) {
    FloorTableState s;
    s.tableId = q.value(0).toInt();
    if (!q.value(1).isNull()) s.openedAmount = Money::fromVariant(q.value(1));
    s.startTime = q.value(2).toTime();
    return s;
}
}  // namespace

// Reads the whole floor in one statement. The IN test yields a table once even if several shapes
// stand for it.
std::map<int, FloorTableState> ReadFloorTableStates(const TData& data, int floorId) {
    std::map<int, FloorTableState> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT t.ID, t.OpenedAmount, t.StartTime FROM tables t "
                                         "WHERE t.ID IN (SELECT l.ID FROM TablesLayout l WHERE l.Floor = ? AND l.ID > 0)"),
                          {floorId});
    while (q.next()) {
        const FloorTableState s = stateOf(q);
        out.emplace(s.tableId, s);
    }
    return out;
}

std::optional<FloorTableState> ReadFloorTableState(const TData& data, int tableId) {
    if (tableId <= 0) return std::nullopt;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, OpenedAmount, StartTime FROM tables WHERE ID = ?"), {tableId});
    if (!q.next()) return std::nullopt;
    return stateOf(q);
}

// For a shape from (100, 50) to (200, 110) the label goes to (110, 54), the amount to (140, 80)
// and the start time to (110, 98). A shape without a label gets no texts at all.
std::vector<FloorPaintText> FloorShapeTexts(const PlanShape& shape, const FloorTableState* state, bool showOpenAmount) {
    std::vector<FloorPaintText> out;
    if (shape.text.isEmpty()) return out;
    out.push_back({FloorPaintText::Label, QPoint(shape.x1 + 10, shape.y1 + 4), shape.text});
    // The amount is dereferenced below without another test, so open() must be true only when
    // openedAmount is set.
    if (!state || !state->open()) return out;
    if (showOpenAmount)
        out.push_back({FloorPaintText::OpenAmount, QPoint(shape.x1 + 40, (shape.y1 + shape.y2) / 2), FormatMoney(*state->openedAmount)});
    if (state->startTime.isValid())
        out.push_back({FloorPaintText::StartTime, QPoint(shape.x1 + 10, shape.y2 - 12), state->startTime.toString(QStringLiteral("hh:mm"))});
    return out;
}

std::vector<FloorPaintText> FloorPlanTexts(const FloorPlan& plan, const std::map<int, FloorTableState>& states, bool showOpenAmount) {
    std::vector<FloorPaintText> out;
    for (const PlanShape& s : plan.shapes) {
        const auto it = s.hasTable() ? states.find(s.tableId) : states.end();
        const std::vector<FloorPaintText> texts = FloorShapeTexts(s, it == states.end() ? nullptr : &it->second, showOpenAmount);
        out.insert(out.end(), texts.begin(), texts.end());
    }
    return out;
}

TableScreen::Args FloorTableScreenArgs(const FloorViewRegister& reg, int tableId) {
    TableScreen::Args a;
    a.showAddButton = false;
    a.waiterName = reg.staffName;
    a.waiterNo = reg.userNo;
    a.clientNo = reg.clientNo;
    a.payDate = reg.salesDate;
    a.tableId = tableId;
    a.pos = reg.pos;
    a.tablesPro = reg.tablesPro;
    return a;
}

FloorViewStep FloorViewClicks::click(std::optional<int> objectKey) {
    if (!objectKey || !hasStaffUser()) return {};
    GuestMode = false;
    SelectedTableID = *objectKey;
    // An unbound shape or a vanished table ends the click here: the selection has changed, but pay
    // mode stays armed for the next click.
    if (!ReadFloorTableState(data_, SelectedTableID)) return {};
    // Copied before it is cleared, because pay mode applies to one table click only.
    const bool pay = PayMode;
    PayMode = false;
    if (pay) return {FloorViewAction::OpenTable, SelectedTableID};
    return {FloorViewAction::OpenRegister, SelectedTableID};
}

FloorViewStep FloorViewClicks::rightClick(std::optional<int> objectKey) {
    // A table's screen deletes and pays lines: it opens only for a staff user.
    if (!objectKey || !hasStaffUser()) return {};
    GuestMode = false;
    SelectedTableID = *objectKey;
    const std::optional<FloorTableState> state = ReadFloorTableState(data_, SelectedTableID);
    // Pay mode is neither consulted nor cleared here. A table that is not open just becomes the
    // selection, and the view is repainted.
    if (state && state->open()) return {FloorViewAction::OpenTable, SelectedTableID};
    return {FloorViewAction::Repaint, 0};
}

FloorViewStep FloorViewClicks::pay() {
    if (hasStaffUser()) PayMode = true;
    return {};
}

// Selects table 0, meaning no table. In pay mode the table screen opens for it; otherwise the
// register opens and guest mode is left for takeGuestMode.
FloorViewStep FloorViewClicks::guest() {
    if (!hasStaffUser()) return {};
    SelectedTableID = 0;
    FloorViewStep step{FloorViewAction::OpenRegister, 0};
    if (PayMode)
        step.action = FloorViewAction::OpenTable;
    else
        GuestMode = true;
    PayMode = false;
    return step;
}

bool FloorViewClicks::takeGuestMode() {
    const bool was = GuestMode;
    GuestMode = false;
    return was;
}

namespace {
// A plain pointer that owns nothing: whoever sets it must reset it to null before the view is
// destroyed.
FloorViewClicks* g_activeFloorView = nullptr;
}  // namespace

FloorViewClicks* activeFloorView() { return g_activeFloorView; }
void setActiveFloorView(FloorViewClicks* view) { g_activeFloorView = view; }

FloorTableKeyChoice TakeFloorTableKeyChoice(FloorViewClicks* view) {
    FloorTableKeyChoice out;
    if (!view) return out;
    const bool guest = view->takeGuestMode();
    // The selection can be -1 after a click on an unbound shape; it is raised to 0, which asks for
    // the table screen just as guest mode does. A selected table 12 without guest mode gives 12
    // and no screen.
    out.tableId = guest ? 0 : std::max(0, view->SelectedTableID);
    out.showScreen = out.tableId == 0;
    return out;
}

bool HasOpenRestaurantLines(const TData& data, int pos) {
    // One row is enough for the answer, so the query stops at the first.
    return scalar(data.database(), data.dialect().limit(QStringLiteral("SELECT ID FROM TableList WHERE TableNo > 0 AND Pos = ?"), 1), {pos})
        .isValid();
}

bool FloorViewMayClose(const TData& data, int pos, const std::function<bool(int message)>& ask) {
    if (!HasOpenRestaurantLines(data, pos)) return true;
    // Without a callback to ask, the view stays open while lines remain.
    return ask && ask(kMsgCloseWithOpenTables);
}

}  // namespace vd
