#pragma once
// TfrmReservPay: the bookings with a price of today or of a date range, by payment state, each
// paid through the point of sale's payment screen. Opened modally by the planner (every
// client), the court grid (racket-group courts) and, for one client, the agenda slot editor.
#include "reservations/reservations_to_pay.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmReservPay : public QDialog {
    Q_OBJECT
public:
    // `clientNumber`: with `oneClient` and client type 0, 3 or 4, the member, company or
    // prospect whose lines are listed. `clock` gives today.
    TfrmReservPay(TData& data, bool racketOnly, bool oneClient, int clientType, int clientNumber = 0, QWidget* owner = nullptr,
                  std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); });

    void btSelectClick();
    void chbTodayClick();
    void fcbPayClick();
    void Excel1Click();

    const std::vector<ReservPayRow>& rows() const { return rows_; }
    // The "->Excel" save dialog; tests give their own path.
    void setXlsxPathAsker(std::function<QString()> ask) { askXlsx_ = std::move(ask); }

    QPushButton* fcbPay = nullptr;
    QPushButton* fcbClose = nullptr;
    QLabel* lbFrom = nullptr;
    QDateEdit* dtpFrom = nullptr;
    QLabel* lbUntil = nullptr;
    QDateEdit* dtpTo = nullptr;
    QCheckBox* chbToday = nullptr;
    QLabel* lbStatus = nullptr;
    QComboBox* cbStatus = nullptr;
    QPushButton* btSelect = nullptr;
    QLabel* lbCliens = nullptr;
    QComboBox* cbCliens = nullptr;
    QTableWidget* dxDBG = nullptr;
    QAction* Excel1 = nullptr;  // the grid's pop-up "->Excel"

private:
    void fill();

    TData& data_;
    ReservPayFilter filter_;
    std::function<QDateTime()> clock_;
    std::function<QString()> askXlsx_;
    std::vector<ReservPayRow> rows_;
};

}  // namespace vd
