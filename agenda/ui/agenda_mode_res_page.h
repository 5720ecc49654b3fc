#pragma once
// The Agenda reservations page of the main window (tsAgendaModeRes): the booking groups in
// agenda mode on the agenda's planner widget, per group (one day, a column per resource, the
// items the agenda rows) or as group activities (1, 5 or 7 days of the activities' schedules).
// It shows what reservations/agenda_res_view.h and agenda_group_view.h build and passes the
// user's actions on to the agenda rows' write path; it reads and writes nothing itself.
//
// It lives with the planner widget it uses: the agenda stands above the reservations.
#include "reservations/agenda_group_view.h"
#include "reservations/agenda_res_view.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

namespace vd {

class TAgendaPlanner;
class TData;
struct PlannerSelection;

// The group-activities view's positions with coach columns: each coach column 40 pixels, each
// day column (W - 60 - 40 x N) div N of a planner W wide with N day columns. Empty (equal
// widths) without coach columns.
inline constexpr int kAgendaResCoachColumnWidth = 40;
std::vector<int> AgendaResColumnWidths(int plannerWidth, const std::vector<bool>& coachColumns);

struct AgendaModeResHooks {
    // The slot editor, opened on an item; none set: opening does nothing.
    AgendaItemOpenHook openItem;
    std::function<QDate()> today;
    std::function<QDateTime()> now;
    std::function<int()> user;  // the logged-in user's number
};

class TAgendaModeResPage : public QWidget {
    Q_OBJECT
public:
    explicit TAgendaModeResPage(TData& data, AgendaModeResHooks hooks = {}, QWidget* parent = nullptr);

    // The row of controls the main window puts on the page's toolbar (tobAgendaModeRes).
    QWidget* toolbar() const { return toolbar_; }
    void setOpenItemHook(AgendaItemOpenHook hook) { hooks_.openItem = std::move(hook); }

    void RefreshAgendaResPlanner();
    void SetAgendaResCalendarDate(const QDate& date);
    // The page shown: the view set up as by the check box, then built once more.
    void reservations1Click();

    void cbGroupActivitiesClick();
    void DBLCGroupCloseUp();
    void btToday1Click();
    void sb1dayResClick();
    void sb5daysresClick();
    void sb7daysresClick();
    void sbPlusClick();
    void sbMinusClick();
    void btALLClick();
    void sbNewResItemClick();
    void openres1Click();
    void delcancelall1Click();
    void PlannerAgendaResPlannerNext();
    void PlannerAgendaResPlannerPrev();

    QDate plannerDate() const { return plannerDate_; }
    bool groupActivities() const;
    const AgendaResView& perGroupView() const { return perGroup_; }
    const GroupActivitiesView& activitiesView() const { return activities_; }

    QCheckBox* cbGroupActivities = nullptr;
    QLabel* lbgroupActivities = nullptr;
    QToolButton* sbNewResItem = nullptr;
    QToolButton* btToday1 = nullptr;
    QToolButton* sb1dayRes = nullptr;
    QToolButton* sb5daysres = nullptr;
    QToolButton* sb7daysres = nullptr;
    QToolButton* sbPlus = nullptr;
    QToolButton* sbMinus = nullptr;
    QLabel* lbBookGroup = nullptr;
    QComboBox* DBLCGroup = nullptr;
    QToolButton* btALL = nullptr;
    QCalendarWidget* PlannerCalendarGroupRes = nullptr;
    QLabel* lbPlannerTitle = nullptr;
    TAgendaPlanner* PlannerAgendaRes = nullptr;
    QMenu* PopupAgendaRes = nullptr;
    QAction* openres1 = nullptr;
    QAction* delcancelall1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setActivityColumnWidths(int plannerWidth);
    void fillGroupList();
    int chosenGroup() const;
    void buildPerGroup();
    void buildActivities();
    void openItem(int index);
    void itemSelected(int index, int position, const QTime& start);
    void itemMoved(int index, int position, const QTime& start, const QTime& end);
    void itemResized(int index, const QTime& start, const QTime& end);
    void itemTextEdited(int index, const QString& text);
    void itemMenu(int index, const QPoint& at);
    void slotsMenu(const PlannerSelection& range);
    void newItem(const PlannerSelection& range);
    // A per-group item saved from its planner item with new times (and resource).
    void saveItem(int index, AgendaSaveMode mode, int position, const QTime& start, const QTime& end, const QString* text);
    const AgendaResViewItem* perGroupItem(int index) const;
    QDate today() const;
    QDateTime now() const;
    int user() const;
    void navigate(int direction);
    void showDays(AgendaDaysMode mode);
    void changeScale(int step);

    TData& data_;
    AgendaModeResHooks hooks_;
    QWidget* toolbar_ = nullptr;
    QDate plannerDate_;
    AgendaDaysMode daysMode_ = AgendaDaysMode::OneDay;
    bool busy_ = false;
    bool allGroups_ = false;  // group-activities view: "All" pressed
    // The selection record: resource and start of the item selected last, and its date.
    int selResId_ = 0;
    QTime selStart_;
    QDate selDate_;
    AgendaResView perGroup_;
    GroupActivitiesView activities_;
    int scaleIndex_ = 5;
};

}  // namespace vd
