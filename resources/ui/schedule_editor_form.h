#pragma once
// The weekly schedule editors of an activity: the schedule grid `TfrmActWeekday` (one row per
// weekday, a cell per slot start of the activity's place, ticked to choose it) and the
// agenda-look editor `TfrmAgendaActweekdays` (a planner of seven day columns on which occurrences
// of any length are drawn). Both are modal and save through SaveWeeklySchedule.
#include "resources/schedule_editors.h"
#include "resources/ui/week_planner_hook.h"

#include <QDialog>
#include <memory>

class QMenu;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class QToolButton;

namespace vd {

class TData;

// Opens the schedule editor of the activity: the agenda-look editor when its booking group has
// both AgendaMode and ResActGroups, else the schedule grid on `placeId` (the court or room, 0:
// the activity's stored MappedTo; without one, message 65 and nothing opens). True when saved.
bool ShowResourceSchedule(QWidget* parent, TData& data, int resourceId, int placeId = 0);

class TfrmActWeekday : public QDialog {
    Q_OBJECT
public:
    TfrmActWeekday(TData& data, int resId, const ScheduleGridSource& source, QWidget* parent = nullptr);

    // The data role of a slot cell holding its access flags, drawn as the markers "I" and "C".
    static constexpr int kAccessRole = Qt::UserRole + 1;

    const ScheduleGrid& grid() const { return grid_; }
    // What a click on a cell does (any column but the weekdays'): chooses or clears it.
    void asgClickCell(int row, int column);
    void bbSaveClick();

    QTableWidget* asg = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintCell(int row, int column);

    TData& data_;
    int resId_ = 0;
    ScheduleGrid grid_;
};

class TfrmAgendaActweekdays : public QDialog {
    Q_OBJECT
public:
    TfrmAgendaActweekdays(TData& data, int resId, std::unique_ptr<WeekPlannerSurface> planner, QWidget* parent = nullptr);

    int unitIndex() const { return unitIndex_; }
    WeekPlannerSurface& planner() { return *planner_; }
    // Shows the time fields' range at the current unit, keeping the items shown.
    void reloadPlanner();
    void sbMinusClick();  // "+": a finer unit
    void sbPlusClick();   // "-": a coarser unit
    // Adds an item on the chosen day column and cells.
    void PlannerPlannerRightClick();
    void Delete1Click();
    void bbSaveClick();

    QTimeEdit* dxTime1 = nullptr;
    QTimeEdit* dxTime2 = nullptr;
    QToolButton* sbMinus = nullptr;
    QToolButton* sbPlus = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;
    QMenu* itemMenu = nullptr;

private:
    TData& data_;
    int resId_ = 0;
    int unitIndex_ = kAgendaLookCoarsest;
    std::unique_ptr<WeekPlannerSurface> planner_;
};

}  // namespace vd
