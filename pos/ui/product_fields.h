#pragma once
// The fields of one product as the product editor and the product wizard both show them, with
// the rules they share: the price entry rules on leaving a price field, the price mode of the
// screen (never the program's setting), the derived margins, the colours, the picture and the
// detail lists (add-ons, components, status reductions). The two screens only lay the widgets
// out on their pages. A new product gets its number when a detail needs one: it is stored
// provisional (pos/catalogue.h) until the screen saves it, and dropped when the screen is left
// without saving.
#include "core/db/column_name.h"
#include "ledger/pos_dialogs.h"
#include "pos/product_editor.h"
#include "pos/product_labels.h"

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimeEdit;
class QWidget;

namespace vd {

class TData;

// The dialogs the product screens open that live elsewhere; the window side fills them in. One
// left empty answers that it is not part of this version (message 501).
struct ProductEditorDialogs {
    // The code-list picker of the "..." buttons: the chosen row's ID.
    std::function<std::optional<int>(QWidget* parent, ProductCodeList list)> chooseCode;
    // The reduction dialog on the product's row of `status`, or a new row when empty; true when saved.
    std::function<bool(QWidget* parent, int productId, std::optional<int> status)> editReduction;
    // The bookkeeping-number editor on a new number that starts as given.
    std::function<void(QWidget* parent, const BookkeepingNumberStart& start)> newBookkeepingNumber;
    // The product picker restricted to add-on products.
    std::function<std::optional<ChosenProduct>(TData& data, QWidget* parent)> chooseAddon;
    // The invoice editor on a sales document of `docType`.
    std::function<void(QWidget* parent, int documentId, int docType)> openDocument;
    // The type editor on a new type; its number when saved.
    std::function<std::optional<int>(QWidget* parent)> newType;
};

class ProductFields : public QObject {
    Q_OBJECT
public:
    // `productId` 0: a new product of `type` with the new-product defaults.
    ProductFields(TData& data, QWidget* owner, int productId, int type, bool priceInclVat, double vatRate,
                  ProductEditorDialogs dialogs, bool compositeReadOnly);

    int productId() const { return id_; }
    bool isNew() const { return new_; }
    bool priceInclVat() const { return priceInclVat_; }
    // The product's number, storing it provisional first when it is new.
    int ensureProductId();

    // The price mode of this screen: incl. VAT makes the prices including VAT the ones typed.
    void setPriceMode(bool inclVat);
    // Applies the entry rule of the field left (the sales or the purchase side).
    void salesPriceLeft();
    void purchasePriceLeft();
    void showFigures();

    // The checks of a save as the fields stand.
    ProductSaveFields saveFields(bool bookkeepingShown, bool tokensInUse) const;
    // What the product's label prints, as the fields stand (also before they are saved): name,
    // price incl. VAT as money (empty for an open price), code, barcode, type, sub group, brand.
    ProductLabelData labelData() const;
    // Saves the product (new, provisional or stored) with what the fields changed. False when it
    // is gone.
    bool save();
    // Leaves without saving: a provisional product is dropped with its detail rows.
    void discard();

    // Detail lists.
    void reloadDetails();
    void addAddon();
    void removeAddon();
    void addComponent(int kind);
    void removeComponent();
    void componentClicked(int row, int column);
    void addReduction();
    void editReduction();
    void removeReduction();
    void newBookkeepingNumber();
    void chooseCode(ProductCodeList list);
    void importPicture(const QString& file);
    void deletePicture();
    void chooseColor(bool textColor, const QColor& color);
    bool hasComponents() const { return !components_.empty(); }
    // The price box's fields in their rows (purchase, sales) and columns (excl., VAT, incl.), the
    // margins, and the tokens when the club uses them; both screens place it whole.
    QGridLayout* priceGrid(bool tokensInUse);
    // Enter in a price field moves on along the price box (never saves): purchase excl., VAT,
    // incl., then the sales side where it is typed; sales excl., VAT, incl., then the stock place
    // (in the wizard Enter in the sales price incl. VAT stays there).
    bool enterLeavesSalesIncl = true;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab moves through a page's fields in the order its layout shows them.
    static void orderTabsByLayout(QWidget* page);
    // Stores the type chosen in the type list at once (the wizard's first page).
    void storeTypeNow();
    // Fills the lists again (a type or a bookkeeping number was made meanwhile).
    void refillLists();

