#pragma once
// The Departments page: the agendas of one department's staff side by side, one planner per
// user (the 64 that come last by name; the page says how many it leaves out), left to right by
// name in a scrolling box, all on the agenda page's view and date. A click makes a planner the
// active one (its header orange); the agenda page's item operations and toolbar then act on it
// (the page is the agenda page's planner host). An hour selection narrows every planner's day.
//
// The page reads through agenda/agenda_department.h, all planners at once.
#include "agenda/agenda_department.h"
#include "agenda/ui/agenda_page.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimeEdit;

namespace vd {

class TData;

class TDepartmentsPage : public QWidget, public AgendaPlannerHost {
    Q_OBJECT
public:
    TDepartmentsPage(TData& data, TAgendaPage& agenda, QWidget* parent = nullptr);
    ~TDepartmentsPage() override;

    // --- State --- Slots 1..DepartmentPlannerCount (index 0 first) hold a planner and its user,
    // left to right; the others are empty.
    std::array<TAgendaPlanner*, kDepartmentMaxPlanners> DepartmentPlanners{};
    std::array<int, kDepartmentMaxPlanners> DepartmentPlannerUsers{};
    int DepartmentPlannerCount = 0;
    int CurrentDepartment = 0;
    // Users of the department the page leaves out (beyond 64).
    int notShownUsers() const { return notShown_; }
    bool isOpen() const { return open_; }

    // Shows the department: the agenda page's operations act on this page's planners from now on.
    void openDepartment(int department);
    // Leaves the page: the planners go and the agenda page's own planner is the active one again.
    void leave();
    // Every planner made anew for the department, the leftmost the active one.
    void ReloadDepartment(int department);
    void FreeDepartmentPlanners();
    // The planner becomes the active one and shows it in its header.
    void activatePlanner(TAgendaPlanner* planner);
    void cbSelHoursClick();
    void btRefrClick();

    // --- AgendaPlannerHost ---
    int plannerUser(const TAgendaPlanner* planner) const override;
    void reloadPlanner(TAgendaPlanner* planner) override;
    void reloadAll() override;
    void reloadDates() override;

    QScrollArea* sboxDep = nullptr;
    QWidget* pnDep = nullptr;
    QCheckBox* cbSelHours = nullptr;
    QTimeEdit* dxTimeEditFrom = nullptr;
    QTimeEdit* dxTimeEditTo = nullptr;
    QPushButton* btRefr = nullptr;
    QLabel* lbNotShown = nullptr;  // how many users the page leaves out
    // The title over a slot's planner.
    QLabel* plannerTitle(int slot) const { return titles_[size_t(slot)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DepartmentHours hours() const;
    int slotOf(const TAgendaPlanner* planner) const;
    void showPlanner(int slot, const DepartmentPlannerLoad& load);
    void showNotShown();

    TData& data_;
    TAgendaPage& agenda_;
    QWidget* box_ = nullptr;  // the row of planners inside sboxDep
    std::array<QWidget*, kDepartmentMaxPlanners> frames_{};
    std::array<QLabel*, kDepartmentMaxPlanners> titles_{};
    int notShown_ = 0;
    bool open_ = false;
};

}  // namespace vd
