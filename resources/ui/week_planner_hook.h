#pragma once
// The planner of the agenda-look schedule editor. The planner widget belongs to the agenda,
// which stands above the resources; the agenda's frame module fills WeekPlannerHook in the data
// module's hooks, and the editor asks it for a planner of seven day columns.
#include "resources/resource_schedule.h"

#include <QPoint>
#include <QStringList>
#include <QTime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vd {

// A planner of seven day columns (weekday 0, the first of the ISO week, to 6) showing schedule
// occurrences as items. It holds what it shows only; the editor saves.
class WeekPlannerSurface {
public:
    virtual ~WeekPlannerSurface() = default;
    // The planner widget, a child of the parent it was made with.
    virtual QWidget* widget() = 0;
    // The columns' headers and the shown times: cells of `unitMinutes` from position `firstCell`
    // to the cell before `endCell` (positions as AgendaLookPosition gives them). Keeps the items.
    virtual void setScale(const QStringList& headers, int unitMinutes, int firstCell, int endCell) = 0;
    virtual void setItems(const std::vector<ScheduleOccurrence>& items) = 0;
    // The items in the planner's order, each with the access flags it was given.
    virtual std::vector<ScheduleOccurrence> items() const = 0;
    // Adds an item (caption "hh:nn-hh:nn") and returns its index; -1 when it overlaps another
    // item of its day, which the planner does not allow.
    virtual int addItem(const ScheduleOccurrence& item) = 0;
    virtual void removeItem(int index) = 0;
    // The selected item; -1 for none.
    virtual int selectedItem() const = 0;
    virtual void selectItem(int index) = 0;
    // The chosen cells of one day column as an occurrence; nothing while none are chosen.
    virtual std::optional<ScheduleOccurrence> selectedCells() const = 0;
    virtual void setSelectedCells(const ScheduleOccurrence& cells) = 0;

    // A right click (or the menu key) on chosen empty cells, on an item; the Delete key on an item.
    std::function<void(const QPoint& globalPos)> onCellsMenu;
    std::function<void(int index, const QPoint& globalPos)> onItemMenu;
    std::function<void(int index)> onDeleteKey;
};

struct WeekPlannerHook {
    std::function<std::unique_ptr<WeekPlannerSurface>(QWidget* parent)> make;
};

}  // namespace vd
