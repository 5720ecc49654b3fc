#pragma once
// TfrmProduct: one product of the catalogue, new or stored: its type, name, codes, sales price
// and VAT rate (entered including or excluding VAT as the workstation's setting says, the
// other price derived as the catalogue's entry rule does), its picture and its deletion. It
// saves through the catalogue's write path, which applies the posting rule.
#include "core/frame/frame_module.h"

#include <QDialog>
#include <QVariantMap>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vd {

class TData;

class TfrmProduct : public QDialog {
    Q_OBJECT
public:
    // `productId` 0 starts a new product of `type`.
    TfrmProduct(TData& data, int productId, int type, bool priceInclVat, double vatRate, int userNumber,
                QWidget* parent = nullptr);
    int productId() const { return id_; }

    QComboBox* cbType = nullptr;
    QLineEdit *DBEdName = nullptr, *DBEdCode = nullptr, *DBEdBarcode = nullptr;
    QLineEdit *DBEdPriceInclVat = nullptr, *DBEdVat = nullptr, *DBEdPrice = nullptr;
    QLabel* imgPicture = nullptr;
    QPushButton *sbImport = nullptr, *sbDelPicture = nullptr, *sbDelete = nullptr, *bbSave = nullptr, *bbCancel = nullptr;

    void bbSaveClick();
    // Imports the picture file (the button asks for it first).
    void importPicture(const QString& file);
    void deleteProduct();

private:
    void deriveOtherPrice();
    void showPicture();
    QVariantMap edited() const;

    TData& data_;
    int id_;
    bool priceInclVat_;
    int userNumber_;
    QVariantMap loaded_;
};

// The settings menu's product entry (msSetProducts): the catalogue's maintenance screen, its
// product editor entering prices as this workstation's settings say.
class ProductFormFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
