#pragma once
// TfrmOutInvoices: one company's offers, orders, invoices and credit notes on four tabs. A new
// document, one opened in the editor, an order or invoice made of offers, an invoice of orders
// (which then follow it up), a credit note of invoices, a document removed, an invoice paid,
// the payments of a document and the list of the company's overdue invoices. The company can be
// changed from the screen.
#include "ledger/sales_documents.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;

namespace vd {

class TData;
class DocumentOutput;

struct CompanyDocumentsHooks {
    // The search key: the main window's company search; the company chosen, nothing when none.
    std::function<std::optional<int>(QWidget* parent)> searchCompany;
    // Where the due list prints; null: this workstation's printer.
    DocumentOutput* output = nullptr;
};

class TfrmOutInvoices : public QDialog {
    Q_OBJECT
public:
    TfrmOutInvoices(TData& data, int companyNumber, CompanyDocumentsHooks hooks = {}, QWidget* parent = nullptr);

    int company() const { return company_; }
    int currentTab() const;
    // The document the current tab stands on; 0 when it has none.
    int currentDocumentId() const;
    // The documents chosen on a tab, in the list's order; the current one when none is chosen.
    std::vector<int> selectedIds(int tab) const;
    QTableView* grid(int tab) const { return grids_[tab]; }
    void showCompany(int companyNumber);
    void refresh();

    void bbNewClick();
    void bbShowClick();
    void bbRemoveClick();
    void bbOverviewClick();
    void btPayClick();
    void btDueListClick();
    void btGoClick();
    void sbSearchClick();
    // A new document of the target tab's type made of the documents chosen on `sourceTab`;
    // true when the editor saved it. `newId` gets its ID.
    bool MakeDocumentFrom(int targetTab, int sourceTab, const std::vector<int>& sourceIds, int* newId = nullptr,
                          const std::vector<FollowedOrder>& followedOrders = {});
    // The make-invoice key of the orders tab: the orders follow up the invoice once it is saved.
    void btMakeInvoiceOfOrdersClick();

    QLabel* lbCompany = nullptr;
    QLineEdit* edSearch = nullptr;
    QPushButton* btGo = nullptr;
    QToolButton* sbSearch = nullptr;
    QTabWidget* pcDocs = nullptr;
    QPushButton* btOfferToOrder = nullptr;    // offers: make order
    QPushButton* btOfferToInvoice = nullptr;  // offers: make invoice
    QPushButton* btOrderToInvoice = nullptr;  // orders: make invoice
    QPushButton* btPay = nullptr;             // invoices
    QPushButton* btCredit = nullptr;          // invoices: make credit note
    QPushButton* btDueList = nullptr;         // invoices: print the due list
    QPushButton* bbNew = nullptr;
    QPushButton* bbShow = nullptr;
    QPushButton* bbRemove = nullptr;
    QPushButton* bbOverview = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void tabChanged(int tab);
    bool openEditor(int documentId, int docType, bool isNew);

    TData& data_;
    int company_ = 0;
    CompanyDocumentsHooks hooks_;
    QTableView* grids_[4] = {};
    QStandardItemModel* models_[4] = {};
};

}  // namespace vd
