#pragma once
// The kiosk's day screen: the grid of the chosen booking group's resources and slot times (or,
// for a list group and with a common list, the day list), on which the member books. A
// borderless touch screen over the kiosk, created, shown modally and freed by the activity
// choice. What it shows comes from reservations/kiosk_day_grid.h and kiosk_day_list.h; a touch
// goes down the booking road of reservations/kiosk_booking.h.
#include "reservations/kiosk_booking.h"
#include "reservations/kiosk_day_grid.h"
#include "reservations/kiosk_day_list.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;
struct KioskSession;

class TfrmCliActRes : public QDialog {
    Q_OBJECT
public:
    // `choiceGroups`: the groups of the activity choice, in button order (the common list's).
    // `mode` non-zero: the grid shows sun beds. `now` gives the clock; empty: the real one.
    TfrmCliActRes(TData& data, KioskSession& session, std::vector<int> choiceGroups, QWidget* parent = nullptr,
                  std::function<QDateTime()> now = {}, int mode = 0);
    ~TfrmCliActRes() override;
    static std::unique_ptr<TfrmCliActRes> CreateWithMode(TData& data, KioskSession& session, std::vector<int> choiceGroups,
                                                         QWidget* parent, int mode, std::function<QDateTime()> now = {});
    // The open day screen; null whenever none is open.
    static TfrmCliActRes* instance();

    const KioskDayGrid& grid() const { return grid_; }
    const std::vector<KioskListLine>& list() const { return list_; }
    bool verticalMode() const { return grid_.verticalMode(); }
    int mode() const { return mode_; }

    // Builds the grid (or the list) again from the database.
    void RefreshGrid();
    // A touch on a cell of the grid (column 0: the names) and on a list line's Book.
    void cellClicked(int row, int col);
    void listBookClicked(int line);
    // What the kiosk does when a booking logs the member off (its log-off button).
    std::function<void()> onLogOff;
    // Staff book through the desk's kiosk (its search panel shown): the lines are the desk's.
    bool atDesk = false;
    // The kiosk's own part of the booking road (its list reloaded, a line confirmed at once, an
    // option chosen); the questions, messages and tickets are the screen's.
    KioskBookingHooks kioskHooks;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool bookCell(int row, int col, bool nextSlot);
    KioskBookingHooks hooks();
    KioskDayListOptions listOptions() const;
    void showGrid();
    void showList();
    void finish(const KioskBookingOutcome& out, bool booked);
    QDateTime now() const { return now_ ? now_() : QDateTime::currentDateTime(); }

    TData& data_;
    KioskSession& session_;
    std::vector<int> choiceGroups_;
    std::function<QDateTime()> now_;
    int mode_ = 0;
    KioskDayGrid grid_;
    std::vector<KioskListLine> list_;

    QTableWidget* asg = nullptr;
    QTableWidget* dxDBVert = nullptr;
    QPushButton* fcUp = nullptr;
    QPushButton* fcDown = nullptr;
    QPushButton* fcBook = nullptr;
    QFrame* Panel3 = nullptr;
    QComboBox* DBLCGroup = nullptr;
    QPushButton* btAll = nullptr;
    QCheckBox* cbAllday = nullptr;
    QDateEdit* DTP = nullptr;
    QLabel* lbBookGroup = nullptr;
    QLabel* lbDate = nullptr;
    QLabel* lbWDay = nullptr;
    QLabel* lbRDate = nullptr;
    QPushButton* shbFin = nullptr;
    QPushButton* bbBack = nullptr;
};

}  // namespace vd
