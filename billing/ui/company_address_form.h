#pragma once
// TfrmAddrInvoice: the invoice or delivery addresses of one company, listed and edited through
// the companies' write path. It opens in view mode; New and Edit switch to edit mode, Save keeps
// the row and returns to view mode.
#include <QDialog>
#include <QVariantMap>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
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

}  // namespace vd
