#pragma once
// The manual desk's list of the shown member's bookings of today: his arrival for one of them
// (desk/todays_bookings.h) and its payment on the point of sale's payment screen.
#include "desk/todays_bookings.h"

#include <QDialog>
#include <vector>

class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmCliToDayRes : public QDialog {
    Q_OBJECT
public:
    TfrmCliToDayRes(TData& data, int memberNumber, const QString& memberName, QWidget* desk, const QDate& day = QDate::currentDate());

    const std::vector<TodaysBookingRow>& rows() const { return rows_; }
    // The booking the grid stands on; 0 when the list is empty.
    int currentLineId() const;
    void reload();

    void btAddClick();
    void fcbPayClick();

    QTableWidget* dxDBGrid1 = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* fcbPay = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    int member_ = 0;
    QDate day_;
    std::vector<TodaysBookingRow> rows_;
    bool busy_ = false;  // an arrival is still running
};

}  // namespace vd
