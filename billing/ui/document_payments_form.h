#pragma once
// TfrmOverviewInv: the payments booked against one sales document, with their total, saved as a
// workbook on request.
#include "billing/invoice_overview.h"

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vd {

class TData;

class TfrmOverviewInv : public QDialog {
    Q_OBJECT
public:
    TfrmOverviewInv(TData& data, int documentId, QWidget* parent = nullptr);
    // The window for the document, owned by `owner`; the caller shows it.
    static TfrmOverviewInv* CreateForInvoice(QWidget* owner, TData& data, int documentId);

    const std::vector<DocumentPaymentRow>& rows() const { return rows_; }
    void Excel1Click();
    // Asks for the workbook's path; empty when cancelled.
    std::function<QString()> askExportFile;

    QTableView* dbgPay = nullptr;
    QLabel* lbTotal = nullptr;  // the paid column's sum
    QAction* Excel1 = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    int documentId_ = 0;
    std::vector<DocumentPaymentRow> rows_;
    QStandardItemModel* model_ = nullptr;
};

// The payments overview of a document shown modally over `owner`.
void ShowDocumentPayments(TData& data, int documentId, QWidget* owner);

}  // namespace vd
