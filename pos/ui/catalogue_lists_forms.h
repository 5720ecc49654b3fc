#pragma once
// The small screens around the product catalogue: the vendor or dealer list (TfrmVendors) with
// its edit dialog (TfrmEdVendor); the pick list of one code list of products (TFrmProdCombos)
// with its name dialog (TfrmProdComboName); and the stock alarm (TfrmStockSet). They write
// through pos/catalogue_lists.h.
#include "pos/catalogue_lists.h"

#include <QDialog>
#include <QVariantMap>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace vd {

class TData;

// Edits one vendor or dealer: `loaded` is the stored row (empty for a new one).
class TfrmEdVendor : public QDialog {
    Q_OBJECT
public:
    TfrmEdVendor(TData& data, AddressList list, const QVariantMap& loaded, QWidget* owner = nullptr);
    int savedId() const { return savedId_; }

    QLineEdit* edVendor = nullptr;
    QLineEdit* edAddress = nullptr;
    QLineEdit* edZip = nullptr;
    QLineEdit* edCity = nullptr;
    QComboBox* cbCountry = nullptr;
    QLineEdit* edPhone = nullptr;
    QLineEdit* edFax = nullptr;
    QLineEdit* edEmail = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    void bbSaveClick();

private:
    QVariantMap edited() const;

    TData& data_;
    AddressList list_;
    QVariantMap loaded_;
    int savedId_ = 0;
};

class TfrmVendors : public QDialog {
    Q_OBJECT
public:
    TfrmVendors(TData& data, AddressList list, QWidget* owner = nullptr);

    QTableView* DBGrid1 = nullptr;
    QToolButton* sbNew = nullptr;
    QToolButton* sbEdit = nullptr;
    QToolButton* sbDelete = nullptr;
    QPushButton* bbClose = nullptr;

    void sbNewClick();
    void sbEditClick();
    void sbDeleteClick();

private:
    void refresh(int keepId = 0);
    const AddressListRow* current() const;

    TData& data_;
    AddressList list_;
    std::vector<AddressListRow> rows_;
    QStandardItemModel* model_ = nullptr;
};

// Edits the name of one code-list row: `id` 0 makes a new one.
class TfrmProdComboName : public QDialog {
    Q_OBJECT
public:
    TfrmProdComboName(TData& data, ProductCodeList list, const QString& caption, int id, const QString& loadedName,
                      QWidget* owner = nullptr);
    int savedId() const { return savedId_; }

    QLineEdit* edName = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    void bbSaveClick();

private:
    TData& data_;
    ProductCodeList list_;
    int id_;
    QString loadedName_;
    int savedId_ = 0;
};

// The pick list of one code list; after Select (result Accepted) chosenId() is the row chosen,
// for the caller to put into the product's field.
class TFrmProdCombos : public QDialog {
    Q_OBJECT
public:
    TFrmProdCombos(TData& data, ProductCodeList list, const QString& caption, QWidget* owner = nullptr);
    std::optional<int> chosenId() const;

    QTableView* DBGrid1 = nullptr;
    QToolButton* sbNew = nullptr;
    QToolButton* sbEdit = nullptr;
    QToolButton* sbDelete = nullptr;
    QPushButton* bbSelect = nullptr;
    QPushButton* bbClose = nullptr;

    void sbNewClick();
    void sbEditClick();
    void sbDeleteClick();
    void bbSelectClick();

private:
    void refresh(int keepId = 0);
    const CodeListRow* current() const;

    TData& data_;
    ProductCodeList list_;
    QString caption_;
    std::vector<CodeListRow> rows_;
    QStandardItemModel* model_ = nullptr;
    std::optional<int> chosen_;
};

// The products at or below their alarm level, of all types or of one.
class TfrmStockSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStockSet(TData& data, QWidget* owner = nullptr);
    // The product IDs listed now, in their order.
    std::vector<int> listedIds() const;

    QRadioButton* rbAll = nullptr;
    QRadioButton* rbOne = nullptr;
    QComboBox* cbType = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void refresh();

    TData& data_;
    std::vector<StockAlarmRow> rows_;
    QStandardItemModel* model_ = nullptr;
};

}  // namespace vd
