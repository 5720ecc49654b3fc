#pragma once
// The pay control's debtor balance tab: the period, the build with its progress, the balance
// grid with the sums of its amounts below it, and the balance saved as a workbook.
#include "billing/debtor_balance.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vd {

class GridFooter;
class TData;

class BalanceTab : public QWidget {
    Q_OBJECT
public:
    BalanceTab(TData& data, const QDate& today, QWidget* parent = nullptr);

    // Builds the balance of the period (a progress that can stop it), then shows it; members
    // whose account makes no number are named in a message.
    void btmakebalanceClick();
    // Saves every line of the balance to the workbook askExportFile names.
    void bbExportClick();
    // Shows the balance as last built (also when the tab is made).
    void showBalance();
    const DebtorBalance& balance() const { return balance_; }

    // Asks for the workbook's path; empty when cancelled. Default: a save dialog.
    std::function<QString()> askExportFile;

    QLabel* lbFromBal = nullptr;
    QDateEdit* DTPfromBal = nullptr;
    QLabel* lbToBal = nullptr;
    QDateEdit* DTPToBal = nullptr;
    QPushButton* btmakebalance = nullptr;
    QPushButton* bbExport = nullptr;
    QProgressBar* Gauge2 = nullptr;
    QTableView* dxDBGrid1 = nullptr;
    GridFooter* dxDBGrid1Footer = nullptr;

private:
    QStringList footerLines() const;

    TData& data_;
    QDate today_;
    DebtorBalance balance_;
    QStandardItemModel* model_ = nullptr;
};

}  // namespace vd
