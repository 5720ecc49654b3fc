#pragma once
// The pay control window's cash tab: the booked payments of one day, of one payment method or all,
// with or without the take-away sales, with their total and the order lines of a product sale;
// and the correction of a booking's payment method while its cash session is open. It reads
// nothing until it is shown, and the window shows it only after the overview access code.
#include "billing/cash_day.h"

#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace vd {

class TData;

class CashDayTab : public QWidget {
    Q_OBJECT
public:
    CashDayTab(TData& data, const QDate& today, QWidget* parent = nullptr);

    // Loads the day as the controls are set (nothing while the tab is not shown).
    void DTPChange();
    void fcWeekMinusClick();
    void fcWeekPlusClick();
    void BitBtn4Click();
    void btChangeClick();
    // The method chosen in DBCBChange becomes the current booking's.
    void DBCBChangeClick();
    // The pop-up menu of the day grid: the list saved as a workbook, or previewed and printed
    // with its total.
    void ExcelClick();
    void PrintClick();
    // Asks for the workbook's path (".xlsx" added when missing); empty when cancelled.
    std::function<QString()> askExportFile;
    // The rows listed now.
    const std::vector<CashDayBooking>& rows() const { return list_.rows; }
    CashDayShow show() const;

    QDateEdit* DTP = nullptr;
    QToolButton *fcWeekMinus = nullptr, *fcWeekPlus = nullptr;
    QGroupBox* rgshow = nullptr;
    QRadioButton* rgshowItems[3] = {};
    QLabel* lbPaymethod = nullptr;
    QComboBox* DBCBpaymethod = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QTableView* dxDBTrans = nullptr;
    QLineEdit* edTot = nullptr;
    QTableView* DBGrid3 = nullptr;
    QPushButton* btChange = nullptr;
    QComboBox* DBCBChange = nullptr;
    QAction *actExcel = nullptr, *actPrint = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showOrderLines();
    TData& data_;
    CashDayList list_;
    bool loaded_ = false;
    bool busy_ = false;
    QStandardItemModel* transModel_ = nullptr;
    QStandardItemModel* orderModel_ = nullptr;
};

}  // namespace vd
