#pragma once
// The reservation planner window: one day of the booking groups as a grid of resources against
// start times (or as a list of the day's activity slots), its navigation over dates, weeks and
// groups, and the booking dialog a slot cell opens. Made once and kept for the program's life;
// its close button only minimises it.
#include "reservations/planner_grid.h"
#include "reservations/day_lists.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QListWidget;
class QTableWidget;

namespace vd {

class MemberContext;
class TData;
class TfrmMulticell;
class TfrmResCell;

// Switches the light or relay of a resource (the session control's switch); true when done.
using PlannerLightSwitch = std::function<bool(TData&, int resId, bool isRelay, bool turnOn)>;

class TfrmReserv : public QWidget {
    Q_OBJECT
public:
    TfrmReserv(TData& data, PlannerAtomWrites writes, PlannerLightSwitch lights = {}, QWidget* parent = nullptr);
    ~TfrmReserv() override;

    // The one planner of the program; null until it is made.
    static TfrmReserv* instance();

    void btAllClick();       // full rebuild of the shown date
    void showToday();        // today's day, every group, rebuilt: what opening the planner shows
    void RefreshGrid();      // full or group rebuild, as the chooser says
    void cbAlldayClick();    // the date change
    void SetCaptions();
    void SetResourceLight(int resId, bool on);
    // A tick of the clock: a planner left open over midnight moves to the new day by itself.
    void RxClock1GetTime();
    // Opens the booking dialog of a grid cell (double click, bbOpen).
    void openCell(int row, int col);
    // Opens the booking dialog of a row of the vertical list (its atom must exist).
    void openListRow(int listRow);
    // The multi-slot dialog on the current cell of the grid (or the selected row of the list):
    // its start and the later starts of that resource on the shown day (bbMulti).
    void bbMultiClick();
    // The multi-slot dialog open now; null when none.
    TfrmMulticell* multiDialog() const { return multi_; }
    // The name pop-up of a slot cell: the names booked on it; empty when nothing is shown.
    QStringList showNames(int row, int col);

    const PlannerGrid& grid() const { return grid_; }
    QDate shownDate() const;
    void setShownDate(const QDate& date);
    // The booking dialog open now, for tests and the data module's callbacks; null when none.
    TfrmResCell* openDialog() const { return dialog_; }
    // The program's current member, whom the booking dialogs book.
    void setMemberContext(MemberContext* member) { member_ = member; }
    // The clock the planner reads; tests set their own.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

signals:
    void dialogFinished();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void build(int groupId);
    void fillGrid();
    void fillVertical();
    void afterDialog(int row, int col);
    void openMultiOn(int resId, const QString& resName, const QStringList& slotTimes);
    void openDialogOn(int atomId, const QString& resName, const QString& timeText, int row, int col);
    void weekdayClicked(int tag);
    void weekTyped();
    void nameClicked(int row);
    void followDate();
    void groupChosen();
    void fillGroupChooser();
    // The booking groups screen (right 40), then the chooser and the grid again.
    void bbBookingGroupClick();
    // The reservation kiosk with its desk search panel.
    void bbClientClick();
    // The client groups window; the grid again, with the lines it made or cancelled.
    void bbClientGroupClick();
    // The waiting lists of the shown day.
    void bbWaitListClick();
    // The series booking; the grid again afterwards.
    void bbPeriodBookClick();
    // The printed lists: the list of the current slot (message 60 when nothing is booked on
    // it), and the day lists of the current row's resource, of all resources and the waiting
    // list; previewed with Preview1, else printed.
    void bbPrintClick();
    void printDayList(DayListKind kind);
    void showList(const DayList& list, const QString& objectName);
    // The resource of the current grid row (or of the selected row of the vertical list).
    std::optional<std::pair<int, QString>> listResource() const;
    bool printing_ = false;
    int chosenGroup() const;

    TData& data_;
    PlannerAtomWrites writes_;
    PlannerLightSwitch lights_;
    std::function<QDateTime()> clock_;
    PlannerGrid grid_;
    QDate lastBuildDate_;
    int curWeekday_ = 0;
    int curWeek_ = 0;
    TfrmResCell* dialog_ = nullptr;
    TfrmMulticell* multi_ = nullptr;
    MemberContext* member_ = nullptr;

    QComboBox* DBLCGroup = nullptr;
    QPushButton* btAll = nullptr;
    QDateEdit* DTP = nullptr;
    QCheckBox* cbAllday = nullptr;
    QTableWidget* asg = nullptr;
    QTableWidget* dxDBVert = nullptr;
    QLabel* LbHol = nullptr;
    QLabel* lbBookGroup = nullptr;
    QLabel* lbDate = nullptr;
    QLabel* lbWeek = nullptr;
    QButtonGroup* fcButtonGroup = nullptr;
    QPushButton* shbToday = nullptr;
    QPushButton* fcWeekMinus = nullptr;
    QPushButton* fcWeekPlus = nullptr;
    QLineEdit* neWeek = nullptr;
    QPushButton* bbOpen = nullptr;
    QPushButton* bbBookingGroup = nullptr;
    QPushButton* bbClientGroup = nullptr;
    QPushButton* bbClose = nullptr;
    QLabel* RxClock1 = nullptr;
    QListWidget* dxDBClients = nullptr;
    std::vector<std::pair<QPushButton*, int>> captioned_;  // button and caption number
};

}  // namespace vd
