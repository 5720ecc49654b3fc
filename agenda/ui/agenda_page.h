#pragma once
// The agenda page of the main window: one staff user's agenda (the agenda user, at login the
// user who logged in) by day, five or seven days, with a calendar to choose the date, and the
// operations on its items: new (at once by a right click, or through the item editor), move and
// resize with the mouse, the text edited in place, open, move to another date, colours, delete
// (an item or its series), leave a colleague's item, participants and products.
//
// The page writes through the agenda's logic (agenda/agenda_items.h, agenda_bookings.h); the
// item editor and the booking commands come in as hooks, so that the page is tested with
// recording stand-ins.
#include "agenda/agenda_view_reads.h"
#include "agenda/ui/agenda_editing_types.h"

#include <QColor>
#include <QDate>
#include <QTime>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QCalendarWidget;
class QLabel;
class QMenu;

namespace vd {

class TAgendaPlanner;
class TAgendaTasksPanel;
class TData;
struct PlannerSelection;

// Another page of planners that the agenda page's item operations also serve (the Departments
// page, one planner per staff member): whose agenda each of its planners shows, and how they are
// shown anew. While a host is set, its planners are the ones the operations act on.
class AgendaPlannerHost {
public:
    virtual ~AgendaPlannerHost() = default;
    // The staff user a planner of the host shows; 0 when it is none of its planners.
    virtual int plannerUser(const TAgendaPlanner* planner) const = 0;
    // One planner anew, after an item operation on it.
    virtual void reloadPlanner(TAgendaPlanner* planner) = 0;
    // Every planner made anew: a view button, the work-hours switch, the calendar.
    virtual void reloadAll() = 0;
    // Every planner on the calendar's date: previous, next, a date gone to.
    virtual void reloadDates() = 0;
};

struct AgendaPageHooks {
    std::function<AgendaEditorResult(QWidget*, const AgendaEditorRequest&)> openEditor;
    std::function<bool(QWidget*, AgendaBookingTarget&, int partType)> addParticipant;
    std::function<bool(QWidget*, AgendaBookingTarget&, bool serviceOnly)> addProduct;
};

class TAgendaPage : public QWidget {
    Q_OBJECT
public:
    TAgendaPage(TData& data, AgendaPageHooks hooks, QWidget* parent = nullptr);

    // --- State ---
    int AgendaUser = 0;  // whose agenda is shown; 0 none
    AgendaViewMode agendaViewMode = AgendaViewMode::Day;
    QDate AgendaViewStart;
    bool ShowAppointments = true;  // false: the page edits the work hours
    AgendaLayer layer() const { return ShowAppointments ? AgendaLayer::Appointments : AgendaLayer::WorkHours; }
    // The planner the item operations act on: the page's own, or one of the host's (none when
    // the host shows no planner).
    TAgendaPlanner* ActivePlanner = nullptr;
    // Whose agenda an item operation concerns: the agenda user, or with a host the user of the
    // active planner (0 when it is none of the host's).
    int GetAgendaUserNumber() const;
    // A host's planner takes the page's item operations (its right click, selection, moves,
    // resizes, text edits, menus, previous and next), as the page's own planner does.
    void bindPlanner(TAgendaPlanner* planner);
    // The host whose planners are shown instead of the page's own; null: the page's own again
    // (and its planner the active one).
    void setPlannerHost(AgendaPlannerHost* host);
    AgendaPlannerHost* plannerHost() const { return host_; }
    // Makes a planner the active one; the selection of the one before is forgotten.
    void setActivePlanner(TAgendaPlanner* planner);
    // Appointments (true) or work hours: what the item operations and loads read and write.
    void SelectAgendaTable(bool showAppointments);
    // The work-hours button: down shows and edits the work hours, then the shown page reloads.
    void btWorkHoursClick(bool down);
    // The date and start of the item last selected, as they were then: a move or resize finds
    // the item's row by them.
    QDate selectedDate() const { return selDate_; }
    QTime selectedStart() const { return selStart_; }

    // A login: the logged-in user's agenda, today, one day; nothing of the last user's stays shown.
    void setLoggedInUser(int number);
    // Reloads the planner for the date in the current view; a user who is not there leaves the
    // planner as it was.
    void RefreshAgenda(const QDate& date);
    // The calendar moves to the date and the planner reloads.
    void GoToAgendaDate(const QDate& date);
    QDate calendarDate() const;
    // The date of an item in a column of the view shown.
    QDate itemDate(int position) const;

