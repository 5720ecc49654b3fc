#pragma once
// TfrmCashSettings: the back office of the product catalogue. The product types by name and the
// chosen type's products; new, edit and delete of both; the reductions by member status, the
// product chooser, the wizard, the stock alarm and the vendors; stock taken in by scanning
// barcodes. TfrmEdType: one product type's name, add-on flag and button colours.
#include "pos/ui/product_fields.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;
struct WorkstationSettings;

// The screens the maintenance screen opens. An empty one leaves its button disabled.
// The dialogs the product editor and wizard open: the code lists, the reduction of one status,
// a new bookkeeping number and the invoice editor (billing's, through PosHooks), the add-on
// chooser, the type editor.
ProductEditorDialogs DefaultProductEditorDialogs(TData& data);

struct CashSettingsScreens {
    // The product editor on a stored product, or on a new one of `type` (productId 0); true
    // when it saved.
    std::function<bool(QWidget* parent, int productId, int type)> editProduct;
    // The product wizard making a product of `type`.
    std::function<void(QWidget* parent, int type)> wizard;
    // The reductions by member status of a product.
    std::function<void(QWidget* parent, int productId)> reductions;
    std::function<void(QWidget* parent)> stockAlarm;
    std::function<void(QWidget* parent)> vendors;
};
// The editor TfrmEdProd and the wizard TfrmWzProd, opening in the price mode of the
// workstation's settings; the reductions grid TfrmStatReduct, the stock alarm TfrmStockSet, the
// vendor list TfrmVendors.
CashSettingsScreens DefaultCashSettingsScreens(TData& data, const WorkstationSettings& settings, int userNumber);

class TfrmCashSettings : public QDialog {
    Q_OBJECT
public:
    TfrmCashSettings(TData& data, CashSettingsScreens screens, int userNumber, QWidget* parent = nullptr);

    QTableWidget *dbgTypes = nullptr, *dbgProducts = nullptr;
    QPushButton *sbNewType = nullptr, *sbEditType = nullptr, *sbDelType = nullptr;
    QPushButton *sbNewProd = nullptr, *sbEditProd = nullptr, *sbDelProd = nullptr, *sbReduct = nullptr,
                *sbSearch = nullptr, *sbWizard = nullptr;
    QPushButton *sbStockAlarm = nullptr, *sbVendors = nullptr, *bbClose = nullptr;
    QLineEdit *edBarcode = nullptr, *edCounter = nullptr, *edScanName = nullptr, *edScanStock = nullptr;

    // The type and product under the cursors; 0 when none.
    int currentType() const;
    int currentProduct() const;
    // Moves the cursors to a type and one of its products.
    void showProduct(int type, int productId);

    void sbNewTypeClick();
    void sbEditTypeClick();
    void sbDelTypeClick();
    void sbNewProdClick();
    void sbEditProdClick();
    void sbDelProdClick();
    void sbSearchClick();
    void scanBarcode();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadTypes(int selectType);
    void loadProducts(int selectProduct);
    void editType(int type);

    TData& data_;
    CashSettingsScreens screens_;
    int userNumber_;
    QString lastBarcode_;  // the barcode of the product the previous scan found
    int scans_ = 0;
};

class TfrmEdType : public QDialog {
    Q_OBJECT
public:
    // `type` 0 makes a new type.
    TfrmEdType(TData& data, int type, QWidget* parent = nullptr);
    // The type saved; 0 while none is.
    int savedType() const { return saved_; }

    QLineEdit* DBEdName = nullptr;
    QCheckBox* DBCBAddOnGroup = nullptr;
    QPushButton *sbColor = nullptr, *sbFontColor = nullptr, *bbSave = nullptr, *bbClose = nullptr;
    // The colour chosen for the button or its text (Windows colour values), as the colour
    // buttons set it.
    void chooseColor(int color);
    void chooseFontColor(int color);

    void bbSaveClick();

private:
    void paintSample();

    TData& data_;
    int type_;
    int saved_ = 0;
    int color_ = 0, fontColor_ = 0;
    bool ColorChosen = false, FontColorChosen = false;
};

}  // namespace vd
