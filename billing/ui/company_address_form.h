#pragma once
// TfrmAddrInvoice: the invoice or delivery addresses of one company, listed and edited through
// the companies' write path. It opens in view mode; New and Edit switch to edit mode, Save keeps
// the row and returns to view mode.
#include "billing/document_editor.h"

#include <QDialog>
#include <QVariantMap>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;
class QToolButton;
class QPushButton;

namespace vd {

class TData;

constexpr int kMsgDeleteAddress = 177;

class TfrmAddrInvoice : public QDialog {
    Q_OBJECT
public:
    TfrmAddrInvoice(TData& data, int companyNumber, bool invoiceAddresses, QWidget* owner = nullptr);

    void sbNewClick();
    void sbEditClick();
    void sbSaveClick();
    void sbDeleteClick();
    bool editing() const { return editing_; }
    int rowCount() const { return int(rows_.size()); }

    QTableWidget* dbgAddr = nullptr;
    QLineEdit* edCompName = nullptr;
    QLineEdit* edAddr1 = nullptr;
    QLineEdit* edAddr2 = nullptr;
    QLineEdit* edAddr3 = nullptr;
    QLineEdit* edZip = nullptr;
    QLineEdit* edCity = nullptr;
    QComboBox* cbCountry = nullptr;
    QToolButton* sbNew = nullptr;
    QToolButton* sbEdit = nullptr;
    QToolButton* sbDelete = nullptr;
    QToolButton* sbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void refresh(int keepId = 0);
    void showRow();
    void setEditing(bool on);
    std::vector<QLineEdit*> edits() const;

    TData& data_;
    int company_;
    bool invoice_;
    bool editing_ = false;
    std::vector<QVariantMap> rows_;
    QVariantMap loaded_;  // the row being edited as loaded; empty for a new one
    QLabel* lbCompany_ = nullptr;
};

// TfrmCompAddr: the picker of one of the company's addresses for a document (Kind 0 its invoice
// addresses, any other its delivery addresses). Select, or a double click on a row, closes with
// kChosen and the row under the cursor; the close key closes with kClosed and chooses nothing.
class TfrmCompAddr : public QDialog {
    Q_OBJECT
public:
    static constexpr int kChosen = 1;
    static constexpr int kClosed = 2;
    TfrmCompAddr(const std::vector<CompanyAddressRow>& rows, int kind, QWidget* owner = nullptr);
    // The chosen row's ID after kChosen; 0 otherwise.
    int chosenRowId() const { return chosen_; }

    QTableView* dbgAddresses = nullptr;
    QPushButton* bbSelect = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void select();
    std::vector<CompanyAddressRow> rows_;
    int chosen_ = 0;
};

}  // namespace vd
