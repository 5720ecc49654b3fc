#pragma once
// The pay control's dues overview tab: the period, the choice of how the items are paid, the
// build, the list with the sums of its amounts below it, the lines of a basket purchase's sale,
// and the list saved as a workbook.
#include "billing/dues_overview.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vd {

class GridFooter;
class TData;

class DuesTab : public QWidget {
    Q_OBJECT
public:
    DuesTab(TData& data, const QDate& today, QWidget* parent = nullptr);

    // Builds the list of the period under an hourglass, then shows it as the choice filters it.
    void bbselect1Click();
    // Shows the list as built, only the rows of the chosen payment mark ("PM = 1", "PM = 0").
    void ApplyDuesFilter();
    // "->Excel": every row the grid shows to the workbook askExportFile names.
    void MenuItem4Click();
    const std::vector<DuesRow>& rows() const { return rows_; }

    // Asks for the workbook's path; empty when cancelled. Default: a save dialog.
    std::function<QString()> askExportFile;

    QLabel* lbFrom5 = nullptr;
    QDateEdit* DTPFrom5 = nullptr;
    QLabel* lbUntil5 = nullptr;
    QDateEdit* DTPUntil5 = nullptr;
    QLabel* lbPaymethod = nullptr;
    QComboBox* cbPaymethod = nullptr;
    QPushButton* bbselect1 = nullptr;
    QTableView* dxDBOver = nullptr;
    GridFooter* dxDBOverFooter = nullptr;
    QTableView* DBGrid5 = nullptr;  // the lines of the current basket purchase's sale; shown only for one
    QAction* MenuItem4 = nullptr;

private:
    void showOrderLines();
    QStringList footerLines() const;

    TData& data_;
    QDate today_;
    std::vector<DuesRow> rows_;
    QStandardItemModel* model_ = nullptr;
    QStandardItemModel* orderModel_ = nullptr;
};

}  // namespace vd
