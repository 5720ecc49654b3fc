#pragma once
// The memberships of a company: the list with add, edit (right 35, never for access level 1)
// and delete, and the product take-over of a membership.
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vd {

class TData;

class TfrmCompMShip : public QDialog {
    Q_OBJECT
public:
    TfrmCompMShip(TData& data, int companyNumber, QWidget* owner = nullptr);
    void refresh();
    int currentMembership() const;
    int rowCount() const;

    QLineEdit* dbeCompany = nullptr;
    QTableView* dbgMShips = nullptr;
    QPushButton* fcbAdd = nullptr;
    QPushButton* fcbEdit = nullptr;
    QPushButton* fcbDel = nullptr;
    QPushButton* fcbPay = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void fcbAddClick();
    void fcbEditClick();
    void fcbDelClick();

private:
    TData& data_;
    int company_ = 0;
    QStandardItemModel* model_ = nullptr;
};

// The take-over of products the owner received with other memberships.
class TFrmMsipprod : public QDialog {
    Q_OBJECT
public:
    static TFrmMsipprod* CreateFor(TData& data, QWidget* owner, int clientId, int membershipId);
    QListWidget* dbgProd = nullptr;
    QPushButton* bbSelect = nullptr;
    QPushButton* bbCancel = nullptr;
public slots:
    void bbSelectClick();
private:
    TFrmMsipprod(TData& data, QWidget* owner, int clientId, int membershipId);
    TData& data_;
    int membership_ = 0;
};

}  // namespace vd
