#pragma once
// The staff editors of the users list: a user's week schedule, the departments, and the
// department choice of the clocking terminal.
#include "core/users/users.h"
#include "desk/staff_schedule.h"
#include "desk/staff_clocking.h"

#include <QDate>
#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmUserShed : public QDialog {
    Q_OBJECT
public:
    // Opens on the ISO week of `today`.
    TfrmUserShed(TData& data, const UserRecord& user, QWidget* owner, const QDate& today = QDate::currentDate());

    IsoWeek shownWeek() const { return week_; }
    bool readOnly() const { return readOnly_; }

    QLineEdit* neYear = nullptr;
    QLineEdit* neWeekNo = nullptr;
    QLineEdit* edFrom = nullptr;
    QLineEdit* edTo = nullptr;
    QPushButton* bbDown = nullptr;
    QPushButton* bbUp = nullptr;
    QTableWidget* asg = nullptr;
    QPushButton* bbSetPrevShed = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbDownClick();
    void bbUpClick();
    void bbSetPrevShedClick();
    void bbSaveClick();

private:
    void showWeek(const IsoWeek& week);
    void fillCells(const ScheduleWeek& week);

    TData& data_;
    int userId_;
    IsoWeek week_;
    IsoWeek current_;
    bool readOnly_ = false;
};

class TfrmDepartments : public QDialog {
    Q_OBJECT
public:
    TfrmDepartments(TData& data, QWidget* owner);

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbDelete = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbSaveClick();

private:
    TData& data_;
};

// The department choice at a clocking in: up to twelve large labels; closing it chooses none.
class TfrmSelDep : public QDialog {
    Q_OBJECT
public:
    TfrmSelDep(const std::vector<DepartmentChoice>& departments, QWidget* owner);
    int selectedDep() const { return selected_; }
    std::vector<QPushButton*> labels;  // lb1 .. lb12, the filled ones visible

private:
    int selected_ = 0;
};

}  // namespace vd
