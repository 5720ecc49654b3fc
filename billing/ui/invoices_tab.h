#pragma once
// The pay control window's invoices tab: the invoices, credit notes and payment slips of a
// period, year, quarter or only the overdue ones; a document opened in its editor, its payments
// shown, paid at the desk, the print queue opened, the list saved as a workbook.
#include "billing/invoice_overview.h"
#include "core/ui/table_report.h"

#include <QWidget>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vd {

class TData;

struct InvoicesTabHooks {
    // Opens the print queue; empty: its button is not shown.
    std::function<void(QWidget* owner)> openPrintQueue;
    QDate today;  // empty: the system date
};

class InvoicesTab : public QWidget {
    Q_OBJECT
public:
    InvoicesTab(TData& data, InvoicesTabHooks hooks, QWidget* parent = nullptr);

    // The filter as the controls set it; none (message shown) when the year is no number.
    std::optional<InvoiceOverviewFilter> currentFilter(bool showMessage = true) const;
    // Applies the filter: the list read anew, the current document kept when it is still listed.
    void cbTypeChange();
    void edSearchChange();
    void bbdetailsClick();
    void bbOverviewClick();
    void bbPayClick();
    void bbPrintFromqueueClick();
    void MenuItem3Click();
    // The list as printed: the columns the grid shows, the period above, the footer below;
    // previewed by the grid menu's print.
    TableReport listReport() const;
    void Print1Click();
    // Asks for the workbook's path; empty when cancelled.
    std::function<QString()> askExportFile;

    const std::vector<InvoiceOverviewRow>& rows() const { return rows_; }
    const std::vector<InvoiceBookkeepingColumn>& bookkeepingColumns() const { return columns_; }
    // The document current in the grid; 0 when none.
    int currentDocumentId() const;
    // The grid's column of each field.
    enum Column {
        colRegDate, colInvCompany, colInvNoStr, colAmount, colAmountDue, colPayDate, colPrintDate, colStatusStr,
        colInvAddress1, colInvCity, colInvZip, colCtyinv, colPaymethod, colPaidDate, colB1,
        colDelayed = colB1 + kInvoiceBookkeepingColumns, colPurchasePrice, colMargin, colCount
    };

    QComboBox* cbType = nullptr;
    QDateEdit* DTPFrom1 = nullptr;
    QDateEdit* DTPUntil1 = nullptr;
    QLineEdit* neYear = nullptr;
    QComboBox* cbQuart = nullptr;
    QCheckBox* cbExpired = nullptr;
    QLabel* lbSearch = nullptr;
    QLineEdit* edSearch = nullptr;
    QTableView* dxInvoices = nullptr;
    QLabel* lbFooter = nullptr;  // the count and the sums of the money columns
    QPushButton* bbdetails = nullptr;
    QPushButton* bbOverview = nullptr;
    QPushButton* bbPay = nullptr;
    QPushButton* bbPrintFromqueue = nullptr;
    QAction* MenuItem3 = nullptr;
    QAction* Print1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill(int keepId);
    const InvoiceOverviewRow* currentRow() const;

    TData& data_;
    InvoicesTabHooks hooks_;
    QDate today_;
    std::vector<InvoiceBookkeepingColumn> columns_;
    std::vector<InvoiceOverviewRow> rows_;
    QStandardItemModel* model_ = nullptr;
};

}  // namespace vd
