#pragma once
// The membership type screens: the list, the detail editor, the nine-page wizard and the
// product picker. A new type is stored from the moment the editor or the wizard opens it, so its
// products can refer to it, and disappears again when the screen closes without Save.
#include "memberships/membership_records.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QTableWidget;
class QTreeWidget;

namespace vd {

class TData;

// The edits of a type's fields, shared by the editor and the wizard.
struct MShipTypeFields {
    QLineEdit* edName = nullptr;
    QLineEdit* edMaxPeriod = nullptr;
    QComboBox* cbUnits = nullptr;
    QLineEdit* edExpdays = nullptr;
    QComboBox* cbExpUnits = nullptr;
    QLineEdit* edMaxVisits = nullptr;
    QLineEdit* edPrice = nullptr;
    QLineEdit* edVat = nullptr;
    QLineEdit* edAmount1 = nullptr;
    QLineEdit* edVat2 = nullptr;  // hidden
    QLineEdit* edPoints = nullptr;
    QComboBox* dbbk = nullptr;
    QComboBox* cbPayment = nullptr;
    QCheckBox* cbRestart = nullptr;
    QCheckBox* cbActive = nullptr;

    void create(QWidget* parent, TData& data, bool membershipKindsOnly);
    void load(const MembershipTypeRecord& t);
    // The edited values over `t`: units and payment from the lists (PaymentMethod = index + 1).
    void store(MembershipTypeRecord& t) const;
};

// The product picker: a tree of product types with their products. Accepts only a product.
class TfrmSelProd : public QDialog {
    Q_OBJECT
public:
    TfrmSelProd(TData& data, QWidget* owner = nullptr);
    int SelectedProduct = 0;
    QString SelectedName;
    QTreeWidget* tvProducts = nullptr;
    QPushButton* bbSelect = nullptr;
    QPushButton* bbCancel = nullptr;
public slots:
    void bbSelectClick();
};

// The products of a type with Add (the picker) and Delete.
class MShipTypeProducts : public QWidget {
    Q_OBJECT
public:
    MShipTypeProducts(TData& data, QWidget* parent);
    void setType(int typeId);
    QTableWidget* dbgProducts = nullptr;
    QPushButton* sbAddProd = nullptr;
    QPushButton* sbDelProd = nullptr;
public slots:
    void sbAddProdClick();
    void sbDelProdClick();
private:
    void refresh();
    TData& data_;
    int type_ = 0;
};

class TfrmMShipTypesDet : public QDialog {
    Q_OBJECT
public:
    // `typeId` 0 with isNew: a new type is appended at once.
    TfrmMShipTypesDet(TData& data, QWidget* owner, bool isNew, int typeId = 0);
    int typeId() const { return type_.ID; }
    bool saved() const { return saved_; }
    MShipTypeFields fields;
    MShipTypeProducts* products = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbCancel = nullptr;
public slots:
    void bbSaveClick();
protected:
    void done(int result) override;
private:
    TData& data_;
    bool isNew_ = false;
    bool saved_ = false;
    MembershipTypeRecord type_;
};

class TfrmWzMsTypes : public QDialog {
    Q_OBJECT
public:
    TfrmWzMsTypes(TData& data, QWidget* owner = nullptr);
    int typeId() const { return type_.ID; }
    bool finished() const { return finished_; }
    int page() const;
    MShipTypeFields fields;
    MShipTypeProducts* products = nullptr;
    QStackedWidget* pages = nullptr;
    QPlainTextEdit* mmHelp = nullptr;
    QLabel* lbPage = nullptr;
    QPushButton* lbHelp = nullptr;  // the page's online help, when it has a link
    QString HelpUrl;
    QPushButton* bbBack = nullptr;
    QPushButton* bbNext = nullptr;
    QPushButton* bbCancel = nullptr;
public slots:
    void bbNextClick();
    void bbBackClick();
protected:
    void done(int result) override;
private:
    void showPage(int index);
    TData& data_;
    bool finished_ = false;
    MembershipTypeRecord type_;
};

class TfrmMShipTypes : public QDialog {
    Q_OBJECT
public:
    TfrmMShipTypes(TData& data, QWidget* owner = nullptr);
    void refresh(int keepId = 0);
    int currentType() const;
    QTableView* dbgTypes = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbDel = nullptr;
    QPushButton* sbWizard = nullptr;
    QPushButton* sbgroupmembers = nullptr;
    QPushButton* bbClose = nullptr;
public slots:
    void sbNewClick();
    void sbEditClick();
    void sbDelClick();
    void sbWizardClick();
    void sbgroupmembersClick();
private:
    void openEditor(bool isNew);
    TData& data_;
    QStandardItemModel* model_ = nullptr;
};

}  // namespace vd