    // --- Toolbar ---
    void sbnewitemClick();
    void sbdelitemClick();
    void sb1dayClick();
    void sb5daysClick();
    void sb7daysClick();
    void sb1monthClick();
    void btTodayClick();
    void sbseluserClick();
    void sbAgTaskTypesClick();
    void sbsearchitemClick();  // finds an appointment and shows it selected
    void btAppAnotherClick();  // the agenda user's appointments as staff participant
    void plannerPrevClick();
    void plannerNextClick();

    // --- Test seams ---
    // The colour dialog of the colour entries (an invalid colour is a cancel).
    std::function<QColor(const QColor& current, QWidget* owner)> chooseColor;
    // The staff list of sbseluser in select mode for the scope; returns the chosen number (0: none).
    std::function<int(QWidget* owner, int scope)> chooseUser;

    TAgendaPlanner* Planner = nullptr;
    TAgendaTasksPanel* paneltasks = nullptr;  // under the planner: the tasks and follow-ups to plan
    QCalendarWidget* PlannerCalendarGroup = nullptr;
    QLabel* lbPlannerTitle = nullptr;
    // The item menus: PopupItemColor for the agenda user's own items, popupItemDelete for the
    // items of others.
    QMenu* PopupItemColor = nullptr;
    QMenu* popupItemDelete = nullptr;
    QAction *openitem = nullptr, *shiftitem = nullptr, *itemcolor = nullptr, *fontcolor = nullptr, *trackcolor = nullptr,
            *captionfontcolor = nullptr, *deleteitem = nullptr;
    QAction *addmember = nullptr, *addstaffmember = nullptr, *addcompany = nullptr, *addprospect = nullptr,
            *adddailyvisitor = nullptr, *addproduct = nullptr, *addprod = nullptr, *addserv = nullptr;
    QAction* delFromPart = nullptr;
    // Work hours only: open the selected block for reservations, or close it.
    QAction *ressep = nullptr, *enableRes1 = nullptr, *DisableRes1 = nullptr, *N11 = nullptr;
    void enableRes1Click();
    void DisableRes1Click();

    // Whether an agenda is shown: from its first load until the next login.
    bool agendaShown() const { return shown_; }

signals:
    // An agenda is shown (a load) or no longer (a login): the main window offers the commands
    // that act on it only while one is.
    void agendaShownChanged(bool shown);
    // The page switched between appointments and work hours.
    void workHoursModeChanged(bool workHours);

private:
    void calendarSelectionChanged();
    void itemSelected(int index, int position, const QTime& start);
    void itemMoved(int index, int position, const QTime& start, const QTime& end);
    void itemResized(int index, const QTime& start, const QTime& end);
    void itemTextEdited(int index, const QString& text);
    void itemMenuRequested(int index, const QPoint& globalPos);
    void slotsMenuRequested(const PlannerSelection& range, const QPoint& globalPos);
    void buildMenus();
    void buildWorkHoursEntries();
    void PopupItemColorPopup();
    void setAllowRes(bool allow);
    // After a view button: the host's planners made anew, else the page's.
    void reloadView();
    void openItem(bool shiftMode);
    void changeColor(int which);
    void deleteSelected();
    void leaveSelected();
    void addParticipant(int partType);
    void addProductLine(bool serviceOnly);
    void newItemAtOnce(const PlannerSelection& range);
    // Writes a change of the selected item; a refusal is told and the planner reloaded.
    bool saveChange(AgendaChange change, const AgendaItem& now, int allowResChange = 0);
    void showRefusal(const AgendaSaveResult& result);
    void moveCalendar(const QDate& date);
    void reload();
    bool loaded() const;
    // The selected item when it is the agenda user's own.
    int ownSelected() const;
    AgendaItem agendaItemOf(int index) const;
    PlannerItem plannerItemOf(const AgendaItem& item, int position) const;

    TData& data_;
    AgendaPageHooks hooks_;
    std::optional<AgendaViewLoad> load_;
    QDate selDate_;
    QTime selStart_;
    std::optional<AgendaItem> selLoaded_;  // the selected item as it was when selected
    int selIndex_ = -1;
    bool calendarUpdating_ = false;
    bool shown_ = false;
    AgendaPlannerHost* host_ = nullptr;
};

}  // namespace vd