    QComboBox* cbType = nullptr;
    QLineEdit *DBEdName = nullptr, *DBEdCode = nullptr, *DBEdBarcode = nullptr;
    QPushButton* sbBarcode = nullptr;
    QComboBox *cbSubGroup = nullptr, *cbBrand = nullptr, *cbStockPlace = nullptr, *cbDepot = nullptr, *cbSupplier = nullptr;
    QPushButton *sbSubGroup = nullptr, *sbBrand = nullptr, *sbStockPlace = nullptr, *sbDepot = nullptr, *sbClearSupplier = nullptr;
    QCheckBox *cbAddOnGroup = nullptr, *cbBlocked = nullptr, *cbRental = nullptr, *cbMinutePrice = nullptr;
    QRadioButton *rbInclVat = nullptr, *rbExclVat = nullptr;
    QLineEdit *DBEdPrice = nullptr, *DBEdVat = nullptr, *DBEdPriceInclVat = nullptr;
    QLineEdit *DBEdPricePur = nullptr, *DBEdVatPur = nullptr, *DBEdPriceInclVatPur = nullptr;
    QLabel *lbNetto = nullptr, *lbBrutto = nullptr, *lbTaxToPay = nullptr, *lbSalesRow = nullptr, *lbPurchaseRow = nullptr;
    QLineEdit *DBEdPoints = nullptr, *DBEdGetons = nullptr;
    QPlainTextEdit* DBMemoComment = nullptr;
    QPushButton *sbColor = nullptr, *sbFontColor = nullptr;
    QLabel* imgPicture = nullptr;
    QPushButton *sbImport = nullptr, *sbDelPicture = nullptr;
    // stock
    QCheckBox* cbIsCounted = nullptr;
    QLineEdit *DBEdStock = nullptr, *DBEdStockMin = nullptr;
    QLabel *lbStockvalPur = nullptr, *lbStockvalSales = nullptr;
    // horeca
    QCheckBox* cbDish = nullptr;
    QComboBox* cbKitchenGroup = nullptr;
    QTableWidget* dbgAddons = nullptr;
    QPushButton *sbAddAddon = nullptr, *sbDelAddon = nullptr;
    // bookkeeping: sales domestic, EU, outside EU, VAT-free, then the same for purchases
    std::vector<QComboBox*> cbBookkeeping;
    std::vector<QPushButton*> sbClearBookkeeping, sbNewBookkeeping;
    QLineEdit *DBEdNettoWeight = nullptr, *DBEdBruttoWeight = nullptr, *DBEdQtyPack = nullptr;
    // extra
    QComboBox* cbSex = nullptr;
    QLineEdit *DBEdAgeGroup = nullptr, *DBEdCounter = nullptr;
    // composite
    QTableWidget* dbgComponents = nullptr;
    QPushButton *sbAddProduct = nullptr, *sbAddInsType = nullptr, *sbAddMsType = nullptr, *sbDelComponent = nullptr;
    QLabel *lbCompositePrice = nullptr, *lbCompositeHelp = nullptr;
    // reductions
    QTableWidget* dbgReductions = nullptr;
    QPushButton *sbAddReduction = nullptr, *sbEditReduction = nullptr, *sbDelReduction = nullptr;
    // service
    QCheckBox *cbService = nullptr, *cbUserPriority = nullptr, *cbNotAffectDuration = nullptr;
    QTimeEdit* edServiceTime = nullptr;
    QLineEdit* DBEdServiceCapacity = nullptr;

    // How a field shows and stores its column.
    enum class Kind { Text, Upper, Money, Number, Int, Bool, ComboId, Memo, Time };

private:
    struct Bound {
        ColumnName column;
        Kind kind;
        QWidget* widget;
    };
    void build(QWidget* owner);
    void load();
    void fillLists();
    QVariant valueOfField(const Bound& b) const;
    void showValue(const Bound& b, const QVariant& v);
    QVariantMap edited() const;
    void showPicture();
    void applyPriceLocks();
    void showColors();
    void refreshStoredPrices();
    bool missingHook(bool present) const;

    TData& data_;
    QWidget* owner_;
    int id_;
    bool new_;
    bool priceInclVat_;
    bool compositeReadOnly_;
    ProductEditorDialogs dialogs_;
    QVariantMap loaded_;
    QString vatAtOpening_;
    std::optional<QColor> color_, fontColor_;
    std::vector<Bound> bound_;
    std::vector<ProductAddonRow> addons_;
    std::vector<ProductComponentRow> components_;
    std::vector<ProductReductionRow> reductions_;
};

}  // namespace vd
