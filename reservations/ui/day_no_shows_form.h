#pragma once
// TfrmdayShed: one day's bookings by client name, and the members who did not show up a number
// of times since a date, one of whom the desk punishes (his future bookings cancelled, his
// counted no-shows marked as dealt with). Shown modally by the planner and the court grid.
#include "reservations/day_no_shows.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <functional>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vd {

class TData;

class TfrmdayShed : public QDialog {
    Q_OBJECT
public:
    // The day's list of `day`; with `racketGroup` above 0 only that racket group's courts.
    // `clock` is the program's now (today and the three months back of the no-show page).
    TfrmdayShed(TData& data, const QDate& day, int racketGroup, QWidget* owner = nullptr,
                std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); });

    void edSearchChange();
    void btSelectClick();
    void edSearch1Change();
    void btCancelClick();

    const std::vector<DayBookingRow>& dayRows() const { return dayRows_; }
    const std::vector<NoShowRow>& noShowRows() const { return noShows_; }

    QTabWidget* pages = nullptr;
    QWidget* tsSeldate = nullptr;
    QWidget* tsNotShowedUp = nullptr;
    QLabel* lbSearch = nullptr;
    QLineEdit* edSearch = nullptr;
    QLabel* lbDate = nullptr;
    QTableWidget* dxDBGridShed = nullptr;
    QLabel* lbnotShowedUpFrom = nullptr;
    QDateEdit* DTPFrom = nullptr;
    QLineEdit* neTimes = nullptr;
    QLabel* lbTimes = nullptr;
    QPushButton* btSelect = nullptr;
    QLabel* lbSearch1 = nullptr;
    QLineEdit* edSearch1 = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void fillDayList();
    void fillNoShows();

    TData& data_;
    QDate day_;
    int racketGroup_ = 0;
    std::function<QDateTime()> clock_;
    std::vector<DayBookingRow> dayRows_;
    std::vector<NoShowRow> noShows_;
    QDate selectedFrom_;  // the date of the last selection, which a punishment marks from
};

}  // namespace vd
